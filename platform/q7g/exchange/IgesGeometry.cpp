/*
 * Turns entities into curves and surfaces by reading their numbers at fixed positions. Curve and
 * Surface both go through Once, which looks in a map, spends budget, makes the shape by its type
 * number, applies the entity's own transformation and stores the result. The makers call Curve and
 * Surface again for what they refer to, so one request can walk a tree of references, whose depth
 * the shared nesting count limits. Damage leaves that tree as an exception, while null is an
 * ordinary result that each caller has to handle.
 */
#include "q7g/exchange/IgesGeometry.h"

#include <algorithm>
#include <cmath>

#include "q7g/curves/Arc.h"
#include "q7g/curves/Contour.h"
#include "q7g/curves/Line.h"
#include "q7g/curves/Nurbs.h"
#include "q7g/curves/PlaneCurves.h"
#include "q7g/occt/OffsetSurface.h"
#include "q7g/surfaces/CurveBoundedSurface.h"
#include "q7g/surfaces/ElementarySurfaces.h"
#include "q7g/surfaces/SplineSurface.h"
#include "q7g/surfaces/SurfaceCurve.h"
#include "q7g/surfaces/SweptSurfaces.h"

namespace q7g::exchange {
namespace {

constexpr int kTransformation = 124, kPoint = 116, kDirection = 123, kSplineSurface = 128, kCurveOnSurface = 142;
constexpr size_t kCubic = 3;
constexpr double kDegree = Math::kPi / 180;
// The forms of copious data that are points or polylines, not annotations.
constexpr int kPolylineForms[] = {1, 2, 3, 11, 12, 13, 63};
// A curve whose chain has gaps larger than this share of its size is damaged.
constexpr double kChainReach = 1e-4;

// Turns the arm a quarter counter-clockwise seen from above and drops its height: (3, 4, 7)
// becomes (-4, 3, 0). An arm without height keeps its length, so the two can span a circle.
MbVector3D Across(const MbVector3D& arm) { return {-arm.y, arm.x, 0}; }

// The knots of a spline from its degree and its values, which follow each other in the parameters.
MbKnots KnotsAt(const IgesParameters& parameters, size_t degree, size_t first, size_t count) {
  // The values are added one by one through Number, so a count that runs past the parameters fails
  // the entity instead of reading beyond them.
  MbKnots knots{degree, {}};
  for (size_t i = 0; i < count; ++i) knots.values.push_back(parameters.Number(first + i));
  return knots;
}

// A curve in the parameters of a surface lies in its range, but for a closed direction, within a small share of it.
bool LiesWithin(const MbCurve& curve, const MbSurface& surface) {
  constexpr double kRangeReach = 1e-2;
  // The curve's x is u and its y is v, so its box compares directly with the range.
  const MbRect range = surface.GetRange(), box = curve.GetBox();
  for (const int axis : {MbSurface::kU, MbSurface::kV}) {
    // For a range from 0 to 50 the reach is 0.5: a box that starts at -0.4 passes, one at -0.6
    // does not.
    const double reach = kRangeReach * (range.pmax[axis] - range.pmin[axis]);
    const bool isOut = box.pmin[axis] < range.pmin[axis] - reach || box.pmax[axis] > range.pmax[axis] + reach;
    // A closed direction repeats after its period, so a curve may run past the seam there.
    if (isOut && surface.GetPeriod(axis) == 0) return false;
  }
  return true;
}

// A conic a x² + b xy + c y² + d x + e y + f = 0, with its value and gradient at a point.
struct ConicEquation {
  double a, b, c, d, e, f;

  // Zero on the conic. The height of the point plays no part, as the conic lies in a plane of
  // constant z.
  double At(const MbCartPoint3D& p) const {
    return a * p.x * p.x + b * p.x * p.y + c * p.y * p.y + d * p.x + e * p.y + f;
  }
  // Stands at right angles to the conic at a point on it, so Across turns it into a tangent.
  MbVector3D Gradient(const MbCartPoint3D& p) const {
    return {2 * a * p.x + b * p.y + d, b * p.x + 2 * c * p.y + e, 0};
  }
};

// The ellipse about its centre, as an arc from its start to its end, counter-clockwise.
SPtr<MbCurve3D> EllipseArc(const ConicEquation& conic, const MbCartPoint3D& from, const MbCartPoint3D& to) {
  // Positive for an ellipse only: x² + 4y² - 4 = 0 gives 16, a parabola gives 0 and a hyperbola
  // less. The test also keeps the divisions below away from zero.
  const double determinant = 4 * conic.a * conic.c - conic.b * conic.b;
  if (determinant <= 0) return nullptr;
  // The centre is where the gradient vanishes, solved from its two linear equations. For x² + y² -
  // 2x = 0 the determinant is 4 and the centre is (1, 0).
  const MbCartPoint3D centre((conic.b * conic.e - 2 * conic.c * conic.d) / determinant,
                             (conic.b * conic.d - 2 * conic.a * conic.e) / determinant, from.z);
  // In axes turned by this angle the mixed term b xy disappears. A circle has b = 0 and a = c,
  // which gives the angle 0.
  const double angle = std::atan2(conic.b, conic.a - conic.c) / 2, cos = std::cos(angle), sin = std::sin(angle);
  // These are the coefficients of the squares along the turned axes, not lengths. For x² + 4y² - 4
  // = 0 the angle is a quarter turn, major is 4 and minor is 1; with a level of 4 the half-axes
  // become 1 along y and 2 along x.
  const double major = conic.a * cos * cos + conic.b * cos * sin + conic.c * sin * sin;
  const double minor = conic.a * sin * sin - conic.b * cos * sin + conic.c * cos * cos;
  const double level = -conic.At(centre);
  // Dividing first accepts an equation with all its signs reversed. A single point, an equation
  // without real points and a NaN are refused.
  if (!(level / major > 0) || !(level / minor > 0)) return nullptr;
  const MbVector3D u = MbVector3D(cos, sin, 0) * std::sqrt(level / major);
  const auto ellipse = MakeSPtr<MbArc3D>(centre, u, Across(u).Normalized() * std::sqrt(level / minor));
  // Coinciding ends stand for the whole ellipse, not for an arc without length.
  if (Distance(from, to) <= Math::metricPrecision) return ellipse;
  return ellipse->Trimmed(ellipse->NearestParam(from), ellipse->NearestParam(to));
}

// A piece of a parabola or a hyperbola is one rational quadratic span: its control points are the ends and where
// their tangents meet, and its middle lies on the conic.
SPtr<MbCurve3D> OpenConicArc(const ConicEquation& conic, const MbCartPoint3D& from, const MbCartPoint3D& to) {
  // Both tangents come from the same gradient, but their lengths differ from point to point, so
  // the test for parallel ones is relative to them.
  const MbVector3D t0 = Across(conic.Gradient(from)), t1 = Across(conic.Gradient(to));
  const double cross = t0.x * t1.y - t0.y * t1.x;
  // Parallel tangents never meet, so there is no control point. A zero gradient also ends here,
  // since both sides are then 0.
  if (std::abs(cross) <= Math::kNullLength * t0.Length() * t1.Length()) return nullptr;
  const MbVector3D gap = to - from;
  // The crossing solves from + t0 * s = to + t1 * r, where the cross product with t1 removes r.
  // For y = x² from (-1, 1) to (1, 1) the tangents are (1, -2) and (1, 2), s is 4 / 4 = 1 and the
  // control point is (0, -1).
  const MbCartPoint3D control = from + t0 * ((gap.x * t1.y - gap.y * t1.x) / cross);
  const MbCartPoint3D middle = Lerp(from, to, 0.5);
  const MbVector3D along = control - middle;
  // Putting middle + s * along into the equation leaves q2 s² + q1 s + q0 = 0, whose root tells
  // where the conic crosses the way from the chord's middle to the control point.
  const double q2 = conic.a * along.x * along.x + conic.b * along.x * along.y + conic.c * along.y * along.y;
  const double q1 = Dot(conic.Gradient(middle), along), q0 = conic.At(middle);
  const double discriminant = q1 * q1 - 4 * q2 * q0;
  if (discriminant < 0) return nullptr;
  // A vanishing q2 leaves a linear equation, which the quadratic formula would divide by zero. In
  // the example of y = x², q2 is 0, q1 is 2 and q0 is -1, so s is 1/2.
  double s = std::abs(q2) > Math::kNullLength ? (-q1 + std::sqrt(discriminant)) / (2 * q2) : -q0 / q1;
  // A hyperbola can be crossed twice, and only a crossing between the chord and the control point
  // belongs to this piece, so the other root gets its turn.
  if (!(s > 0 && s < 1)) s = std::abs(q2) > Math::kNullLength ? (-q1 - std::sqrt(discriminant)) / (2 * q2) : s;
  if (!(s > 0 && s < 1)) return nullptr;
  // With end weights of 1, a middle weight w puts the middle of the span at the share w / (1 + w)
  // of the way, hence w = s / (1 - s). A parabola has s = 1/2 and the weight 1.
  return MbNurbs3D::Create(MbKnots::Uniform(2, 3), {from, control, to}, {1, s / (1 - s), 1});
}

}  // namespace

// Scale and origin are tested apart, since a matrix that magnifies nothing can still move a part
// too far.
void CheckPlacement(const MbMatrix3D& matrix) {
  if (!IsPlausible(matrix.MaxScale()) || !IsPlausible(matrix.GetOrigin())) {
    throw FormatError("it magnifies or moves a part beyond measure");
  }
}

// The reads of parameters by position end up here, so a list that is too short fails the entity by
// its own name.
double IgesParameters::Number(size_t at) const {
  if (at >= Size()) Fail();
  return Entity().parameters[at];
}

size_t IgesParameters::Count(size_t at) const {
  const double count = Number(at);
  // The test is written as a negation so that a NaN fails too, and it comes before the cast, which
  // is undefined for a value out of range. With 20 parameters 20 passes, while 21 and 2.5 fail.
  if (!(count >= 0 && count <= double(Size())) || count != std::floor(count)) Fail();
  return static_cast<size_t>(count);
}

size_t IgesParameters::Index(size_t at, size_t most) const {
  const double index = Number(at);
  // The result still counts from 1, unlike the zero-based indices of Pointer and Reference.
  if (!(index >= 1 && index <= double(most)) || index != std::floor(index)) Fail();
  return static_cast<size_t>(index);
}

std::optional<size_t> IgesParameters::Pointer(size_t at) const {
  const double pointer = Number(at);
  if (pointer == 0) return std::nullopt;
  const double index = (pointer - 1) / 2;
  if (!(index >= 0 && index < double(m_file.entities.size())) || index != std::floor(index)) Fail();
  return static_cast<size_t>(index);
}

size_t IgesParameters::Reference(size_t at) const {
  // For pointers that must be there: a null one is damage, so callers can index the entities with
  // the result unchecked.
  const std::optional<size_t> pointer = Pointer(at);
  if (!pointer) Fail();
  return *pointer;
}

IgesGeometry::Nesting::Nesting(IgesGeometry& geometry, size_t index) : m_depth(geometry.m_nesting) {
  // A constructor that throws gets no destructor call, so the count is put back by hand before the
  // failure leaves.
  if (++m_depth > kMostNesting) {
    --m_depth;
    FailIgesEntity(index, "refers to itself, or nests too deeply");
  }
}

MbMatrix3D IgesGeometry::OwnMatrix(size_t index) {
  const IgesParameters parameters = Parameters(index);
  // The twelve numbers are three rows of four, the last of each row being the move. An axis is
  // therefore gathered down the rows: the first from 0, 4 and 8, the origin from 3, 7 and 11.
  const auto column = [&](size_t axis) {
    return MbVector3D(parameters.Number(axis), parameters.Number(4 + axis), parameters.Number(8 + axis));
  };
  const MbMatrix3D matrix({parameters.Number(3), parameters.Number(7), parameters.Number(11)}, column(0), column(1),
                          column(2));
  if (matrix.IsSingular()) parameters.Fail("has no scale");
  return matrix;
}

MbMatrix3D IgesGeometry::Matrix(size_t index) {
  const int pointer = m_file.entities[index].transform;
  if (pointer == 0) return {};
  // Halving as a double keeps the .5 of an even directory line, which integer division would hide.
  // The type is looked up last, once the index is known to lie in the list.
  const double transform = (pointer - 1) / 2.0;
  if (pointer < 0 || transform >= double(m_file.entities.size()) || transform != std::floor(transform) ||
      m_file.entities[static_cast<size_t>(transform)].type != kTransformation) {
    FailIgesEntity(index, "is damaged");
  }
  // Transformations can refer to transformations, even in a ring, and Matrix keeps no results that
  // would end it. The count does.
  const Nesting nesting(*this, index);
  const auto own = static_cast<size_t>(transform);
  // The nearest matrix stands on the left and the rest of the chain on the right; swapped, a turn
  // combined with a move would put the part elsewhere.
  const MbMatrix3D matrix = OwnMatrix(own) * Matrix(own);
  CheckPlacement(matrix);
  return matrix;
}

SPtr<MbCurve3D> IgesGeometry::Arc(const IgesParameters& parameters) {
  const double height = parameters.Number(0);
  const MbCartPoint3D centre(parameters.Number(1), parameters.Number(2), height);
  const MbCartPoint3D start(parameters.Number(3), parameters.Number(4), height);
  const MbCartPoint3D end(parameters.Number(5), parameters.Number(6), height);
  const MbVector3D arm = start - centre, toEnd = end - centre;
  // Without a radius the start gives no direction to measure the angle from.
  if (arm.Length() < Math::LengthEps) parameters.Fail();
  // The signed angle from start to end lies between minus and plus half a turn. From (1, 0) to (0,
  // -1) it is -90 degrees, and the added full turn makes it the 270 degrees that run
  // counter-clockwise.
  double angle = std::atan2(arm.x * toEnd.y - arm.y * toEnd.x, Dot(arm, toEnd));
  // Rounding can leave coinciding ends a tiny positive angle, which would make a sliver of an arc
  // out of a full circle.
  if (Distance(start, end) <= Math::metricPrecision) angle = Math::kTwoPi;
  if (angle <= 0) angle += Math::kTwoPi;
  // The radius comes from the start alone; the end contributes only its angle.
  return MakeSPtr<MbArc3D>(centre, arm, Across(arm), angle);
}

SPtr<MbCurve3D> IgesGeometry::Line(const IgesParameters& parameters) {
  const MbCartPoint3D start = parameters.Point(0), end = parameters.Point(3);
  // A line without length is no damage: Composite passes over it and its neighbours still have to
  // meet.
  if (Distance(start, end) < Math::LengthEps) return nullptr;
  if (parameters.Entity().form == 0) return MakeSPtr<MbLineSegment3D>(start, end);
  return MakeSPtr<MbLine3D>(start, end - start);
}

// The segments follow each other within a small share of the size of the chain.
SPtr<MbCurve3D> IgesGeometry::Composite(const IgesParameters& parameters) {
  auto chain = MakeSPtr<MbContour3D>();
  const size_t count = parameters.Count(0);
  for (size_t i = 1; i <= count; ++i) {
    const SPtr<MbCurve3D> segment = Curve(parameters.Reference(i));
    // Null segments are skipped, and whatever gap they leave is judged by the connection check
    // below.
    if (segment && !chain->AddSegment(segment)) parameters.Fail();
  }
  if (chain->IsEmpty()) return nullptr;
  // The reach can be measured only once the chain is complete. A chain with a diagonal of 200 may
  // have gaps of 0.02, whatever its unit.
  const double reach = kChainReach * chain->GetBox().GetDiagonal();
  if (!chain->CheckConnection(reach)) parameters.Fail("is no chain of connected curves");
  chain->CheckClosed(reach);
  return chain;
}

SPtr<MbCurve3D> IgesGeometry::Conic(const IgesParameters& parameters) {
  const ConicEquation conic{parameters.Number(0), parameters.Number(1), parameters.Number(2),
                            parameters.Number(3), parameters.Number(4), parameters.Number(5)};
  const double height = parameters.Number(6);
  const MbCartPoint3D from(parameters.Number(7), parameters.Number(8), height);
  const MbCartPoint3D to(parameters.Number(9), parameters.Number(10), height);
  // Older files give a conic no form, and then its coefficients tell an ellipse.
  const int form = parameters.Entity().form;
  // For form 0, x² + 4y² has 16 > 0 and is an ellipse, while y = x² has 0 > 0 and goes to
  // OpenConicArc, as do the forms other than 0 and 1.
  const bool isEllipse = form == 1 || (form == 0 && 4 * conic.a * conic.c > conic.b * conic.b);
  const SPtr<MbCurve3D> arc = isEllipse ? EllipseArc(conic, from, to) : OpenConicArc(conic, from, to);
  // Both helpers return null when the equation and the ends make no such curve, and that counts as
  // damage here.
  if (!arc) parameters.Fail();
  return arc;
}

SPtr<MbCurve3D> IgesGeometry::CopiousData(const IgesParameters& parameters) {
  if (std::ranges::count(kPolylineForms, parameters.Entity().form) == 0) return nullptr;
  const double kind = parameters.Number(0);
  const size_t count = parameters.Count(1);
  if (kind != 1 && kind != 2 && kind != 3) parameters.Fail();
  // Kind 1 shares one height, at 2, and lists pairs; kind 2 lists triples; kind 3 lists six
  // numbers a point, of which the last three are skipped. The third point thus starts at 7, 8 or
  // 14.
  const size_t first = kind == 1 ? 3 : 2, stride = kind == 1 ? 2 : kind == 2 ? 3 : 6;
  std::vector<MbCartPoint3D> points;
  for (size_t i = 0; i < count; ++i) {
    const size_t at = first + stride * i;
    points.emplace_back(parameters.Number(at), parameters.Number(at + 1),
                        kind == 1 ? parameters.Number(2) : parameters.Number(at + 2));
  }
  return MbPolyline3D::Through(std::move(points));
}

// Each segment is a cubic polynomial of the distance from its start, and becomes a Bézier span.
SPtr<MbCurve3D> IgesGeometry::CubicSpline(const IgesParameters& parameters) {
  constexpr size_t kCoefficients = 12, kBreaks = 4;
  const size_t count = parameters.Count(3);
  if (count == 0) parameters.Fail();
  // The first break is repeated four times, once more than the degree, so that the spline starts
  // at its first control point.
  MbKnots knots{kCubic, std::vector<double>(kCubic + 1, parameters.Number(kBreaks))};
  std::vector<MbCartPoint3D> points;
  for (size_t segment = 0; segment < count; ++segment) {
    const double length = parameters.Number(kBreaks + segment + 1) - parameters.Number(kBreaks + segment);
    // The coefficients follow count + 1 breaks. With two segments the breaks are at 4 to 6, and
    // the segments start at 7 and 19.
    const size_t first = kBreaks + count + 1 + kCoefficients * segment;
    MbVector3D power[kCubic + 1];
    for (size_t degree = 0; degree <= kCubic; ++degree) {
      // The file lists four coefficients for x, then for y, then for z, from the constant to the
      // cube.
      for (size_t axis = 0; axis < 3; ++axis) power[degree][axis] = parameters.Number(first + 4 * axis + degree);
      // Scaling by powers of the length makes the variable run from 0 to 1, which the Bézier
      // formulas below rely on.
      power[degree] *= std::pow(length, static_cast<double>(degree));
    }
    const MbCartPoint3D start = ToPoint(power[0]);
    // Later segments share the end point of the one before, so n segments give 3n + 1 points.
    if (segment == 0) points.push_back(start);
    points.push_back(start + power[1] / 3);
    // These sums turn powers into control points: t gives 0, 1/3, 2/3, 1 and t² gives 0, 0, 1/3,
    // 1.
    points.push_back(start + power[1] * (2.0 / 3) + power[2] / 3);
    points.push_back(start + power[1] + power[2] + power[3]);
    // An inner break is repeated three times, which lets each segment keep its own polynomial, and
    // the last one four times. Two segments have 4 + 3 + 4 = 11 knots for 7 points, as a cubic
    // needs.
    knots.values.insert(knots.values.end(), segment + 1 == count ? kCubic + 1 : kCubic,
                        parameters.Number(kBreaks + segment + 1));
  }
  // The cube of a length can push ordinary coefficients beyond measure, so the computed points are
  // tested rather than the input.
  if (!std::ranges::all_of(points, [](const MbCartPoint3D& point) { return IsPlausible(point); })) {
    parameters.Fail("has an impossible number");
  }
  SPtr<MbCurve3D> spline = MbNurbs3D::Create(std::move(knots), std::move(points));
  if (!spline) parameters.Fail();
  return spline;
}

// The last index, the degree, four flags, knots, weights, points, and the range.
SPtr<MbCurve3D> IgesGeometry::Spline(const IgesParameters& parameters) {
  constexpr size_t kKnots = 6, kPolynomialFlag = 4;
  const size_t last = parameters.Count(0), degree = parameters.Count(1);
  // With a last index and a degree of 3, the knots are at 6 to 13, the weights at 14 to 17, the
  // points at 18 to 29 and the range at 30 and 31.
  const size_t weights = kKnots + last + degree + 2, points = weights + last + 1, range = points + 3 * (last + 1);
  std::vector<MbCartPoint3D> controls;
  std::vector<double> weightList;
  for (size_t i = 0; i <= last; ++i) {
    controls.push_back(parameters.Point(points + 3 * i));
    // The weights keep their place in the parameters even when the flag tells a polynomial spline,
    // but are then left out.
    if (parameters.Number(kPolynomialFlag) == 0) weightList.push_back(parameters.Number(weights + i));
  }
  const SPtr<MbNurbs3D> spline =
      MbNurbs3D::Create(KnotsAt(parameters, degree, kKnots, last + degree + 2), std::move(controls), weightList);
  if (!spline) parameters.Fail();
  const double from = parameters.Number(range), to = parameters.Number(range + 1);
  // A range that is reversed or leaves the knots is ignored in favour of the whole spline.
  const bool isWithin = from < to && from >= spline->GetTMin() && to <= spline->GetTMax();
  const bool isShorter = to - from < spline->GetSpan() * (1 - Math::paramEpsilon);
  return isWithin && isShorter ? spline->Trimmed(from, to) : spline;
}

// Only a spline surface has the parameters that the file gives; the curve in space is preferred. A curve in the
// parameters is a plane one, never itself on a surface.
SPtr<MbCurve3D> IgesGeometry::CurveOnSurface(const IgesParameters& parameters) {
  if (const std::optional<size_t> inSpace = parameters.Pointer(3)) {
    // A null curve in space falls through to the one in the parameters.
    if (SPtr<MbCurve3D> curve = Curve(*inSpace)) return curve;
  }
  const std::optional<size_t> flat = parameters.Pointer(2);
  const size_t surface = parameters.Reference(1);
  if (!flat || m_file.entities[surface].type != kSplineSurface) return nullptr;
  // This is settled before Curve is called, because a curve made on another surface would hold
  // points in space instead of u and v.
  if (m_file.entities[*flat].type == kCurveOnSurface) parameters.Fail();
  const SPtr<MbCurve3D> inParameters = Curve(*flat);
  const SPtr<MbCurve> curve = inParameters ? Flatten(*inParameters, {}) : nullptr;
  const SPtr<MbSurface> basis = Surface(surface);
  if (!curve || !basis) return nullptr;
  if (!LiesWithin(*curve, *basis)) parameters.Fail("has a curve outside its surface");
  return MakeSPtr<MbSurfaceCurve>(basis, curve);
}

SPtr<MbCurve3D> IgesGeometry::NewCurve(size_t index) {
  const IgesParameters parameters = Parameters(index);
  // An unknown type is null and not damage, so the caller decides: Composite skips it, Ruled
  // fails.
  switch (parameters.Entity().type) {
    case 100: return Arc(parameters);
    case 102: return Composite(parameters);
    case 104: return Conic(parameters);
    case 106: return CopiousData(parameters);
    case 110: return Line(parameters);
    case 112: return CubicSpline(parameters);
    case 126: return Spline(parameters);
    case 142: return CurveOnSurface(parameters);
    default: return nullptr;
  }
}

template <class Made>
SPtr<Made> IgesGeometry::Once(std::unordered_map<size_t, SPtr<Made>>& known, size_t index,
                              SPtr<Made> (IgesGeometry::*make)(size_t)) {
  // A stored null is found as well, so a kind that is not translated is neither tried nor paid for
  // again.
  if (const auto found = known.find(index); found != known.end()) return found->second;
  const Nesting nesting(*this, index);
  // The cost follows the number of parameters and is spent before anything is made from them.
  m_budget.Spend(sizeof(double) * m_file.entities[index].parameters.size());
  SPtr<Made> made = (this->*make)(index);
  if (made && m_file.entities[index].transform != 0) made = made->Transformed(Matrix(index));
  // The result is stored only when finished. An entity that refers to itself is therefore not
  // found in the map and recurses until Nesting throws.
  return known[index] = made;
}

SPtr<MbCurve3D> IgesGeometry::Curve(size_t index) { return Once(m_curves, index, &IgesGeometry::NewCurve); }

MbCartPoint3D IgesGeometry::PointEntity(size_t index) {
  MbCartPoint3D point = Parameters(index).Point(0);
  point.Transform(Matrix(index));
  return point;
}

MbVector3D IgesGeometry::DirectionEntity(size_t index) {
  MbVector3D direction = Parameters(index).Vector(0);
  direction.Transform(Matrix(index));
  // The length is taken after the transformation, whose scale can change it.
  if (direction.Length() < Math::kNullLength) FailIgesEntity(index, "has no direction");
  return direction.Normalized();
}

// The reference direction is optional, after the other parameters.
MbPlacement3D IgesGeometry::PlacementOf(const IgesParameters& parameters, size_t point, size_t axis, size_t reference) {
  // A trailing parameter may be absent as well as null, so its position is compared with the size
  // before it is read.
  const std::optional<size_t> across = reference < parameters.Size() ? parameters.Pointer(reference) : std::nullopt;
  if (across && m_file.entities[*across].type != kDirection) parameters.Fail();
  const size_t origin = parameters.Reference(point);
  if (m_file.entities[origin].type != kPoint) parameters.Fail();
  const MbVector3D z = axis < parameters.Size() && parameters.Pointer(axis)
                           ? DirectionEntity(parameters.Reference(axis))
                           : MbVector3D(0, 0, 1);
  return {PointEntity(origin), z, across ? DirectionEntity(*across) : MbVector3D(1, 0, 0)};
}

SPtr<MbSurface> IgesGeometry::Elementary(const IgesParameters& parameters) {
  const int type = parameters.Entity().type;
  const auto size = [&](size_t at) {
    const double value = parameters.Number(at);
    if (!(value > Math::LengthEps)) parameters.Fail();
    return value;
  };
  switch (type) {
    case 190: return MakeSPtr<MbPlane>(PlacementOf(parameters, 0, 1, 2));
    case 192: return MakeSPtr<MbCylinderSurface>(PlacementOf(parameters, 0, 1, 3), size(2));
    case 194: {
      const double slope = std::tan(parameters.Number(3) * kDegree);
      const MbPlacement3D placement = PlacementOf(parameters, 0, 1, 4);
      if (!(std::abs(slope) < 1 / Math::angleEpsilon)) parameters.Fail();
      // A cone without slope would have its apex infinitely far away. Only this cylinder needs a
      // positive radius; a cone may have the radius 0, which puts its origin at the apex.
      if (std::abs(slope) < Math::angleEpsilon) return MakeSPtr<MbCylinderSurface>(placement, size(2));
      return MakeSPtr<MbConeSurface>(placement, parameters.Number(2), slope);
    }
    // A sphere has its radius before its axis, so the positions differ from those of the other
    // kinds.
    case 196: return MakeSPtr<MbSphereSurface>(PlacementOf(parameters, 0, 2, 3), size(1));
    // Only type 198 comes here, since NewSurface passes no other type on.
    default: {
      const double major = size(2), minor = size(3);
      if (minor > major) parameters.Fail();
      return MakeSPtr<MbTorusSurface>(PlacementOf(parameters, 0, 1, 4), major, minor);
    }
  }
}

// The last indices, the degrees, five flags, the knots of each direction, weights, points and the range. The points
// run along u first.
SPtr<MbSurface> IgesGeometry::SplineSurface(const IgesParameters& parameters) {
  constexpr size_t kKnots = 9, kPolynomialFlag = 6;
  const size_t lastU = parameters.Count(0), lastV = parameters.Count(1);
  const size_t degreeU = parameters.Count(2), degreeV = parameters.Count(3);
  // With last indices 3 and 1 and degrees 3 and 1, the v knots start at 17, the weights at 21, the
  // 8 points at 29 and the range at 53, so 57 parameters are needed.
  const size_t vKnots = kKnots + lastU + degreeU + 2, weights = vKnots + lastV + degreeV + 2;
  const size_t count = (lastU + 1) * (lastV + 1), points = weights + count, range = points + 3 * count;
  // Two counts that are each within bounds can still have a huge product, so this comes before the
  // net is allocated.
  if (range + 3 >= parameters.Size()) parameters.Fail();
  const bool isRational = parameters.Number(kPolynomialFlag) == 0;
  std::vector<MbCartPoint3D> net(count);
  std::vector<double> weightList(isRational ? count : 0);
  for (size_t v = 0; v <= lastV; ++v) {
    for (size_t u = 0; u <= lastU; ++u) {
      // The file runs along u first, the net along v first. With last indices 3 and 1, the point
      // at u = 2, v = 1 is number 6 in the file and 5 in the net.
      const size_t file = v * (lastU + 1) + u, ours = u * (lastV + 1) + v;
      net[ours] = parameters.Point(points + 3 * file);
      if (isRational) weightList[ours] = parameters.Number(weights + file);
    }
  }
  const SPtr<MbSplineSurface> surface =
      MbSplineSurface::Create(KnotsAt(parameters, degreeU, kKnots, lastU + degreeU + 2),
                              KnotsAt(parameters, degreeV, vKnots, lastV + degreeV + 2), std::move(net), weightList);
  if (!surface) parameters.Fail();
  // The file gives both ends of u and then both of v, while the rectangle takes its lower corner
  // and then its upper one.
  MbRect area{{parameters.Number(range), parameters.Number(range + 2)},
              {parameters.Number(range + 1), parameters.Number(range + 3)}};
  const MbRect whole = surface->GetRange();
  const bool isInside = !area.IsEmpty() && area.pmin.x >= whole.pmin.x && area.pmin.y >= whole.pmin.y &&
                        area.pmax.x <= whole.pmax.x && area.pmax.y <= whole.pmax.y;
  // A range that is empty, reaches outside or equals the whole leaves the surface untrimmed.
  if (!isInside || area == whole || area.GetSize().x <= 0 || area.GetSize().y <= 0) return surface;
  return MakeSPtr<MbCurveBoundedSurface>(surface, area);
}

SPtr<MbSurface> IgesGeometry::Ruled(const IgesParameters& parameters) {
  SPtr<MbCurve3D> first = Curve(parameters.Reference(0)), second = Curve(parameters.Reference(1));
  if (!first || !second || !first->IsBounded() || !second->IsBounded()) parameters.Fail();
  // A flag of 1 joins the start of the first curve to the end of the second.
  if (parameters.Number(2) == 1) second = second->Reversed();
  return MakeSPtr<MbRuledSurface>(first, second);
}

// The generatrix turns from the start angle to the end angle about the axis.
SPtr<MbSurface> IgesGeometry::Revolution(const IgesParameters& parameters) {
  const SPtr<MbCurve3D> line = Curve(parameters.Reference(0)), generatrix = Curve(parameters.Reference(1));
  if (!line || !generatrix || !generatrix->IsBounded()) parameters.Fail();
  // Only the start of the line and its direction there matter, so the axis may be unbounded,
  // unlike the generatrix.
  const MbVector3D direction = line->FirstDer(line->GetTMin());
  if (direction.Length() < Math::kNullLength) parameters.Fail();
  const MbAxis3D axis(line->PointOn(line->GetTMin()), direction.Normalized());
  const double start = parameters.Number(2), angle = parameters.Number(3) - start;
  if (!(angle > Math::angleEpsilon)) parameters.Fail();
  // The surface sweeps from its generatrix onwards, so the generatrix is first turned to the start
  // angle. From a quarter turn to a full one it turns by a quarter and sweeps three quarters.
  return MakeSPtr<MbRevolutionSurface>(generatrix->Transformed(MbMatrix3D::Rotation(axis, start)), axis,
                                       std::min(angle, Math::kTwoPi));
}

// The directrix moves to where the generatrix ends, which starts at the directrix's start.
SPtr<MbSurface> IgesGeometry::Tabulated(const IgesParameters& parameters) {
  const SPtr<MbCurve3D> directrix = Curve(parameters.Reference(0));
  if (!directrix || !directrix->IsBounded()) parameters.Fail();
  // The parameters hold an end point, not a direction: a directrix starting at (1, 0, 0) with the
  // point (1, 0, 5) moves by (0, 0, 5).
  const MbVector3D direction = parameters.Point(1) - directrix->GetStartPoint();
  if (direction.Length() < Math::LengthEps) parameters.Fail();
  return MakeSPtr<MbExtrusionSurface>(directrix, direction);
}

// The point and direction that tell the side come first; the distance is along the basis's normal.
SPtr<MbSurface> IgesGeometry::Offset(const IgesParameters& parameters) {
  const SPtr<MbSurface> basis = Surface(parameters.Reference(4));
  const double distance = parameters.Number(3);
  // An untranslated basis passes its null on, and a distance of 0 needs no new surface.
  if (!basis || distance == 0) return basis;
  MbCube box;
  if (basis->IsBounded()) {
    box = basis->GetBox(basis->GetRange());
    // Points of the offset lie no farther from the basis than the distance, so the enlarged box
    // holds them. An unbounded basis leaves the box as it was created.
    box.Enlarge(std::abs(distance));
  }
  SPtr<MbSurface> offset = occt::OffsetSurface(*basis, distance, box);
  if (!offset) parameters.Fail("is no valid surface");
  return offset;
}

SPtr<MbSurface> IgesGeometry::NewSurface(size_t index) {
  const IgesParameters parameters = Parameters(index);
  switch (parameters.Entity().type) {
    case 108: {
      const MbVector3D normal = parameters.Vector(0);
      if (normal.Length() < Math::kNullLength) parameters.Fail();
      // The plane is n · p = d, and its point nearest the origin is n d / |n|². For n = (0, 0, 2)
      // and d = 6 that is (0, 0, 3).
      const MbCartPoint3D origin = ToPoint(normal * (parameters.Number(3) / (normal.Length() * normal.Length())));
      return MakeSPtr<MbPlane>(MbPlacement3D(origin, normal.Normalized()));
    }
    case 118: return Ruled(parameters);
    case 120: return Revolution(parameters);
    case 122: return Tabulated(parameters);
    case 128: return SplineSurface(parameters);
    case 140: return Offset(parameters);
    case 190:
    case 192:
    case 194:
    case 196:
    case 198: return Elementary(parameters);
    default: return nullptr;
  }
}

SPtr<MbSurface> IgesGeometry::Surface(size_t index) { return Once(m_surfaces, index, &IgesGeometry::NewSurface); }

}  // namespace q7g::exchange
