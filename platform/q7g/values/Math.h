#pragma once

#include <numbers>

// Lengths are in the model's unit, which may be metres as well as millimetres. Angles are in radians.
namespace Math {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kHalfPi = kPi / 2;
inline constexpr double kTwoPi = kPi * 2;

// A vector shorter than this has no direction.
inline constexpr double kNullLength = 1e-30;
// The corner coordinates of an empty box.
inline constexpr double kHuge = 1e300;
// Where the parameter range of an unbounded curve or surface ends.
inline constexpr double kUnbounded = 1e10;

// Coordinates that differ by no more than these are the same.
inline constexpr double LengthEps = 1e-9;
inline constexpr double region = 1e-9;
inline constexpr double metricRegion = 1e-9;
// The accuracy of computed geometry.
inline constexpr double metricPrecision = 1e-6;
// Points nearer than this touch.
inline constexpr double metricNear = 1e-5;
inline constexpr double paramEpsilon = 1e-10;
inline constexpr double angleEpsilon = 1e-9;

// The default distance between a curve and its chords, and the default turn from one chord to the next.
inline constexpr double visualSag = 0.1;
inline constexpr double deviateSag = kPi / 12;

}  // namespace Math
