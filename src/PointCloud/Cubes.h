#pragma once

#include <cstddef>

#include "q7g/values/Box.h"

// A node is named "r" followed by one digit per level: the octant that it takes of its parent.
namespace PointCloud {

inline constexpr char kRootName[] = "r";
inline constexpr int kOctantCount = 8;

// 1 when the octant is the upper half along the axis. X counts 4, Y 2 and Z 1.
constexpr int HalfAlong(int axis, int octant) { return octant >> (2 - axis) & 1; }
constexpr int OctantOf(char digit) { return digit - '0'; }
constexpr char DigitOf(int octant) { return static_cast<char>('0' + octant); }

inline MbCube ChildCube(MbCube cube, int octant) {
  const MbCartPoint3D middle = cube.GetCentre();
  for (int axis = 0; axis < 3; ++axis) (HalfAlong(axis, octant) ? cube.pmin : cube.pmax)[axis] = middle[axis];
  return cube;
}

inline double LongestEdge(const MbCartPoint3D& min, const MbCartPoint3D& max) {
  return std::max({std::abs(max.x - min.x), std::abs(max.y - min.y), std::abs(max.z - min.z)});
}

// The cell that holds a coordinate measured in cells. Beyond the grid it is the border cell; for NaN, the first.
constexpr int ClampedCell(double coordinate, int gridSize) {
  if (coordinate >= gridSize) return gridSize - 1;
  return coordinate > 0 ? static_cast<int>(coordinate) : 0;
}

constexpr size_t GridIndex(size_t x, size_t y, size_t z, size_t gridSize) { return (z * gridSize + y) * gridSize + x; }
constexpr size_t CellCount(size_t gridSize) { return gridSize * gridSize * gridSize; }

}  // namespace PointCloud
