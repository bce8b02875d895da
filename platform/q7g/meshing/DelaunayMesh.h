#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace q7g {

// A Delaunay triangulation of points with integer coordinates, inside one large triangle. Integers make the
// orientation test exact, so no input can tangle it. Half-edges 2k and 2k + 1 are twins and keep their numbers.
class DelaunayMesh {
 public:
  using Index = uint32_t;
  static constexpr Index kNone = UINT32_MAX;
  static constexpr int kCoordinateBits = 47;
  static constexpr Index kFirstVertex = 3;

  struct Point {
    int64_t x, y;
    bool operator==(const Point&) const = default;
  };

  struct HalfEdge {
    Index origin;
    Index next;
    // A fixed edge is never flipped.
    bool fixed = false;
    // Belongs to the triangle on the left, and passes to the triangles that replace it.
    uint8_t region = 0;
  };

  struct Location {
    enum class Kind { kInTriangle, kOnEdge, kAtOrigin } kind;
    Index edge;
  };

  // 1 when c lies to the left of the line from a to b, -1 to its right, 0 on it.
  static int Orientation(const Point& a, const Point& b, const Point& c) {
    const auto left = static_cast<__int128_t>(b.x - a.x) * (c.y - a.y);
    const auto right = static_cast<__int128_t>(b.y - a.y) * (c.x - a.x);
    return (left > right) - (left < right);
  }

  void Reset(size_t expectedVertices);
  Location Locate(const Point& point, Index nearVertex);
  // Returns the vertex at the point. The location must not be on a fixed edge.
  Index Insert(const Point& point, const Location& location);
  // Flips edges until the vertices are joined, and fixes that edge. `crossed` lists, from `from` on, the edges between.
  Index Join(Index from, Index to, std::vector<Index>& crossed);
  void Fix(Index edge) { m_edges[edge].fixed = m_edges[Twin(edge)].fixed = true; }
  void Unfix(Index edge);
  void SetRegion(Index edge, uint8_t region);
  Index FindEdge(Index from, Index to) const;

  static Index Twin(Index edge) { return edge ^ 1; }
  Index Next(Index edge) const { return m_edges[edge].next; }
  Index Previous(Index edge) const { return Next(Next(edge)); }
  Index NextAroundOrigin(Index edge) const { return Twin(Previous(edge)); }
  Index Origin(Index edge) const { return m_edges[edge].origin; }
  Index Destination(Index edge) const { return Origin(Twin(edge)); }
  Index Apex(Index edge) const { return Origin(Previous(edge)); }
  bool IsFixed(Index edge) const { return m_edges[edge].fixed; }
  uint8_t Region(Index edge) const { return m_edges[edge].region; }
  Index EdgeFrom(Index vertex) const { return m_vertexEdges[vertex]; }
  const Point& At(Index vertex) const { return m_points[vertex]; }
  Index EdgeCount() const { return static_cast<Index>(m_edges.size()); }

 private:
  Index SplitTriangle(const Point& point, Index edge);
  void Flip(Index edge);
  bool CanFlip(Index edge) const;
  bool BreaksDelaunay(Index edge) const;
  void RestoreDelaunay(Index newVertex);

  std::vector<Point> m_points;
  std::vector<Index> m_vertexEdges;
  std::vector<HalfEdge> m_edges;
  std::vector<Index> m_suspects;
  uint32_t m_random = 1;
};

}  // namespace q7g
