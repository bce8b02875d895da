/*
 * Triangulates points on an integer grid, forces the sides of boundaries and frame into the mesh
 * as fixed edges, colours the triangles between them and emits those of the selected colour. Start
 * snaps and inserts the points. Enforce then works through the stack m_pending, where a side that
 * meets a vertex or a fixed edge is replaced by its halves. The colouring reads what runs along
 * each half-edge from m_uses, so the sides must be in place before a selection is made. Since
 * points may snap together, m_vertexOfCorner and m_cornerOfVertex translate between corners and
 * mesh vertices.
 */
#include "q7g/meshing/ConstrainedDelaunay.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <utility>

namespace q7g {
namespace {

using Index = DelaunayMesh::Index;
using Point = DelaunayMesh::Point;
using Kind = DelaunayMesh::Location::Kind;

constexpr Index kNone = DelaunayMesh::kNone;
// Stored as regions of the mesh: a fill starts with kEven and changes to the other colour across
// an odd number of boundaries.
constexpr uint8_t kUncoloured = 0, kEven = 1, kOdd = 2;
// Tangled boundaries may cross and overlap a quadratic number of times; beyond these limits they are left out.
constexpr size_t kSpareCrossings = 64;
constexpr size_t kSplitsPerCrossing = 4;
// Keeps the scale finite: for an extent near the smallest double, ldexp would be asked for a power
// of two beyond the largest.
constexpr int kLeastExponent = -900;
constexpr double kGoldenSection = 0.381966011250105;

uint8_t Opposite(uint8_t colour) { return colour == kEven ? kOdd : kEven; }

// Twice the signed area of the triangle. The difference is taken exactly in 128 bits and rounded
// once, so points almost on one line keep their sign and do not become zero.
double Determinant(const Point& a, const Point& b, const Point& c) {
  return static_cast<double>(static_cast<__int128_t>(b.x - a.x) * (c.y - a.y) -
                             static_cast<__int128_t>(b.y - a.y) * (c.x - a.x));
}

// Rounded to the grid, so the result may lie beside the line: a quarter of the way from (0, 0) to
// (10, 5) is (2.5, 1.25), which becomes (3, 1).
Point Between(const Point& a, const Point& b, double share) {
  return {a.x + std::llround(share * static_cast<double>(b.x - a.x)),
          a.y + std::llround(share * static_cast<double>(b.y - a.y))};
}

double Length(const Point& a, const Point& b) {
  return std::hypot(static_cast<double>(b.x - a.x), static_cast<double>(b.y - a.y));
}

// For three points on one line.
bool LieOnOneSide(const Point& origin, const Point& a, const Point& b) {
  // Seen from (0, 0), the points (2, 2) and (5, 5) agree in both comparisons, while (2, 2) and
  // (-1, -1) do not.
  return (a.x < origin.x) == (b.x < origin.x) && (a.y < origin.y) == (b.y < origin.y);
}

}  // namespace

// Needs at least one point.
void ConstrainedDelaunay::Start(std::span<const MbCartPoint> points) {
  const auto [left, right] = std::ranges::minmax(points, {}, &MbCartPoint::x);
  const auto [bottom, top] = std::ranges::minmax(points, {}, &MbCartPoint::y);
  // Halved before they are added, since the sum of two huge coordinates could overflow.
  m_centre = {left.x / 2 + right.x / 2, bottom.y / 2 + top.y / 2};
  int exponent = 0;
  // The half extent is below two to this exponent, so the scale brings it below two to the power
  // of kCoordinateBits - 1. A half extent of 5 is 0.625 times two cubed, and lands at 0.625 of
  // that bound.
  std::frexp(std::max(right.x / 2 - left.x / 2, top.y / 2 - bottom.y / 2), &exponent);
  m_scale = std::ldexp(1.0, DelaunayMesh::kCoordinateBits - 1 - std::max(exponent, kLeastExponent));

  m_mesh.Reset(points.size());
  m_vertexOfCorner.assign(points.size(), kNone);
  m_cornerOfVertex.reserve(DelaunayMesh::kFirstVertex + points.size());
  // The enclosing vertices of the mesh stand for no corner; by this mark AppendTriangles leaves
  // out the triangles at them.
  m_cornerOfVertex.assign(DelaunayMesh::kFirstVertex, kNone);
  m_uses.clear();
  m_splits.clear();
  m_crossings.clear();
  // For 100 points this allows 164 crossings and 656 splits. One crossing takes two splits, one
  // for each side involved.
  m_crossingsLeft = points.size() + kSpareCrossings;
  m_splitsLeft = kSplitsPerCrossing * m_crossingsLeft;
  InsertCorners(points);
}

// From coarse to fine along the boundary, so that each point has a neighbour to start from; scattered within each
// round, so that each disturbs few triangles.
void ConstrainedDelaunay::InsertCorners(std::span<const MbCartPoint> points) {
  const auto count = static_cast<Index>(points.size());
  InsertCorner(0, points[0], 0);
  Index slots = 1;
  for (Index stride = std::bit_floor(count); stride > 0; stride /= 2, slots *= 2) {
    // An odd jump has no factor in common with the power of two in slots, so each slot is reached
    // once. With 8 slots the jump is 3 and the order 0, 3, 6, 1, 4, 7, 2, 5.
    const Index jump = static_cast<Index>(kGoldenSection * slots) | 1;
    for (Index k = 0; k < slots; ++k) {
      // An odd multiple of the stride, so the corner at i - stride belongs to an earlier round and
      // already has a vertex. For 10 points the rounds insert 8, then 4, then 2 and 6, then 1, 7,
      // 3, 9 and 5.
      const Index i = (2 * (k * jump & (slots - 1)) + 1) * stride;
      if (i < count) InsertCorner(i, points[i], m_vertexOfCorner[i - stride]);
    }
  }
}

void ConstrainedDelaunay::AddBoundary(Index from, Index to) {
  Enforce({m_vertexOfCorner[from], m_vertexOfCorner[to], {.boundaries = 1}, {}});
}

void ConstrainedDelaunay::AddFrame(const std::array<Index, 4>& corners) {
  // The frame's sides may have to be split at vertices that lie on them, even when tangled
  // boundaries have used up the allowance.
  m_splitsLeft += m_cornerOfVertex.size();
  for (size_t i = 0; i < corners.size(); ++i) {
    Enforce({m_vertexOfCorner[corners[i]], m_vertexOfCorner[corners[(i + 1) % corners.size()]], {.frame = true}, {}});
  }
}

void ConstrainedDelaunay::SelectEnclosed() {
  // Vertex 0 belongs to the enclosing triangle, so the fill starts outside the boundaries.
  ColourFrom(m_mesh.EdgeFrom(0));
  m_selected = kOdd;
}

bool ConstrainedDelaunay::SelectInFrameAwayFrom(Index corner) {
  ColourFrame();
  // Triangles at the corner but outside the frame stay uncoloured; the first coloured one shows
  // the colour to avoid.
  const Index first = m_mesh.EdgeFrom(m_vertexOfCorner[corner]);
  Index edge = first;
  do {
    edge = m_mesh.NextAroundOrigin(edge);
  } while (edge != first && m_mesh.Region(edge) == kUncoloured);
  m_selected = Opposite(m_mesh.Region(edge));
  return m_selected == ColourLeftOfBoundaries();
}

void ConstrainedDelaunay::SelectInFrameLeftOfBoundaries() {
  ColourFrame();
  m_selected = ColourLeftOfBoundaries();
}

// Weighs by length the edges that are used more often in their own direction than in the other and
// have different colours on their two sides. A tie, as without boundaries, gives kEven, which is
// then the colour of the whole frame.
uint8_t ConstrainedDelaunay::ColourLeftOfBoundaries() const {
  double lengthWithOddOnLeft = 0;
  for (Index edge = 0; edge < m_uses.size(); ++edge) {
    const Index twin = DelaunayMesh::Twin(edge);
    const uint8_t colour = m_mesh.Region(edge);
    if (m_uses[edge].boundaries <= m_uses[twin].boundaries || colour == kUncoloured ||
        m_mesh.Region(twin) != Opposite(colour))
      continue;
    const double length = Length(m_mesh.At(m_mesh.Origin(edge)), m_mesh.At(m_mesh.Origin(twin)));
    lengthWithOddOnLeft += colour == kOdd ? length : -length;
  }
  return lengthWithOddOnLeft > 0 ? kOdd : kEven;
}

bool ConstrainedDelaunay::AddInnerPoint(const MbCartPoint& point) {
  const Point snapped = Snap(point);
  const auto location = m_mesh.Locate(snapped, m_nearVertex);
  // Kept for a refused point too, as the start of the next search.
  m_nearVertex = m_mesh.Origin(location.edge);
  if (location.kind == Kind::kAtOrigin || m_mesh.Region(location.edge) != m_selected) return false;
  // A fixed edge carries a boundary or the frame, so a point on it is not strictly inside, and
  // inserting there would flip the edge away.
  if (location.kind == Kind::kOnEdge && m_mesh.IsFixed(location.edge)) return false;
  m_nearVertex = m_mesh.Insert(snapped, location);
  NameNewVertex(m_nearVertex);
  return true;
}

void ConstrainedDelaunay::AppendTriangles(std::vector<IndexTriangle>& triangles) const {
  triangles.reserve(triangles.size() + m_cornerOfVertex.size());
  for (Index edge = 0; edge < m_mesh.EdgeCount(); ++edge) {
    if (m_mesh.Region(edge) != m_selected) continue;
    const Index next = m_mesh.Next(edge), previous = m_mesh.Next(next);
    // Taken up at the lowest of its three half-edges, so that each triangle is emitted once.
    if (next < edge || previous < edge) continue;
    const IndexTriangle triangle = {m_cornerOfVertex[m_mesh.Origin(edge)], m_cornerOfVertex[m_mesh.Origin(next)],
                                    m_cornerOfVertex[m_mesh.Origin(previous)]};
    if (std::ranges::max(triangle) != kNone) triangles.push_back(triangle);
  }
  AppendFlatTriangles(triangles);
}

Point ConstrainedDelaunay::Snap(const MbCartPoint& point) const {
  return {static_cast<int64_t>((point.x - m_centre.x) * m_scale),
          static_cast<int64_t>((point.y - m_centre.y) * m_scale)};
}

void ConstrainedDelaunay::InsertCorner(Index corner, const MbCartPoint& point, Index nearVertex) {
  const Point snapped = Snap(point);
  m_nearVertex = m_mesh.Insert(snapped, m_mesh.Locate(snapped, nearVertex));
  m_vertexOfCorner[corner] = m_nearVertex;
  if (m_nearVertex == m_cornerOfVertex.size()) m_cornerOfVertex.push_back(corner);
  // When several corners snap to one vertex, it goes by the lowest of them, whatever the order of
  // insertion.
  m_cornerOfVertex[m_nearVertex] = std::min(m_cornerOfVertex[m_nearVertex], corner);
}

// To be called right after the insertion of a new vertex, because the entry for it is the one
// appended here.
void ConstrainedDelaunay::NameNewVertex(Index vertex) {
  m_cornerOfVertex.push_back(static_cast<Index>(m_vertexOfCorner.size()));
  m_vertexOfCorner.push_back(vertex);
}

void ConstrainedDelaunay::Enforce(const Constraint& constraint) {
  EnforceOrSplit(constraint);
  while (!m_pending.empty()) {
    // A copy, since EnforceOrSplit pushes onto m_pending and may move its contents.
    const Constraint next = m_pending.back();
    m_pending.pop_back();
    EnforceOrSplit(next);
  }
}

// Looks around both ends by turns, since one of them may have very many edges.
void ConstrainedDelaunay::EnforceOrSplit(const Constraint& constraint) {
  // Both ends may have snapped to one vertex, or a split at an end may have left a half without
  // length.
  if (constraint.from == constraint.to) return;
  // The uses change places with the ends, so that each stays with its direction.
  const Constraint reversed{constraint.to, constraint.from, constraint.backward, constraint.forward};
  Index atStart = m_mesh.EdgeFrom(constraint.from), atEnd = m_mesh.EdgeFrom(constraint.to);
  // Ends because the triangles around a corner leave no direction open. The far end is tried only
  // when the near one has done nothing, so the constraint is handled once.
  while (!TryEnforceBeside(constraint, atStart) && !TryEnforceBeside(reversed, atEnd)) {
    atStart = m_mesh.NextAroundOrigin(atStart);
    atEnd = m_mesh.NextAroundOrigin(atEnd);
  }
}

// False unless the constraint leaves its start along the edge, or through the triangle to the left of it.
bool ConstrainedDelaunay::TryEnforceBeside(const Constraint& constraint, Index edge) {
  const Index neighbour = m_mesh.Destination(edge);
  if (neighbour == constraint.to) {
    Record(constraint, edge);
    return true;
  }
  const Point& from = m_mesh.At(constraint.from);
  const Point& to = m_mesh.At(constraint.to);
  const int side = DelaunayMesh::Orientation(from, to, m_mesh.At(neighbour));
  // No edge passes through a vertex, so such a neighbour lies before the far end and divides the
  // constraint.
  if (side == 0 && LieOnOneSide(from, to, m_mesh.At(neighbour))) {
    SplitAt(constraint, neighbour);
    return true;
  }
  // An apex exactly on the line is left for the turn in which it is the neighbour.
  if (side >= 0 || DelaunayMesh::Orientation(from, to, m_mesh.At(m_mesh.Apex(edge))) <= 0) return false;
  EnforceAcross(constraint, m_mesh.Next(edge));
  return true;
}

// Each crossed edge runs from the right of the constraint to its left.
void ConstrainedDelaunay::EnforceAcross(const Constraint& constraint, Index firstCrossed) {
  // Crossed edges are only collected until the whole way has proved free, so the early returns
  // have no flips to undo.
  m_edgeList.clear();
  for (Index crossed = firstCrossed;;) {
    if (m_mesh.IsFixed(crossed)) return ResolveCrossing(constraint, crossed);
    m_edgeList.push_back(crossed);
    const Index beyond = DelaunayMesh::Twin(crossed);
    const Index apex = m_mesh.Apex(beyond);
    if (apex == constraint.to) break;
    const int side = DelaunayMesh::Orientation(m_mesh.At(constraint.from), m_mesh.At(constraint.to), m_mesh.At(apex));
    if (side == 0) return SplitAt(constraint, apex);
    // The next crossed edge joins the apex to the end on the other side of the line, again from
    // right to left.
    crossed = side > 0 ? m_mesh.Next(beyond) : m_mesh.Previous(beyond);
  }
  Record(constraint, m_mesh.Join(constraint.from, constraint.to, m_edgeList));
}

void ConstrainedDelaunay::ResolveCrossing(const Constraint& constraint, Index fixedEdge) {
  // Tested before the release: beyond the limit the fixed edge stays and the new constraint is
  // dropped.
  if (m_crossingsLeft == 0) return;
  --m_crossingsLeft;
  const Constraint crossed = Release(fixedEdge);
  const Point start = m_mesh.At(crossed.from), end = m_mesh.At(crossed.to);
  const double startHeight = Determinant(m_mesh.At(constraint.from), m_mesh.At(constraint.to), start);
  const double endHeight = Determinant(m_mesh.At(constraint.from), m_mesh.At(constraint.to), end);
  // The ends lie on opposite sides, so the divisor is not zero: heights of -2 and 6 give -2 / -8 =
  // 0.25.
  const double share = startHeight / (startHeight - endHeight);
  const Point point = Between(start, end, share);

  const auto location = m_mesh.Locate(point, crossed.from);
  // Insert would flip this edge away, so its uses are taken off first and enforced anew, by way of
  // the new vertex.
  if (location.kind == Kind::kOnEdge && m_mesh.IsFixed(location.edge)) m_pending.push_back(Release(location.edge));
  const Index vertex = m_mesh.Insert(point, location);
  // Rounding may have led to an existing vertex, which needs no new corner. For a new one, the
  // crossing and the corner are added together, so both keep the same order.
  if (vertex == m_cornerOfVertex.size()) {
    m_crossings.push_back({m_cornerOfVertex[crossed.from], m_cornerOfVertex[crossed.to], share});
    NameNewVertex(vertex);
  }
  SplitAt(constraint, vertex);
  SplitAt(crossed, vertex);
}

void ConstrainedDelaunay::SplitAt(const Constraint& constraint, Index vertex) {
  if (m_splitsLeft == 0) return;
  --m_splitsLeft;
  m_pending.push_back({vertex, constraint.to, constraint.forward, constraint.backward});
  m_pending.push_back({constraint.from, vertex, constraint.forward, constraint.backward});
  // With an even number of boundaries both sides have one colour, so no flat triangle is needed.
  const bool separates = (constraint.forward.boundaries + constraint.backward.boundaries) % 2 != 0;
  if (separates && vertex != constraint.from && vertex != constraint.to) {
    m_splits.push_back({constraint.from, constraint.to, vertex});
  }
}

void ConstrainedDelaunay::Record(const Constraint& constraint, Index edge) {
  const auto add = [](Use& sum, const Use& use) {
    sum.boundaries = static_cast<uint8_t>(sum.boundaries + use.boundaries);
    sum.frame = sum.frame || use.frame;
  };
  m_mesh.Fix(edge);
  // Insertions add half-edges, so the list must first catch up with the mesh. Constraints along
  // the same edge add up.
  m_uses.resize(m_mesh.EdgeCount());
  add(m_uses[edge], constraint.forward);
  add(m_uses[DelaunayMesh::Twin(edge)], constraint.backward);
}

// Clears the uses as it hands them over, so that they are not counted twice when the constraint or
// its halves are recorded.
ConstrainedDelaunay::Constraint ConstrainedDelaunay::Release(Index edge) {
  m_mesh.Unfix(edge);
  return {m_mesh.Origin(edge), m_mesh.Destination(edge), std::exchange(m_uses[edge], {}),
          std::exchange(m_uses[DelaunayMesh::Twin(edge)], {})};
}

// Colours the triangles that can be reached without crossing the frame; the colour changes at each boundary.
void ConstrainedDelaunay::ColourFrom(Index edge) {
  m_uses.resize(m_mesh.EdgeCount());
  m_mesh.SetRegion(edge, kEven);
  m_edgeList.assign(1, edge);
  while (!m_edgeList.empty()) {
    const Index first = m_edgeList.back();
    m_edgeList.pop_back();
    const uint8_t colour = m_mesh.Region(first);
    for (const Index side : {first, m_mesh.Next(first), m_mesh.Previous(first)}) {
      const Index twin = DelaunayMesh::Twin(side);
      // The frame's mark is on the half-edge with the inside to its left, which is where the fill
      // meets it.
      if (m_mesh.Region(twin) != kUncoloured || m_uses[side].frame) continue;
      const bool separates = (m_uses[side].boundaries + m_uses[twin].boundaries) % 2 != 0;
      // Coloured before it is pushed, so that no triangle is queued twice.
      m_mesh.SetRegion(twin, separates ? Opposite(colour) : colour);
      m_edgeList.push_back(twin);
    }
  }
}

void ConstrainedDelaunay::ColourFrame() {
  const auto onFrame = std::ranges::find_if(m_uses, &Use::frame);
  if (onFrame != m_uses.end()) ColourFrom(static_cast<Index>(onFrame - m_uses.begin()));
}

// 1 when the selection lies only to the left of the edge, -1 when only to its right, else 0.
int ConstrainedDelaunay::SelectedSide(Index from, Index to) const {
  const Index edge = m_mesh.FindEdge(from, to);
  if (edge == kNone) return 0;
  return (m_mesh.Region(edge) == m_selected) - (m_mesh.Region(DelaunayMesh::Twin(edge)) == m_selected);
}

// The halves of a side may have been split again, so the latest splits are judged first.
void ConstrainedDelaunay::AppendFlatTriangles(std::vector<IndexTriangle>& triangles) const {
  std::map<std::pair<Index, Index>, int> sidesOfSplitEdges;
  const auto sideOf = [&](Index from, Index to) {
    const auto known = sidesOfSplitEdges.find({from, to});
    return known != sidesOfSplitEdges.end() ? known->second : SelectedSide(from, to);
  };
  for (auto split = m_splits.rbegin(); split != m_splits.rend(); ++split) {
    // Halves that both have the selection on their left add up to 2, which counts as 1; halves
    // that disagree cancel.
    const int side = std::clamp(sideOf(split->from, split->middle) + sideOf(split->middle, split->to), -1, 1);
    sidesOfSplitEdges[{split->from, split->to}] = side;
    sidesOfSplitEdges[{split->to, split->from}] = -side;
    if (side == 0) continue;
    const Index from = m_cornerOfVertex[split->from], to = m_cornerOfVertex[split->to];
    // Runs along the whole side and back over both halves. It thus pairs with the triangles at the
    // halves and leaves the whole side as the outer edge.
    triangles.push_back({side > 0 ? from : to, side > 0 ? to : from, m_cornerOfVertex[split->middle]});
  }
}

}  // namespace q7g
