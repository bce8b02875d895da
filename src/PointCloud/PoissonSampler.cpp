#include "PointCloud/PoissonSampler.h"

#include <numeric>

namespace PointCloud::Sampler {
namespace {

// The accepted points of one node, which must be offered by rising distance from its centre. Each cell of a grid
// chains its points from the newest to the oldest, so only those near a candidate are compared with it.
class SpacedPoints {
 public:
  SpacedPoints(const MbCube& cube, double spacing, int32_t checkLimit)
      : m_corner(cube.pmin),
        m_cellsPerUnit(kGridSize / LongestEdge(cube.pmin, cube.pmax)),
        m_spacing(spacing),
        m_window(int64_t{std::max(checkLimit, 0)} + 1),
        m_newestInCell(CellCount(kGridSize), kNone) {}

  bool TryAdd(const MbCartPoint3D& position, double centreDistance2) {
    if (IsCrowded(position, centreDistance2)) return false;
    const auto [x, y, z] = CellOf(position);
    int32_t& newest = m_newestInCell[GridIndex(x, y, z, kGridSize)];
    m_points.push_back({position, centreDistance2, newest});
    newest = static_cast<int32_t>(m_points.size() - 1);
    return true;
  }

 private:
  // A node is 128 spacings wide, so a search meets about two cells along each axis.
  static constexpr int kGridSize = 64;
  static constexpr int32_t kNone = -1;

  struct Accepted {
    MbCartPoint3D position;
    double centreDistance2;
    int32_t olderInCell;
  };

  std::array<int, 3> CellOf(const MbCartPoint3D& position) const {
    const MbVector3D inCells = (position - m_corner) * m_cellsPerUnit;
    return {ClampedCell(inCells.x, kGridSize), ClampedCell(inCells.y, kGridSize), ClampedCell(inCells.z, kGridSize)};
  }

  bool IsCrowded(const MbCartPoint3D& position, double centreDistance2) const {
    // In a cube without extent nothing is too near, and the search would go through every duplicate for nothing.
    if (m_spacing * m_spacing == 0) return false;
    const double innerRadius = std::sqrt(centreDistance2) - m_spacing;
    const MbVector3D reach(m_spacing, m_spacing, m_spacing);
    const std::array<int, 3> low = CellOf(position - reach), high = CellOf(position + reach);
    for (int z = low[2]; z <= high[2]; ++z) {
      for (int y = low[1]; y <= high[1]; ++y) {
        for (int x = low[0]; x <= high[0]; ++x) {
          if (HasNeighbour(GridIndex(x, y, z, kGridSize), position, innerRadius * innerRadius)) return true;
        }
      }
    }
    return false;
  }

  // Points before the window, and those nearer to the centre than the inner radius, do not count.
  bool HasNeighbour(size_t cell, const MbCartPoint3D& position, double innerRadius2) const {
    const int64_t oldest = std::max<int64_t>(std::ssize(m_points) - m_window, 0);
    for (int32_t i = m_newestInCell[cell]; i >= oldest; i = m_points[i].olderInCell) {
      if (innerRadius2 > m_points[i].centreDistance2) return false;
      if (Distance2(m_points[i].position, position) < m_spacing * m_spacing) return true;
    }
    return false;
  }

  MbCartPoint3D m_corner;
  double m_cellsPerUnit;
  double m_spacing;
  int64_t m_window;
  std::vector<int32_t> m_newestInCell;
  std::vector<Accepted> m_points;
};

struct Candidate {
  bool operator<(const Candidate& other) const {
    return centreDistance2 != other.centreDistance2 ? centreDistance2 < other.centreDistance2 : index < other.index;
  }

  double centreDistance2;
  size_t index;
};

std::vector<MbCartPoint3D> PositionsInChildren(const Node& node, const Attributes& attributes, int64_t recordSize) {
  size_t count = 0;
  for (const auto& child : node.children) count += child ? child->numPoints : 0;
  std::vector<MbCartPoint3D> positions;
  positions.reserve(count);
  for (const auto& child : node.children) {
    for (int64_t i = 0; child && i < child->numPoints; ++i) {
      positions.push_back(attributes.WorldPosition(child->points->data + i * recordSize));
    }
  }
  return positions;
}

// Deals the candidates into thin shells around the centre first, which leaves only a few at a time to be sorted.
std::vector<Candidate> FromCentreOutwards(const Node& node, const std::vector<MbCartPoint3D>& positions) {
  constexpr int kShellCount = 1 << 15;
  const MbCartPoint3D centre = ToPoint((ToVector(node.min) + ToVector(node.max)) / 2);
  const double shellsPerUnit = kShellCount / Distance2(node.min, centre);
  const auto shellOf = [&](double distance2) {
    return std::isinf(distance2) ? kShellCount - 1 : ClampedCell(distance2 * shellsPerUnit, kShellCount);
  };

  std::vector<size_t> next(kShellCount);
  for (const MbCartPoint3D& position : positions) ++next[shellOf(Distance2(position, centre))];
  std::exclusive_scan(next.begin(), next.end(), next.begin(), size_t{0});
  std::vector<Candidate> candidates(positions.size());
  for (size_t i = 0; i < positions.size(); ++i) {
    const double distance2 = Distance2(positions[i], centre);
    candidates[next[shellOf(distance2)]++] = {distance2, i};
  }
  size_t start = 0;
  for (const size_t end : next) {
    if (end - start > 1) std::sort(candidates.begin() + start, candidates.begin() + end);
    start = end;
  }
  return candidates;
}

}  // namespace

void PoissonSampler::sample(const std::shared_ptr<Node>& node, const Attributes& attributes, double baseSpacing,
                            int32_t bytesPerPoint, int32_t checkLimit, NodeCallback onNodeCompleted) {
  WalkUp(*node, [&](Node& parent) {
    if (parent.IsLeaf()) return;
    const std::vector<MbCartPoint3D> positions = PositionsInChildren(parent, attributes, bytesPerPoint);
    SpacedPoints accepted(parent.Cube(), std::ldexp(baseSpacing, -parent.Level()), checkLimit);
    Selection selected(positions.size());
    for (const Candidate& candidate : FromCentreOutwards(parent, positions)) {
      selected[candidate.index] = accepted.TryAdd(positions[candidate.index], candidate.centreDistance2);
    }
    MoveUp(parent, selected, bytesPerPoint, onNodeCompleted);
  });
}

}  // namespace PointCloud::Sampler
