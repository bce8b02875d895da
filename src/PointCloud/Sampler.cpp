/*
 * Visits the tree children first and moves the chosen points of a node's children into the node
 * itself. Points are moved, not copied, so each record stays in just one node. The flags carry no
 * indices: they match the points only by the order of children and of records within them.
 */
#include "PointCloud/Sampler.h"

namespace PointCloud::Sampler {
namespace {

void TakeSelected(Node& child, std::span<const uint8_t> selected, int64_t recordSize, Buffer& taken) {
  const int64_t keptCount = std::ranges::count(selected, false);
  auto kept = std::make_shared<Buffer>(keptCount * recordSize);
  for (int64_t i = 0; i < child.numPoints; ++i) {
    (selected[i] ? taken : *kept).Write(child.points->data + i * recordSize, recordSize);
  }
  child.points = std::move(kept);
  child.numPoints = keptCount;
}

}  // namespace

void Sampler::WalkUp(Node& node, const std::function<void(Node&)>& step) {
  for (const auto& child : node.children) {
    if (child && !child->sampled) WalkUp(*child, step);
  }
  // The starting node is stepped even if it was sampled before; only its descendants are skipped.
  node.sampled = true;
  step(node);
}

void Sampler::MoveUp(Node& node, const Selection& selected, int32_t bytesPerPoint,
                     const NodeCallback& onNodeCompleted) {
  node.numPoints = std::ranges::count(selected, true);
  node.points = std::make_shared<Buffer>(node.numPoints * bytesPerPoint);
  std::span<const uint8_t> remaining = selected;
  for (std::shared_ptr<Node>& child : node.children) {
    if (!child) continue;
    const auto ofChild = remaining.first(child->numPoints);
    // Must come before TakeSelected, which lowers numPoints. Children of 3 and 2 points read flags
    // 0-2 and 3-4.
    remaining = remaining.subspan(child->numPoints);
    TakeSelected(*child, ofChild, bytesPerPoint, *node.points);
    // An emptied inner node stays, since its own children hang from it.
    if (child->numPoints == 0 && child->IsLeaf()) {
      child.reset();
    } else {
      onNodeCompleted(child.get());
    }
  }
}

}  // namespace PointCloud::Sampler
