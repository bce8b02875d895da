/*
 * Refills the stream's buffer with at most 16 KiB at a time, never past the end of its range, and
 * fails once that range is used up.
 */
#include "las/ByteStream.h"

#include <algorithm>

namespace las {

void ByteStream::Fill() {
  constexpr uint64_t kBufferSize = 16 * 1024;
  if (m_unbuffered >= m_end) FailAsDamaged();
  m_buffer.resize(std::min(kBufferSize, m_end - m_unbuffered));
  m_file->Read(m_unbuffered, m_buffer);
  m_unbuffered += m_buffer.size();
  m_next = m_buffer.data();
  m_bufferEnd = m_next + m_buffer.size();
}

void ByteStream::FailAsDamaged() const {
  m_file->Fail("the compressed data is damaged or cut short before byte " + std::to_string(Position()));
}

}  // namespace las
