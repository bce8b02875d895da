#include "ZEQKernel/ZEQMeshEdgesSimplifier.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>
#include <span>
#include <tuple>

#include "ZEQKernel/PointMath.h"
#include "ZEQKernel/Tessellation.h"

namespace ZEQ {
namespace {

using Point = Tessellation::Point;
using Triangle = Tessellation::IndexedTriangle;

constexpr std::uint32_t kNoId = std::numeric_limits<std::uint32_t>::max();

// Gives points within the tolerance of each other one id. Ids ascend by x, then y, then z.
//
// The points are sorted exactly along one axis after another and split at every gap. That never parts two close
// points, but a dense run can hold distant ones together; so a second round over the axes also splits a run as soon
// as it is a tolerance long.
class PointWelder {
 public:
  explicit PointWelder(const std::vector<Point>& points) : m_ids(points.size(), kNoId) {
    std::vector<Vertex> vertices;
    vertices.reserve(points.size());
    for (std::uint32_t i = 0; i < points.size(); ++i) {
      const auto [x, y, z] = points[i];
      if (std::isfinite(x) && std::isfinite(y) && std::isfinite(z)) vertices.push_back({{x, y, z}, i});
    }
    Split<0>(vertices);
  }

  // `kNoId` for a point that is not finite.
  std::uint32_t IdOf(std::int32_t index) const { return m_ids[index]; }
  std::uint32_t IdCount() const { return m_idCount; }

 private:
  static constexpr int kAxes = 3;

  struct Vertex {
    float position[kAxes];
    std::uint32_t index;
  };

  template <int Pass>
  void Split(std::span<Vertex> group) {
    const auto coordinate = [](const Vertex& vertex) { return vertex.position[Pass % kAxes]; };
    if (!std::ranges::is_sorted(group, {}, coordinate)) std::ranges::sort(group, {}, coordinate);
    for (std::size_t begin = 0, end = 0; begin < group.size(); begin = end) {
      for (++end; end < group.size(); ++end) {
        const Vertex& reference = group[Pass < kAxes ? end - 1 : begin];
        if (coordinate(group[end]) - coordinate(reference) >= Tessellation::kPointTolerance) break;
      }
      Refine<Pass + 1>(group.subspan(begin, end - begin));
    }
  }

  template <int Pass>
  void Refine(std::span<Vertex> group) {
    if constexpr (Pass < 2 * kAxes) {
      if (group.size() > 1) return Split<Pass>(group);
    }
    for (const Vertex& vertex : group) m_ids[vertex.index] = m_idCount;
    ++m_idCount;
  }

  std::vector<std::uint32_t> m_ids;
  std::uint32_t m_idCount = 0;
};

// A side of a triangle, filed under the lower id of its two ends.
struct Edge {
  std::uint32_t higherId;
  std::uint8_t startsAtHigherId;
  std::uint8_t startCorner;
  std::uint32_t triangle;

  // Of two sides that join the same points, the one that starts at the lower id comes first.
  bool operator<(const Edge& other) const {
    return std::tie(higherId, startsAtHigherId, triangle) <
           std::tie(other.higherId, other.startsAtHigherId, other.triangle);
  }
};

// Calls `visit(lower id, edge)` for each side that joins two distinct points of a sound triangle.
template <class Visit>
void ForEachEdge(const Tessellation& record, const PointWelder& welder, Visit visit) {
  for (std::uint32_t i = 0; i < record.triangles.size(); ++i) {
    const Triangle& triangle = record.triangles[i];
    if (!mesh::AreCornersBelow(triangle, record.faceVertices.size())) continue;
    const std::uint32_t ids[] = {welder.IdOf(triangle.a), welder.IdOf(triangle.b), welder.IdOf(triangle.c)};
    if (ids[0] == kNoId || ids[1] == kNoId || ids[2] == kNoId) continue;
    for (const std::uint8_t corner : {0, 1, 2}) {
      const std::uint32_t from = ids[corner];
      const std::uint32_t to = ids[(corner + 1) % 3];
      if (from != to) visit(std::min(from, to), Edge{std::max(from, to), from > to, corner, i});
    }
  }
}

// All edges, counting-sorted by their lower id.
class EdgeTable {
 public:
  EdgeTable(const Tessellation& record, const PointWelder& welder) : m_starts(welder.IdCount() + 1) {
    ForEachEdge(record, welder, [this](std::uint32_t lowerId, const Edge&) { ++m_starts[lowerId]; });
    std::partial_sum(m_starts.begin(), m_starts.end(), m_starts.begin());
    m_edges.resize(m_starts.back());
    ForEachEdge(record, welder,
                [this](std::uint32_t lowerId, const Edge& edge) { m_edges[--m_starts[lowerId]] = edge; });
  }

  std::span<Edge> EdgesOf(std::uint32_t lowerId) {
    return std::span(m_edges).subspan(m_starts[lowerId], m_starts[lowerId + 1] - m_starts[lowerId]);
  }

 private:
  std::vector<std::size_t> m_starts;
  std::vector<Edge> m_edges;
};

// Calls `visit(edge, twin)` once for each pair of points that `edges` join in both directions.
template <class Visit>
void ForEachTwinPair(std::span<Edge> edges, Visit visit) {
  std::sort(edges.begin(), edges.end());
  std::size_t runStart = 0;
  for (std::size_t i = 1; i < edges.size(); ++i) {
    if (edges[i].higherId != edges[runStart].higherId) {
      runStart = i;
    } else if (edges[i].startsAtHigherId != edges[i - 1].startsAtHigherId) {
      visit(edges[runStart], edges[i]);
    }
  }
}

// The edge's triangle, turned so that the edge runs from `a` to `b`.
Triangle TriangleAlong(const Tessellation& record, const Edge& edge) {
  const auto [a, b, c] = record.triangles[edge.triangle];
  const Triangle turns[] = {{a, b, c}, {b, c, a}, {c, a, b}};
  return turns[edge.startCorner];
}

Point UnitNormal(const std::vector<Point>& points, const Triangle& triangle) {
  return mesh::Normalized(mesh::AreaNormal(points[triangle.a], points[triangle.b], points[triangle.c]));
}

}  // namespace

ZEQMeshEdgesSimplifier::ZEQMeshEdgesSimplifier(Tessellation& tessellation, double angle) : m_angle(angle) {
  SimplifyEdges(tessellation);
}

void ZEQMeshEdgesSimplifier::SimplifyEdges(Tessellation& tessellation) const {
  if (tessellation.triangles.empty()) return;
  constexpr double kFlatCosine = 1.0 - 1e-5f;
  const double creaseCosine = std::cos(m_angle * std::numbers::pi / 180);
  const std::vector<Point>& points = tessellation.faceVertices;

  std::vector<Tessellation::IndexedLineSegment> creases;
  const auto keepIfCrease = [&](const Edge& edge, const Edge& twin) {
    const Triangle own = TriangleAlong(tessellation, edge);
    const double cosine = mesh::Dot(UnitNormal(points, own), UnitNormal(points, TriangleAlong(tessellation, twin)));
    if (cosine <= kFlatCosine && cosine < creaseCosine) creases.push_back({own.a, own.b});
  };

  const PointWelder welder(points);
  EdgeTable table(tessellation, welder);
  for (std::uint32_t id = 0; id < welder.IdCount(); ++id) ForEachTwinPair(table.EdgesOf(id), keepIfCrease);
  tessellation.segments = std::move(creases);
}

}  // namespace ZEQ
