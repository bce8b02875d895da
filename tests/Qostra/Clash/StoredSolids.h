/*
 * Builds cubes, placements and stored solids for the clash tests, turning kernel solids into the
 * image buffers and box that a host would lend.
 */
#pragma once

#include "ZEQIfcReader/IfcProjectTree/IfcSolidImpl.h"
#include "support/KernelShapes.h"
#include "support/TestHost.h"

// Models for clash runs, put straight into a host's solid storage.

inline SPtr<MbSolid> CubeAt(double x, double size = 100) { return BoxSolid({x, 0, 0}, {x + size, size, size}); }

// The matrix is written row by row, with the shift at the end of the first three rows.
inline test_host::Placement Shift(double x, double y, double z) {
  return {1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1};
}

// The pieces have no placements.
inline test_host::Solid Stored(const std::vector<SPtr<MbSolid>>& pieces, int type = 0) {
  test_host::Solid stored{.type = type};
  // It starts empty and grows with each piece, so it encloses all of them.
  MbCube box;
  for (const SPtr<MbSolid>& piece : pieces) {
    const std::vector<char> image = ifcapi::TIfcSolidImpl::create(piece)->GetGeometryBuffer();
    stored.buffers.emplace_back(image.begin(), image.end());
    box.Add(piece->GetCube());
  }
  // The lower corner comes first, then the upper one.
  stored.box = {box.pmin.x, box.pmin.y, box.pmin.z, box.pmax.x, box.pmax.y, box.pmax.z};
  return stored;
}

inline test_host::ClashRun WithTolerance(double tolerance) {
  return {.parameters = CollisionDetectorParameters{.tolerance = tolerance}};
}
