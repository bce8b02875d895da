#pragma once

#include <sys/stat.h>

namespace io {

// What tells a file from every other while it exists: its device and its inode.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;

  FileId() = default;
  // Implicit, so that a status compares as its file's identity.
  FileId(const struct stat& status) : device(status.st_dev), inode(status.st_ino) {}
};

// Whether both are the same file.
inline bool IsSame(FileId a, FileId b) { return a.device == b.device && a.inode == b.inode; }

}  // namespace io
