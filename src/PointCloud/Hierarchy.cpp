#include "PointCloud/Hierarchy.h"

#include <bit>
#include <numeric>
#include <utility>

#include "PointCloud/Indexer.h"

namespace PointCloud::Indexer {
namespace {

constexpr int kGridLevels = 5;
constexpr int kGridSize = 1 << kGridLevels;
constexpr double kThinnestNode = 1e-8;

// Each cell coordinate with two zero bits between its bits.
constexpr auto kSpreadBits = [] {
  std::array<uint16_t, kGridSize> spread{};
  for (int value = 0; value < kGridSize; ++value) {
    for (int bit = 0; bit < kGridLevels; ++bit) spread[value] |= (value >> bit & 1) << 3 * bit;
  }
  return spread;
}();

uint16_t MortonIndex(int64_t x, int64_t y, int64_t z) {
  return kSpreadBits[x] << 2 | kSpreadBits[y] << 1 | kSpreadBits[z];
}

// Both halves are measured: far from the origin, the middle of a thin cube rounds to one of its ends.
bool CanBeHalved(const Node& node) {
  const MbCartPoint3D middle = node.Cube().GetCentre();
  for (int axis = 0; axis < 3; ++axis) {
    if (!(middle[axis] - node.min[axis] >= kThinnestNode && node.max[axis] - middle[axis] >= kThinnestNode)) {
      return false;
    }
  }
  return true;
}

uint8_t* SortingRoom(Indexer& indexer, int64_t size) {
  if (indexer.sortedRecords && indexer.sortedRecords->size < size) indexer.sortedRecords.reset();
  if (!indexer.sortedRecords) indexer.sortedRecords = std::make_unique<Buffer>(size);
  return indexer.sortedRecords->data;
}

// Copies the records to the indexer's `sortedRecords` in Morton order, and gives the counts of the cells.
std::vector<int64_t> SortByCell(Indexer& indexer, const Node& node, const Buffer& records, int64_t numPoints) {
  const int64_t recordSize = indexer.bytesPerPoint;
  const MbVector3D size = node.max - node.min;
  const auto along = [](double distance, double edge) { return ClampedCell(distance * kGridSize / edge, kGridSize); };
  std::vector<uint16_t> cells(numPoints);
  std::vector<int64_t> counts(CellCount(kGridSize));
  for (int64_t i = 0; i < numPoints; ++i) {
    const MbVector3D distance = indexer.attributes.WorldPosition(records.data + i * recordSize) - node.min;
    cells[i] = MortonIndex(along(distance.x, size.x), along(distance.y, size.y), along(distance.z, size.z));
    ++counts[cells[i]];
  }

  std::vector<int64_t> next(counts.size());
  std::exclusive_scan(counts.begin(), counts.end(), next.begin(), int64_t{0});
  uint8_t* sorted = SortingRoom(indexer, numPoints * recordSize);
  for (int64_t i = 0; i < numPoints; ++i) {
    std::memcpy(sorted + next[cells[i]]++ * recordSize, records.data + i * recordSize, recordSize);
  }
  return counts;
}

// A node, and the run of sorted records that it receives.
struct Leaf {
  Node* node;
  int64_t indexStart;
  int64_t numPoints;
};

// Candidates below a node that cannot be halved all end on it. They are neighbours, so their runs join.
std::vector<Leaf> CreateLeaves(Node& node, const std::vector<NodeCandidate>& candidates) {
  std::vector<Leaf> leaves;
  for (const NodeCandidate& candidate : candidates) {
    Node* reached = &node;
    for (const char digit : candidate.name) {
      if (!CanBeHalved(*reached)) break;
      reached = &reached->Child(OctantOf(digit));
    }
    if (leaves.empty() || leaves.back().node != reached) leaves.push_back({reached, 0, 0});
    leaves.back().indexStart = candidate.indexStart;
    leaves.back().numPoints += candidate.numPoints;
  }
  return leaves;
}

std::shared_ptr<Buffer> CopyRun(const Buffer& records, const Leaf& leaf, int64_t recordSize) {
  auto run = std::make_shared<Buffer>(leaf.numPoints * recordSize);
  run->Write(records.data + leaf.indexStart * recordSize, run->size);
  return run;
}

}  // namespace

SumPyramid createSumPyramid(std::vector<int64_t> counts, int gridSize) {
  SumPyramid pyramid(std::bit_width(static_cast<unsigned>(gridSize)));
  pyramid.back() = std::move(counts);
  for (size_t level = pyramid.size() - 1; level > 0; --level) {
    const std::vector<int64_t>& finer = pyramid[level];
    pyramid[level - 1].resize(finer.size() / kOctantCount);
    for (size_t cell = 0; cell < finer.size(); ++cell) pyramid[level - 1][cell / kOctantCount] += finer[cell];
  }
  return pyramid;
}

std::vector<NodeCandidate> createNodes(const SumPyramid& pyramid, int64_t limit) {
  std::vector<NodeCandidate> chosen;
  std::vector<std::pair<NodeCandidate, size_t>> pending{{{.numPoints = pyramid[0][0]}, 0}};
  while (!pending.empty()) {
    const auto [cell, index] = std::move(pending.back());
    pending.pop_back();
    if (cell.numPoints == 0) continue;
    if (cell.numPoints <= limit || cell.level + 1 == std::ssize(pyramid)) {
      chosen.push_back(cell);
      continue;
    }
    int64_t indexStart = cell.indexStart;
    for (int octant = 0; octant < kOctantCount; ++octant) {
      const size_t childIndex = index * kOctantCount + octant;
      const int64_t count = pyramid[cell.level + 1][childIndex];
      pending.emplace_back(NodeCandidate{cell.name + DigitOf(octant), indexStart, count, cell.level + 1,
                                         2 * cell.x + HalfAlong(0, octant), 2 * cell.y + HalfAlong(1, octant),
                                         2 * cell.z + HalfAlong(2, octant)},
                           childIndex);
      indexStart += count;
    }
  }
  return chosen;
}

void buildHierarchy(Indexer& indexer, Node& node, std::shared_ptr<Buffer> buffer, int64_t numPoints, int64_t limit) {
  if (numPoints <= limit) {
    node.points = std::move(buffer);
    node.numPoints = numPoints;
    return;
  }
  const SumPyramid pyramid = createSumPyramid(SortByCell(indexer, node, *buffer, numPoints), kGridSize);
  buffer.reset();
  const std::vector<Leaf> leaves = CreateLeaves(node, createNodes(pyramid, limit));
  for (const Leaf& leaf : leaves) {
    leaf.node->points = CopyRun(*indexer.sortedRecords, leaf, indexer.bytesPerPoint);
    leaf.node->numPoints = leaf.numPoints;
    indexer.octreeDepth = std::max<int64_t>(indexer.octreeDepth, leaf.node->Level());
  }
  for (const Leaf& leaf : leaves) {
    if (leaf.numPoints <= limit || !CanBeHalved(*leaf.node)) continue;
    leaf.node->numPoints = 0;
    buildHierarchy(indexer, *leaf.node, std::move(leaf.node->points), leaf.numPoints, limit);
  }
}

}  // namespace PointCloud::Indexer
