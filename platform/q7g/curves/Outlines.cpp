/*
 * Repairs and builds plane outlines. Gaps between neighbouring segments of a contour are closed by
 * moving an end point or refitting an arc, and what stays open can be bridged by a line.
 * FilletedPolygon lays shortened sides and arcs in turn, and ThickenedOutline offsets a curve to
 * both sides, mitres the pieces where they cross and leaves the remaining openings to the same gap
 * closing. The segments are shared pointers, and a change replaces the pointer in a list instead
 * of altering the curve behind it.
 */
#include "q7g/curves/Arc.h"
#include "q7g/curves/DerivedCurves.h"
#include "q7g/curves/Line.h"
#include "q7g/curves/Nurbs.h"
#include "q7g/curves/PlaneCurves.h"

namespace {

enum class End { Start, Finish };

// Works on its own copy, so the curve that owns the points keeps them. The list must not be empty.
std::vector<MbCartPoint> WithEndAt(std::vector<MbCartPoint> points, End end, const MbCartPoint& target) {
  (end == End::Start ? points.front() : points.back()) = target;
  return points;
}

// Null unless the curve is given by points, one of which is that end.
SPtr<MbCurve> MoveEndPoint(const MbCurve& curve, End end, const MbCartPoint& target) {
  if (const auto* segment = curve.As<MbLineSegment>()) {
    return MakeSPtr<MbLineSegment>(end == End::Start ? target : segment->GetPoint1(),
                                   end == End::Start ? segment->GetPoint2() : target);
  }
  // Moving one end of a closed curve would tear it open at its seam.
  if (curve.IsClosed()) return nullptr;
  if (const auto* polyline = curve.As<MbPolyline>()) {
    return MbPolyline::Through(WithEndAt(polyline->GetPoints(), end, target));
  }
  if (const auto* nurbs = curve.As<MbNurbs>()) {
    // The knots are clamped, so the first and last control points are the ends of the curve, and
    // moving one bends only the part near it.
    return MbNurbs::Create(nurbs->GetKnots(), WithEndAt(nurbs->GetPoints(), end, target), nurbs->GetWeights());
  }
  return nullptr;
}

SPtr<MbCurve> RefitArcEnd(const MbCurve& curve, const MbCartPoint& target) {
  const auto* arc = curve.As<MbArc>();
  // Three points determine a circle but not an ellipse, and a closed arc has no free end.
  if (!arc || !arc->IsCircular() || arc->IsClosed()) return nullptr;
  // Start and target in one place leave only two distinct points, which fix no circle, so the
  // centre and axes are kept.
  if (Coincide(arc->GetStartPoint(), target)) return MakeSPtr<MbArc>(arc->GetCentre(), arc->GetU(), arc->GetV());
  // Start and middle stay where they were; centre and radius give way.
  return MbArc::Through(arc->GetStartPoint(), arc->PointOn(arc->GetAngle() / 2), target);
}

// The two may be one and the same entry.
bool PullTogether(SPtr<MbCurve>& before, SPtr<MbCurve>& after) {
  const auto replace = [](SPtr<MbCurve>& entry, const SPtr<MbCurve>& moved) {
    if (moved) entry = moved;
    return moved != nullptr;
  };
  // The attempts stop at the first that succeeds. The arc comes last because its refit changes the
  // whole curve and not just an end.
  return replace(before, MoveEndPoint(*before, End::Finish, after->GetStartPoint())) ||
         replace(after, MoveEndPoint(*after, End::Start, before->GetEndPoint())) ||
         replace(before, RefitArcEnd(*before, after->GetStartPoint()));
}

// The last segment is measured against the first, so an open contour shows its opening as a gap
// there, and a lone segment is measured against itself.
double GapAfter(const std::vector<SPtr<MbCurve>>& segments, size_t index) {
  return Distance(segments[index]->GetEndPoint(), segments[(index + 1) % segments.size()]->GetStartPoint());
}

bool HasGapUpTo(const MbContour& contour, double tolerance) {
  for (size_t i = 0; i < contour.GetSegmentsCount(); ++i) {
    const double gap = GapAfter(contour.GetSegments(), i);
    if (gap > Math::LengthEps && gap <= tolerance) return true;
  }
  return false;
}

// Gaps up to `pullLimit` are closed by moving an end where that can be done, the others up to `bridgeLimit` by a line.
void CloseGaps(MbContour& contour, double pullLimit, double bridgeLimit) {
  std::vector<SPtr<MbCurve>> segments = contour.GetSegments();
  const size_t count = segments.size();
  for (size_t i = 0; i < count; ++i) {
    // Measured afresh for each pair, since the pull before may have replaced this segment.
    const double gap = GapAfter(segments, i);
    if (gap > Math::LengthEps && gap <= pullLimit) PullTogether(segments[i], segments[(i + 1) % count]);
  }
  // The list copied above keeps the segments alive while the contour is emptied and filled again.
  contour = MbContour();
  for (size_t i = 0; i < count; ++i) {
    contour.AddSegment(segments[i]);
    const double gap = GapAfter(segments, i);
    // Also catches small gaps that could not be pulled shut. With limits of 0.01 and 5, a gap of 2
    // gets a line and one of 7 stays open.
    if (gap > Math::metricPrecision && gap <= bridgeLimit) {
      contour.AddSegment(
          MakeSPtr<MbLineSegment>(segments[i]->GetEndPoint(), segments[(i + 1) % count]->GetStartPoint()));
    }
  }
}

// Turns the segments that meet the one before them only with their end. The first goes by the second.
void TurnBackwardSegments(MbContour& contour, double tolerance) {
  std::vector<SPtr<MbCurve>> segments = contour.GetSegments();
  const auto touch = [tolerance](const MbCartPoint& a, const MbCartPoint& b) { return Distance(a, b) <= tolerance; };
  const auto touchesSecond = [&](const MbCartPoint& point) {
    return segments.size() > 1 &&
           (touch(point, segments[1]->GetStartPoint()) || touch(point, segments[1]->GetEndPoint()));
  };
  if (touchesSecond(segments[0]->GetStartPoint()) && !touchesSecond(segments[0]->GetEndPoint())) {
    segments[0] = segments[0]->Reversed();
  }
  for (size_t i = 1; i < segments.size(); ++i) {
    // Reads the end of a segment that may just have been turned, so the order matters. For A-B,
    // C-B, C-D the second becomes B-C, after which the third fits as it is.
    const MbCartPoint reached = segments[i - 1]->GetEndPoint();
    if (touch(reached, segments[i]->GetEndPoint()) && !touch(reached, segments[i]->GetStartPoint())) {
      segments[i] = segments[i]->Reversed();
    }
  }
  contour = MbContour(segments);
}

// A stretch of a curve, which on a line segment or an arc may reach beyond its ends.
struct Stretch {
  SPtr<MbCurve> curve;
  double from;
  double to;

  SPtr<MbCurve> ToCurve() const {
    // Mitres from both sides can use up a stretch entirely. The negated test also rejects NaN.
    if (!(to > from)) return nullptr;
    if (curve->IsStraight()) return MakeSPtr<MbLineSegment>(curve->PointOn(from), curve->PointOn(to));
    const auto* arc = curve->As<MbArc>();
    if (!arc) return curve->Trimmed(from, to);
    // An arc's parameter is its angle, so the point and derivative at `from` serve as the axes of
    // the same arc, counted from there. This holds for ellipses and beyond the old ends too.
    return MakeSPtr<MbArc>(arc->GetCentre(), arc->PointOn(from) - arc->GetCentre(), arc->FirstDer(from), to - from);
  }
};

// Null for an arc that the offset swallows.
SPtr<MbCurve> OffsetPiece(const SPtr<MbCurve>& piece, double left) {
  if (left == 0) return piece;
  if (piece->IsStraight()) return piece->Transformed(MbMatrix::Translation(piece->Tangent(0).Perpendicular() * left));
  const auto* arc = piece->As<MbArc>();
  if (!arc || !arc->IsCircular()) return MakeSPtr<MbOffsetCurve>(piece, left);
  // A counterclockwise arc has its centre on the left, so moving left shrinks it: radius 10 and
  // left 2 give 0.8, and 1.2 when the arc runs clockwise.
  const double scale = 1 - (Cross(arc->GetU(), arc->GetV()) > 0 ? left : -left) / arc->GetRadius();
  if (!(scale > Math::paramEpsilon)) return nullptr;
  return MakeSPtr<MbArc>(arc->GetCentre(), arc->GetU() * scale, arc->GetV() * scale, arc->GetAngle());
}

// Lets the two stretches end where they cross, when that is within reach of their ends.
void Mitre(Stretch& before, Stretch& after, double reach) {
  constexpr int kMostIterations = 20;
  double s = before.to;
  double t = after.from;
  for (int iteration = 0; iteration < kMostIterations; ++iteration) {
    const MbCartPoint point = before.curve->PointOn(s);
    const MbVector gap = after.curve->PointOn(t) - point;
    // Negated so that the NaN or infinite steps from parallel tangents end the search here.
    if (!(Distance(point, before.curve->GetEndPoint()) <= reach)) return;
    if (gap.Length() <= Math::metricPrecision) {
      before.to = s;
      after.from = t;
      return;
    }
    const MbVector a = before.curve->FirstDer(s);
    const MbVector b = after.curve->FirstDer(t);
    // Solves a * ds = gap + b * dt by crossing with b, then with a. For a = (1, 0), b = (0, 1) and
    // gap (2, -2) both steps are 2, and for straight lines one round is enough.
    s += Cross(gap, b) / Cross(a, b);
    t += Cross(gap, a) / Cross(a, b);
  }
}

SPtr<MbContour> OffsetSide(const std::vector<SPtr<MbCurve>>& pieces, bool closed, double left) {
  // The longest mitre, in thicknesses. Sharper corners are cut off.
  constexpr double kMitreLimit = 20;
  std::vector<Stretch> stretches;
  for (const SPtr<MbCurve>& piece : pieces) {
    if (const SPtr<MbCurve> offset = OffsetPiece(piece, left)) {
      stretches.push_back({offset, offset->GetTMin(), offset->GetTMax()});
    }
  }
  // A closed curve also pairs its last stretch with its first. Swallowed pieces are already gone,
  // so their neighbours are mitred with each other.
  for (size_t i = closed ? 0 : 1; i < stretches.size(); ++i) {
    Mitre(stretches[(i + stretches.size() - 1) % stretches.size()], stretches[i], kMitreLimit * std::abs(left));
  }
  auto side = MakeSPtr<MbContour>();
  for (const Stretch& stretch : stretches) side->AddSegment(stretch.ToCurve());
  return side;
}

}  // namespace

void RemoveContourGaps(MbContour& contour, double tolerance) {
  if (HasGapUpTo(contour, tolerance)) CloseGaps(contour, tolerance, tolerance);
}

void CloseContour(MbContour& contour) {
  // As a share of the contour's size.
  constexpr double kSlightGap = 1e-4;
  // Also returns for an empty contour, which the turning below could not handle.
  if (!HasGapUpTo(contour, Math::kHuge)) return;
  const double slightGap = kSlightGap * contour.GetBox().GetDiagonal();
  // Must come before the gaps are closed, or a backward segment would look like a wide gap and get
  // a line. For a diagonal of 200 the ends may be 0.02 apart.
  TurnBackwardSegments(contour, slightGap);
  CloseGaps(contour, slightGap, Math::kHuge);
}

SPtr<MbContour> FilletedPolygon(std::span<const MbCartPoint> corners, std::span<const double> radii) {
  constexpr double kFitSlack = 1 + 1e-9;
  const size_t count = corners.size();
  const auto sideAfter = [&](size_t corner) { return corners[(corner + 1) % count] - corners[corner % count]; };
  // How far each corner's fillet reaches along its two sides.
  std::vector<double> setbacks(count, 0.0);
  // Counts down from `count`, which stands for corner 0, so `corner - 1` never drops below zero.
  for (size_t corner = count; corner > 0; --corner) {
    const MbVector in = sideAfter(corner - 1);
    const MbVector out = sideAfter(corner);
    // For a right-angled turn the tangent is 1, and the fillet takes up as much of each side as
    // its radius.
    const double setback = radii[corner % count] * std::tan(Angle(in, out) / 2);
    // Setbacks not yet decided count as 0, so corners handled earlier get the room first. One that
    // no longer fits stays sharp.
    const bool fits = setback + setbacks[corner - 1] <= in.Length() * kFitSlack &&
                      setback + setbacks[(corner + 1) % count] <= out.Length() * kFitSlack;
    if (setback > Math::LengthEps && fits) setbacks[corner % count] = setback;
  }

  auto contour = MakeSPtr<MbContour>();
  for (size_t side = 0; side < count; ++side) {
    const size_t next = (side + 1) % count;
    const MbVector along = sideAfter(side).Normalized();
    const MbCartPoint end = corners[next] - along * setbacks[next];
    contour->AddSegment(MakeSPtr<MbLineSegment>(corners[side] + along * setbacks[side], end));
    if (setbacks[next] == 0) continue;
    // Points from the side's shortened end to the arc's centre, on the side of the turn. For a
    // side along x to corner (10, 0), radius 2 and a left turn of 90 degrees, the arc goes from
    // (8, 0) around (8, 2) to (10, 2).
    const MbVector inwards = along.Perpendicular() * std::copysign(radii[next], Cross(along, sideAfter(next)));
    contour->AddSegment(MakeSPtr<MbArc>(end + inwards, -inwards, along * radii[next], Angle(along, sideAfter(next))));
  }
  return contour;
}

std::vector<SPtr<MbContour>> ThickenedOutline(const MbCurve& curve, double left, double right) {
  const std::vector<SPtr<MbCurve>> pieces = curve.SmoothPieces();
  std::vector<SPtr<MbContour>> outlines{OffsetSide(pieces, curve.IsClosed(), -right),
                                        OffsetSide(pieces, curve.IsClosed(), left)};
  if (!curve.IsClosed()) {
    // Right side forwards and left side backwards make one loop, whose two end caps are the lines
    // added by CloseGaps.
    outlines.front()->AddSegment(outlines.back()->Reversed());
    outlines.pop_back();
  } else if (SignedArea(curve) < 0) {
    // Puts the outer loop first: for a counterclockwise curve that is the right side, for a
    // clockwise one the left.
    std::swap(outlines.front(), outlines.back());
  }
  std::erase_if(outlines, [](const SPtr<MbContour>& outline) { return outline->IsEmpty(); });
  for (const SPtr<MbContour>& outline : outlines) CloseGaps(*outline, Math::metricNear, Math::kHuge);
  return outlines;
}
