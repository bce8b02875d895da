/*
 * Tests two 3D models and reports at most one collision, between the models as wholes. The workers
 * add the meshes of their pairs to shared results, which are reported after the last test.
 */
#include "Qostra/Clash/SolidsClashDetector.h"

#include "Qostra/Clash/ClashCalculator.h"
#include "Qostra/Clash/ClashRun.h"
#include "Qostra/Interfaces/CollisionDetectionContext.h"

namespace Qostra {

int SolidsClashDetector::DetectCollisionInternal(const std::shared_ptr<CollisionDetectionContext>& context,
                                                 const ClashDetectorData& data) {
  ClashRun run(*context, data);
  if (!run.ReportStart()) return 0;
  Collision collision{{ElementIdOf(*data.firstStorage), ElementIdOf(*data.secondStorage)}};
  std::mutex collisionMutex;
  MeshesOfPairs meshes;
  const ClashRun::PairTest testPair = [&](const LoadedElement& solid, const LoadedElement& candidate) {
    Collision found;
    AddToCollision(ClashCalculator::CalculateWithBooleanOperation(solid.solid, candidate.solid, GetTolerance()), found);
    // The Boolean operation above runs outside the lock, so workers wait for each other only while
    // they store results.
    const std::lock_guard lock(collisionMutex);
    collision.isWeak |= found.isWeak;
    meshes.Add(solid.globalId, candidate.globalId, std::move(found.meshes));
    return true;
  };
  run.TestElements([&](ClashTest test) { run.ForEachPair(std::move(test), testPair); });
  // Read without the lock, which relies on TestElements returning only after its tests are done.
  collision.meshes = meshes.InOrder();
  if (!collision.meshes.empty()) run.ReportCollision(collision, k3DModelType, k3DModelType);
  return run.ReportEnd(kModelCount);
}

}  // namespace Qostra
