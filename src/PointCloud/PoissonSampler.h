#pragma once

#include "PointCloud/Sampler.h"

namespace PointCloud::Sampler {

// Takes points from a node's centre outwards, each unless it is nearer than the node's spacing to one of the last
// `checkLimit` + 1 points taken.
class PoissonSampler : public Sampler {
 public:
  void sample(const std::shared_ptr<Node>& node, const Attributes& attributes, double baseSpacing,
              int32_t bytesPerPoint, int32_t checkLimit, NodeCallback onNodeCompleted) override;
};

}  // namespace PointCloud::Sampler
