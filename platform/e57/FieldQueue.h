#pragma once

#include <span>
#include <vector>

#include "e57/Scan.h"

namespace e57 {

// Joins the pieces of one field's stream, which packets may cut anywhere, and unpacks its values.
class FieldQueue {
 public:
  explicit FieldQueue(const Field& field) : m_field(field) {}

  size_t Stream() const { return m_field.stream; }
  bool Holds(size_t valueCount) const { return m_nextBit + valueCount * m_field.bits <= 8 * m_byteCount; }

  void Append(std::span<const uint8_t> piece);
  // The queue must hold that many values.
  void Take(std::span<double> values);

 private:
  uint64_t TakeBits();

  Field m_field;
  std::vector<uint8_t> m_bytes;  // With spare bytes after m_byteCount, so that whole words can be loaded.
  size_t m_byteCount = 0;
  size_t m_nextBit = 0;
};

}  // namespace e57
