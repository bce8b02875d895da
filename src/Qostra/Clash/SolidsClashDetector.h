#pragma once

#include "Qostra/Clash/IfcClashDetector.h"

namespace Qostra {

// Tests two 3D models against each other. After all tests it reports at most one clash, with every mesh.
class SolidsClashDetector : public IfcClashDetector {
 public:
  int DetectCollisionInternal(const std::shared_ptr<CollisionDetectionContext>& context,
                              const ClashDetectorData& data) override;
};

}  // namespace Qostra
