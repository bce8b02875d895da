/*
 * Collects the clashes of one IFC element with the solids of a 3D model into a single collision,
 * reported when all its pairs are tested. DetectCollision of the base class prepares the data.
 */
#include "Qostra/Clash/MixedClashDetector.h"

#include "Qostra/Clash/ClashCalculator.h"
#include "Qostra/Clash/ClashRun.h"

namespace Qostra {

int MixedClashDetector::DetectCollisionInternal(const std::shared_ptr<CollisionDetectionContext>& context,
                                                const ClashDetectorData& data) {
  ClashRun run(*context, data);
  if (!run.ReportStart()) return 0;
  run.TestElements([&](ClashTest test) {
    // The GlobalId is read here because ForEachPair takes the test over below. The other id comes
    // from the host's storage, so a worker asks for it through CallHost.
    Collision collision{{test.globalId, run.CallHost([&] { return ElementIdOf(*data.secondStorage); })}};
    // The type becomes known with the first loaded pair. Without one there are no meshes either,
    // so UNDEFINED is not reported.
    auto elementType = ifcapi::IfcType::UNDEFINED;
    MeshesOfPairs meshes;
    run.ForEachPair(std::move(test), [&](const LoadedElement& element, const LoadedElement& candidate) {
      elementType = element.type;
      Collision found;
      AddToCollision(ClashCalculator::CalculateWithBooleanOperation(element.solid, candidate.solid, GetTolerance()),
                     found);
      // One weak pair marks the whole collision, even if that pair adds no mesh.
      collision.isWeak |= found.isWeak;
      meshes.Add(element.globalId, candidate.globalId, std::move(found.meshes));
      return true;
    });
    collision.meshes = meshes.InOrder();
    if (!collision.meshes.empty()) run.ReportCollision(collision, elementType, k3DModelType);
  });
  return run.ReportEnd(run.GetElementCount());
}

}  // namespace Qostra
