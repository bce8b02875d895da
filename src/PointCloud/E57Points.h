#pragma once

#include <functional>

#include "PointCloud/Attributes.h"
#include "e57/ScanReader.h"

namespace PointCloud {

// A usable point of a scan, in the frame of the file.
struct PosedPoint {
  const e57::ScanPoint& values;
  MbCartPoint3D precise;   // Posed in double precision, for the bounds.
  MbCartPoint3D position;  // Posed in single precision, as it is stored.
  uint64_t recordNumber;   // Within the scan, from 1.
};

// Skips the points that are marked invalid or have no position that a float can hold.
void ForEachUsablePoint(const e57::ScanFile& file, const e57::Scan& scan,
                        const std::function<void(const PosedPoint&)>& visit);

}  // namespace PointCloud
