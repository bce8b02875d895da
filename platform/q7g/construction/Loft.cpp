/*
 * Builds a solid through a row of contours, with or without a spine. For each ring of the
 * sections, the contours become outlines that run the same way round and have equally many pieces,
 * so that piece i of one is joined to piece i of the next. Along a curved stretch of the spine,
 * blended sections are put in between. The rings are skinned one after another, and their end
 * sections are gathered into two caps that close the solid with its holes.
 */
#include <algorithm>
#include <numeric>

#include "q7g/construction/Construction.h"
#include "q7g/construction/Spine.h"
#include "q7g/construction/Sweeper.h"
#include "q7g/curves/Arc.h"
#include "q7g/curves/Line.h"
#include "q7g/curves/Nurbs.h"

namespace {

using Pieces = std::vector<SPtr<MbCurve3D>>;

// Corners of two outlines that lie this close together, as shares of their lengths, correspond.
constexpr double kSameShare = 1e-4;
// Steps along a piece, so a blend without a simple form is made from 33 points.
constexpr size_t kBlendSamples = 32;
// A limit on the cuts that matching may make in one outline.
constexpr size_t kMostPieces = 4096;

struct Outline {
  MbPlacement3D placement;
  MbVector3D normal;
  Pieces pieces;
};

MbCartPoint3D PointAtShare(const MbCurve3D& curve, double share) {
  return curve.PointOn(std::lerp(curve.GetTMin(), curve.GetTMax(), share));
}

// From 0 to 1: where along the outline each piece starts, and where the last one ends.
std::vector<double> CornerShares(const Pieces& pieces) {
  std::vector<double> shares = {0};
  for (const SPtr<MbCurve3D>& piece : pieces) shares.push_back(shares.back() + piece->GetMetricLength());
  // The total is the last element and is divided last, so it holds for all others. Lengths of 1
  // and 3 give 0, 0.25 and 1. A total of zero gives values that are not numbers, which MatchPieces
  // looks for.
  for (double& share : shares) share /= shares.back();
  return shares;
}

Pieces SplitAt(const Pieces& pieces, const std::vector<double>& cuts) {
  const std::vector<double> corners = CornerShares(pieces);
  Pieces parts;
  // Moves forward to the piece that holds the middle of each interval. The middle is used because
  // merged cuts may lie slightly off a corner. With corners 0, 0.25, 1 and cuts 0, 0.25, 0.5, 1,
  // the middles 0.125, 0.375 and 0.75 pick the pieces 0, 1 and 1.
  size_t index = 0;
  for (size_t cut = 1; cut < cuts.size(); ++cut) {
    while (index + 1 < pieces.size() && corners[index + 1] < std::midpoint(cuts[cut - 1], cuts[cut])) ++index;
    const MbCurve3D& piece = *pieces[index];
    const auto paramAt = [&](double share) {
      // The clamp takes up a cut just beyond the corner. In the second piece of that example, the
      // cut at 0.5 lies a third of the way along.
      const double within = std::clamp((share - corners[index]) / (corners[index + 1] - corners[index]), 0.0, 1.0);
      return std::lerp(piece.GetTMin(), piece.GetTMax(), within);
    };
    // A part that cannot be trimmed is left out; the counts may then differ, which LoftedSolid
    // checks after matching.
    if (SPtr<MbCurve3D> part = piece.Trimmed(paramAt(cuts[cut - 1]), paramAt(cuts[cut]))) parts.push_back(part);
  }
  return parts;
}

// Lets the outline start where, in its own plane, it comes nearest to the start of the other.
void AlignStart(Outline& outline, const Outline& other) {
  // Taken into the other's own coordinates and then out through this placement, so the distance
  // between the two planes plays no part.
  const MbCartPoint3D start = other.placement.GetPointInto(other.pieces.front()->GetStartPoint());
  const auto contour = MakeSPtr<MbContour3D>(outline.pieces);
  if (!contour->CheckClosed(Math::metricNear)) return;
  const double t = contour->NearestParam(outline.placement.GetPointFrom(start));
  // Trimming from t to t goes once around the closed contour. A start inside a piece cuts it in
  // two.
  if (const SPtr<MbCurve3D> turned = contour->Trimmed(t, t)) outline.pieces = turned->SmoothPieces();
}

bool HaveEquallyManyPieces(const std::vector<Outline>& outlines) {
  return std::ranges::all_of(outlines, [&](const Outline& o) { return o.pieces.size() == outlines[0].pieces.size(); });
}

// Cuts every outline wherever any of them has a corner.
void MatchPieces(std::vector<Outline>& outlines) {
  const Outline richest = *std::ranges::max_element(outlines, {}, [](const Outline& o) { return o.pieces.size(); });
  std::vector<double> cuts;
  for (Outline& outline : outlines) {
    // An outline with as many pieces as the richest keeps its start; the others are turned before
    // their corners are collected.
    if (outline.pieces.size() != richest.pieces.size()) AlignStart(outline, richest);
    std::ranges::copy(CornerShares(outline.pieces), std::back_inserter(cuts));
  }
  // A value that is not a number would break the order that sorting needs.
  if (!std::ranges::all_of(cuts, [](double cut) { return std::isfinite(cut); })) return;
  std::ranges::sort(cuts);
  // Each cut is compared with the last one kept: 0, 0.25, 0.25003, 1 becomes 0, 0.25, 1.
  cuts.erase(std::unique(cuts.begin(), cuts.end(), [](double a, double b) { return b - a < kSameShare; }), cuts.end());
  // The end itself may have been dropped in favour of a cut just before it.
  cuts.back() = 1;
  // The outlines stay uncut, and the caller compares their counts again.
  if (cuts.size() > kMostPieces) return;
  for (Outline& outline : outlines) outline.pieces = SplitAt(outline.pieces, cuts);
}

// The curve a share of the way from `a` to `b`. Its form depends on the two curves alone.
SPtr<MbCurve3D> Blend(const MbCurve3D& a, const MbCurve3D& b, double share) {
  const auto pointAt = [&](double along) { return Lerp(PointAtShare(a, along), PointAtShare(b, along), share); };
  if (a.IsStraight() && b.IsStraight()) return MakeSPtr<MbLineSegment3D>(pointAt(0), pointAt(1));
  const MbArc3D *arcA = a.As<MbArc3D>(), *arcB = b.As<MbArc3D>();
  // A point of an arc is its centre plus U and V in amounts set by the angle alone. With equal
  // angles, mixing the three therefore mixes the arcs point by point, and the result stays an arc.
  if (arcA && arcB && std::abs(arcA->GetAngle() - arcB->GetAngle()) < Math::metricPrecision) {
    const auto mix = [&](const MbVector3D& from, const MbVector3D& to) { return from + (to - from) * share; };
    return MakeSPtr<MbArc3D>(Lerp(arcA->GetCentre(), arcB->GetCentre(), share), mix(arcA->GetU(), arcB->GetU()),
                             mix(arcA->GetV(), arcB->GetV()), arcA->GetAngle());
  }
  std::vector<MbCartPoint3D> points;
  for (size_t i = 0; i <= kBlendSamples; ++i) points.push_back(pointAt(double(i) / kBlendSamples));
  return MbNurbs3D::FromControlPoints(std::move(points), false);
}

Section SectionOf(const Outline& outline) {
  return {outline.placement.GetOrigin(), outline.normal, {Ring::Through(outline.pieces, true)}};
}

// The sections strictly between two outlines. The second is carried back along the path, so that blends do not shrink.
std::vector<Section> SectionsBetween(const Outline& from, const Outline& to, const MbCurve3D& path) {
  const std::vector<SpineStation> stations = StationsAlong(path);
  // Undoes the whole motion along the path, which lays the second outline over the first. Each
  // blend is made there and then moved out to its station.
  const MbMatrix3D back = stations.back().motion.Inverse();
  std::vector<Section> sections;
  for (size_t station = 1; station + 1 < stations.size(); ++station) {
    Outline blend = from;
    for (size_t i = 0; i < from.pieces.size(); ++i) {
      // Five stations give the shares 0.25, 0.5 and 0.75; the two outlines themselves stand at the
      // ends.
      const double share = double(station) / double(stations.size() - 1);
      blend.pieces[i] = Blend(*from.pieces[i], *to.pieces[i]->Transformed(back), share);
      // With an empty list, the caller skins directly from one outline to the next.
      if (!blend.pieces[i]) return {};
    }
    sections.push_back(SectionOf(blend).Moved(stations[station].motion));
  }
  return sections;
}

// Where the spine passes each placement; evenly spread where their nearest points do not follow each other.
std::vector<double> ParamsOnSpine(const MbCurve3D& spine, std::span<const MbPlacement3D> placements) {
  std::vector<double> params;
  for (const MbPlacement3D& placement : placements) params.push_back(spine.NearestParam(placement.GetOrigin()));
  // The parameters must strictly increase, or a part of the spine would be empty or run backwards.
  // For three placements, 0, 0.5, 0.5 on a spine from 0 to 1 is replaced by 0, 0.5, 1.
  if (std::ranges::adjacent_find(params, std::greater_equal()) == params.end()) return params;
  for (size_t i = 0; i < params.size(); ++i) {
    params[i] = std::lerp(spine.GetTMin(), spine.GetTMax(), double(i) / double(params.size() - 1));
  }
  return params;
}

// The parts of the spine from each placement to the next; null where the way is straight.
Pieces PathsBetween(const MbCurve3D* spine, std::span<const MbPlacement3D> placements) {
  // Needs at least two placements, which LoftedSolid has checked; DirectionAt relies on there
  // being a path entry.
  Pieces paths(placements.size() - 1);
  if (!spine || !spine->IsBounded()) return paths;
  const std::vector<double> params = ParamsOnSpine(*spine, placements);
  for (size_t i = 0; i < paths.size(); ++i) {
    const SPtr<MbCurve3D> path = spine->Trimmed(params[i], params[i + 1]);
    const double chord = path ? Distance(path->GetStartPoint(), path->GetEndPoint()) : 0;
    // A curve is longer than its chord. A part that is not stays null, and its outlines are joined
    // without sections in between.
    if (path && path->GetMetricLength() > chord * (1 + Math::metricPrecision)) paths[i] = path;
  }
  return paths;
}

MbVector3D DirectionAt(size_t index, std::span<const MbPlacement3D> placements, const Pieces& paths) {
  // There is one path fewer than placements. Of three placements, the first two take the starts of
  // paths 0 and 1, and the last takes the end of path 1.
  const size_t step = std::min(index, paths.size() - 1);
  const MbCurve3D* path = paths[step].get();
  if (!path) return placements[step + 1].GetOrigin() - placements[step].GetOrigin();
  return path->Tangent(index == step ? path->GetTMin() : path->GetTMax());
}

// Counter-clockwise about the direction of the loft, or clockwise for a hole. None when a contour has no area or lies
// along that direction.
std::vector<Outline> MakeOutlines(std::span<const MbPlacement3D> placements, std::span<const LoftSection> sections,
                                  size_t ring, const Pieces& paths) {
  std::vector<Outline> outlines;
  for (size_t i = 0; i < placements.size(); ++i) {
    const SPtr<MbContour>& contour = sections[i][ring];
    const MbVector3D normal = placements[i].GetNormal();
    const double slope = Dot(normal, DirectionAt(i, placements, paths).Normalized());
    if (!contour || !(std::abs(slope) > Math::angleEpsilon)) return {};
    // The sense is meant about the placement's own normal, so it flips when that points against
    // the loft, and flips again for a hole.
    const bool counterClockwise = (slope > 0) == (ring == 0);
    outlines.push_back(
        {placements[i], slope > 0 ? normal : -normal, OrientedPieces(*contour, placements[i], counterClockwise)});
    if (outlines.back().pieces.empty()) return {};
  }
  return outlines;
}

// Gives the sections at the two ends.
std::pair<Section, Section> SkinOutlines(const std::vector<Outline>& outlines, const Pieces& paths, Sweeper& sweeper) {
  const Section start = SectionOf(outlines.front());
  Section current = start;
  for (size_t i = 0; i < paths.size(); ++i) {
    std::vector<Section> stations = {current};
    if (paths[i]) {
      std::ranges::move(SectionsBetween(outlines[i], outlines[i + 1], *paths[i]), std::back_inserter(stations));
    }
    // The same section ends this stretch and begins the next, so that neighbouring skins meet in
    // shared vertices.
    current = stations.emplace_back(SectionOf(outlines[i + 1]));
    sweeper.Skin(stations);
  }
  return {start, current};
}

}  // namespace

MbResultType LoftedSolid(std::span<const MbPlacement3D> placements, std::span<const LoftSection> sections,
                         const MbCurve3D* spine, const MbSNameMaker& names, SPtr<MbSolid>& result) {
  result = nullptr;
  if (placements.size() < 2 || placements.size() != sections.size()) return rt_ParameterError;
  const size_t ringCount = sections.front().size();
  const auto differs = [&](const LoftSection& section) { return section.size() != ringCount; };
  if (ringCount == 0 || std::ranges::any_of(sections, differs)) return rt_ParameterError;

  const Pieces paths = PathsBetween(spine, placements);
  Sweeper sweeper;
  std::pair<Section, Section> caps;
  for (size_t ring = 0; ring < ringCount; ++ring) {
    std::vector<Outline> outlines = MakeOutlines(placements, sections, ring, paths);
    if (outlines.empty()) return rt_ParameterError;
    // With equal counts the pieces already correspond in order, and neither their starts nor their
    // corners are touched.
    if (!HaveEquallyManyPieces(outlines)) MatchPieces(outlines);
    if (!HaveEquallyManyPieces(outlines) || outlines.front().pieces.empty()) return rt_Error;
    const std::pair<Section, Section> ends = SkinOutlines(outlines, paths, sweeper);
    if (ring == 0) {
      caps = ends;
    } else {
      // The outer ring comes first and the holes follow, so that each cap is one section with
      // openings where the inner skins end.
      caps.first.rings.push_back(ends.first.rings.front());
      caps.second.rings.push_back(ends.second.rings.front());
    }
  }
  sweeper.Cap(caps.first, caps.second);
  return sweeper.Finish(names, result);
}

MbResultType LoftedSolid(std::span<const MbPlacement3D> placements, std::span<const SPtr<MbContour>> contours,
                         const MbCurve3D* spine, const MbSNameMaker& names, SPtr<MbSolid>& result) {
  std::vector<LoftSection> sections;
  for (const SPtr<MbContour>& contour : contours) sections.push_back({contour});
  return LoftedSolid(placements, sections, spine, names, result);
}
