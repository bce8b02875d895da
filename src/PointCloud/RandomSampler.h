#pragma once

#include "PointCloud/Sampler.h"

namespace PointCloud::Sampler {

// Shuffles each leaf, then takes the first point near the middle of each cell of a grid over the node. Ignores the
// spacing and the check limit.
class RandomSampler : public Sampler {
 public:
  void sample(const std::shared_ptr<Node>& node, const Attributes& attributes, double baseSpacing,
              int32_t bytesPerPoint, int32_t checkLimit, NodeCallback onNodeCompleted) override;

 private:
  Selection Select(const Node& node, const Attributes& attributes, int32_t bytesPerPoint);
  bool TakeCell(const MbVector3D& inCells, bool isForced);

  std::vector<int64_t> grid;  // The step that last took each cell, which saves clearing it.
  int64_t iteration = 0;
};

}  // namespace PointCloud::Sampler
