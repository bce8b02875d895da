#pragma once

#include "Qostra/Guard/CrashGuard.h"
#include "Qostra/Interfaces/CollisionDetectorInterface.h"

namespace Qostra {

// Writes the reason of a failed clash run as a failed check of DetectCollision, where a host looks for it. Has the
// type of a progress callback, so that a guard can report to it.
bool WriteClashFailure(int, int, const char* reason);

// Runs a detector under the crash guard. An exception or a fault is reported to the context and gives false; its text
// is written as a failed check.
class IfcCollisionDetectorSafe final : public CollisionDetectorInterface {
 public:
  // `inner` must outlive this object.
  explicit IfcCollisionDetectorSafe(CollisionDetectorInterface* inner) : m_inner(inner) {}

  bool DetectCollision(std::shared_ptr<CollisionDetectionContext> context,
                       std::shared_ptr<IfcSolidStorage> firstStorage,
                       std::shared_ptr<IfcSolidStorage> secondStorage) override;
  void SetParams(const CollisionDetectorParameters& parameters) override;

 private:
  CollisionDetectorInterface* m_inner;
  exceptions::SignalExceptionHandler m_guard;
};

}  // namespace Qostra
