/*
 * Runs the clash test of two stored models and turns stored solids into placed ones.
 * DetectCollision loads the boxes of both models, builds the tree of the second and hands
 * everything to DetectCollisionInternal, which derived detectors override to group their results
 * differently. There a ClashRun supplies the pairs, and each pair passes from the cheapest check
 * to the Boolean operation. The host can cancel between the steps, and the result is then 0.
 */
#include "Qostra/Clash/IfcClashDetector.h"

#include "Qostra/Clash/ClashCalculator.h"
#include "Qostra/Clash/ClashRun.h"
#include "Qostra/Clash/ClashUtils.h"
#include "Qostra/Interfaces/CollisionDetectionContext.h"
#include "ZEQIfcReader/IfcProjectTree/IfcSolidImpl.h"
#include "q7g/booleans/Booleans.h"

namespace Qostra {
namespace {

// Weak clashes leave no trace here, so that boxes which leave room for no other kind settle the matter.
bool MayClash(const ClashOperand& first, const ClashOperand& second, double tolerance) {
  const MbCube bounds = first.BoundCommonPart(second);
  return !bounds.IsEmpty() && !ClashCalculator::IsWeakCollision(bounds, tolerance);
}

}  // namespace

int IfcClashDetector::DetectCollision(std::shared_ptr<CollisionDetectionContext> context,
                                      std::shared_ptr<IfcSolidStorage> firstStorage,
                                      std::shared_ptr<IfcSolidStorage> secondStorage) {
  ClashDetectorData data{.firstStorage = std::move(firstStorage), .secondStorage = std::move(secondStorage)};
  data.firstBoxes = GetDimensions(data.firstStorage, m_params.firstTypes);
  if (context->ReportProgressAndGetIsCanceled(kModelCount, 1, 0, QOSTRA_COLLISION_BOXES_LOADED)) return 0;
  auto secondBoxes = GetDimensions(data.secondStorage, m_params.secondTypes);
  if (context->ReportProgressAndGetIsCanceled(kModelCount, 2, 0, QOSTRA_COLLISION_BOXES_LOADED)) return 0;

  data.firstPlacement = context->GetFirstModelPlacement();
  data.secondPlacement = context->GetSecondModelPlacement();
  // The GlobalIds are copied in the host's order before BuildTree takes the boxes, so an index in
  // secondBoxesUnreadable is also valid in secondIds. An unreadable box is cleared first, so that
  // no infinity or NaN gets into the tree, where it would spoil the box of every node above it.
  for (size_t i = 0; i < secondBoxes.size(); ++i) {
    data.secondIds.push_back(secondBoxes[i].globalId);
    if (!secondBoxes[i].globalId.empty() && utils::is_finite(secondBoxes[i].box)) continue;
    data.secondBoxesUnreadable.push_back(i);
    secondBoxes[i].box = {};
  }
  data.tree.BuildTree(std::move(secondBoxes), data.secondPlacement);
  return DetectCollisionInternal(context, data);
}

int IfcClashDetector::DetectCollisionInternal(const std::shared_ptr<CollisionDetectionContext>& context,
                                              const ClashDetectorData& data) {
  ClashRun run(*context, data);
  if (!run.ReportStart()) return 0;
  // The checks go from cheap to costly: bounds, then the lookup of pairs already reported, then
  // the Boolean operation. A pair that is ruled out, or has no mesh, gives true, as it is no
  // reason to stop; otherwise the answer is that of ReportCollision. The lookup finds a pair in
  // either order, since the id ignores it.
  const ClashRun::PairTest testPair = [&](const LoadedElement& element, const LoadedElement& candidate) {
    if (!MayClash(element.solid, candidate.solid, GetTolerance())) return true;
    Collision collision{{element.globalId, candidate.globalId}};
    if (run.IsReported(collision.id)) return true;
    AddToCollision(ClashCalculator::CalculateWithBooleanOperation(element.solid, candidate.solid, GetTolerance()),
                   collision);
    return collision.meshes.empty() || run.ReportCollision(collision, element.type, candidate.type);
  };
  const auto test = [&](ClashTest test) { run.ForEachPair(std::move(test), testPair); };
  run.TestElements([&](ClashTest elementTest) {
    // This needs the test while it is still whole, as the next step moves it away.
    run.SetAsideMirrored(elementTest);
    test(std::move(elementTest));
  });
  // What was set aside goes through the same pair test, after the pass over the elements.
  run.TestSetAside(test);
  return run.ReportEnd(run.GetElementCount());
}

void IfcClashDetector::SetDetectorParams(CollisionDetectorImplParams params) { m_params = std::move(params); }

std::vector<IfcDimensionsSolidStorageItem> IfcClashDetector::GetDimensions(
    const std::shared_ptr<IfcSolidStorage>& storage, const std::vector<ifcapi::IfcType::Enum>& types) const {
  return types.empty() ? storage->GetDimensions() : storage->GetDimensions(types);
}

std::unique_ptr<CdSolid> IfcClashDetector::GetSolid(const std::string& globalId,
                                                    const std::shared_ptr<IfcSolidStorage>& storage,
                                                    const std::array<double, 16>& placement) const {
  return CreateSolid(storage->GetSolid(globalId), placement);
}

// Several pieces are united into one solid, while a single piece is used as it is. The result is
// null when there are no pieces or the union leaves no solid, so callers must check it.
std::unique_ptr<CdSolid> IfcClashDetector::CreateSolid(const IfcSolidStorageItem& item,
                                                       const std::array<double, 16>& placement) const {
  const std::vector<SPtr<MbSolid>> pieces = LoadPieces(item, placement);
  if (pieces.empty()) return nullptr;
  SPtr<MbSolid> whole = pieces.front();
  if (pieces.size() > 1) UnionSolid(pieces, pieces.front()->GetYourNameMaker(), whole);
  return whole ? std::make_unique<CdSolid>(CdSolid{item.type, ifcapi::TIfcSolidImpl::create(whole)}) : nullptr;
}

// Elements without a solid are left out, so the map can be smaller than the number of items. After
// a cancellation it holds the solids made up to then.
std::pair<bool, std::map<std::string, CdSolid>> IfcClashDetector::CreateSolids(
    const std::shared_ptr<CollisionDetectionContext>& context, const std::shared_ptr<IfcSolidStorage>& storage,
    const std::vector<ifcapi::IfcType::Enum>& types, const std::array<double, 16>& placement) const {
  const auto items = types.empty() ? storage->GetSolids() : storage->GetSolidsByTypes(types);
  const int total = static_cast<int>(items.size());
  std::map<std::string, CdSolid> solids;
  if (context->ReportProgressAndGetIsCanceled(total, 0, 0, QOSTRA_COLLISION_BOXES_LOADED)) return {false, solids};
  int done = 0;
  for (const auto& [globalId, item] : items) {
    // The count goes up before the solid is made, so elements that give none count as well. The
    // step is 0 only for a total of 0, and then the loop body, with its division, does not run.
    if (++done % GetProgressStep(total) == 0 &&
        context->ReportProgressAndGetIsCanceled(total, done, 0, QOSTRA_COLLISION_IN_PROGRESS)) {
      return {false, std::move(solids)};
    }
    if (const auto solid = CreateSolid(item, placement)) solids.emplace(globalId, std::move(*solid));
  }
  return {true, std::move(solids)};
}

// A null solid, or a placement whose matrix is the identity, is left alone, which spares a
// needless transformation.
void IfcClashDetector::UpdatePlacement(std::array<double, 16> placement,
                                       const std::shared_ptr<ifcapi::IfcSolid>& solid) {
  if (solid && utils::get_model_matrix(placement) != MbMatrix3D()) solid->TransformIfcSolid(placement);
}

// Below 20 elements there is one report, at the last one. From there the step aims at about 20
// reports but is at most 100: 20 elements give 1, 500 give 25, and 5000 give 100 rather than 250,
// so large models report more often than 20 times.
int IfcClashDetector::GetProgressStep(int count) {
  constexpr int kUsualReports = 20;
  constexpr int kLongestStep = 100;
  return count < kUsualReports ? count : std::min(count / kUsualReports, kLongestStep);
}

// In IFC, spaces and openings describe empty volumes, not built parts, so a body inside one is no
// clash by itself.
bool IfcClashDetector::IsIgnoredType(ifcapi::IfcType::Enum type) {
  return type == ifcapi::IfcType::IfcSpace || type == ifcapi::IfcType::IfcOpeningElement;
}

}  // namespace Qostra
