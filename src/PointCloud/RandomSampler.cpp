/*
 * Thins a point tree from the leaves up: a grid laid over each inner node decides which points of
 * its children move into it. Leaves are shuffled before their parent reads them, so which point
 * reaches a cell first does not depend on the input order. The grid and the step counter last from
 * node to node and from call to call, and have to stay in step.
 */
#include "PointCloud/RandomSampler.h"

#include <numbers>
#include <numeric>
#include <random>

namespace PointCloud::Sampler {
namespace {

constexpr int kGridSize = 128;
constexpr int64_t kLargestChildTakenWhole = 99;
// From the middle of a cell, whose corners are at the square root of 3.
constexpr double kFarthestFromMiddle = 0.7 * std::numbers::sqrt3;

void Shuffle(Node& leaf, int64_t recordSize, int64_t seed) {
  std::vector<int64_t> slots(leaf.numPoints);
  std::iota(slots.begin(), slots.end(), 0);
  std::ranges::shuffle(slots, std::minstd_rand0(seed));
  auto shuffled = std::make_shared<Buffer>(leaf.numPoints * recordSize);
  // Record i goes to place slots[i]: with slots 2, 0, 1 the first record lands last.
  for (int64_t i = 0; i < leaf.numPoints; ++i) {
    std::memcpy(shuffled->data + slots[i] * recordSize, leaf.points->data + i * recordSize, recordSize);
  }
  leaf.points = std::move(shuffled);
}

bool IsNearMiddleOfCell(const MbVector3D& inCells) {
  // Maps a cell's width to -1..1. At 5.05 on all axes each part is -0.9 and the length 1.56,
  // beyond the limit of about 1.21; at 5.5 it is 0.
  const auto local = [](double coordinate) { return 2 * std::fmod(coordinate, 1.0) - 1; };
  return MbVector3D(local(inCells.x), local(inCells.y), local(inCells.z)).Length() < kFarthestFromMiddle;
}

}  // namespace

void RandomSampler::sample(const std::shared_ptr<Node>& node, const Attributes& attributes, double,
                           int32_t bytesPerPoint, int32_t, NodeCallback onNodeCompleted) {
  // Only the first call fills the grid. Steps start at 1, so -1 reads as never taken.
  grid.resize(CellCount(kGridSize), -1);
  WalkUp(*node, [&](Node& current) {
    ++iteration;
    if (current.IsLeaf()) {
      // Seeded by the step, not the clock, so that the same input gives the same database.
      Shuffle(current, bytesPerPoint, iteration);
    } else {
      MoveUp(current, Select(current, attributes, bytesPerPoint), bytesPerPoint, onNodeCompleted);
    }
  });
}

Sampler::Selection RandomSampler::Select(const Node& node, const Attributes& attributes, int32_t bytesPerPoint) {
  const MbVector3D scale = isLas ? attributes.posScale : MbVector3D(1, 1, 1);
  const MbVector3D size = node.max - node.min;
  Selection selected;
  for (const auto& child : node.children) {
    for (int64_t i = 0; child && i < child->numPoints; ++i) {
      const uint8_t* record = child->points->data + i * bytesPerPoint;
      const MbVector3D distance = ScaledPosition(record, scale, attributes.posOffset) - node.min;
      const MbVector3D fraction(distance.x / size.x, distance.y / size.y, distance.z / size.z);
      // A child of 99 points or fewer gives up all of them, and goes from the tree if it is a
      // leaf.
      selected.push_back(TakeCell(fraction * kGridSize, child->numPoints <= kLargestChildTakenWhole));
    }
  }
  return selected;
}

bool RandomSampler::TakeCell(const MbVector3D& inCells, bool isForced) {
  const auto along = [](double coordinate) { return ClampedCell(coordinate, kGridSize); };
  int64_t& stamp = grid[GridIndex(along(inCells.x), along(inCells.y), along(inCells.z), kGridSize)];
  // A point refused for its place leaves the cell open to a later one. A forced point takes the
  // cell even so, which shuts out unforced points after it.
  if (!isForced && !(stamp < iteration && IsNearMiddleOfCell(inCells))) return false;
  stamp = iteration;
  return true;
}

}  // namespace PointCloud::Sampler
