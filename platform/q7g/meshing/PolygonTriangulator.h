#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "q7g/meshing/ConstrainedDelaunay.h"

namespace q7g {

// Triangulates planar regions given as closed loops, in any order and of either orientation; a place is inside when
// an odd number of loops surround it. Loops may touch, repeat points or cross. Every point that bounds the region
// is a corner of a triangle (of equal points one stands for all), so neighbouring faces stay joined.
// Keep one object for many polygons: it reuses its memory.
class PolygonTriangulator {
 public:
  // loopEnds holds the index one past each loop's last point. The triangles run counterclockwise and stay valid
  // until the next call. Points that are not finite give no triangles.
  std::span<const IndexTriangle> Triangulate(std::span<const MbCartPoint> points, std::span<const uint32_t> loopEnds);
  std::span<const IndexTriangle> Triangulate(std::span<const MbCartPoint> loop);

  // The two triangles that `Triangulate` gives a loop of four points when each cuts off a corner that turns clearly:
  // split along the shorter diagonal, or along the other where only that one will do. False where neither does, as
  // where a point is not finite.
  static bool TriangulateQuadrangle(std::span<const MbCartPoint, 4> loop, std::array<IndexTriangle, 2>& triangles);

  // The corners that were added where loops cross: index points.size() + i stands for crossing i.
  std::span<const BoundaryCrossing> Crossings() const { return m_delaunay.Crossings(); }

 private:
  // A loop's points counterclockwise, whichever way it runs, and their indices among all points, from its first point
  // on and round again as far as a walk round the ring reads them, so that reading needs no wrapping.
  struct RingLoop {
    void Assign(std::span<const MbCartPoint> loop, uint32_t offset, bool clockwise, size_t positions);
    const MbCartPoint& At(size_t i) const { return points[i]; }
    uint32_t IndexAt(size_t i) const { return indices[i]; }

    size_t size = 0;
    std::vector<MbCartPoint> points;
    std::vector<uint32_t> indices;
  };

  void TriangulateConvex(uint32_t count, bool clockwise);
  bool TriangulateRing(std::span<const MbCartPoint> points, uint32_t split);
  void TriangulateAny(std::span<const MbCartPoint> points, std::span<const uint32_t> loopEnds);
  void Add(uint32_t a, uint32_t b, uint32_t c, bool reversed);

  ConstrainedDelaunay m_delaunay;
  std::vector<IndexTriangle> m_triangles;
  RingLoop m_outer, m_inner;
};

}  // namespace q7g
