#pragma once

#include <span>
#include <vector>

#include "q7g/topology/FaceShell.h"
#include "q7g/values/KeyIndex.h"

// Twice the vector area of a polygon: its normal by the right-hand rule.
MbVector3D WindingVector(std::span<const MbCartPoint3D> polygon);
MbVector3D WindingVector(std::span<const MbCartPoint3D> points, std::span<const uint32_t> polygon);

SPtr<MbSurface> PlaneWithNormal(const MbCartPoint3D& origin, const MbVector3D& unitNormal);

// Makes polygon faces over numbered points. All uses of one pair of points share one edge.
class PolyhedronBuilder {
 public:
  // The points must outlive the builder.
  explicit PolyhedronBuilder(std::span<const MbCartPoint3D> points, size_t expectedFaces = 0);

  // The loop through these points; a point that repeats its predecessor is passed over.
  MbLoop MakeLoop(std::span<const uint32_t> indices);
  // Adds a face on the plane of its outer loop, which runs counter-clockwise seen from outside. Holes may run either
  // way. A polygon without area adds nothing and gives null.
  MbFace* AddPolygon(std::span<const uint32_t> outer, std::span<const std::vector<uint32_t>> holes = {});
  void AddFace(SPtr<MbFace> face) { m_faces.push_back(std::move(face)); }

  // The shell of the faces added. It is not yet marked closed.
  SPtr<MbFaceShell> TakeShell();

 private:
  const SPtr<MbVertex>& VertexAt(uint32_t index);

  std::span<const MbCartPoint3D> m_points;
  std::vector<SPtr<MbVertex>> m_vertices;
  KeyIndex<uint64_t> m_edgeNumbers;
  std::vector<SPtr<MbCurveEdge>> m_edges;
  std::vector<SPtr<MbFace>> m_faces;
};
