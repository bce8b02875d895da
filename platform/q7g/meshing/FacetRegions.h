#pragma once

#include <span>
#include <vector>

#include "q7g/model/Mesh.h"

namespace q7g {

struct FlatnessLimits {
  // How far a point may lie from the plane of its region.
  double distance;
  // The least cosine between the normals of a triangle and its region.
  double cosine;
  // A triangle thinner than this has no normal to speak of.
  double noise;
};

// The loops of point numbers around a flat region, which lies to their left. The outer loop is the first.
using RegionOutline = std::vector<std::vector<uint32_t>>;

// Gathers neighbouring triangles into flat regions, the largest triangles first. The point numbers must be valid.
std::vector<RegionOutline> OutlineFlatRegions(std::span<const MbCartPoint3D> points,
                                              std::span<const MbTriangle> triangles, const FlatnessLimits& limits);

}  // namespace q7g
