#pragma once

#include "PointCloud/Attributes.h"

namespace PointCloud {

// The limits of the values of one scan. Every range is positive.
struct E57RangeData {
  int64_t scanIndex = 0;
  double intensityMin = 0, intensityRange = 1;
  double redMin = 0, redRange = 1;
  double greenMin = 0, greenRange = 1;
  double blueMin = 0, blueRange = 1;
};

// `ranges` are in the order of their scans. Throws when the scan has no entry.
const E57RangeData& RangesOfScan(const std::vector<E57RangeData>& ranges, int64_t scanIndex);

// From 0 at `min` to 255 at `min + range`, and clamped beyond.
uint8_t ScaledToByte(double value, double min, double range);

// The usable points of an E57 file, after their scans' poses.
struct Stats {
  MbCartPoint3D min{Attribute::kInfinity, Attribute::kInfinity, Attribute::kInfinity};
  MbCartPoint3D max{-Attribute::kInfinity, -Attribute::kInfinity, -Attribute::kInfinity};
  uint64_t fileSize = 0;
  uint64_t pointCount = 0;
  bool noInvalidState = false;
};

// Reads every point. Appends to `ranges` for each scan with cartesian coordinates; without one, the list is empty.
Attributes getE57Attributes(const std::string& path, Stats& stats, std::vector<E57RangeData>& ranges);

}  // namespace PointCloud
