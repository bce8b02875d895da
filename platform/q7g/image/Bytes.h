#pragma once

#include <cmath>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "io/LittleEndian.h"
#include "q7g/image/Format.h"
#include "q7g/values/Placement.h"

// The plain values of an image. Counts are variable-length: seven bits to a byte, the lowest first.
namespace q7g::image {

constexpr uint8_t kMoreBytes = 0x80;
constexpr int kBitsPerByte = 7;

// The most bytes that a count takes.
constexpr size_t kMostCountBytes = 10;

constexpr size_t CountBytes(uint64_t value) {
  size_t bytes = 1;
  for (; value >= kMoreBytes; value >>= kBitsPerByte) ++bytes;
  return bytes;
}

// Writes into room made beforehand, with no check of its own. A cursor lives in a register, where the writer's own
// position would be read back from memory after every byte that it stores.
class ByteCursor {
 public:
  explicit ByteCursor(uint8_t* next) : m_next(next) {}

  void Byte(uint8_t value) { *m_next++ = value; }
  void Count(uint64_t value) {
    for (; value >= kMoreBytes; value >>= kBitsPerByte) Byte(static_cast<uint8_t>(value) | kMoreBytes);
    Byte(static_cast<uint8_t>(value));
  }
  void Put(double value) {
    Require(std::isfinite(value));
    io::Store(m_next, value);
    m_next += sizeof value;
  }
  void Put(const MbCartPoint3D& point) {
    Require(std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z));
    io::Store(m_next, point.x);
    io::Store(m_next + sizeof(double), point.y);
    io::Store(m_next + 2 * sizeof(double), point.z);
    m_next += 3 * sizeof(double);
  }

  uint8_t* End() const { return m_next; }

 private:
  uint8_t* m_next;
};

class ByteWriter {
 public:
  ByteWriter() : m_bytes(kFirstRoom), m_next(Start() + kHeaderSize), m_end(Start() + m_bytes.size()) {}
  ByteWriter(const ByteWriter&) = delete;
  ByteWriter& operator=(const ByteWriter&) = delete;

  void Byte(uint8_t value) { *Extend(1) = value; }
  void Count(uint64_t value) {
    for (; value >= kMoreBytes; value >>= kBitsPerByte) Byte(static_cast<uint8_t>(value) | kMoreBytes);
    Byte(static_cast<uint8_t>(value));
  }

  void Put(bool value) { Byte(value); }
  void Put(int32_t value) { Count(static_cast<uint32_t>(value)); }
  void Put(double value) {
    Require(std::isfinite(value));
    io::Store(Extend(sizeof value), value);
  }
  void Put(const std::string& text) {
    Count(text.size());
    text.copy(reinterpret_cast<char*>(Extend(text.size())), text.size());
  }
  void Put(const MbVector& v) { PutAll(v.x, v.y); }
  void Put(const MbVector3D& v) {
    Require(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    uint8_t* bytes = Extend(3 * sizeof(double));
    io::Store(bytes, v.x);
    io::Store(bytes + sizeof(double), v.y);
    io::Store(bytes + 2 * sizeof(double), v.z);
  }
  void Put(const MbAnyPoint auto& point) { Put(ToVector(point)); }
  void Put(const MbMatrix& m) { PutAll(m.GetOrigin(), m.GetRow(0), m.GetRow(1)); }
  void Put(const MbMatrix3D& m) {
    const bool isMoved = m != MbMatrix3D();
    Put(isMoved);
    if (isMoved) PutAll(m.GetOrigin(), m.GetRow(0), m.GetRow(1), m.GetRow(2));
  }
  void Put(const MbPlacement3D& placement) { Put(placement.GetMatrixFrom()); }
  template <class T>
  void Put(const std::vector<T>& values) {
    Count(values.size());
    for (const T& value : values) Put(value);
  }
  void PutAll(const auto&... values) { (Put(values), ...); }

  // Makes room for `count` more bytes at once, where the writer knows that much will follow, rather than growing
  // twice as large step by step.
  void Reserve(size_t count) {
    if (count > static_cast<size_t>(m_end - m_next)) Resize(m_next - Start() + count);
  }

  // A cursor on room for at most `most` bytes; `Close` takes what it wrote.
  ByteCursor Room(size_t most) {
    if (most > static_cast<size_t>(m_end - m_next)) Grow(most);
    return ByteCursor(m_next);
  }
  void Close(const ByteCursor& cursor) { m_next = cursor.End(); }

  // All that was written, after room for the header.
  std::vector<char> Take() {
    m_bytes.resize(m_next - Start());
    return std::move(m_bytes);
  }

 private:
  // Enough for the image of a plain member, such as a beam or a wall.
  static constexpr size_t kFirstRoom = 1024;

  uint8_t* Start() { return reinterpret_cast<uint8_t*>(m_bytes.data()); }

  uint8_t* Extend(size_t count) {
    if (count > static_cast<size_t>(m_end - m_next)) Grow(count);
    return std::exchange(m_next, m_next + count);
  }
  void Grow(size_t count) { Resize(2 * (m_next - Start() + count)); }
  void Resize(size_t room) {
    const size_t size = m_next - Start();
    m_bytes.resize(room);
    m_next = Start() + size;
    m_end = Start() + m_bytes.size();
  }

  std::vector<char> m_bytes;
  // Where the next byte goes, and the end of the room.
  uint8_t* m_next;
  uint8_t* m_end;
};

// Throws `Unsound` rather than read past the end, or allocate for more than the bytes can hold.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : m_rest(bytes) {}

  bool AtEnd() const { return m_rest.empty(); }
  uint8_t Byte() { return *Consume(1); }
  uint64_t Number() {
    uint64_t value = 0;
    for (int shift = 0;; shift += kBitsPerByte) {
      Require(shift < 64);
      const uint8_t byte = Byte();
      value |= static_cast<uint64_t>(byte & ~kMoreBytes) << shift;
      if ((byte & kMoreBytes) == 0) return value;
    }
  }
  // A count of things that take at least a byte each.
  size_t Count() {
    const uint64_t count = Number();
    Require(count <= m_rest.size());
    return count;
  }
  uint32_t IndexBelow(size_t limit) {
    const uint64_t index = Number();
    Require(index < limit);
    return static_cast<uint32_t>(index);
  }

  template <class T>
  T Get() {
    T value{};
    Read(value);
    return value;
  }
  double Positive() {
    const auto value = Get<double>();
    Require(value > 0);
    return value;
  }

 private:
  void Read(bool& value) { value = IndexBelow(2) != 0; }
  void Read(int32_t& value) { value = static_cast<int32_t>(IndexBelow(uint64_t{1} << 32)); }
  void Read(double& value) {
    value = io::Load<double>(Consume(sizeof value));
    Require(std::isfinite(value));
  }
  void Read(std::string& text) {
    const size_t size = Count();
    text.assign(reinterpret_cast<const char*>(Consume(size)), size);
  }
  void Read(MbVector& v) { v = {Get<double>(), Get<double>()}; }
  void Read(MbVector3D& v) { v = {Get<double>(), Get<double>(), Get<double>()}; }
  void Read(MbCartPoint& point) { point = ToPoint(Get<MbVector>()); }
  void Read(MbCartPoint3D& point) { point = ToPoint(Get<MbVector3D>()); }
  void Read(MbMatrix& m) { m = {Get<MbCartPoint>(), Get<MbVector>(), Get<MbVector>()}; }
  void Read(MbMatrix3D& m) {
    if (Get<bool>()) m = {Get<MbCartPoint3D>(), Get<MbVector3D>(), Get<MbVector3D>(), Get<MbVector3D>()};
  }
  void Read(MbPlacement3D& placement) { placement.Init(Get<MbMatrix3D>()); }
  template <class T>
  void Read(std::vector<T>& values) {
    for (size_t count = Count(); count > 0; --count) values.push_back(Get<T>());
  }

  const uint8_t* Consume(size_t count) {
    Require(count <= m_rest.size());
    const uint8_t* bytes = m_rest.data();
    m_rest = m_rest.subspan(count);
    return bytes;
  }

  std::span<const uint8_t> m_rest;
};

}  // namespace q7g::image
