/*
 * Carries the edges of a loop into the parameter plane of a surface and joins them there into a
 * polygon. Edges are sampled, thinned and projected, each search starting from the parameters
 * found before it. On a periodic surface neighbouring curves may still lie whole periods apart, so
 * FixFaceLoopParamCurves then shifts them together. The polygon takes the curves in whichever
 * order joins them end to end. Comparing curves by ends and length is a separate, coarse test.
 */
#include "ZEQIfcReader/IfcReaderOS/BRep/LoopCurves.h"

#include <algorithm>

#include "ZEQKernel/Diagnostics.h"
#include "q7g/curves/Line.h"

namespace ZEQ::brep {
namespace {

constexpr double kSimilarEnds = 0.01;
constexpr double kSimilarLengthShare = 0.01;
constexpr double kNoLength = 1e-9;
// Parameters that differ by no more than this belong to one point.
constexpr double kSameParams = 1e-4;
constexpr size_t kFewestSamples = 5;
constexpr double kLeastTurn = Math::deviateSag / 2;

template <class Curve>
bool AreSimilar(const Curve& first, const Curve& second) {
  if (Distance(first.GetStartPoint(), second.GetStartPoint()) > kSimilarEnds) return false;
  if (Distance(first.GetEndPoint(), second.GetEndPoint()) > kSimilarEnds) return false;
  const auto lengthOf = [](const Curve& curve) {
    const double length = curve.GetMetricLength();
    return length < kNoLength ? 0 : length;
  };
  const double firstLength = lengthOf(first), secondLength = lengthOf(second);
  if (firstLength == 0 && secondLength == 0) return true;
  // The allowance is a share of the first length: 100 and 100.5 pass, 100 and 102 do not. A first
  // curve without length matches no curve that has one.
  return std::abs(firstLength - secondLength) < kSimilarLengthShare * firstLength;
}

std::vector<MbCartPoint3D> SamplesOf(const MbOrientedEdge& use) {
  std::vector<MbCartPoint3D> points;
  use.edge->Sample(MbStepData(MbStepData::kByAngle, 0), points);
  // Too few samples are replaced by five: both ends of the edge and the points at a quarter, half
  // and three quarters of the curve's span.
  if (points.size() < kFewestSamples) {
    const SPtr<MbCurve3D> curve = use.edge->MakeCurve();
    points.assign(kFewestSamples, use.edge->GetEndPoint());
    points.front() = use.edge->GetBegPoint();
    for (size_t i = 1; i + 1 < kFewestSamples; ++i) {
      points[i] = curve->PointOn(curve->GetTMin() + curve->GetSpan() * i / (kFewestSamples - 1));
    }
  }
  // Both ways of sampling follow the edge itself, so a use against it is turned at the end.
  if (!use.orientation) std::ranges::reverse(points);
  return points;
}

// Splines come with samples in each of their spans, far more than it takes to follow their turns.
std::vector<MbCartPoint3D> Thinned(const std::vector<MbCartPoint3D>& points) {
  // Limits the stretch without a kept point. Of 41 points a straight run keeps every tenth; of 5
  // the limit is 1, so none is dropped.
  const size_t mostSkipped = points.size() / (kFewestSamples - 1);
  std::vector<MbCartPoint3D> kept = {points.front()};
  for (size_t i = 1, last = 0; i + 1 < points.size(); ++i) {
    // The turn is measured from the segment after the last kept point, so many small turns add up
    // until one point is kept.
    const double turn = Angle(points[last + 1] - points[last], points[i + 1] - points[i]);
    if (turn < kLeastTurn && i - last < mostSkipped) continue;
    kept.push_back(points[i]);
    last = i;
  }
  kept.push_back(points.back());
  return kept;
}

// The ends come after their neighbours, since an end may lie in a pole, where one parameter is open.
SPtr<MbCurve> ParamCurveOf(const MbOrientedEdge& use, const MbSurface& surface,
                           const std::optional<MbCartPoint>& guess) {
  const std::vector<MbCartPoint3D> points = Thinned(SamplesOf(use));
  std::vector<MbCartPoint> params(points.size());
  params[1] = surface.NearestParams(points[1], guess);
  params[0] = surface.NearestParams(points[0], params[1]);
  // Starting from the previous parameters keeps the search on the same side of a seam.
  for (size_t i = 2; i < points.size(); ++i) params[i] = surface.NearestParams(points[i], params[i - 1]);
  return MakeSPtr<MbPolyline>(std::move(params), false);
}

// The part of a gap that consists of whole periods.
MbVector PeriodShift(const MbVector& gap, const MbSurface& surface) {
  MbVector shift;
  for (const int axis : {MbSurface::kU, MbSurface::kV}) {
    const double period = surface.GetPeriod(axis);
    if (period == 0 || std::abs(gap[axis]) < period / 2) continue;
    // The gap itself is the shift, not a rounded multiple of the period, so the ends meet exactly.
    // For a period of 360, a gap of 360.00001 is closed, while one of 200 is a real gap and stays.
    if (std::abs(std::remainder(gap[axis], period)) < kSameParams) shift[axis] = gap[axis];
  }
  return shift;
}

}  // namespace

bool IsSimilarCurves(const MbCurve3D& first, const MbCurve3D& second) { return AreSimilar(first, second); }
bool IsSimilarCurves(const MbCurve& first, const MbCurve& second) { return AreSimilar(first, second); }

LoopCurves GetLoopCurves(const MbLoop& loop, const MbSurface& surface) {
  LoopCurves curves;
  std::optional<MbCartPoint> guess;
  for (const MbOrientedEdge& use : loop.edges) {
    const MbCurveEdge* pOE = use.edge.get();
    // A use without an edge gets no curve, so positions in the result then no longer match those
    // in the loop.
    if (!ZEQ_CHECK(pOE)) continue;
    curves.push_back(ParamCurveOf(use, surface, guess));
    guess = curves.back()->GetEndPoint();
  }
  return curves;
}

void FixFaceLoopParamCurves(LoopCurves& loop, const MbSurface& surface) {
  if (!surface.IsPeriodic(MbSurface::kU) && !surface.IsPeriodic(MbSurface::kV)) return;
  for (size_t start = 0; start < loop.size(); ++start) {
    const MbCurve* pOE = loop[start].get();
    // The curve from which the walks start stays where it is and the others are moved to it. It
    // must not begin in a pole, or the walk backwards would have nothing to tie its neighbour to.
    if (!ZEQ_CHECK(pOE) || surface.IsPole(pOE->GetStartPoint())) continue;
    size_t counter = 0;
    FixFaceLoopParamCurves_dir(loop, surface, start, 1, counter);
    // The walk forwards ended at a pole before it reached every curve, so the rest is approached
    // from the other side. Without a pole the counter is one less than the number of curves, and
    // this is skipped.
    if (counter + 1 < loop.size()) FixFaceLoopParamCurves_dir(loop, surface, start, -1, counter);
    return;
  }
}

bool FixFaceLoopParamCurves_dir(LoopCurves& loop, const MbSurface& surface, size_t start, int step, size_t& counter) {
  const bool forwards = step > 0;
  bool moved = false;
  MbCartPoint exit;
  for (size_t walked = 0; walked < loop.size(); ++walked) {
    // With four curves and start 1, the walk forwards visits 1, 2, 3, 0 and the one backwards 1,
    // 0, 3, 2.
    SPtr<MbCurve>& pOE = loop[(start + (forwards ? walked : loop.size() - walked)) % loop.size()];
    if (!ZEQ_CHECK(pOE)) continue;
    if (walked > 0) {
      ++counter;
      // Compares the end that the walk left with the end at which it enters this curve, which is
      // the curve's end point when going backwards.
      const MbVector shift = PeriodShift(exit - (forwards ? pOE->GetStartPoint() : pOE->GetEndPoint()), surface);
      if (shift != MbVector()) {
        pOE = pOE->Transformed(MbMatrix::Translation(shift));
        moved = true;
      }
    }
    // Taken after the shift, so that a move carries on to the curves that follow.
    exit = forwards ? pOE->GetEndPoint() : pOE->GetStartPoint();
    // In a pole one parameter is open, so a gap there says nothing about periods.
    if (surface.IsPole(exit)) break;
  }
  return moved;
}

// Gives 1 when each curve starts where the one before it ends, -1 when that holds only in reverse
// order, else 0. Curves from A to B and B to C give 1; listed the other way round they give -1. No
// curve or a single one gives 1, and whether the last meets the first is not examined.
int isTowardOfPolygon(std::span<const SPtr<MbCurve>> curves) {
  const auto hasGap = [](const SPtr<MbCurve>& before, const SPtr<MbCurve>& after) {
    return !Coincide(before->GetEndPoint(), after->GetStartPoint());
  };
  if (std::adjacent_find(curves.begin(), curves.end(), hasGap) == curves.end()) return 1;
  return std::adjacent_find(curves.rbegin(), curves.rend(), hasGap) == curves.rend() ? -1 : 0;
}

std::vector<MbCartPoint> calculatePolygon(std::span<const SPtr<MbCurve>> curves, double sag) {
  const bool backwards = isTowardOfPolygon(curves) < 0;
  std::vector<MbCartPoint> polygon;
  for (size_t i = 0; i < curves.size(); ++i) {
    // Only the order of the curves is reversed, since each already runs the right way.
    const MbCurve& curve = *curves[backwards ? curves.size() - 1 - i : i];
    const std::vector<MbCartPoint> points = curve.SamplePoints(MbStepData(MbStepData::kBySag, sag));
    // Neighbours share their joint, which must appear once. Across a gap both points stay, and the
    // polygon bridges it with a straight side.
    if (!polygon.empty() && !points.empty() && Coincide(polygon.back(), points.front())) polygon.pop_back();
    polygon.insert(polygon.end(), points.begin(), points.end());
  }
  // The polygon closes implicitly, so its first point is not repeated at the end.
  if (!polygon.empty() && Coincide(polygon.back(), polygon.front())) polygon.pop_back();
  return polygon;
}

}  // namespace ZEQ::brep
