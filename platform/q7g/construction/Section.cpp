/*
 * Turns plane contours into sections: rings of vertices and edges in space, ready to be swept.
 * Planning stays in the plane of the contour, where it drops negligible pieces, puts the outline
 * first and settles which way a ring runs. Placing lifts the pieces into space and joins them into
 * rings whose neighbouring edges share a vertex. MakeSections takes both steps with the region's
 * own placement; PlanSections and PlaceSections take them apart, so that one plan can serve many
 * placements.
 */
#include "q7g/construction/Section.h"

#include <algorithm>
#include <optional>

#include "q7g/curves/Line.h"
#include "q7g/curves/PlaneCurves.h"
#include "q7g/topology/PolyhedronBuilder.h"

namespace {

using Pieces = std::vector<SPtr<MbCurve3D>>;
using Contours = std::vector<SPtr<MbContour>>;

// Relative to the size of a contour: the pieces and areas that are only rounding noise.
constexpr double kNegligible = 1e-10;

SPtr<MbCurveEdge> EdgeAlong(const RingPiece& piece, const SPtr<MbVertex>& begin, const SPtr<MbVertex>& end) {
  return piece.IsStraight() ? MakeSPtr<MbCurveEdge>(begin, end) : MakeSPtr<MbCurveEdge>(begin, end, piece.curve);
}

// A straight piece can end anywhere, so a curved one decides where the two meet.
SPtr<MbVertex> Joint(const RingPiece& before, const RingPiece& after) {
  // Between a straight and a curved piece the vertex is exactly the end of the curve. Where two
  // curves meet, it sits at the start of the second, and the distance from the end of the first
  // becomes its tolerance. A straight piece before leaves no gap, because its edge is drawn to
  // wherever the vertex lies.
  if (after.IsStraight() && !before.IsStraight()) return MakeSPtr<MbVertex>(before.end);
  const double gap = before.IsStraight() ? 0 : Distance(before.end, after.start);
  return MakeSPtr<MbVertex>(after.start, gap);
}

double FiniteSize(const MbContour& contour) {
  const double size = contour.IsEmpty() ? 0 : contour.GetBox().GetDiagonal();
  return size < Math::kUnbounded ? size : 0;
}

std::vector<SPtr<MbCurve>> FlatPieces(const MbContour& contour, double size) {
  std::vector<SPtr<MbCurve>> pieces = contour.SmoothPieces();
  // Curved pieces stay whatever their length. The comparison is negated so that a length that is
  // not a number goes too. In a contour of size 100, straight pieces up to 1e-8 long are dropped.
  std::erase_if(pieces, [&](const SPtr<MbCurve>& piece) {
    return piece->IsStraight() && !(piece->GetMetricLength() > kNegligible * size);
  });
  return pieces;
}

// Empty pieces for a contour without an area.
SectionPlan::Contour PlannedContour(const MbContour& contour, bool counterClockwise) {
  const double size = FiniteSize(contour);
  const double area = size > 0 ? SignedArea(contour) : 0;
  // The bound grows with the square of the size, as an area does: size 10 gives 1e-8. An area that
  // is not a number also ends here.
  if (!(std::abs(area) > kNegligible * size * size)) return {};
  // An outline drawn clockwise, with area -12, gives false != true and is marked reversed; a hole
  // with area -12 gives false != false and keeps its direction.
  return {FlatPieces(contour, size), (area > 0) != counterClockwise};
}

std::optional<SectionPlan> PlannedOpenContour(const MbContour& contour) {
  const double size = FiniteSize(contour);
  SectionPlan plan{{{size > 0 ? FlatPieces(contour, size) : std::vector<SPtr<MbCurve>>()}}, false};
  return plan.rings.front().pieces.empty() ? std::nullopt : std::optional(std::move(plan));
}

// Exporters sometimes give the outline after its holes; a hole's box lies within the outline's.
std::optional<SectionPlan> PlannedClosedContours(Contours contours) {
  std::erase_if(contours, [](const SPtr<MbContour>& contour) { return !contour || contour->IsEmpty(); });
  // Slot 0 holds the widest box met so far. With boxes 2, 10 and 5 wide about one centre, the
  // second moves to the front and the third stays behind it. Equal boxes are not swapped, so the
  // earlier contour remains the outline.
  for (size_t i = 1; i < contours.size(); ++i) {
    const MbRect box = contours[i]->GetBox(), outline = contours[0]->GetBox();
    if (box.Contains(outline) && box != outline) std::swap(contours[0], contours[i]);
  }
  SectionPlan plan;
  for (const SPtr<MbContour>& contour : contours) {
    const bool isOutline = plan.rings.empty();
    SectionPlan::Contour ring = PlannedContour(*contour, isOutline);
    // Holes mean nothing without their outline, so losing it ends the region, while a hole without
    // an area is merely left out. From the second pass on the plan has a ring, hence isOutline
    // holds for the first contour alone.
    if (ring.pieces.empty() && isOutline) return std::nullopt;
    if (!ring.pieces.empty()) plan.rings.push_back(std::move(ring));
  }
  return plan.rings.empty() ? std::nullopt : std::optional(std::move(plan));
}

std::optional<SectionPlan> PlannedRegion(const MbSweptData::Region& region, const SweptValuesAndSides& wall) {
  const Contours& contours = region.contours;
  if (wall.thickness1 + wall.thickness2 > 0) {
    return PlannedClosedContours(ThickenedOutline(*contours.front(), wall.thickness1, wall.thickness2));
  }
  return contours.front()->IsClosed() ? PlannedClosedContours(contours) : PlannedOpenContour(*contours.front());
}

// A segment's ends need no curve in space: a straight edge keeps none.
std::shared_ptr<const MbPrismLayout> PrismOf(const SectionPlan& plan) {
  const auto isSegment = [](const SPtr<MbCurve>& piece) { return piece->As<MbLineSegment>() != nullptr; };
  auto layout = std::make_shared<MbPrismLayout>();
  std::vector<uint32_t>& rings = layout->sections.emplace_back();
  for (const SectionPlan::Contour& contour : plan.rings) {
    // The test asks for MbLineSegment itself, the type that LiftedPiece turns into a ring piece
    // without a curve. A rectangle with a triangular hole gives the counts 4 and 3.
    if (!plan.closed || !std::ranges::all_of(contour.pieces, isSegment)) return nullptr;
    rings.push_back(static_cast<uint32_t>(contour.pieces.size()));
  }
  return layout;
}

// Reversal here swaps the ends of one piece; the caller must also reverse the order of the pieces.
RingPiece LiftedPiece(const MbCurve& piece, const MbPlacement3D& placement, bool reversed) {
  if (const auto* segment = piece.As<MbLineSegment>()) {
    const MbCartPoint3D a = placement.GetPointFrom(segment->GetPoint1());
    const MbCartPoint3D b = placement.GetPointFrom(segment->GetPoint2());
    return reversed ? RingPiece::Straight(b, a) : RingPiece::Straight(a, b);
  }
  const SPtr<MbCurve3D> lifted = Lift(piece, placement);
  return RingPiece::Of(reversed ? lifted->Reversed() : lifted);
}

SPtr<MbFace> Cap(const Section& section, bool facesAlongNormal) {
  MbFace::Loops loops;
  loops.reserve(section.rings.size());
  // The outline runs counter-clockwise about the section's normal, so a face that looks the other
  // way uses the rings backwards to keep its outline counter-clockwise about its own normal.
  for (const Ring& ring : section.rings) loops.push_back(ring.ToLoop(facesAlongNormal));
  const MbCartPoint3D& corner = section.rings.front().vertices.front()->GetCartPoint();
  const MbVector3D normal = facesAlongNormal ? section.normal : -section.normal;
  return MakeSPtr<MbFace>(std::move(loops), PlaneWithNormal(corner, normal), true);
}

}  // namespace

RingPiece RingPiece::Of(const SPtr<MbCurve3D>& curve) {
  return {curve->GetStartPoint(), curve->GetEndPoint(), curve->IsStraight() ? nullptr : curve};
}

RingPiece RingPiece::Straight(const MbCartPoint3D& a, const MbCartPoint3D& b) {
  return {Lerp(a, b, 0), Lerp(a, b, 1), nullptr};
}

// Needs at least one piece. The vertices are made before the first edge, because Next wraps by
// their number: for four pieces Next(3) is 0 in a closed ring of four vertices and 4 in an open
// ring of five.
Ring Ring::Through(std::span<const RingPiece> pieces, bool closed) {
  Ring ring;
  ring.vertices.reserve(pieces.size() + 1);
  ring.edges.reserve(pieces.size());
  ring.vertices.push_back(closed ? Joint(pieces.back(), pieces[0]) : MakeSPtr<MbVertex>(pieces[0].start));
  for (size_t i = 1; i < pieces.size(); ++i) ring.vertices.push_back(Joint(pieces[i - 1], pieces[i]));
  if (!closed) ring.vertices.push_back(MakeSPtr<MbVertex>(pieces.back().end));
  for (size_t i = 0; i < pieces.size(); ++i) {
    ring.edges.push_back(EdgeAlong(pieces[i], ring.vertices[i], ring.vertices[ring.Next(i)]));
  }
  return ring;
}

Ring Ring::Through(const Pieces& pieces, bool closed) {
  std::vector<RingPiece> ends;
  ends.reserve(pieces.size());
  for (const SPtr<MbCurve3D>& piece : pieces) ends.push_back(RingPiece::Of(piece));
  return Through(ends, closed);
}

Ring Ring::Transformed(const MbMatrix3D& matrix) const {
  Ring image;
  image.vertices.reserve(vertices.size());
  image.edges.reserve(edges.size());
  for (const SPtr<MbVertex>& vertex : vertices) {
    image.vertices.push_back(MakeSPtr<MbVertex>(vertex->GetCartPoint() * matrix, vertex->GetTolerance()));
  }
  for (const SPtr<MbCurveEdge>& edge : edges) image.AddImageOf(*edge, matrix);
  return image;
}

// The new edge takes the place after those already present, so edges must be added in ring order,
// with the vertices there beforehand. Edge i then has the same index in the image, which lets a
// sweep pair the two rings.
void Ring::AddImageOf(const MbCurveEdge& edge, const MbMatrix3D& matrix) {
  const size_t index = edges.size();
  SPtr<MbCurve3D> curve = edge.IsStraight() ? nullptr : edge.GetCurve()->Transformed(matrix);
  edges.push_back(MakeSPtr<MbCurveEdge>(vertices[index], vertices[Next(index)], std::move(curve)));
}

MbLoop Ring::ToLoop(bool along) const {
  MbLoop loop;
  loop.edges.reserve(edges.size());
  if (along) {
    for (const SPtr<MbCurveEdge>& edge : edges) loop.edges.push_back({edge, true});
  } else {
    // Both the order and the sense turn, so the loop still runs on without a break: edges 0, 1, 2
    // become 2, 1, 0, each used backwards.
    for (auto edge = edges.rbegin(); edge != edges.rend(); ++edge) loop.edges.push_back({*edge, false});
  }
  return loop;
}

MbCube Section::GetBox() const {
  MbCube box;
  for (const SPtr<MbCurveEdge>& edge : rings.front().edges) edge->AddYourGabaritTo(box);
  return box;
}

Section Section::Moved(const MbMatrix3D& matrix) const {
  Section moved{origin * matrix, (normal * matrix).Normalized(), {}};
  moved.rings.reserve(rings.size());
  for (const Ring& ring : rings) moved.rings.push_back(ring.Transformed(matrix));
  return moved;
}

// Rebuilds the rings from curves, so the result shares no vertices or edges with this section, and
// its edges are numbered the other way round. A section must therefore be reversed before its
// partner at the other end of a sweep is made from it.
Section Section::Reversed() const {
  Section reversed{origin, -normal, {}};
  for (const Ring& ring : rings) {
    Pieces pieces;
    for (const SPtr<MbCurveEdge>& edge : ring.edges) pieces.push_back(edge->MakeCurve());
    Reverse(pieces);
    reversed.rings.push_back(Ring::Through(pieces, ring.IsClosed()));
  }
  return reversed;
}

SPtr<MbFace> Section::StartCap() const { return Cap(*this, false); }
SPtr<MbFace> Section::EndCap() const { return Cap(*this, true); }

void Reverse(Pieces& pieces) {
  std::ranges::reverse(pieces);
  for (SPtr<MbCurve3D>& piece : pieces) piece = piece->Reversed();
}

Pieces OrientedPieces(const MbContour& contour, const MbPlacement3D& placement, bool counterClockwise) {
  const SectionPlan::Contour planned = PlannedContour(contour, counterClockwise);
  Pieces pieces;
  pieces.reserve(planned.pieces.size());
  for (const SPtr<MbCurve>& piece : planned.pieces) pieces.push_back(Lift(*piece, placement));
  if (planned.reversed) Reverse(pieces);
  return pieces;
}

Section SectionPlan::Placed(const MbPlacement3D& placement) const {
  Section section{placement.GetOrigin(), placement.GetNormal(), {}};
  section.rings.reserve(rings.size());
  MbSmallVector<RingPiece, 8> pieces;
  size_t mostPieces = 0;
  for (const Contour& contour : rings) mostPieces = std::max(mostPieces, contour.pieces.size());
  pieces.reserve(mostPieces);
  for (const Contour& contour : rings) {
    pieces.clear();
    for (const SPtr<MbCurve>& piece : contour.pieces)
      pieces.push_back(LiftedPiece(*piece, placement, contour.reversed));
    if (contour.reversed) std::ranges::reverse(pieces);
    section.rings.push_back(Ring::Through(pieces, closed));
  }
  return section;
}

std::vector<Section> MakeSections(const MbSweptData& data, const SweptValuesAndSides& wall) {
  std::vector<Section> sections;
  for (const MbSweptData::Region& region : data.GetRegions()) {
    if (!region.contours.front() || region.placement.GetMatrixFrom().IsSingular()) continue;
    if (const std::optional<SectionPlan> plan = PlannedRegion(region, wall)) {
      sections.push_back(plan->Placed(region.placement));
    }
  }
  return sections;
}

std::vector<SectionPlan> PlanSections(const MbSweptData& data, const SweptValuesAndSides& wall) {
  std::vector<SectionPlan> plans;
  for (const MbSweptData::Region& region : data.GetRegions()) {
    if (!region.contours.front()) continue;
    if (std::optional<SectionPlan> plan = PlannedRegion(region, wall)) {
      // The layout does not depend on a placement, so it is worked out once here and shared by the
      // sweeps of this plan.
      plan->prism = PrismOf(*plan);
      plans.push_back(std::move(*plan));
    }
  }
  return plans;
}

std::vector<Section> PlaceSections(std::span<const SectionPlan> plans, const MbPlacement3D& placement) {
  std::vector<Section> sections;
  // An empty answer leaves an extrusion without faces, which Sweeper::Finish reports as a
  // parameter error.
  if (placement.GetMatrixFrom().IsSingular()) return sections;
  sections.reserve(plans.size());
  for (const SectionPlan& plan : plans) sections.push_back(plan.Placed(placement));
  return sections;
}
