#include "q7g/construction/Section.h"

#include <algorithm>

#include "q7g/curves/PlaneCurves.h"
#include "q7g/topology/PolyhedronBuilder.h"

namespace {

using Pieces = std::vector<SPtr<MbCurve3D>>;
using Contours = std::vector<SPtr<MbContour>>;

// Relative to the size of a contour: the pieces and areas that are only rounding noise.
constexpr double kNegligible = 1e-10;

SPtr<MbCurveEdge> EdgeAlong(const SPtr<MbCurve3D>& piece, const SPtr<MbVertex>& begin, const SPtr<MbVertex>& end) {
  return piece->IsStraight() ? MakeSPtr<MbCurveEdge>(begin, end) : MakeSPtr<MbCurveEdge>(begin, end, piece);
}

// A straight piece can end anywhere, so a curved one decides where the two meet.
SPtr<MbVertex> Joint(const MbCurve3D& before, const MbCurve3D& after) {
  if (after.IsStraight() && !before.IsStraight()) return MakeSPtr<MbVertex>(before.GetEndPoint());
  const double gap = before.IsStraight() ? 0 : Distance(before.GetEndPoint(), after.GetStartPoint());
  return MakeSPtr<MbVertex>(after.GetStartPoint(), gap);
}

Pieces LiftedPieces(const MbContour& contour, const MbPlacement3D& placement, double size) {
  const std::vector<SPtr<MbCurve>> flat = contour.SmoothPieces();
  Pieces pieces;
  pieces.reserve(flat.size());
  for (const SPtr<MbCurve>& piece : flat) {
    if (!piece->IsStraight() || piece->GetMetricLength() > kNegligible * size)
      pieces.push_back(Lift(*piece, placement));
  }
  return pieces;
}

double FiniteSize(const MbContour& contour) {
  const double size = contour.IsEmpty() ? 0 : contour.GetBox().GetDiagonal();
  return size < Math::kUnbounded ? size : 0;
}

Section EmptySection(const MbPlacement3D& placement) { return {placement.GetOrigin(), placement.GetNormal(), {}}; }

void AddOpenContour(const MbContour& contour, const MbPlacement3D& placement, std::vector<Section>& sections) {
  const double size = FiniteSize(contour);
  const Pieces pieces = size > 0 ? LiftedPieces(contour, placement, size) : Pieces();
  if (!pieces.empty()) sections.emplace_back(EmptySection(placement)).rings.push_back(Ring::Through(pieces, false));
}

// Exporters sometimes give the outline after its holes; a hole's box lies within the outline's.
void AddClosedContours(Contours contours, const MbPlacement3D& placement, std::vector<Section>& sections) {
  std::erase_if(contours, [](const SPtr<MbContour>& contour) { return !contour || contour->IsEmpty(); });
  for (size_t i = 1; i < contours.size(); ++i) {
    const MbRect box = contours[i]->GetBox(), outline = contours[0]->GetBox();
    if (box.Contains(outline) && box != outline) std::swap(contours[0], contours[i]);
  }
  Section section = EmptySection(placement);
  for (const SPtr<MbContour>& contour : contours) {
    const bool isOutline = section.rings.empty();
    const Pieces pieces = OrientedPieces(*contour, placement, isOutline);
    if (pieces.empty() && isOutline) return;
    if (!pieces.empty()) section.rings.push_back(Ring::Through(pieces, true));
  }
  if (!section.rings.empty()) sections.push_back(std::move(section));
}

SPtr<MbFace> Cap(const Section& section, bool facesAlongNormal) {
  std::vector<MbLoop> loops;
  loops.reserve(section.rings.size());
  for (const Ring& ring : section.rings) loops.push_back(facesAlongNormal ? ring.ToLoop() : ring.ToLoop().Reversed());
  const MbCartPoint3D& corner = section.rings.front().vertices.front()->GetCartPoint();
  const MbVector3D normal = facesAlongNormal ? section.normal : -section.normal;
  return MakeSPtr<MbFace>(std::move(loops), PlaneWithNormal(corner, normal), true);
}

}  // namespace

Ring Ring::Through(const Pieces& pieces, bool closed) {
  Ring ring;
  ring.vertices.reserve(pieces.size() + 1);
  ring.edges.reserve(pieces.size());
  ring.vertices.push_back(closed ? Joint(*pieces.back(), *pieces[0]) : MakeSPtr<MbVertex>(pieces[0]->GetStartPoint()));
  for (size_t i = 1; i < pieces.size(); ++i) ring.vertices.push_back(Joint(*pieces[i - 1], *pieces[i]));
  if (!closed) ring.vertices.push_back(MakeSPtr<MbVertex>(pieces.back()->GetEndPoint()));
  for (size_t i = 0; i < pieces.size(); ++i) {
    ring.edges.push_back(EdgeAlong(pieces[i], ring.vertices[i], ring.vertices[ring.Next(i)]));
  }
  return ring;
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

void Ring::AddImageOf(const MbCurveEdge& edge, const MbMatrix3D& matrix) {
  const size_t index = edges.size();
  SPtr<MbCurve3D> curve = edge.IsStraight() ? nullptr : edge.GetCurve()->Transformed(matrix);
  edges.push_back(MakeSPtr<MbCurveEdge>(vertices[index], vertices[Next(index)], std::move(curve)));
}

MbLoop Ring::ToLoop() const {
  MbLoop loop;
  loop.edges.reserve(edges.size());
  for (const SPtr<MbCurveEdge>& edge : edges) loop.edges.push_back({edge, true});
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
  const double size = FiniteSize(contour);
  const double area = size > 0 ? SignedArea(contour) : 0;
  if (!(std::abs(area) > kNegligible * size * size)) return {};
  Pieces pieces = LiftedPieces(contour, placement, size);
  if ((area > 0) != counterClockwise) Reverse(pieces);
  return pieces;
}

std::vector<Section> MakeSections(const MbSweptData& data, const SweptValuesAndSides& wall) {
  std::vector<Section> sections;
  for (const auto& [placement, contours] : data.GetRegions()) {
    if (!contours.front() || placement.GetMatrixFrom().IsSingular()) continue;
    if (wall.thickness1 + wall.thickness2 > 0) {
      AddClosedContours(ThickenedOutline(*contours.front(), wall.thickness1, wall.thickness2), placement, sections);
    } else if (contours.front()->IsClosed()) {
      AddClosedContours(contours, placement, sections);
    } else {
      AddOpenContour(*contours.front(), placement, sections);
    }
  }
  return sections;
}
