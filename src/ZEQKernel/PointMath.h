#pragma once

#include <cmath>

#include "ZEQKernel/Tessellation.h"

// Arithmetic on mesh points, in their own single precision.
namespace ZEQ::mesh {

inline Tessellation::Point Sum(const Tessellation::Point& a, const Tessellation::Point& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}

inline Tessellation::Point Difference(const Tessellation::Point& a, const Tessellation::Point& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

inline float Dot(const Tessellation::Point& a, const Tessellation::Point& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Twice the area long, towards the side from which the corners run counter-clockwise.
inline Tessellation::Point AreaNormal(const Tessellation::Point& a, const Tessellation::Point& b,
                                      const Tessellation::Point& c) {
  const Tessellation::Point u = Difference(a, b);
  const Tessellation::Point v = Difference(a, c);
  return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}

// A vector without length stays as it is.
inline Tessellation::Point Normalized(const Tessellation::Point& vector) {
  constexpr float kShortest = 1e-30f;
  const float length = std::sqrt(Dot(vector, vector));
  return length >= kShortest ? Tessellation::Point{vector.x / length, vector.y / length, vector.z / length} : vector;
}

inline bool IsIndexBelow(std::int32_t index, std::size_t count) {
  return index >= 0 && static_cast<std::size_t>(index) < count;
}

inline bool AreCornersBelow(const Tessellation::IndexedTriangle& triangle, std::size_t count) {
  return IsIndexBelow(triangle.a, count) && IsIndexBelow(triangle.b, count) && IsIndexBelow(triangle.c, count);
}

// For a face vertex that no triangle gives a direction, such as the end of a line.
constexpr Tessellation::Point kNormalWithoutFace{0, 0, 1};

// Gives the face vertices that have no normal yet those of their triangles, which begin at `firstTriangle` or later.
void CompleteNormals(Tessellation& record, std::size_t firstTriangle);

}  // namespace ZEQ::mesh
