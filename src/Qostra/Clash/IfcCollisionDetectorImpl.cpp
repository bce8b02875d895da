/*
 * Picks one detector for a pair of model types and makes the order of the models fit it. When only
 * the second model is IFC, the type lists, the storages and the context are all exchanged, so the
 * detector sees the IFC model first. The exchanged context turns each reported pair round again on
 * its way to the host.
 */
#include "Qostra/Clash/IfcCollisionDetectorImpl.h"

#include "Qostra/Clash/MixedClashDetector.h"
#include "Qostra/Clash/SolidsClashDetector.h"
#include "Qostra/Interfaces/CollisionDetectionContext.h"

namespace Qostra {
namespace {

std::unique_ptr<IfcClashDetector> ChooseDetector(int first, int second) {
  if (first == QOSTRA_MODEL_IFC && second == QOSTRA_MODEL_IFC) return std::make_unique<IfcClashDetector>();
  if (first == QOSTRA_MODEL_3D && second == QOSTRA_MODEL_3D) return std::make_unique<SolidsClashDetector>();
  // IFC with IFC is already taken above, so exactly one of the two is IFC here, whatever type the
  // other has. Moved to the top, this check would also catch pairs of two IFC models.
  if (first == QOSTRA_MODEL_IFC || second == QOSTRA_MODEL_IFC) return std::make_unique<MixedClashDetector>();
  return nullptr;
}

// Shows a detector the two models the other way round, and the host its reports in the host's order.
class SwappedContext final : public CollisionDetectionContext {
 public:
  explicit SwappedContext(std::shared_ptr<CollisionDetectionContext> host) : m_host(std::move(host)) {}

  int GetFirstModelType() override { return m_host->GetSecondModelType(); }
  int GetSecondModelType() override { return m_host->GetFirstModelType(); }
  std::array<double, 16> GetFirstModelPlacement() override { return m_host->GetSecondModelPlacement(); }
  std::array<double, 16> GetSecondModelPlacement() override { return m_host->GetFirstModelPlacement(); }

  // The counts and the stage do not depend on the order of the models, so they pass unchanged.
  bool ReportProgressAndGetIsCanceled(int total, int done, int found, int stage) override {
    return m_host->ReportProgressAndGetIsCanceled(total, done, found, stage);
  }

  // The detector's first element belongs to the host's second model. A report of (wall, solid)
  // therefore reaches the host as (solid, wall), each GlobalId with its own type. The meshes
  // belong to the pair and stay as they are.
  bool ReportNewCollisionAndGetIsCanceled(const std::string& globalId1, const ifcapi::IfcType::Enum& type1,
                                          const std::string& globalId2, const ifcapi::IfcType::Enum& type2,
                                          const std::vector<std::shared_ptr<ZEQ::Tessellation>>& meshes,
                                          bool isWeak) override {
    return m_host->ReportNewCollisionAndGetIsCanceled(globalId2, type2, globalId1, type1, meshes, isWeak);
  }

 private:
  std::shared_ptr<CollisionDetectionContext> m_host;
};

}  // namespace

IfcCollisionDetectorImpl::IfcCollisionDetectorImpl() : IfcCollisionDetectorImpl(QOSTRA_MODEL_IFC, QOSTRA_MODEL_IFC) {}

IfcCollisionDetectorImpl::IfcCollisionDetectorImpl(int firstModelType, int secondModelType)
    : m_detector(ChooseDetector(firstModelType, secondModelType)),
      m_isSwapped(firstModelType != QOSTRA_MODEL_IFC && secondModelType == QOSTRA_MODEL_IFC) {}

// Each list of types has to follow its model, or the filter of one would be applied to the other.
// The tolerance holds for both. Without a detector the parameters are dropped.
void IfcCollisionDetectorImpl::SetDetectorParams(CollisionDetectorImplParams params) {
  if (m_isSwapped) std::swap(params.firstTypes, params.secondTypes);
  if (m_detector) m_detector->SetDetectorParams(std::move(params));
}

int IfcCollisionDetectorImpl::DetectCollision(std::shared_ptr<CollisionDetectionContext> context,
                                              std::shared_ptr<IfcSolidStorage> firstStorage,
                                              std::shared_ptr<IfcSolidStorage> secondStorage) {
  if (!m_detector) return 0;
  if (!m_isSwapped) return m_detector->DetectCollision(context, firstStorage, secondStorage);
  // The storages and the context must be exchanged together: the context supplies the placements,
  // so exchanging only one of them would put each model under the other's placement.
  return m_detector->DetectCollision(std::make_shared<SwappedContext>(context), secondStorage, firstStorage);
}

}  // namespace Qostra
