#pragma once

#include <array>
#include <span>
#include <vector>

#include "q7g/meshing/FaceMesher.h"
#include "q7g/model/Solid.h"

namespace q7g {

// Meshes an untouched prism by its layout, without sampling or numbering its edges: the grids are those that
// `MeshShell` gives, face by face, and so are the edge polygons, each the segment between two corners. Keep one object
// for many prisms: it reuses its memory.
class PrismMesher {
 public:
  using EdgeEnds = std::array<uint32_t, 2>;

  // False unless the solid has a prism layout that its shell fits, and no edge is to be split under the step.
  bool Start(const MbSolid& solid, const MbStepData& step);

  // Each corner once: ring by ring, those at the start and then those at the end.
  std::span<const MbCartPoint3D> Corners() const { return m_corners; }
  size_t FaceCount() const { return m_faces.size(); }
  // The grid points and triangles of all faces together, when each face's grid is just its corners.
  size_t PointCount() const { return m_pointCount; }
  size_t TriangleCount() const { return m_triangleCount; }
  // After a `Start` that held: meshes a face, whose points are the corners `FaceCorners()` names, all of one normal.
  // False where its mesh is not exactly its corners: none, one with points where its loops cross, or one with an edge
  // of no length. The face's mesh stays valid until the next call.
  bool MeshFace(size_t index);
  std::span<const uint32_t> FaceCorners() const { return m_faceCorners; }
  std::span<const IndexTriangle> FaceTriangles() const { return m_faceTriangles; }
  const MbVector3D& FaceNormal() const { return m_faceNormal; }
  // In the order of first use, which is that of `GetEdges`.
  std::span<const EdgeEnds> Edges() const { return m_edges; }
  // For each corner, the place of its first use among the corners of all faces in turn.
  std::span<const uint32_t> FirstUses() const { return m_firstUses; }

 private:
  // A side joins an edge of a ring to its image; a cap has a loop for each ring of a section.
  enum class Kind : uint8_t { kSide, kStartCap, kEndCap };
  struct Ring {
    uint32_t firstCorner;
    uint32_t edgeCount;
    uint32_t EndCorner(uint32_t i) const { return firstCorner + edgeCount + i; }
  };
  // Where a face's corners lie in `m_outlines`, in the order in which the edge sampler outlines it, and for a cap where
  // its loops end among them, in `m_loopEnds`.
  struct FaceRole {
    Kind kind;
    uint32_t firstCorner, cornerEnd;
    uint32_t firstLoop, loopEnd;
  };

  // Works out the rings, faces and edges that a layout gives, whatever the corners.
  bool Lay(const std::vector<std::vector<uint32_t>>& sections);
  bool AddSection(std::span<const uint32_t> edgeCounts, uint32_t& cornerCount);
  void AddCap(Kind kind, uint32_t firstRing);
  bool ReadCorners();

  const MbFaceShell* m_shell = nullptr;
  // The layout that the rings, faces and edges are of, where `m_laid`.
  std::vector<std::vector<uint32_t>> m_sections;
  bool m_laid = false;
  std::vector<MbCartPoint3D> m_corners;
  std::vector<Ring> m_rings;
  std::vector<FaceRole> m_faces;
  std::vector<EdgeEnds> m_edges;
  size_t m_pointCount = 0;
  size_t m_triangleCount = 0;
  std::vector<uint32_t> m_outlines;
  std::vector<uint32_t> m_firstUses;
  std::vector<uint32_t> m_loopEnds;
  // The face being meshed: its corners and their points.
  std::span<const uint32_t> m_faceCorners;
  std::vector<MbCartPoint3D> m_facePoints;
  std::array<MbCartPoint3D, 4> m_sidePoints;
  std::span<const IndexTriangle> m_faceTriangles;
  MbVector3D m_faceNormal;
  PlanarMesher m_planar;
};

}  // namespace q7g
