#pragma once

#include <array>
#include <functional>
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
  using OnGrid = std::function<void(const MbGrid& grid, std::span<const uint32_t> cornerOfPoint)>;

  // False unless the solid has a prism layout that its shell fits, and no edge is to be split under the step.
  bool Start(const MbSolid& solid, const MbStepData& step);

  // Each corner once: ring by ring, those at the start and then those at the end.
  std::span<const MbCartPoint3D> Corners() const { return m_corners; }
  size_t FaceCount() const { return m_faces.size(); }
  // Hands over the grid of each face in order, with the corner of each grid point. False, after the faces before it,
  // at the first face whose grid is not exactly its corners: none, one with points where its loops cross, or one
  // with an edge of no length.
  bool Mesh(const OnGrid& onGrid);
  // In the order of first use, which is that of `GetEdges`.
  std::span<const EdgeEnds> Edges() const { return m_edges; }

 private:
  // A side joins edge `side` of a ring to its image; a cap has a loop for each ring of a section.
  enum class Kind : uint8_t { kSide, kStartCap, kEndCap };
  struct Ring {
    uint32_t firstCorner;
    uint32_t edgeCount;
    uint32_t EndCorner(uint32_t i) const { return firstCorner + edgeCount + i; }
  };
  struct FaceRole {
    Kind kind;
    uint32_t ring;  // a side's ring, or a cap's first ring
    uint32_t side;  // a side's edge, or the number of a cap's rings
  };

  bool AddSection(const MbFaceShell& shell, std::span<const uint32_t> edgeCounts);
  bool Outline(const FaceRole& role);
  bool AddLoop(std::span<const uint32_t> corners);

  const MbFaceShell* m_shell = nullptr;
  std::vector<MbCartPoint3D> m_corners;
  std::vector<Ring> m_rings;
  std::vector<FaceRole> m_faces;
  std::vector<EdgeEnds> m_edges;
  FaceBoundary m_boundary;
  MbGrid m_grid;
  std::vector<uint32_t> m_loopCorners;
  std::vector<uint32_t> m_gridCorners;
  PlanarMesher m_planar;
};

}  // namespace q7g
