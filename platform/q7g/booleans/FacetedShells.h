#pragma once

#include "q7g/booleans/Cylinder.h"
#include "q7g/topology/FaceShell.h"
#include "q7g/values/KeyIndex.h"

namespace planar {

// A face of an operand, and the polygons that stand in for it: one for a planar face, triangles for a curved one.
struct FacetedFace {
  const MbFace* exact = nullptr;
  Index operand = 0;
  Range facets;
  // For a face on a cylinder whose edges are lines and arcs.
  std::optional<Cylinder> cylinder;
  // How far the face may lie from its facets.
  double bulge = 0;
  // Encloses the exact face.
  MbCube box;

  // A face that the facets can carry through a Boolean only untouched.
  bool IsFreeForm() const { return !cylinder && !exact->IsPlanar(); }
};

// Faceted copies of some shells, and what it takes to find the way back.
class FacetedShells {
 public:
  // A chord turns by no more than `angle`, and strays by no more than this part of its shell's size.
  // False when a shell gives no closed polyhedron.
  bool Add(const MbFaceShell& shell, double angle, double sagOfSize);

  const std::vector<Polyhedron>& Shapes() const { return m_shapes; }
  // In the numbering of the polygons' sources.
  const std::vector<FacetedFace>& Faces() const { return m_faces; }

  // The vertex of a shell at this very point, or null.
  SPtr<MbVertex> VertexAt(const MbCartPoint3D& point) const;
  // The edge of a shell that was replaced by this very polyline; without an edge if there is none.
  MbOrientedEdge EdgeAlong(std::span<const MbCartPoint3D> polyline) const;

 private:
  struct EdgeCourse {
    MbOrientedEdge edge;
    size_t pointCount;
  };

  void Remember(const MbOrientedEdge& edge, const MbCartPoint3D& secondPoint, size_t pointCount);

  std::vector<Polyhedron> m_shapes;
  std::vector<FacetedFace> m_faces;
  PointIndex m_vertexPoints;
  std::vector<SPtr<MbVertex>> m_vertices;
  // A course is known by its vertex and its second point.
  PointIndex m_secondPoints;
  KeyIndex<uint64_t> m_courseStarts;
  std::vector<EdgeCourse> m_courses;
};

// Whether the facets of every operand meet the other operands just as its exact faces do. False where something reaches
// into the gap between a cylinder and its facets, and where two curved faces, or any face and a free-form one, come
// near.
bool AreFacetsFaithful(const FacetedShells& shells, double tolerance);

// The shell on exact surfaces and curves for a closed Boolean result of the facets; null when there is none.
SPtr<MbFaceShell> RestoreExactShell(const FacetedShells& shells, const Polyhedron& result, double tolerance);

}  // namespace planar
