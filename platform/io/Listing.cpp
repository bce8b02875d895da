#include "io/Listing.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "io/Syscalls.h"

namespace io {

FolderEntries::FolderEntries(int folder) noexcept {
  const int copy = System().openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (copy < 0) {
    m_error = errno;
    return;
  }
  m_entries = System().fdopendir(copy);
  if (!m_entries) {
    m_error = errno;
    close(copy);
  }
}

FolderEntries::~FolderEntries() {
  if (m_entries) closedir(m_entries);
}

const char* FolderEntries::Next() noexcept {
  if (!m_entries || m_error != 0) return nullptr;
  for (;;) {
    // readdir tells its end from a failure only by errno.
    errno = 0;
    const dirent* const entry = System().readdir(m_entries);
    if (!entry) {
      m_error = errno;
      return nullptr;
    }
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") return entry->d_name;
  }
}

void FolderEntries::Rewind() noexcept {
  if (!m_entries) return;
  rewinddir(m_entries);
  m_error = 0;
}

int ListNames(int folder, std::vector<std::string>& names) {
  names.clear();
  FolderEntries entries(folder);
  while (const char* name = entries.Next()) names.emplace_back(name);
  if (entries.Error() != 0) names.clear();
  return entries.Error();
}

}  // namespace io
