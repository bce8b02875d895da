#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace e57 {

struct Range {
  double min = 0;
  double max = 0;
};

// Takes a scan's points into the frame of the file. The quaternion is as stored, not normalised.
struct Pose {
  struct Quaternion {
    double w = 1, x = 0, y = 0, z = 0;
  };

  std::array<double, 3> Apply(const std::array<double, 3>& p) const {
    const auto [w, x, y, z] = rotation;
    return {
        (1 - 2 * (y * y + z * z)) * p[0] + 2 * (x * y - w * z) * p[1] + 2 * (x * z + w * y) * p[2] + translation[0],
        2 * (x * y + w * z) * p[0] + (1 - 2 * (x * x + z * z)) * p[1] + 2 * (y * z - w * x) * p[2] + translation[1],
        2 * (x * z - w * y) * p[0] + 2 * (y * z + w * x) * p[1] + (1 - 2 * (x * x + y * y)) * p[2] + translation[2]};
  }

  Quaternion rotation;
  std::array<double, 3> translation{};
};

// How one field of the point records is stored.
struct Field {
  size_t stream = 0;
  bool isFloat = false;
  unsigned bits = 0;
  // An integer's value is (minimum + stored bits) * scale + offset.
  int64_t minimum = 0;
  double scale = 1;
  double offset = 0;
};

enum FieldName : size_t { kX, kY, kZ, kInvalidState, kIntensity, kRed, kGreen, kBlue, kFieldNameCount };

struct Scan {
  bool HasCartesian() const { return fields[kX] && fields[kY] && fields[kZ]; }
  bool HasInvalidState() const { return fields[kInvalidState].has_value(); }
  bool HasIntensity() const { return fields[kIntensity].has_value(); }
  bool HasColor() const { return fields[kRed] && fields[kGreen] && fields[kBlue]; }

  uint64_t recordCount = 0;  // Invalid points included.
  Pose pose;
  // The scan's own limits or else the range that the field declares; nothing if the file states neither.
  std::optional<Range> intensityLimits;
  std::array<std::optional<Range>, 3> colorLimits;

  std::array<std::optional<Field>, kFieldNameCount> fields;
  size_t streamCount = 0;
  uint64_t sectionOffset = 0;  // Physical.
  // The logical extent of the packets; set for scans that have cartesian points.
  uint64_t packetsBegin = 0;
  uint64_t packetsEnd = 0;
};

}  // namespace e57
