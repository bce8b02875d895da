#pragma once

#include <memory>

#include "io/InputFile.h"
#include "las/Header.h"

namespace las {

class LazRecords;

// One point. Fields that its format lacks are zero.
struct Point {
  std::array<int32_t, 3> position{};
  uint16_t intensity = 0;
  // Three, three and five bits wide; the wider fields of the formats 6 and 7 are narrowed to fit.
  uint8_t returnNumber = 0;
  uint8_t numberOfReturns = 0;
  uint8_t classification = 0;
  uint8_t classificationFlags = 0;  // Formats 6 and 7.
  int8_t scanAngleRank = 0;         // Formats 0 to 5.
  uint8_t userData = 0;
  int16_t scanAngle = 0;  // Formats 6 and 7.
  uint16_t pointSourceId = 0;
  std::array<uint16_t, 3> rgb{};
  double gpsTime = 0;
  const uint8_t* extraBytes = nullptr;  // Header::extraByteCount of them.
};

inline std::array<double, 3> Coordinates(const Header& header, const Point& point) {
  const auto along = [&](size_t axis) { return point.position[axis] * header.scale[axis] + header.offset[axis]; };
  return {along(0), along(1), along(2)};
}

// One pass over the points of a LAS or LAZ file, in blocks of a fixed small size. It yields exactly
// Header::pointCount points or throws io::ReadError, after which it must not be read again.
class Reader {
 public:
  // Refuses a point count that the file cannot hold. A file of a point format above 7 opens, but reading its points
  // fails.
  explicit Reader(std::string path);
  ~Reader();

  const Header& GetHeader() const { return m_header; }

  // The next block, valid until the next read; empty at the end.
  std::span<const Point> ReadPoints();
  // The same as uncompressed records of Header::recordLength bytes.
  std::span<const uint8_t> ReadRecords();

 private:
  io::InputFile m_file;
  Header m_header;
  std::unique_ptr<LazRecords> m_compressed;
  uint64_t m_pointsRead = 0;
  std::vector<uint8_t> m_records;
  std::vector<Point> m_points;
};

}  // namespace las
