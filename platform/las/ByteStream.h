#pragma once

#include "io/InputFile.h"

namespace las {

// Buffered reading of the part [begin, end) of a file. Reading beyond its end fails.
class ByteStream {
 public:
  ByteStream(const io::InputFile& file, uint64_t begin, uint64_t end)
      : m_file(&file), m_unbuffered(begin), m_end(end) {}
  ByteStream(ByteStream&&) = default;

  uint8_t Next() {
    if (m_next == m_bufferEnd) [[unlikely]] {
      Fill();
    }
    return *m_next++;
  }

  uint64_t Position() const { return m_unbuffered - (m_bufferEnd - m_next); }
  bool AtEnd() const { return Position() == m_end; }

  [[noreturn]] void FailAsDamaged() const;

 private:
  void Fill();

  const uint8_t* m_next = nullptr;
  const uint8_t* m_bufferEnd = nullptr;
  const io::InputFile* m_file;
  uint64_t m_unbuffered;
  uint64_t m_end;
  std::vector<uint8_t> m_buffer;
};

}  // namespace las
