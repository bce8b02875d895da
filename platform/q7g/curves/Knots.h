#pragma once

#include <array>
#include <cstddef>
#include <vector>

// The B-spline basis of one parameter direction. The range runs from values[degree] to values[PointCount()].
struct MbKnots {
  static constexpr size_t kMaxDegree = 25;

  // The basis functions that do not vanish at a parameter; they belong to the control points from `first` on.
  struct Basis {
    size_t first;
    std::array<double, kMaxDegree + 1> value;
    std::array<double, kMaxDegree + 1> derivative;
  };

  size_t degree = 1;
  // With repeats: as many as there are control points, plus the degree, plus 1.
  std::vector<double> values;

  // Evenly spaced from 0, and clamped. Precondition: more points than the degree.
  static MbKnots Uniform(size_t degree, size_t pointCount);

  // The degree is in bounds, the count fits, the values never decrease and the range is not empty.
  bool IsValidFor(size_t pointCount) const;
  // The spline starts and ends in its first and last control point.
  bool IsClamped() const;
  size_t PointCount() const { return values.size() - degree - 1; }
  double Min() const { return values[degree]; }
  double Max() const { return values[PointCount()]; }
  // The ends of the range and the knots between them that are repeated at least so often.
  std::vector<double> Distinct(size_t leastMultiplicity = 1) const;
  // Precondition: t is in the range.
  Basis BasisAt(double t) const;

  // Clamps a spline to a part of its range without changing its shape there. `net` holds `stride` homogeneous
  // coordinates for each control point. Precondition: Min() <= from < to <= Max().
  void Restrict(double from, double to, std::vector<double>& net, size_t stride);
};
