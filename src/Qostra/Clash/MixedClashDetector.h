#pragma once

#include "Qostra/Clash/IfcClashDetector.h"

namespace Qostra {

// Tests an IFC model, the first, against a 3D model, the second. Each IFC element that clashes is reported once, with
// a mesh for each of the 3D model's solids that it runs into.
class MixedClashDetector : public IfcClashDetector {
 public:
  int DetectCollisionInternal(const std::shared_ptr<CollisionDetectionContext>& context,
                              const ClashDetectorData& data) override;
};

}  // namespace Qostra
