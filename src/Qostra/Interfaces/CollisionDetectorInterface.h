#pragma once

#include <memory>

#include "Qostra/qostra.h"

namespace Qostra {

class CollisionDetectionContext;
class IfcSolidStorage;

// A detector is destroyed through its own type, never through this one.
class CollisionDetectorInterface {
 public:
  // True when the run completed.
  virtual bool DetectCollision(std::shared_ptr<CollisionDetectionContext> context,
                               std::shared_ptr<IfcSolidStorage> firstStorage,
                               std::shared_ptr<IfcSolidStorage> secondStorage) = 0;
  virtual void SetParams(const CollisionDetectorParameters& parameters) = 0;

 protected:
  ~CollisionDetectorInterface() = default;
};

}  // namespace Qostra
