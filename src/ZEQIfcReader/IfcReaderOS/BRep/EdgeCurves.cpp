/*
 * Cuts the part of a curve that lies between two vertices to make an edge, and tells whether two
 * edge uses take the same course. Tolerances are shares of the curve's own size, so large and
 * small models are judged alike. Directions are settled by swapping the curve's end parameters or
 * by reversing the curve.
 */
#include "ZEQIfcReader/IfcReaderOS/BRep/EdgeCurves.h"

#include "ZEQIfcReader/IfcReaderOS/BRep/LoopCurves.h"

namespace ZEQ::brep {
namespace {

// As shares of a curve's size: points that are one, and how far two curves may part and still be one edge.
constexpr double kSamePoint = 1e-6;
constexpr double kSameCourse = 1e-3;

// The parameter of the point, which is that of the given end of the curve if that serves as well.
double ParamPreferring(double end, const MbCurve3D& curve, const MbCartPoint3D& point, double tolerance) {
  const double toEnd = Distance(curve.PointOn(end), point);
  if (toEnd <= tolerance) return end;
  const double nearest = curve.NearestParam(point);
  // The end wins unless the nearest point is closer by more than the tolerance. With a point 0.5
  // off both, the end is kept, so the curve stays whole.
  return toEnd <= Distance(curve.PointOn(nearest), point) + tolerance ? end : nearest;
}

SPtr<MbCurve3D> PartBetween(const MbCartPoint3D& begin, const MbCartPoint3D& end, const MbCurve3D& curve,
                            bool sameSense) {
  const double size = curve.IsBounded() ? curve.GetBox().GetDiagonal() : 0;
  const double tolerance = kSamePoint * size;
  const double first = sameSense ? curve.GetTMin() : curve.GetTMax();
  const double last = sameSense ? curve.GetTMax() : curve.GetTMin();
  const bool endsMeet = Distance(curve.GetStartPoint(), curve.GetEndPoint()) <= kSameCourse * size;
  const bool isRing = endsMeet && Distance(begin, end) <= tolerance;
  // The ends of this curve meet only roughly, so it has no seam to run across. One vertex would
  // project to one parameter and leave nothing, hence the whole curve.
  if (isRing && !curve.IsClosed()) return curve.Trimmed(first, last);

  const double from = ParamPreferring(first, curve, begin, tolerance);
  // A ring on a closed curve starts and stops at the same parameter, and the sense passed to the
  // trim tells which way round it goes.
  const double to = isRing ? from : ParamPreferring(last, curve, end, tolerance);
  if (from == first && to == last) return sameSense ? curve.Share() : curve.Reversed();
  return curve.Trimmed(from, to, sameSense ? 1 : -1);
}

SPtr<MbCurve3D> CurveAlong(const MbOrientedEdge& use) {
  const SPtr<MbCurve3D> curve = use.edge->MakeCurve();
  return use.orientation ? curve : curve->Reversed();
}

}  // namespace

SPtr<MbCurveEdge> EdgeOnCurve(const SPtr<MbVertex>& begin, const SPtr<MbVertex>& end, const MbCurve3D& curve,
                              bool sameSense) {
  SPtr<MbCurve3D> part;
  if (!curve.IsStraight()) part = PartBetween(begin->GetCartPoint(), end->GetCartPoint(), curve, sameSense);
  // A polyline with two breaks is one segment, which an edge without a curve describes as well.
  if (part && part->GetBreaks().size() == 2 && part->IsA() == MbeCurveType::Polyline) part = nullptr;
  if (part) return MakeSPtr<MbCurveEdge>(begin, end, std::move(part));
  return begin == end ? nullptr : MakeSPtr<MbCurveEdge>(begin, end);
}

bool RunTogether(const MbOrientedEdge& first, const MbOrientedEdge& second) {
  if (first.GetBegVertex() != second.GetBegVertex() || first.GetEndVertex() != second.GetEndVertex()) return false;
  if (first.edge->IsStraight() && second.edge->IsStraight()) return true;
  const SPtr<MbCurve3D> one = CurveAlong(first), other = CurveAlong(second);
  if (!IsSimilarCurves(*one, *other)) return false;
  // Equal ends and lengths do not suffice: two halves of a circle share both, yet their middles
  // lie a diameter apart.
  const double middle = one->GetTMin() + one->GetSpan() / 2;
  const double nearest = other->NearestParam(one->PointOn(middle));
  // The tangents tell apart two full circles from one vertex that run opposite ways, since their
  // middles coincide.
  return Distance(one->PointOn(middle), other->PointOn(nearest)) <= kSameCourse * one->GetBox().GetDiagonal() &&
         Dot(one->FirstDer(middle), other->FirstDer(nearest)) > 0;
}

}  // namespace ZEQ::brep
