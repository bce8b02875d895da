/*
 * Lets GoogleTest print points and vectors as coordinates and match them by distance rather than
 * by exact equality. IsNear and IsAt both come down to IsWithin with one fixed tolerance.
 */
#pragma once

#include <gmock/gmock.h>

#include <ostream>

#include "q7g/values/Matrix.h"

inline void PrintTo(const MbCartPoint& p, std::ostream* out) { *out << "(" << p.x << ", " << p.y << ")"; }
inline void PrintTo(const MbCartPoint3D& p, std::ostream* out) {
  *out << "(" << p.x << ", " << p.y << ", " << p.z << ")";
}
inline void PrintTo(const MbVector& v, std::ostream* out) { PrintTo(ToPoint(v), out); }
inline void PrintTo(const MbVector3D& v, std::ostream* out) { PrintTo(ToPoint(v), out); }

// For points and vectors of either dimension.
MATCHER_P2(IsWithin, tolerance, expected, "is near " + testing::PrintToString(expected)) {
  // A NaN coordinate makes this comparison false, so such a value never matches.
  return (arg - expected).Length() <= tolerance;
}

inline constexpr double kSameSpot = 1e-9;

template <class Value>
auto IsNear(const Value& expected) {
  return IsWithin(kSameSpot, expected);
}
inline auto IsAt(double x, double y) { return IsNear(MbCartPoint(x, y)); }
inline auto IsAt(double x, double y, double z) { return IsNear(MbCartPoint3D(x, y, z)); }

// Mirrors, skews, scales unevenly and moves.
inline constexpr MbMatrix3D kAwkwardMap({7, -3, 2}, {-2, 0.3, 0}, {0.5, 1, 0.2}, {0, -0.4, 3});
