#pragma once

#include <dirent.h>

#include <string>
#include <vector>

namespace io {

// The entries of a folder, read through a description of the folder of its own, so that they start at the first
// whoever else reads the folder. It allocates nothing but the system's own buffer, and so serves a clean-up too.
class FolderEntries {
 public:
  // Of the folder of the descriptor.
  explicit FolderEntries(int folder) noexcept;
  ~FolderEntries();
  FolderEntries(const FolderEntries&) = delete;
  FolderEntries& operator=(const FolderEntries&) = delete;

  // The next name but "." and "..", or null at the end, or after a failure, which Error then gives.
  const char* Next() noexcept;
  // From the first entry again.
  void Rewind() noexcept;
  // 0, or the error of opening or of the last Next.
  int Error() const noexcept { return m_error; }

 private:
  DIR* m_entries = nullptr;
  int m_error = 0;
};

// Puts each entry of the folder of the descriptor but "." and ".." into `names`, in the order of the listing. Gives
// 0, or the error, and then leaves `names` empty: a folder that cannot be read whole (as when it may only be
// searched, or a read fails midway) is not listed at all, so that nobody takes a part for the whole.
int ListNames(int folder, std::vector<std::string>& names);

}  // namespace io
