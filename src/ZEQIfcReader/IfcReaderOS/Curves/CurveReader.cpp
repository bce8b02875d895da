/*
 * Builds kernel curves from IFC curve entities, with one body of code for the plane and for space,
 * chosen by `Dim`. Simple curves are built straight from their entity, while composites and
 * segments get their parent curves through the `dispatch` function passed in, so that nested
 * curves come back through the caller's own choice by class. Failure is passed up as a null
 * pointer. `Guarded` wraps each dispatched conversion and charges the size of its result to the
 * `Conversion`, and `Composite` reads that running total to price the parents it uses again.
 */
#include "ZEQIfcReader/IfcReaderOS/Curves/CurveReader.h"

#include <map>

#include "ZEQIfcReader/IfcReaderOS/Coordinates.h"
#include "ZEQIfcReader/IfcReaderOS/Curves/CurveDimension.h"
#include "ZEQIfcReader/IfcReaderOS/Curves/Curves2D.h"
#include "ZEQIfcReader/IfcReaderOS/Curves/Curves3D.h"
#include "ZEQIfcReader/IfcReaderOS/ZEQIfcTransformation.h"
#include "ZEQKernel/Diagnostics.h"
#include "ifc/classes/IfcAxis2Placement2D.h"
#include "ifc/classes/IfcAxis2Placement3D.h"
#include "ifc/classes/IfcCartesianPointList2D.h"
#include "ifc/classes/IfcCartesianPointList3D.h"
#include "ifc/classes/IfcCompositeCurve.h"
#include "ifc/classes/IfcConic.h"
#include "ifc/classes/IfcIndexedPolyCurve.h"
#include "ifc/classes/IfcLine.h"
#include "ifc/classes/IfcPolyline.h"
#include "ifc/classes/IfcRationalBSplineCurveWithKnots.h"
#include "ifc/classes/IfcReparametrisedCompositeCurveSegment.h"
#include "ifc/classes/IfcTrimmedCurve.h"
#include "ifc/classes/IfcVector.h"
#include "q7g/curves/Arc.h"
#include "q7g/curves/DerivedCurves.h"
#include "q7g/curves/Line.h"
#include "q7g/curves/Nurbs.h"
#include "q7g/curves/PlaneCurves.h"

namespace ZEQ {
namespace {

template <int Dim>
using Points = std::vector<typename MbSpace<Dim>::Point>;
using CoordList = ifc::List<ifc::List<double>>;

template <int Dim>
Points<Dim> ReadPoints(ifc::List<const IfcCartesianPoint*> entities) {
  Points<Dim> points;
  points.reserve(entities.size());
  for (const IfcCartesianPoint* entity : entities) points.push_back(geom::ReadPoint<Dim>(entity));
  return points;
}

// Appends the points of an index list. False when an index, which counts from 1, names no point.
template <int Dim>
bool AppendIndexed(const CoordList& coordinates, ifc::List<int> indices, Points<Dim>& points) {
  for (const int index : indices) {
    if (index < 1 || static_cast<size_t>(index) > coordinates.size()) return false;
    points.push_back(ToPoint(geom::ReadVector<Dim>(coordinates[index - 1])));
  }
  return true;
}

// The straight stretch through the points of consecutive line indices.
template <int Dim>
SPtr<MbCurveT<Dim>> RunThrough(Points<Dim> points) {
  // In space two points give a line segment. In the plane they stay a polyline of two points.
  if (Dim == 3 && points.size() == 2) return MakeSPtr<MbLineSegmentT<Dim>>(points[0], points[1]);
  return MbPolylineT<Dim>::Through(std::move(points));
}

// Consecutive line indices are gathered in `run` and become one curve; an arc or the end of the
// list closes the run. The line lists (1,2) and (2,3) before the arc (3,4,5) give one stretch
// through points 1, 2, 3 and then the arc. A bad index or a list that is too short fails the whole
// contour, not just its segment.
template <int Dim>
SPtr<MbCurveT<Dim>> IndexedContour(const CoordList& coordinates, ifc::List<const BuildingObject*> segments) {
  auto contour = MakeSPtr<MbContourT<Dim>>();
  Points<Dim> run;
  for (size_t i = 0; i < segments.size(); ++i) {
    if (Is<IfcArcIndex>(segments[i])) {
      Points<Dim> arc;
      // `run` is empty whenever an arc is reached, because the line index before it has already
      // closed the run. Three points are needed, and further ones are ignored.
      if (!AppendIndexed<Dim>(coordinates, As<IfcArcIndex>(segments[i]), arc) || arc.size() < 3) return nullptr;
      contour->AddSegment(MbArcT<Dim>::Through(arc[0], arc[1], arc[2]));
      continue;
    }
    const auto indices = As<IfcLineIndex>(segments[i]);
    const bool endsRun = i + 1 == segments.size() || Is<IfcArcIndex>(segments[i + 1]);
    // Each list starts at the point where the one before it ended, so that point is dropped here
    // and comes in again with the new list. It is dropped without being compared. An empty list
    // drops nothing.
    if (!run.empty() && !indices.empty()) run.pop_back();
    if (!AppendIndexed<Dim>(coordinates, indices, run)) return nullptr;
    if (!endsRun) continue;
    if (run.size() < 2) {
      WriteCheckFailed("lineIdx->m_vec.size() > 1", "convIndexedPolyCurve", __FILE__, __LINE__, nullptr);
      return nullptr;
    }
    // The exchange leaves `run` empty, so the next stretch does not start with the points of this
    // one.
    contour->AddSegment(RunThrough<Dim>(std::exchange(run, {})));
  }
  return contour;
}

// Appends to the list it reads from, so the size in the condition grows as it goes and a count
// above the length wraps round: {a, b} with a count of 3 becomes {a, b, a, b, a}. An empty list
// stays empty, which keeps a spline without weights without them.
template <class Value>
void RepeatFirst(size_t count, std::vector<Value>& values) {
  for (size_t i = 0; i < count && i < values.size(); ++i) values.push_back(values[i]);
}

// How many offsets lie on top of each other. Each multiplies the cost of a point.
template <int Dim>
int OffsetDepth(const MbCurveT<Dim>& curve) {
  if (const auto* offset = curve.template As<MbOffsetCurveT<Dim>>()) return 1 + OffsetDepth(*offset->GetBasisCurve());
  if (const auto* reparam = curve.template As<MbReparamCurveT<Dim>>()) return OffsetDepth(*reparam->GetBasisCurve());
  int depth = 0;
  if (const auto* contour = curve.template As<MbContourT<Dim>>()) {
    // A contour is as deep as its deepest segment, so an offset of a contour that holds one offset
    // segment counts 2.
    for (const auto& segment : contour->GetSegments()) depth = std::max(depth, OffsetDepth(*segment));
  }
  return depth;
}

// The amount `Guarded` charges for a finished curve. An arc, a line, an offset or a reparametrised
// curve counts 1, whatever it is built on; a contour counts 1 plus its segments.
template <int Dim>
size_t SizeOf(const MbCurveT<Dim>& curve) {
  if (const auto* polyline = curve.template As<MbPolylineT<Dim>>()) return polyline->GetPoints().size();
  if (const auto* nurbs = curve.template As<MbNurbsT<Dim>>()) return nurbs->GetPoints().size();
  size_t size = 1;
  if (const auto* contour = curve.template As<MbContourT<Dim>>()) {
    for (const auto& segment : contour->GetSegments()) size += SizeOf(*segment);
  }
  return size;
}

// What a curve costs those who sample, measure or convert it, in points of a polyline: as measured, a control point of
// a spline costs some 30 of them, and an offset 7 to 24 times what it offsets.
template <int Dim>
size_t WeightOf(const MbCurveT<Dim>& curve) {
  // The factors multiply through the nesting: a polyline of 10 points weighs 10, a spline of 10
  // control points 320, and an offset of that spline 5120.
  constexpr size_t kSplinePoint = 32;
  constexpr size_t kOffset = 16;
  if (const auto* polyline = curve.template As<MbPolylineT<Dim>>()) return polyline->GetPoints().size();
  if (const auto* nurbs = curve.template As<MbNurbsT<Dim>>()) return kSplinePoint * nurbs->GetPoints().size();
  if (const auto* offset = curve.template As<MbOffsetCurveT<Dim>>())
    return kOffset * WeightOf(*offset->GetBasisCurve());
  if (const auto* reparam = curve.template As<MbReparamCurveT<Dim>>()) return WeightOf(*reparam->GetBasisCurve());
  size_t weight = 1;
  if (const auto* contour = curve.template As<MbContourT<Dim>>()) {
    for (const auto& segment : contour->GetSegments()) weight += WeightOf(*segment);
  }
  return weight;
}

}  // namespace

// Writes each value out as often as its multiplicity says: degree 2 with multiplicities 3, 1, 3
// and values 0, 0.5, 1 gives 0 0 0 0.5 1 1 1, the 7 knots that 4 control points need. A negative
// multiplicity counts as 0 and surplus values are ignored. The order of the values is not checked
// here.
std::optional<MbKnots> ReadKnots(ifc::Integer degree, ifc::List<int> multiplicities, ifc::List<double> values,
                                 size_t pointCount) {
  if (*degree < 1 || static_cast<size_t>(*degree) > MbKnots::kMaxDegree) return std::nullopt;
  if (values.size() < multiplicities.size()) return std::nullopt;
  MbKnots knots{static_cast<size_t>(*degree), {}};
  // A spline needs points + degree + 1 knots. The second degree leaves room for the periodic form,
  // in which `SplineWithKnots` adds that many points.
  const size_t mostKnots = pointCount + 2 * knots.degree + 1;
  for (size_t i = 0; i < multiplicities.size(); ++i) {
    const auto count = static_cast<size_t>(std::max(multiplicities[i], 0));
    // Tested before the insertion, so a huge multiplicity in the file is refused without memory
    // being taken for it.
    if (knots.values.size() + count > mostKnots) return std::nullopt;
    knots.values.insert(knots.values.end(), count, values[i]);
  }
  return knots;
}

// When a list holds several points or several parameters, the last one counts.
Trim Trim::Read(const IfcTrimmedCurve& curve, ifc::List<const BuildingObject*> selects) {
  Trim trim;
  for (const BuildingObject* select : selects) {
    if (const auto* point = As<IfcCartesianPoint>(select)) trim.point = point;
    if (const auto parameter = As<IfcParameterValue>(select)) trim.parameter = *parameter;
  }
  // The parameter is dropped only if there is a point to use in its place. Under any other
  // preference both are kept, as `IsInDegrees` needs the two to compare them.
  if (trim.point && curve.m_MasterRepresentation == IfcTrimmingPreference::CARTESIAN) trim.parameter.reset();
  return trim;
}

template <int Dim>
auto CurveReader<Dim>::Line(const IfcLine& line) -> Ptr {
  if (!line.m_Pnt || !line.m_Dir) return nullptr;
  // The vector keeps its length, since that sets how far the line moves per unit of its parameter.
  // An absent magnitude counts as 1.
  const auto vector = geom::ReadDirection<Dim>(line.m_Dir->m_Orientation) * line.m_Dir->m_Magnitude.value_or(1);
  // Written as a negation so that a length that is not a number is refused along with zero.
  // `Conic` tests its half axes in the same way.
  if (!(vector.Length() > 0)) return nullptr;
  return MakeSPtr<MbLineT<Dim>>(geom::ReadPoint<Dim>(line.m_Pnt), vector);
}

template <int Dim>
auto CurveReader<Dim>::Polyline(const IfcPolyline& polyline) -> Ptr {
  return MbPolylineT<Dim>::Through(ReadPoints<Dim>(polyline.m_Points));
}

template <int Dim>
auto CurveReader<Dim>::IndexedPolyCurve(const IfcIndexedPolyCurve& curve) -> Ptr {
  // A point list of the other dimension gives null here, which lets `OfAnyDimension` go on to the
  // other converter.
  const auto* list = As<std::conditional_t<Dim == 2, IfcCartesianPointList2D, IfcCartesianPointList3D>>(curve.m_Points);
  if (!list || list->m_CoordList.empty()) return nullptr;
  // Without segments the curve runs through the whole list in its order.
  if (!curve.m_Segments.empty()) return IndexedContour<Dim>(list->m_CoordList, curve.m_Segments);
  Points<Dim> points;
  points.reserve(list->m_CoordList.size());
  for (const ifc::List<double>& row : list->m_CoordList) points.push_back(ToPoint(geom::ReadVector<Dim>(row)));
  return MbPolylineT<Dim>::Through(std::move(points));
}

template <int Dim>
auto CurveReader<Dim>::Conic(const IfcConic& conic, double a, double b) -> Ptr {
  // The placement must be of the same dimension as the curve; otherwise the conic is refused.
  const auto* position = As<std::conditional_t<Dim == 2, IfcAxis2Placement2D, IfcAxis2Placement3D>>(conic.m_Position);
  if (!position || !(a > 0 && b > 0)) return nullptr;
  if constexpr (Dim == 2) {
    return MakeSPtr<MbArc>(geom::convPlacement2D(position), a, b);
  } else {
    return MakeSPtr<MbArc3D>(geom::convPlacement3D(position), a, b);
  }
}

template <int Dim>
auto CurveReader<Dim>::Spline(const IfcBSplineCurve& spline) -> Ptr {
  return MbNurbsT<Dim>::FromControlPoints(ReadPoints<Dim>(spline.m_ControlPointsList), spline.m_ClosedCurve.IsTrue());
}

// Gathers points, knots and weights and leaves the final check to the kernel's `Create`. The knots
// are read against the number of points in the file, before any are repeated. Only a rational
// spline fills `weights`; for others it stays empty.
template <int Dim>
auto CurveReader<Dim>::SplineWithKnots(const IfcBSplineCurveWithKnots& spline) -> Ptr {
  Points<Dim> points = ReadPoints<Dim>(spline.m_ControlPointsList);
  std::optional<MbKnots> knots = ReadKnots(spline.m_Degree, spline.m_KnotMultiplicities, spline.m_Knots, points.size());
  if (!knots) return nullptr;
  std::vector<double> weights;
  if (const auto* rational = As<IfcRationalBSplineCurveWithKnots>(&spline)) {
    // There must be one weight for each point. With equal lengths, the repetition below keeps each
    // weight beside its point.
    if (rational->m_WeightsData.size() != points.size()) return nullptr;
    weights.assign(rational->m_WeightsData.begin(), rational->m_WeightsData.end());
  }
  // A closed curve may list its knots for the periodic form, whose last control points repeat the first.
  if (spline.m_ClosedCurve.IsTrue() && knots->IsValidFor(points.size() + knots->degree)) {
    RepeatFirst(knots->degree, points);
    RepeatFirst(knots->degree, weights);
  }
  return MbNurbsT<Dim>::Create(std::move(*knots), std::move(points), std::move(weights));
}

template <int Dim>
auto CurveReader<Dim>::Composite(const IfcCompositeCurve& composite, const Conversion& conversion, Dispatch dispatch)
    -> Ptr {
  // A parent that failed is kept too, as null, so further segments along it do not try the
  // conversion again.
  struct Converted {
    Ptr parent;
    size_t weight;
  };
  auto contour = MakeSPtr<MbContourT<Dim>>();
  // Segments may run along one parent curve again and again, a few bytes each, and each costs its users the whole
  // parent. The parent is converted once; each further segment along it is charged what converting it again would
  // have been charged, and what the parent weighs.
  std::map<std::pair<const IfcCurve*, bool>, Converted> parents;
  for (const IfcCompositeCurveSegment* segment : composite.m_Segments) {
    // The kind of segment belongs in the key because `ParentOf` treats the two kinds differently:
    // one curve may be a valid parent for a plain segment and null for a reparametrised one.
    const auto key = std::pair(segment->m_ParentCurve, Is<IfcReparametrisedCompositeCurveSegment>(segment));
    auto known = parents.find(key);
    if (known == parents.end()) {
      // Must be read before `ParentOf`, as the difference afterwards is what that conversion and
      // those nested in it were charged.
      const size_t before = conversion.Work();
      Ptr parent = ParentOf(*segment, conversion, dispatch);
      const size_t weight = conversion.Work() - before + (parent ? WeightOf(*parent) : 0);
      known = parents.emplace(key, Converted{std::move(parent), weight}).first;
    } else if (!conversion.Reuses(known->second.weight)) {
      // A refused reuse leaves out this segment only; the loop goes on with the next.
      continue;
    }
    contour->AddSegment(Along(*segment, known->second.parent));
  }
  return contour;
}

// Converts one segment by itself, without the store of parents that `Composite` keeps.
template <int Dim>
auto CurveReader<Dim>::Segment(const IfcCompositeCurveSegment& segment, const Conversion& conversion, Dispatch dispatch)
    -> Ptr {
  return Along(segment, ParentOf(segment, conversion, dispatch));
}

template <int Dim>
auto CurveReader<Dim>::ReparametrisedSegment(const IfcReparametrisedCompositeCurveSegment& segment,
                                             const Conversion& conversion, Dispatch dispatch) -> Ptr {
  // Goes straight to the dispatcher. Unlike `ParentOf`, it does not turn away a composite parent.
  return Along(segment, dispatch(segment.m_ParentCurve, conversion));
}

template <int Dim>
auto CurveReader<Dim>::ParentOf(const IfcCompositeCurveSegment& segment, const Conversion& conversion,
                                Dispatch dispatch) -> Ptr {
  if (!Is<IfcReparametrisedCompositeCurveSegment>(&segment)) {
    // Only plain segments may fall back on a curve of the other dimension.
    return OfAnyDimension(segment.m_ParentCurve, conversion, dispatch);
  }
  return IsExactly<IfcCompositeCurve>(segment.m_ParentCurve) ? nullptr : dispatch(segment.m_ParentCurve, conversion);
}

// A reparametrised segment needs a bounded parent with a positive span, for there must be a finite
// range to map onto the new one. A plain segment takes any parent. A sense that is not stated
// counts as the same sense.
template <int Dim>
auto CurveReader<Dim>::Along(const IfcCompositeCurveSegment& segment, Ptr parent) -> Ptr {
  const auto* reparametrised = As<IfcReparametrisedCompositeCurveSegment>(&segment);
  if (!parent || (reparametrised && (!parent->IsBounded() || !(parent->GetSpan() > 0)))) return nullptr;
  // Reversed before the new parameters are laid on, so that they count from the segment's own
  // start.
  if (segment.m_SameSense.IsFalse()) parent = parent->Reversed();
  // A parameter length that is not above zero leaves the parent's own parameters in place.
  if (!reparametrised || !(*reparametrised->m_ParamLength > 0)) return parent;
  return MakeSPtr<MbReparamCurveT<Dim>>(parent, 0, *reparametrised->m_ParamLength);
}

// The basis must not be null. An offset by 2 of an offset by 3 becomes one offset by 5 from the
// inner basis, so direct chains do not get deeper.
template <int Dim>
auto CurveReader<Dim>::Offset(const Ptr& basis, std::conditional_t<Dim == 2, double, MbVector3D> offset) -> Ptr {
  constexpr int kMostNestedOffsets = 3;
  if (const auto* inner = basis->template As<MbOffsetCurveT<Dim>>()) {
    return MakeSPtr<MbOffsetCurveT<Dim>>(inner->GetBasisCurve(), inner->GetOffset() + offset);
  }
  // Offsets can still nest with a contour or a reparametrised curve between them. A basis up to 2
  // deep is accepted, so the result is at most 3 deep.
  return OffsetDepth(*basis) < kMostNestedOffsets ? MakeSPtr<MbOffsetCurveT<Dim>>(basis, offset) : nullptr;
}

template <int Dim>
auto CurveReader<Dim>::OfAnyDimension(const IfcCurve* curve, const Conversion& conversion, Dispatch dispatch) -> Ptr {
  Ptr result = dispatch(curve, conversion);
  // The second attempt needs a definite answer that the curve is of the other dimension. An answer
  // of 0, or a curve of the right dimension that failed, stays null.
  if (result || surf::getIfcCurveDim(curve) != (Dim == 2 ? 3 : 2)) return result;
  if constexpr (Dim == 2) {
    const SPtr<MbCurve3D> spatial = crv3d::convCurve3D(curve, conversion);
    return spatial ? Flatten(*spatial, MbPlacement3D::global) : nullptr;
  } else {
    const SPtr<MbCurve> planar = crv2d::convCurve2D(curve, conversion);
    return planar ? Lift(*planar, MbPlacement3D::global) : nullptr;
  }
}

// Take a model in radians and a parameter of 90 with a point a quarter of the way round. Read as
// radians it lands near 117 degrees and misses the point, read as degrees it meets it, so the
// answer is true. If the model's unit fits as well, as at angle 0, the answer is false and that
// unit stands.
template <int Dim>
bool CurveReader<Dim>::IsInDegrees(const Trim& trim, const Curve& basis, const IfcUnitsConverter& units) {
  constexpr double kShareOfRadius = 1e-3;
  if (!trim.parameter || !trim.point || basis.IsA() != MbeCurveType::Arc) return false;
  // On a circle the first derivative is as long as the radius, so a radius of 500 allows a
  // distance of 0.5.
  const double tolerance = kShareOfRadius * basis.FirstDer(0).Length();
  const auto meetsPoint = [&](double angle) {
    return Distance(basis.PointOn(angle), geom::ReadPoint<Dim>(trim.point)) <= tolerance;
  };
  return !meetsPoint(units.GetAngle(*trim.parameter)) && meetsPoint(*trim.parameter * Math::kPi / 180);
}

// The converter gets the inner conversion and must pass that one on to the curves it converts in
// turn. A null result is not charged here.
template <int Dim>
auto CurveReader<Dim>::Guarded(const IfcCurve* curve, const Conversion& conversion, Dispatch convert) -> Ptr {
  Ptr result = conversion.Enter(curve, [&](const Conversion& inner) { return convert(curve, inner); });
  if (result) conversion.Charge(SizeOf(*result));
  return result;
}

// The bodies of the templates are in this file and the header declares both instances extern, so
// users link against these two.
template struct CurveReader<2>;
template struct CurveReader<3>;

}  // namespace ZEQ
