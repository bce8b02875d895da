#pragma once

#include "Qostra/Guard/CrashGuard.h"
#include "Qostra/Interfaces/CollisionDetectorInterface.h"

namespace Qostra {

// Writes the reason of a failed clash run as a failed check of DetectCollision, where a host looks for it. Has the
// type of a progress callback, so that a guard can report to it.
bool WriteClashFailure(int, int, const char* reason);

// Tells the host through `report` that a clash run failed: under a crash guard, or without one when memory has run out
// so far that not even a guard can be set up, since the host must learn of the failure all the same.
template <class Report>
void ReportClashFailure(const Report& report) noexcept {
  bool hasReported = false;
  exceptions::SignalExceptionHandler().RunJob(nullptr, [&] {
    hasReported = true;
    report();
  });
  if (hasReported) return;
  try {
    report();
  } catch (...) {
    // The one channel to tell of the failure is what failed.
  }
}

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
