/*
 * Builds the degree and the full knot vector of a B-spline curve, or of one direction of a
 * surface. The degree is checked against the number of points first, since later steps divide by
 * it and limit multiplicities with it. Knots listed in the entity are then repeated by their
 * multiplicities; otherwise they are generated from the kind of spline.
 */
#include "q7g/exchange/StepKnots.h"

namespace q7g::step {
namespace {

// The attributes before those of the subclass with knots.
constexpr size_t kSplineCurveAttributes = 6;
constexpr size_t kSplineSurfaceAttributes = 8;

MbKnots WithDegree(const Entity& spline, const Value& degree, size_t pointCount) {
  const double given = degree.Number();
  // Tested before the cast to an integer, and below the number of points: a cubic needs at least
  // four.
  if (given < 1 || given > MbKnots::kMaxDegree || given >= static_cast<double>(pointCount)) {
    spline.Fail("has an impossible degree");
  }
  return {static_cast<size_t>(given), {}};
}

MbKnots Listed(const Entity& spline, MbKnots knots, const Value& multiplicities, const Value& distinct) {
  const std::vector<double> repeats = NumbersOf(multiplicities), values = NumbersOf(distinct);
  if (repeats.size() != values.size()) spline.Fail("has impossible knots");
  for (size_t i = 0; i < values.size(); ++i) {
    if (repeats[i] < 1 || repeats[i] > static_cast<double>(knots.degree + 1)) spline.Fail("has impossible knots");
    // Multiplicities 4, 1, 4 with values 0, 0.5, 1 give 0 0 0 0 0.5 1 1 1 1.
    knots.values.insert(knots.values.end(), static_cast<size_t>(repeats[i]), values[i]);
  }
  return knots;
}

// `kind` is "CURVE" or "SURFACE".
MbKnots Implied(const Entity& spline, MbKnots knots, const std::string& kind, size_t pointCount) {
  const size_t degree = knots.degree;
  if (spline.Is("QUASI_UNIFORM_" + kind)) return MbKnots::Uniform(degree, pointCount);
  const bool isBezier = spline.Is("BEZIER_" + kind);
  if (!isBezier && !spline.Is("UNIFORM_" + kind)) spline.Fail("has no knots");
  const size_t lastBezierKnot = (pointCount - 1) / degree;
  for (size_t i = 0; i <= pointCount + degree; ++i) {
    // Each knot repeats degree times, and both ends once more: 7 points of degree 3 give 0 0 0 0 1
    // 1 1 2 2 2 2. The minimum keeps the last knot from starting a new value.
    const size_t bezierKnot = i == 0 ? 0 : std::min((i - 1) / degree, lastBezierKnot);
    knots.values.push_back(static_cast<double>(isBezier ? bezierKnot : i));
  }
  return knots;
}

}  // namespace

MbKnots KnotsOfCurve(const Entity& curve, size_t pointCount) {
  const MbKnots knots = WithDegree(curve, curve.Own("B_SPLINE_CURVE", 1)[0], pointCount);
  if (!curve.Is("B_SPLINE_CURVE_WITH_KNOTS")) return Implied(curve, knots, "CURVE", pointCount);
  const Attributes own = curve.Own("B_SPLINE_CURVE_WITH_KNOTS", kSplineCurveAttributes);
  return Listed(curve, knots, own[0], own[1]);
}

MbKnots KnotsOfSurface(const Entity& surface, int axis, size_t pointCount) {
  const MbKnots knots = WithDegree(surface, surface.Own("B_SPLINE_SURFACE", 1)[axis], pointCount);
  if (!surface.Is("B_SPLINE_SURFACE_WITH_KNOTS")) return Implied(surface, knots, "SURFACE", pointCount);
  const Attributes own = surface.Own("B_SPLINE_SURFACE_WITH_KNOTS", kSplineSurfaceAttributes);
  // Both directions' multiplicities precede both lists of values, so axis 1 reads attributes 1 and
  // 3.
  return Listed(surface, knots, own[axis], own[2 + axis]);
}

std::vector<double> NumbersOf(const Value& list) {
  std::vector<double> numbers;
  for (const Value& member : list.Members()) {
    // A bare number is treated as a row of one.
    for (const Value& number : member.IsList() ? member.Members() : std::span(&member, 1)) {
      numbers.push_back(number.Number());
    }
  }
  return numbers;
}

}  // namespace q7g::step
