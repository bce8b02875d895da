#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace las {

// The blocks that point records are made of, byte for byte as they are stored. Coordinates and times are kept as
// unsigned bit patterns, because the compression relies on their sums wrapping around.
#pragma pack(push, 1)

// The start of a record of the formats 0 to 5.
struct Point10 {
  uint32_t x, y, z;
  uint16_t intensity;
  uint8_t returns;
  uint8_t classification;
  uint8_t scanAngle;
  uint8_t userData;
  uint16_t sourceId;

  unsigned ReturnNumber() const { return returns & 7; }
  unsigned ReturnCount() const { return (returns >> 3) & 7; }
  unsigned ScanDirection() const { return (returns >> 6) & 1; }
};

// The start of a record of the formats 6 and above.
struct Point14 {
  uint32_t x, y, z;
  uint16_t intensity;
  uint8_t returnNumber : 4, returnCount : 4;
  uint8_t classFlags : 4, channel : 2, scanFlags : 2;
  uint8_t classification;
  uint8_t userData;
  uint16_t scanAngle;
  uint16_t sourceId;
  uint64_t time;
};

struct WavePacket {
  uint8_t descriptor;
  uint64_t offset;
  uint32_t size;
  uint32_t location;
  uint32_t directionX, directionY, directionZ;
};

#pragma pack(pop)

// Red, green and blue, each with its low byte first.
using ColorBytes = std::array<uint8_t, 6>;

static_assert(sizeof(Point10) == 20 && sizeof(Point14) == 30 && sizeof(WavePacket) == 29);

// Where a point format keeps its optional blocks; 0 for a block that it lacks.
struct RecordLayout {
  size_t length;  // Without extra bytes.
  size_t time = 0;
  size_t color = 0;
  size_t wavePacket = 0;
  bool extended = false;  // Starts with Point14, which includes the time.
};

inline constexpr std::array<RecordLayout, 8> kRecordLayouts{{
    {.length = 20},
    {.length = 28, .time = 20},
    {.length = 26, .color = 20},
    {.length = 34, .time = 20, .color = 28},
    {.length = 57, .time = 20, .wavePacket = 28},
    {.length = 63, .time = 20, .color = 28, .wavePacket = 34},
    {.length = 30, .extended = true},
    {.length = 36, .color = 30, .extended = true},
}};

constexpr bool IsSupportedFormat(uint8_t pointFormat) { return pointFormat < kRecordLayouts.size(); }

}  // namespace las
