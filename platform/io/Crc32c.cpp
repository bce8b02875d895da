/*
 * Computes the checksum eight bytes at a time, by the processor's instruction where a test made
 * once finds it, else by tables built at compile time. Both ways start from all ones, take the
 * last zero to seven bytes singly and invert the result, so they give the same number.
 */
#include "io/Crc32c.h"

#include <array>

#include "io/LittleEndian.h"

#if defined(__x86_64__)
#include <nmmintrin.h>
#endif

namespace io {
namespace {

constexpr uint32_t kPolynomial = 0x82F63B78;
constexpr size_t kStride = sizeof(uint64_t);

// Table n gives the remainder of a byte that is followed by n zero bytes.
constexpr auto kTables = [] {
  std::array<std::array<uint32_t, 256>, kStride> tables{};
  for (uint32_t byte = 0; byte < 256; ++byte) {
    uint32_t remainder = byte;
    // The remainder is carried from one table into the next, so each pass pushes it through eight
    // more zero bits: table 1 is table 0 moved on by one byte.
    for (auto& table : tables) {
      for (int bit = 0; bit < 8; ++bit) remainder = (remainder >> 1) ^ (remainder & 1 ? kPolynomial : 0);
      table[byte] = remainder;
    }
  }
  return tables;
}();

#if defined(__x86_64__)
// The processor's instruction computes this very checksum, eight bytes at a time.
__attribute__((target("sse4.2"))) uint32_t Crc32cByInstruction(std::span<const uint8_t> bytes) {
  uint64_t crc = ~0u;
  for (; bytes.size() >= kStride; bytes = bytes.subspan(kStride)) {
    crc = _mm_crc32_u64(crc, Load<uint64_t>(bytes.data()));
  }
  auto remainder = static_cast<uint32_t>(crc);
  for (const uint8_t byte : bytes) remainder = _mm_crc32_u8(remainder, byte);
  return ~remainder;
}

bool HasInstruction() {
  static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("sse4.2"));
  return has;
}
#endif

}  // namespace

uint32_t Crc32c(std::span<const uint8_t> bytes) {
#if defined(__x86_64__)
  if (HasInstruction()) return Crc32cByInstruction(bytes);
#endif
  return Crc32cByTable(bytes);
}

uint32_t Crc32cByTable(std::span<const uint8_t> bytes) {
  uint32_t crc = ~0u;
  for (; bytes.size() >= kStride; bytes = bytes.subspan(kStride)) {
    const uint64_t word = Load<uint64_t>(bytes.data()) ^ crc;
    crc = 0;
#pragma GCC unroll 8
    // The lowest byte of the word came first and has seven bytes after it, so i = 0 looks in table
    // 7 and i = 7 in table 0.
    for (size_t i = 0; i < kStride; ++i) crc ^= kTables[kStride - 1 - i][(word >> (8 * i)) & 0xFF];
  }
  for (const uint8_t byte : bytes) crc = (crc >> 8) ^ kTables[0][(crc ^ byte) & 0xFF];
  return ~crc;
}

}  // namespace io
