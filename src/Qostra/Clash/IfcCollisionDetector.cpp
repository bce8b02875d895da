/*
 * Offers the clash run through the public interface and leaves the work to
 * IfcCollisionDetectorImpl. Parameters must be set before the run to have an effect on it, as they
 * are only passed on.
 */
#include "Qostra/Clash/IfcCollisionDetector.h"

#include "Qostra/Clash/IfcCollisionDetectorImpl.h"
#include "Qostra/Interfaces/CollisionDetectionContext.h"
#include "Qostra/Interfaces/HostTypeList.h"

namespace Qostra {

IfcCollisionDetector::IfcCollisionDetector() : m_impl(std::make_shared<IfcCollisionDetectorImpl>()) {}

IfcCollisionDetector::IfcCollisionDetector(int firstModelType, int secondModelType)
    : m_impl(std::make_shared<IfcCollisionDetectorImpl>(firstModelType, secondModelType)) {}

// The host hears of the start and of each model before any work begins, and can cancel at each of
// these reports. False stands for a cancelled run and also for a pair of model types that has no
// detector, since both arrive here as 0.
bool IfcCollisionDetector::DetectCollision(std::shared_ptr<CollisionDetectionContext> context,
                                           std::shared_ptr<IfcSolidStorage> firstStorage,
                                           std::shared_ptr<IfcSolidStorage> secondStorage) {
  if (context->ReportProgressAndGetIsCanceled(kModelCount, 0, 0, QOSTRA_COLLISION_STARTED)) return false;
  for (int done = 1; done <= kModelCount; ++done) {
    if (context->ReportProgressAndGetIsCanceled(kModelCount, done, 0, QOSTRA_COLLISION_IN_PROGRESS)) return false;
  }
  return m_impl->DetectCollision(std::move(context), std::move(firstStorage), std::move(secondStorage)) != 0;
}

void IfcCollisionDetector::SetParams(const CollisionDetectorParameters& parameters) {
  m_impl->SetDetectorParams({parameters.tolerance, ToTypeList(parameters.firstTypes, parameters.firstTypeCount),
                             ToTypeList(parameters.secondTypes, parameters.secondTypeCount)});
}

}  // namespace Qostra
