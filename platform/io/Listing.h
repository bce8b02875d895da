#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "io/Descriptor.h"

namespace io {

// The entries of a folder, read through a description of the folder of its own, so that they start at the first
// whoever else reads the folder. It allocates nothing, and so serves a clean-up too, where memory may have run out.
class FolderEntries {
 public:
  // Own: through a description that it opens. Given: through the descriptor itself, from its first entry, which needs
  // no descriptor more, as where a run has no more left; only for a description that nobody else reads meanwhile.
  enum class Description { Own, Given };

  // Of the folder of the descriptor.
  explicit FolderEntries(int folder, Description description = Description::Own) noexcept;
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
  Descriptor m_own;
  int m_folder = -1;
  int m_error = 0;
  // The entries that the system gave last, and the next one's place among them.
  alignas(8) std::byte m_buffer[4096];
  size_t m_size = 0;
  size_t m_next = 0;
};

// Puts each entry of the folder of the descriptor but "." and ".." into `names`, in the order of the listing. Gives
// 0, or the error, and then leaves `names` empty: a folder that cannot be read whole (as when it may only be
// searched, or a read fails midway) is not listed at all, so that nobody takes a part for the whole.
int ListNames(int folder, std::vector<std::string>& names);

}  // namespace io
