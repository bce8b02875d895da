#pragma once

#include "Qostra/Interfaces/CollisionDetectorInterface.h"

namespace Qostra {

class IfcCollisionDetectorImpl;

// One clash run between two stored models. A failure leaves it as an exception.
class IfcCollisionDetector final : public CollisionDetectorInterface {
 public:
  // For two IFC models.
  IfcCollisionDetector();
  // Each is a QostraModelType.
  IfcCollisionDetector(int firstModelType, int secondModelType);

  bool DetectCollision(std::shared_ptr<CollisionDetectionContext> context,
                       std::shared_ptr<IfcSolidStorage> firstStorage,
                       std::shared_ptr<IfcSolidStorage> secondStorage) override;
  void SetParams(const CollisionDetectorParameters& parameters) override;

 private:
  std::shared_ptr<IfcCollisionDetectorImpl> m_impl;
};

}  // namespace Qostra
