#pragma once

#include "q7g/booleans/PolyhedronBoolean.h"
#include "q7g/topology/FaceShell.h"

// The Boolean of polyhedra applied to shells, each of which is one lump; the operands are as for `Combine`.
namespace planar {

// None when the way is unsure, and null when nothing is left.
using ShellOutcome = std::optional<SPtr<MbFaceShell>>;

// For shells of polygons.
ShellOutcome CombinePolygonal(std::span<const SPtr<MbFaceShell>> operands, Operation operation,
                              Settling settling = Settling::kNone);

// For closed shells with curved faces, as long as only planes meet those, and only the cylinders among them. It
// combines faceted copies and returns to the exact surfaces, and is unsure where the facets might have missed
// something.
ShellOutcome CombineCurved(std::span<const SPtr<MbFaceShell>> operands, Operation operation,
                           Settling settling = Settling::kNone);

// The common part of faceted copies of two closed shells, as polygons. A part no thicker than the facets may stray
// from the faces counts as none.
ShellOutcome CommonOfFacets(std::span<const SPtr<MbFaceShell>> operands);

// The volume of an operation on faceted copies of closed shells, against which to judge the volume of a result. Faces
// within the tolerance of each other may count as coincident or not.
class FacetedVolume {
 public:
  FacetedVolume(std::span<const SPtr<MbFaceShell>> operands, Operation operation, double tolerance);

  // Whether the result's volume is that of the facets, to within their reach; true where they cannot judge.
  bool Allows(const MbFaceShell* result) const;

 private:
  std::optional<double> m_volume;
  double m_slack = 0;
};

// Precondition: a planar face.
Plane PlaneOf(const MbFace& face);

// A piece of a face, with its surface and attributes. The loops are those of the piece as it finally faces.
SPtr<MbFace> MakePiece(const MbFace& whole, std::vector<MbLoop> loops, bool isReversed);

}  // namespace planar
