/*
 * Evaluates B-spline basis functions and edits knot vectors together with their control points.
 * Parameters are located by binary search, which needs ascending values, so `IsValidFor` should
 * hold before the other methods run. `Restrict` inserts knots at both new ends until the spline
 * separates there, then cuts away what lies outside.
 */
#include "q7g/curves/Knots.h"

#include <algorithm>
#include <cmath>

namespace {

size_t CountBelow(const std::vector<double>& values, double t) {
  return std::lower_bound(values.begin(), values.end(), t) - values.begin();
}

size_t CountUpTo(const std::vector<double>& values, double t) {
  return std::upper_bound(values.begin(), values.end(), t) - values.begin();
}

// The index of the knot that starts the span of `t`. The end of the range belongs to the last span.
size_t SpanOf(const MbKnots& knots, double t) {
  // For degree 2 and knots 0 0 0 1 2 2 2, both t = 1 and t = 2 give index 3. The span found is not
  // empty, which keeps the divisors in `BasisAt` and `InsertKnot` above zero.
  return (t < knots.Max() ? CountUpTo(knots.values, t) : CountBelow(knots.values, knots.Max())) - 1;
}

void InsertKnot(MbKnots& knots, double t, std::vector<double>& net, size_t stride) {
  const size_t span = SpanOf(knots, t);
  // Copied first, because a vector must not insert a range of its own elements.
  const std::vector<double> doubled(net.begin() + span * stride, net.begin() + (span + 1) * stride);
  net.insert(net.begin() + span * stride, doubled.begin(), doubled.end());
  // Runs downwards so that the point before still has its old value. For degree 1, knots 0 0 1 1
  // and t = 0.25, the new point lies a quarter of the way between the two old ones.
  for (size_t point = span; point > span - knots.degree; --point) {
    const double share = (t - knots.values[point]) / (knots.values[point + knots.degree] - knots.values[point]);
    for (size_t i = point * stride; i < (point + 1) * stride; ++i) net[i] = std::lerp(net[i - stride], net[i], share);
  }
  // Comes last, as the shares above need the old knots.
  knots.values.insert(knots.values.begin() + span + 1, t);
}

}  // namespace

MbKnots MbKnots::Uniform(size_t degree, size_t pointCount) {
  MbKnots knots{degree, {}};
  for (size_t i = 0; i <= pointCount + degree; ++i) {
    // Degree 2 and 4 points give 0 0 0 1 2 2 2. Clamping before the subtraction keeps the unsigned
    // result from wrapping.
    knots.values.push_back(static_cast<double>(std::clamp(i, degree, pointCount) - degree));
  }
  return knots;
}

bool MbKnots::IsValidFor(size_t pointCount) const {
  // The count is checked before `Min` and `Max` index the values. The last test rejects finite
  // ends whose difference overflows, such as -1e308 and 1e308.
  return degree >= 1 && degree <= kMaxDegree && pointCount > degree && values.size() == pointCount + degree + 1 &&
         std::all_of(values.begin(), values.end(), [](double knot) { return std::isfinite(knot); }) &&
         std::is_sorted(values.begin(), values.end()) && Min() < Max() && std::isfinite(values.back() - values.front());
}

bool MbKnots::IsClamped() const {
  return values.front() == Min() && values.back() == Max() && values[degree + 1] > Min() &&
         values[PointCount() - 1] < Max();
}

std::vector<double> MbKnots::Distinct(size_t leastMultiplicity) const {
  std::vector<double> distinct{Min()};
  for (size_t i = degree + 1; values[i] < Max(); ++i) {
    // Sorted values make one comparison enough: for degree 2, knots 0 0 0 1 1 2 3 3 3 and a
    // multiplicity of 2, the result is 0 1 3.
    if (values[i] > distinct.back() && values[i + leastMultiplicity - 1] == values[i]) distinct.push_back(values[i]);
  }
  distinct.push_back(Max());
  return distinct;
}

MbKnots::Basis MbKnots::BasisAt(double t) const {
  const size_t span = SpanOf(*this, t);
  Basis basis;
  basis.first = span - degree;
  basis.value[0] = 1;
  // Raises the degree by one per level, in place; each level overwrites the derivatives, so those
  // of the full degree remain. Degree 2 on 0 0 0 1 1 1 at t = 0.5 gives the values 0.25, 0.5, 0.25
  // and the derivatives -1, 0, 1.
  for (size_t level = 1; level <= degree; ++level) {
    double carriedValue = 0;
    double carriedSlope = 0;
    for (size_t i = 0; i < level; ++i) {
      const double low = values[span + 1 + i - level];
      const double high = values[span + 1 + i];
      const double density = basis.value[i] / (high - low);
      const double slope = static_cast<double>(level) * density;
      basis.value[i] = carriedValue + (high - t) * density;
      basis.derivative[i] = carriedSlope - slope;
      carriedValue = (t - low) * density;
      carriedSlope = slope;
    }
    basis.value[level] = carriedValue;
    basis.derivative[level] = carriedSlope;
  }
  return basis;
}

void MbKnots::Restrict(double from, double to, std::vector<double>& net, size_t stride) {
  // With `degree` equal knots at an end, the spline passes through a control point there.
  for (const double end : {from, to}) {
    while (CountUpTo(values, end) - CountBelow(values, end) < degree) InsertKnot(*this, end, net, stride);
  }
  const size_t firstInner = CountUpTo(values, from);
  const size_t pastInner = CountBelow(values, to);
  // The tail goes first, while `pastInner` still counts from the old beginning.
  net.resize(pastInner * stride);
  net.erase(net.begin(), net.begin() + (firstInner - degree - 1) * stride);
  std::vector<double> clamped(degree + 1, from);
  clamped.insert(clamped.end(), values.begin() + firstInner, values.begin() + pastInner);
  clamped.insert(clamped.end(), degree + 1, to);
  values = std::move(clamped);
}
