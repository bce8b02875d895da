#pragma once

#include <sys/stat.h>
#include <unistd.h>

namespace io {

// Whether users other than the folder's owner may write into the folder of this status: its group or all others.
inline bool IsWritableByOthers(const struct stat& folder) { return (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

// The one rule of which folders are shared: sticky, as the system's temporary folder, and writable by others. In them
// the rule on links applies, and only what the user or the folder's owner made is trusted. A folder that only its
// group may write into counts too, which is stricter than the kernel's own rule.
inline bool IsSharedFolder(const struct stat& folder) {
  return (folder.st_mode & S_ISVTX) != 0 && IsWritableByOthers(folder);
}

inline bool IsMadeByUser(const struct stat& entry) { return entry.st_uid == geteuid(); }

// Whether an entry of this status, in the folder of that status, was made by the user or by the folder's owner: the
// only ones that a shared folder's entries may be trusted from.
inline bool IsMadeByUserOrFolderOwner(const struct stat& entry, const struct stat& folder) {
  return IsMadeByUser(entry) || entry.st_uid == folder.st_uid;
}

}  // namespace io
