/*
 * Turns a clash run that breaks off into a plain false. The inner detector runs as a job of the
 * guard, which writes the reason through WriteClashFailure; the context is told afterwards, under
 * a guard of its own.
 */
#include "Qostra/Host/IfcCollisionDetectorSafe.h"

#include "Qostra/Interfaces/CollisionDetectionContext.h"
#include "ZEQKernel/Diagnostics.h"

namespace Qostra {

// The context has no text for a failure, so its reason goes where the failed checks go.
bool WriteClashFailure(int, int, const char* reason) {
  ZEQ::WriteCheckFailed("false", "DetectCollision", __FILE__, __LINE__, reason);
  return false;
}

bool IfcCollisionDetectorSafe::DetectCollision(std::shared_ptr<CollisionDetectionContext> context,
                                               std::shared_ptr<IfcSolidStorage> firstStorage,
                                               std::shared_ptr<IfcSolidStorage> secondStorage) {
  bool isCompleted = false;
  // The pointers are copied into the call, not moved, so `context` is still held here for the
  // failure report.
  const auto detect = [&] { isCompleted = m_inner->DetectCollision(context, firstStorage, secondStorage); };
  // A finished run may itself give false, which is returned without any failure report.
  if (m_guard.RunJob(WriteClashFailure, detect)) return isCompleted;

  ReportClashFailure([&] { context->ReportProgressAndGetIsCanceled(kModelCount, 0, 0, QOSTRA_COLLISION_FAILED); });
  return false;
}

void IfcCollisionDetectorSafe::SetParams(const CollisionDetectorParameters& parameters) {
  m_inner->SetParams(parameters);
}

}  // namespace Qostra
