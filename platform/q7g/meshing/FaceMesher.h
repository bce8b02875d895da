#pragma once

#include "q7g/meshing/FaceBoundary.h"
#include "q7g/meshing/PolygonTriangulator.h"
#include "q7g/model/Mesh.h"

namespace q7g {

// Triangulates planar faces by their outlines. Keep one object for many faces: it reuses its memory.
class PlanarMesher {
 public:
  // Replaces the content of the grid, which stays empty where the outline and the normal give no plane. The normal
  // is the face's own if it is a unit vector; the loops hold where they contradict it.
  void Mesh(const FaceBoundary& boundary, const MbVector3D& planeNormal, MbGrid& grid);
  // The triangles that `Mesh` gives the outline of these loops, over these points, and the normal of their grid; but
  // none where the outline and the normal give no plane, or where the triangles would need points at which loops
  // cross. They stay valid until the next call.
  std::span<const IndexTriangle> MeshLoops(std::span<const MbCartPoint3D> points, std::span<const uint32_t> loopEnds,
                                           const MbVector3D& planeNormal, MbVector3D& normal);
  // The same for one loop of four points.
  std::span<const IndexTriangle> MeshQuadrangle(std::span<const MbCartPoint3D, 4> corners,
                                                const MbVector3D& planeNormal, MbVector3D& normal);

 private:
  // The normal of the grid, and the two coordinates that map it to the plane.
  struct Flattening {
    MbVector3D normal;
    int first, second;
  };
  static bool Flatten(const MbVector3D& winding, const MbVector3D& planeNormal, Flattening& flattening);
  void FlattenPoints(std::span<const MbCartPoint3D> points, const Flattening& flattening);

  std::vector<MbCartPoint> m_flatPoints;
  std::array<IndexTriangle, 2> m_quadrangle;
  PolygonTriangulator m_triangulator;
};

// Triangulates the faces of one shell, each by the cheapest way that fits it. Where a face's loops and its normal
// contradict each other the loops hold, since they are what joins it to its neighbours.
class FaceMesher {
 public:
  // Faces of four sides each share a side with four others, so their edges are twice as many as they are.
  explicit FaceMesher(const MbStepData& step, size_t expectedFaces = 0);

  // Replaces the content of the grid.
  void Mesh(const MbFace& face, MbGrid& grid);
  EdgeSampler& Edges() { return m_edges; }

 private:
  void MeshCurved(const MbFace& face, MbGrid& grid);

  EdgeSampler m_edges;
  FaceBoundary m_boundary;
  PlanarMesher m_planar;
};

// Gives the normal of a triangle at it to each point at which the surface had none.
void MendNormals(MbGrid& grid);

}  // namespace q7g
