/*
 * Keeps a triangle mesh as linked half-edges and restores the Delaunay property by flipping edges
 * after each change. A point is added by Locate, which walks to its triangle or edge, and Insert,
 * which splits there; Join flips edges until two vertices are connected. Edges that a change may
 * have spoilt wait in m_suspects, which RestoreDelaunay empties. Fixed edges are exempt from its
 * flips.
 */
#include "q7g/meshing/DelaunayMesh.h"

#include <cmath>

namespace q7g {
namespace {

using Index = DelaunayMesh::Index;
using Point = DelaunayMesh::Point;

// Far enough to enclose every point, near enough for differences to be exact as doubles.
constexpr int64_t kFar = int64_t{1} << (DelaunayMesh::kCoordinateBits + 4);
// Well above the rounding error, so that points which are on one circle but for noise cause no flips.
constexpr double kCircleTolerance = 1e-12;

// Says yes only when it is certain; every flip is then a true improvement and flipping ends.
bool IsInsideCircle(const Point& a, const Point& b, const Point& c, const Point& point) {
  // The corners a, b, c must be counterclockwise. For (0, 0), (2, 0), (0, 2) the point (1, 1)
  // gives a determinant of 8 and a magnitude of 12, hence yes; (2, 2) lies on the circle and gives
  // 0, hence no.
  const auto ax = static_cast<double>(a.x - point.x), ay = static_cast<double>(a.y - point.y);
  const auto bx = static_cast<double>(b.x - point.x), by = static_cast<double>(b.y - point.y);
  const auto cx = static_cast<double>(c.x - point.x), cy = static_cast<double>(c.y - point.y);
  const double aLift = ax * ax + ay * ay, bLift = bx * bx + by * by, cLift = cx * cx + cy * cy;
  const double determinant = aLift * (bx * cy - by * cx) + bLift * (cx * ay - cy * ax) + cLift * (ax * by - ay * bx);
  if (determinant <= 0) return false;
  const double magnitude = aLift * (std::abs(bx * cy) + std::abs(by * cx)) +
                           bLift * (std::abs(cx * ay) + std::abs(cy * ax)) +
                           cLift * (std::abs(ax * by) + std::abs(ay * bx));
  return determinant > kCircleTolerance * magnitude;
}

bool NextRandomBit(uint32_t& state) {
  state = state * 1664525 + 1013904223;
  // The top bit, because the lowest bit of such a generator merely alternates.
  return state >> 31;
}

}  // namespace

void DelaunayMesh::Reset(size_t expectedVertices) {
  m_points.reserve(kFirstVertex + expectedVertices);
  m_vertexEdges.reserve(kFirstVertex + expectedVertices);
  // Six half-edges for the enclosing triangle and six more for each vertex inserted.
  m_edges.reserve(6 * (expectedVertices + 1));
  m_points = {{-kFar, -kFar}, {kFar, -kFar}, {0, kFar}};
  m_vertexEdges = {0, 2, 4};
  // Half-edges 0, 2, 4 go around the inside of the enclosing triangle, and 1, 5, 3 around its
  // outside. They are fixed, so that restoring never flips them.
  m_edges = {{0, 2, true}, {1, 5, true}, {1, 4, true}, {2, 1, true}, {2, 0, true}, {0, 3, true}};
  m_suspects.clear();
  // A constant start makes the walks, and so the mesh, repeatable for the same calls.
  m_random = 1;
}

// Walks towards the point. Choosing at random between two ways keeps the walk from circling.
DelaunayMesh::Location DelaunayMesh::Locate(const Point& point, Index nearVertex) {
  const auto side = [&](Index edge) { return Orientation(At(Origin(edge)), At(Destination(edge)), point); };
  Index entry = EdgeFrom(nearVertex);
  // From here on the point is never to the right of entry, so only the other two sides need a
  // test.
  if (side(entry) < 0) entry = Twin(entry);
  for (;;) {
    Index first = Next(entry), second = Next(first);
    if (NextRandomBit(m_random)) std::swap(first, second);
    if (side(first) < 0) {
      entry = Twin(first);
    } else if (side(second) < 0) {
      entry = Twin(second);
    } else {
      break;
    }
  }
  const Index sides[] = {entry, Next(entry), Previous(entry)};
  // Ends are compared before sides, since a point at a vertex is also on the line of two sides.
  for (const Index edge : sides) {
    if (At(Origin(edge)) == point) return {Location::Kind::kAtOrigin, edge};
  }
  for (const Index edge : sides) {
    if (side(edge) == 0) return {Location::Kind::kOnEdge, edge};
  }
  return {Location::Kind::kInTriangle, entry};
}

Index DelaunayMesh::Insert(const Point& point, const Location& location) {
  const Index edge = location.edge;
  if (location.kind == Location::Kind::kAtOrigin) return Origin(edge);
  // Noted before the split, which links these sides into other triangles.
  m_suspects.push_back(Next(edge));
  m_suspects.push_back(Previous(edge));
  const Index vertex = SplitTriangle(point, edge);
  if (location.kind == Location::Kind::kOnEdge) {
    m_suspects.push_back(Next(Twin(edge)));
    m_suspects.push_back(Previous(Twin(edge)));
    // The split has left a flat triangle along this edge. The flip removes it by joining the new
    // vertex to the apex on the other side, which makes four triangles.
    Flip(edge);
  } else {
    m_suspects.push_back(edge);
  }
  RestoreDelaunay(vertex);
  return vertex;
}

// Needs every edge between the two vertices in `crossed`, at least one, none of them fixed, and no
// vertex on the way. Goes round after round until none crosses, and leaves the list empty.
Index DelaunayMesh::Join(Index from, Index to, std::vector<Index>& crossed) {
  const auto side = [&](Index vertex) { return Orientation(At(from), At(to), At(vertex)); };
  Index joining = kNone;
  while (!crossed.empty()) {
    size_t left = 0;
    for (const Index edge : crossed) {
      // An edge that cannot be flipped yet stays in the list for the next round, when flips of
      // others have changed its triangles.
      if (CanFlip(edge)) Flip(edge);
      const int originSide = side(Origin(edge)), destinationSide = side(Destination(edge));
      if (originSide * destinationSide < 0) {
        crossed[left++] = edge;
      } else if (originSide == 0 && destinationSide == 0) {
        joining = Origin(edge) == from ? edge : Twin(edge);
      } else {
        m_suspects.push_back(edge);
      }
    }
    crossed.resize(left);
  }
  // Fixed before restoring, which might otherwise flip it away again.
  Fix(joining);
  RestoreDelaunay(kNone);
  return joining;
}

void DelaunayMesh::Unfix(Index edge) {
  m_edges[edge].fixed = m_edges[Twin(edge)].fixed = false;
  // Only noted here; it is judged the next time an insertion or a join restores the mesh.
  m_suspects.push_back(edge);
}

void DelaunayMesh::SetRegion(Index edge, uint8_t region) {
  m_edges[edge].region = m_edges[Next(edge)].region = m_edges[Previous(edge)].region = region;
}

// Turns once around `from`, so the cost grows with the number of its edges.
Index DelaunayMesh::FindEdge(Index from, Index to) const {
  const Index first = EdgeFrom(from);
  Index edge = first;
  do {
    if (Destination(edge) == to) return edge;
    edge = NextAroundOrigin(edge);
  } while (edge != first);
  return kNone;
}

Index DelaunayMesh::SplitTriangle(const Point& point, Index edge) {
  const auto vertex = static_cast<Index>(m_points.size());
  const Index firstSpoke = EdgeCount();
  const Index sides[] = {edge, Next(edge), Previous(edge)};
  const uint8_t region = Region(edge);
  m_points.push_back(point);
  m_vertexEdges.push_back(firstSpoke);
  // Adds a spoke and its twin for each side. With F as firstSpoke, the first triangle is F,
  // sides[0], F + 3; the half-edge F + 3 comes from the next spoke and leads back to F. The new
  // half-edges inherit the region.
  for (Index i = 0; i < 3; ++i) {
    m_edges.push_back({vertex, sides[i], false, region});
    m_edges.push_back({Origin(sides[i]), firstSpoke + 2 * ((i + 2) % 3), false, region});
    m_edges[sides[i]].next = Twin(firstSpoke + 2 * ((i + 1) % 3));
  }
  return vertex;
}

void DelaunayMesh::Flip(Index edge) {
  const Index twin = Twin(edge);
  const Index next = Next(edge), previous = Next(next);
  const Index twinNext = Next(twin), twinPrevious = Next(twinNext);
  // Set while the old origins can still be read: both ends lose this edge and need another that
  // starts at them.
  m_vertexEdges[Origin(edge)] = twinNext;
  m_vertexEdges[Origin(twin)] = next;
  m_edges[edge].origin = Origin(twinPrevious);
  m_edges[twin].origin = Origin(previous);
  m_edges[edge].next = previous;
  m_edges[previous].next = twinNext;
  m_edges[twinNext].next = edge;
  m_edges[twin].next = twinPrevious;
  m_edges[twinPrevious].next = next;
  m_edges[next].next = twin;
}

bool DelaunayMesh::CanFlip(Index edge) const {
  const Point& left = At(Apex(edge));
  const Point& right = At(Apex(Twin(edge)));
  // The line between the two apexes must strictly separate the ends of the edge, otherwise a flip
  // would make a flat or reversed triangle.
  return Orientation(left, right, At(Origin(edge))) * Orientation(left, right, At(Destination(edge))) < 0;
}

bool DelaunayMesh::BreaksDelaunay(Index edge) const {
  return !IsFixed(edge) &&
         IsInsideCircle(At(Origin(edge)), At(Destination(edge)), At(Apex(edge)), At(Apex(Twin(edge))));
}

// The edges at a vertex that has just been inserted are never at fault.
void DelaunayMesh::RestoreDelaunay(Index newVertex) {
  while (!m_suspects.empty()) {
    const Index edge = m_suspects.back();
    m_suspects.pop_back();
    if (!BreaksDelaunay(edge)) continue;
    Flip(edge);
    // The sides of the two changed triangles come under suspicion in turn. With kNone for the new
    // vertex all four do; after an insertion those that touch the new vertex are left out.
    for (const Index half : {edge, Twin(edge)}) {
      if (Destination(half) != newVertex) m_suspects.push_back(Next(half));
      if (Origin(half) != newVertex) m_suspects.push_back(Previous(half));
    }
  }
}

}  // namespace q7g
