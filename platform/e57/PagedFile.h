#pragma once

#include "io/InputFile.h"

namespace e57 {

inline constexpr uint64_t kPageSize = 1024;
inline constexpr uint64_t kPageContent = kPageSize - sizeof(uint32_t);

// The logical stream of an E57 file: the contents of its pages joined, each checked against its checksum when read.
class PagedFile {
 public:
  explicit PagedFile(const io::InputFile& file) : m_file(file) {}

  uint64_t Size() const { return m_file.Size() / kPageSize * kPageContent; }
  bool Holds(uint64_t offset, uint64_t length) const { return offset <= Size() && length <= Size() - offset; }

  // The offsets that the file stores are physical ones.
  uint64_t ToLogical(uint64_t physicalOffset) const;
  // The bytes at a logical offset, valid until the next read.
  std::span<const uint8_t> Read(uint64_t offset, uint64_t length);

  [[noreturn]] void Fail(const std::string& cause) const { m_file.Fail(cause); }

 private:
  void LoadPages(uint64_t firstPage, uint64_t pageCount);

  const io::InputFile& m_file;
  std::vector<uint8_t> m_content;  // Of the pages read last.
  uint64_t m_contentOffset = 0;
};

}  // namespace e57
