/*
 * Compares io::Crc32c and io::Crc32cByTable with fixed checksums and then with each other. The
 * second test takes pieces of one buffer at eight starts and at each length that fits, so whole
 * words and leftover bytes meet in many combinations.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string_view>
#include <vector>

#include "io/Crc32c.h"

namespace {

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Counts up from first and wraps at 256, as the elements are uint8_t.
std::vector<uint8_t> Ascending(size_t count, uint8_t first = 0) {
  std::vector<uint8_t> bytes(count);
  std::iota(bytes.begin(), bytes.end(), first);
  return bytes;
}

// The standard check value, and the examples that the iSCSI standard gives for this polynomial.
TEST(Crc32c, GivesTheStandardValues) {
  std::vector<uint8_t> descending = Ascending(32);
  std::ranges::reverse(descending);
  const struct {
    std::vector<uint8_t> bytes;
    uint32_t checksum;
  } cases[] = {{{}, 0},
               {Bytes("123456789"), 0xE3069283},
               {std::vector<uint8_t>(32, 0), 0x8A9136AA},
               {std::vector<uint8_t>(32, 0xFF), 0x62A8AB43},
               {Ascending(32), 0x46DD794E},
               {descending, 0x113FDB5C}};
  for (const auto& [bytes, checksum] : cases) {
    EXPECT_EQ(io::Crc32c(bytes), checksum) << bytes.size();
    EXPECT_EQ(io::Crc32cByTable(bytes), checksum) << bytes.size();
  }
}

// Eight bytes at a time, then the rest, from any start.
TEST(Crc32c, IsTheSameByInstructionAndByTableAtAnyLengthAndAlignment) {
  // The 80 bytes run from 201 to 255 and go on from 0 to 24, so high and low values both occur.
  const std::vector<uint8_t> bytes = Ascending(80, 201);
  for (size_t start = 0; start < 8; ++start) {
    // Length 0 is included: an empty piece must give equal results too.
    for (size_t length = 0; start + length <= bytes.size(); ++length) {
      const auto piece = std::span(bytes).subspan(start, length);
      ASSERT_EQ(io::Crc32c(piece), io::Crc32cByTable(piece)) << start << ' ' << length;
    }
  }
}

}  // namespace
