#pragma once

#include "Qostra/Clash/IfcClashDetector.h"

namespace Qostra {

// Chooses the detector for two model types, each a QostraModelType. For some pairs there is none, and a run gives 0.
class IfcCollisionDetectorImpl {
 public:
  // For two IFC models.
  IfcCollisionDetectorImpl();
  IfcCollisionDetectorImpl(int firstModelType, int secondModelType);

  void SetDetectorParams(CollisionDetectorImplParams params);
  int DetectCollision(std::shared_ptr<CollisionDetectionContext> context, std::shared_ptr<IfcSolidStorage> firstStorage,
                      std::shared_ptr<IfcSolidStorage> secondStorage);

 private:
  std::unique_ptr<IfcClashDetector> m_detector;
  bool m_isSwapped;  // The mixed detector takes the IFC model first, and the host gave it second.
};

}  // namespace Qostra
