/*
 * Buffers the bytes of one bit-packed field and turns them into doubles. Append adds bytes behind
 * the unread ones and Take moves a bit cursor over them, so a value may begin in one piece and end
 * in the next. Take does not test for the end, so Holds must be true first.
 */
#include "e57/FieldQueue.h"

#include <algorithm>
#include <bit>

#include "io/LittleEndian.h"

namespace e57 {
namespace {

constexpr unsigned kWordBits = 64;

}  // namespace

void FieldQueue::Append(std::span<const uint8_t> piece) {
  // Waiting until half is used up keeps the copying linear when one field runs far ahead of the others.
  if (const size_t used = m_nextBit / 8; used > m_byteCount / 2) {
    m_bytes.erase(m_bytes.begin(), m_bytes.begin() + used);
    m_byteCount -= used;
    m_nextBit %= 8;
  }
  m_bytes.resize(m_byteCount + piece.size() + sizeof(uint64_t));
  std::ranges::copy(piece, m_bytes.begin() + m_byteCount);
  m_byteCount += piece.size();
}

inline uint64_t FieldQueue::TakeBits() {
  // A constant field; the mask below would otherwise shift by 64, which is undefined.
  if (m_field.bits == 0) return 0;
  const uint8_t* const bytes = &m_bytes[m_nextBit / 8];
  const unsigned shift = m_nextBit % 8;
  uint64_t word = io::Load<uint64_t>(bytes) >> shift;
  // A value can span nine bytes: 64 bits at shift 3 leave 61 in the word and take 3 from the next
  // byte.
  if (shift + m_field.bits > kWordBits) word |= uint64_t{bytes[sizeof word]} << (kWordBits - shift);
  m_nextBit += m_field.bits;
  return word & (UINT64_MAX >> (kWordBits - m_field.bits));
}

void FieldQueue::Take(std::span<double> values) {
  if (!m_field.isFloat) {
    for (double& value : values) {
      value = static_cast<double>(static_cast<int64_t>(m_field.minimum + TakeBits())) * m_field.scale + m_field.offset;
    }
  } else if (m_field.bits == kWordBits) {
    for (double& value : values) value = std::bit_cast<double>(TakeBits());
  } else {
    for (double& value : values) value = std::bit_cast<float>(static_cast<uint32_t>(TakeBits()));
  }
}

}  // namespace e57
