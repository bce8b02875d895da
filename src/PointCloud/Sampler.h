#pragma once

#include <functional>

#include "PointCloud/Attributes.h"
#include "PointCloud/Node.h"

namespace PointCloud::Sampler {

using NodeCallback = std::function<void(Node*)>;

// Moves points up from the leaves, so that every inner node holds an evenly spread subset of the points below it.
class Sampler {
 public:
  virtual ~Sampler() = default;

  // Does not descend into nodes sampled before. `onNodeCompleted` receives each node below `node` once its points
  // are final; a leaf that loses all its points leaves the tree instead. `baseSpacing` is that of level 0.
  virtual void sample(const std::shared_ptr<Node>& node, const Attributes& attributes, double baseSpacing,
                      int32_t bytesPerPoint, int32_t checkLimit, NodeCallback onNodeCompleted) = 0;

  bool isLas = true;

 protected:
  // One flag for each point of a node's children, in the order of the children.
  using Selection = std::vector<uint8_t>;

  // Marks each node as sampled and runs the step on it, children first.
  static void WalkUp(Node& node, const std::function<void(Node&)>& step);
  static void MoveUp(Node& node, const Selection& selected, int32_t bytesPerPoint, const NodeCallback& onNodeCompleted);
};

}  // namespace PointCloud::Sampler
