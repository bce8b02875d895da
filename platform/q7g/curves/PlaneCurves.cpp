/*
 * Carries curves between a plane and space and measures areas and crossings in the plane. Lift and
 * Flatten share one template that rebuilds a curve from its mapped points and vectors, given a
 * small map object for the direction wanted. Contours and reparametrised curves recurse through
 * CarryAny, which adds what is special to each direction: offset curves on the way up, a spline as
 * fallback on the way down. SignedArea adds up areas seen from the curve's start, in closed form
 * where the kind of curve allows it.
 */
#include "q7g/curves/PlaneCurves.h"

#include "q7g/curves/Arc.h"
#include "q7g/curves/DerivedCurves.h"
#include "q7g/curves/Line.h"
#include "q7g/curves/Nurbs.h"
#include "q7g/curves/Sampling.h"

namespace {

// Points take the placement's origin into account, vectors only its axes. It holds a reference, so
// it must not outlive the placement.
struct IntoSpace {
  const MbPlacement3D& placement;

  MbCartPoint3D operator()(const MbCartPoint& point) const { return placement.GetPointFrom(point); }
  MbVector3D operator()(const MbVector& vector) const { return placement.GetVectorFrom(vector); }
};

struct IntoPlane {
  MbCartPoint3D origin;
  MbMatrix3D into;

  MbCartPoint operator()(const MbCartPoint3D& point) const { return ToPoint((*this)(point - origin)); }
  // Dropping the third coordinate projects whatever lies off the plane onto it.
  MbVector operator()(const MbVector3D& vector) const { return {(vector * into).x, (vector * into).y}; }
};

template <class Point, class Map>
auto MapPoints(const std::vector<Point>& points, const Map& map) {
  std::vector<decltype(map(Point()))> mapped;
  // One place more than needed, for the closing point that CarryExactly appends.
  mapped.reserve(points.size() + 1);
  for (const Point& point : points) mapped.push_back(map(point));
  return mapped;
}

// Declared ahead because CarryExactly and CarryAny call each other for nested curves.
SPtr<MbCurve3D> CarryAny(const MbCurve& curve, const IntoSpace& map);
SPtr<MbCurve> CarryAny(const MbCurve3D& curve, const IntoPlane& map);

// The curve in the other space, or null when its kind has no twin there that a mere mapping of its data gives.
template <int To, int From, class Map>
SPtr<MbCurveT<To>> CarryExactly(const MbCurveT<From>& curve, const Map& map) {
  if (const auto* segment = curve.template As<MbLineSegmentT<From>>()) {
    return MakeSPtr<MbLineSegmentT<To>>(map(segment->GetPoint1()), map(segment->GetPoint2()));
  }
  if (const auto* arc = curve.template As<MbArcT<From>>()) {
    // The map is affine, so it can be applied to centre and axes separately while the angle stays.
    // A tilted circle thus flattens to an ellipse.
    return MakeSPtr<MbArcT<To>>(map(arc->GetCentre()), map(arc->GetU()), map(arc->GetV()), arc->GetAngle());
  }
  if (const auto* polyline = curve.template As<MbPolylineT<From>>()) {
    auto points = MapPoints(polyline->GetPoints(), map);
    // The constructor drops a last point that repeats the first, so it is this copy that goes,
    // even if flattening has brought the true last corner onto the first.
    if (polyline->IsClosed()) points.push_back(points.front());
    return MakeSPtr<MbPolylineT<To>>(std::move(points), polyline->IsClosed());
  }
  if (const auto* line = curve.template As<MbLineT<From>>()) {
    return MakeSPtr<MbLineT<To>>(map(line->GetOrigin()), map(line->GetDirection()));
  }
  if (const auto* nurbs = curve.template As<MbNurbsT<From>>()) {
    return MbNurbsT<To>::Create(nurbs->GetKnots(), MapPoints(nurbs->GetPoints(), map), nurbs->GetWeights());
  }
  if (const auto* contour = curve.template As<MbContourT<From>>()) {
    auto carried = MakeSPtr<MbContourT<To>>();
    for (const auto& segment : contour->GetSegments()) carried->AddSegment(CarryAny(*segment, map));
    if (contour->IsClosed()) carried->CheckClosed(Math::kHuge);
    return carried;
  }
  if (const auto* reparam = curve.template As<MbReparamCurveT<From>>()) {
    const auto basis = CarryAny(*reparam->GetBasisCurve(), map);
    if (!basis) return nullptr;
    return MakeSPtr<MbReparamCurveT<To>>(basis, curve.GetTMin(), curve.GetTMax(), reparam->GetBasisMin(),
                                         reparam->GetBasisMax());
  }
  return nullptr;
}

SPtr<MbCurve3D> CarryAny(const MbCurve& curve, const IntoSpace& map) {
  const auto* offset = curve.As<MbOffsetCurve>();
  if (!offset) return CarryExactly<3>(curve, map);
  // Lifted into the global plane only, because the matrix below brings in the placement; using it
  // here too would apply it twice.
  SPtr<MbCurve3D> basis = Lift(*offset->GetBasisCurve(), MbPlacement3D::global);
  if (!basis) return nullptr;
  const MbMatrix& own = offset->GetMatrix();
  const MbMatrix3D matrix(map(own.GetOrigin()), map(own.GetRow(0)), map(own.GetRow(1)), map.placement.GetNormal());
  return MakeSPtr<MbOffsetCurve3D>(std::move(basis), MbVector3D(0, 0, offset->GetOffset()), matrix);
}

SPtr<MbCurve> CarryAny(const MbCurve3D& curve, const IntoPlane& map) {
  if (SPtr<MbCurve> exact = CarryExactly<2>(curve, map)) return exact;
  // Reached when the curve or something nested in it has no direct twin. A spline can be mapped
  // point by point.
  const SPtr<MbNurbs3D> nurbs = curve.NurbsCurve();
  return nurbs ? CarryExactly<2>(*nurbs, map) : nullptr;
}

// Twice the area that the curve sweeps as seen from a point.
double SweptArea2(const MbCurve& curve, const MbCartPoint& eye) {
  const MbVector start = curve.GetStartPoint() - eye;
  const MbVector end = curve.GetEndPoint() - eye;
  if (curve.IsStraight()) return Cross(start, end);
  if (const auto* arc = curve.As<MbArc>()) {
    // The triangle over the chord plus twice the area between chord and arc. A half circle of
    // radius 1 seen from its start gives 0 + pi, twice the half disc.
    return Cross(start, end) + Cross(arc->GetU(), arc->GetV()) * (arc->GetAngle() - std::sin(arc->GetAngle()));
  }
  double area2 = 0;
  if (const auto* polyline = curve.As<MbPolyline>()) {
    const std::vector<MbCartPoint>& points = polyline->GetPoints();
    for (size_t i = 1; i < points.size(); ++i) area2 += Cross(points[i - 1] - eye, points[i] - eye);
    // Adds the closing side. On an open polyline the end is the last point itself, and the term is
    // zero.
    return area2 + Cross(points.back() - eye, end);
  }
  if (const auto* contour = curve.As<MbContour>()) {
    MbVector reached = start;
    for (const SPtr<MbCurve>& segment : contour->GetSegments()) {
      // The first term counts a gap between segments as a straight line, so small openings do not
      // spoil the sum.
      area2 += Cross(reached, segment->GetStartPoint() - eye) + SweptArea2(*segment, eye);
      reached = segment->GetEndPoint() - eye;
    }
    return area2;
  }
  return q7g::Integrate([&](double t) { return Cross(curve.PointOn(t) - eye, curve.FirstDer(t)); },
                        curve.Sample(q7g::StepsOfAngle(Math::deviateSag)));
}

}  // namespace

SPtr<MbCurve3D> Lift(const MbCurve& curve, const MbPlacement3D& placement) { return CarryAny(curve, {placement}); }

SPtr<MbCurve> Flatten(const MbCurve3D& curve, const MbPlacement3D& placement) {
  return CarryAny(curve, {placement.GetOrigin(), placement.GetMatrixInto()});
}

// Seen from the start, the chord that closes an open curve sweeps nothing, so the result is the
// area between curve and chord. Counterclockwise is positive.
double SignedArea(const MbCurve& curve) { return SweptArea2(curve, curve.GetStartPoint()) / 2; }

std::optional<MbCartPoint> LineLine(const MbCartPoint& a1, const MbCartPoint& a2, const MbCartPoint& b1,
                                    const MbCartPoint& b2) {
  const MbVector a = a2 - a1;
  const MbVector b = b2 - b1;
  // Compares the sine of the angle between the lines, whatever their lengths. Two equal points
  // make both sides zero, which counts as parallel.
  if (!(std::abs(Cross(a, b)) > Math::angleEpsilon * a.Length() * b.Length())) return std::nullopt;
  // The lines are unbounded, so the crossing may lie outside both pairs of points. For (0, 0)-(2,
  // 0) and (1, -1)-(1, 1) the factor is 2 / 4, which gives (1, 0).
  return a1 + a * (Cross(b1 - a1, b) / Cross(a, b));
}
