#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "q7g/meshing/DelaunayMesh.h"
#include "q7g/values/Vector.h"

namespace q7g {

using IndexTriangle = std::array<uint32_t, 3>;

// A corner added where two boundaries cross: at `share` of the way between two corners of lower index.
struct BoundaryCrossing {
  uint32_t from, to;
  double share;
};

// A Delaunay triangulation that respects boundaries. The steps, in order: Start, AddBoundary and AddFrame, one of
// the Select functions, AddInnerPoint, AppendTriangles. Corners are numbered in the order in which they appear:
// the points given to Start, the crossings, the inner points.
class ConstrainedDelaunay {
 public:
  using Index = DelaunayMesh::Index;

  void Clear() { m_crossings.clear(); }
  // The points must be finite.
  void Start(std::span<const MbCartPoint> points);
  void AddBoundary(Index from, Index to);
  // A counterclockwise rectangle around all boundaries, on which they may end.
  void AddFrame(const std::array<Index, 4>& corners);

  // Selects what an odd number of boundary loops surround.
  void SelectEnclosed();
  // The boundaries divide the frame in two. Selects the part that does not touch the given corner, and tells
  // whether it lies to the left of most of the boundaries.
  bool SelectInFrameAwayFrom(Index corner);
  // Selects the part of the frame that lies to the left of most of the boundaries; all of it when there are none.
  void SelectInFrameLeftOfBoundaries();

  // Refines the selection. Refuses a point that is not strictly inside it; the point must be in the box of the first.
  bool AddInnerPoint(const MbCartPoint& point);

  // Counterclockwise. Where a corner lies on a boundary side, a flat triangle keeps that side whole.
  void AppendTriangles(std::vector<IndexTriangle>& triangles) const;
  std::span<const BoundaryCrossing> Crossings() const { return m_crossings; }

 private:
  // How often boundaries run along a half-edge (only differences and parity matter), and whether the frame does.
  struct Use {
    uint8_t boundaries = 0;
    bool frame = false;
  };
  struct Constraint {
    Index from, to;
    Use forward, backward;
  };
  struct Split {
    Index from, to, middle;
  };

  DelaunayMesh::Point Snap(const MbCartPoint& point) const;
  void InsertCorners(std::span<const MbCartPoint> points);
  void InsertCorner(Index corner, const MbCartPoint& point, Index nearVertex);
  void NameNewVertex(Index vertex);
  void Enforce(const Constraint& constraint);
  void EnforceOrSplit(const Constraint& constraint);
  bool TryEnforceBeside(const Constraint& constraint, Index edge);
  void EnforceAcross(const Constraint& constraint, Index firstCrossed);
  void ResolveCrossing(const Constraint& constraint, Index fixedEdge);
  void SplitAt(const Constraint& constraint, Index vertex);
  void Record(const Constraint& constraint, Index edge);
  Constraint Release(Index edge);
  void ColourFrom(Index edge);
  void ColourFrame();
  uint8_t ColourLeftOfBoundaries() const;
  int SelectedSide(Index from, Index to) const;
  void AppendFlatTriangles(std::vector<IndexTriangle>& triangles) const;

  DelaunayMesh m_mesh;
  MbCartPoint m_centre;
  double m_scale = 1;
  Index m_nearVertex = 0;
  std::vector<Index> m_vertexOfCorner;
  std::vector<Index> m_cornerOfVertex;
  std::vector<Use> m_uses;
  std::vector<Constraint> m_pending;
  std::vector<Index> m_edgeList;
  std::vector<Split> m_splits;
  std::vector<BoundaryCrossing> m_crossings;
  size_t m_crossingsLeft = 0;
  size_t m_splitsLeft = 0;
  uint8_t m_selected = 0;
};

}  // namespace q7g
