#pragma once

#include "q7g/meshing/FaceBoundary.h"
#include "q7g/meshing/PolygonTriangulator.h"
#include "q7g/model/Mesh.h"

namespace q7g {

// Triangulates the faces of one shell, each by the cheapest way that fits it. Where a face's loops and its normal
// contradict each other the loops hold, since they are what joins it to its neighbours.
class FaceMesher {
 public:
  explicit FaceMesher(const MbStepData& step);

  // Replaces the content of the grid.
  void Mesh(const MbFace& face, MbGrid& grid);
  EdgeSampler& Edges() { return m_edges; }

 private:
  void MeshPlanar(const MbVector3D& normal, MbGrid& grid);
  void MeshCurved(const MbFace& face, MbGrid& grid);

  EdgeSampler m_edges;
  FaceBoundary m_boundary;
  std::vector<MbCartPoint> m_flatPoints;
  PolygonTriangulator m_triangulator;
};

// Gives the normal of a triangle at it to each point at which the surface had none.
void MendNormals(MbGrid& grid);

}  // namespace q7g
