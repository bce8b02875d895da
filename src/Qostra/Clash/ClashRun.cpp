#include "Qostra/Clash/ClashRun.h"

#include <stdexcept>

#include "Qostra/Clash/ClashCalculator.h"
#include "Qostra/Clash/ClashUtils.h"
#include "Qostra/Clash/IfcClashDetector.h"
#include "Qostra/Clash/ThreadPool.h"
#include "Qostra/Guard/CrashGuard.h"
#include "Qostra/Interfaces/CollisionDetectionContext.h"
#include "ZEQIfcReader/IfcProjectTree/IfcSolid.h"
#include "ZEQIfcReader/IfcProjectTree/IfcTessellator.h"

namespace Qostra {
namespace {

constexpr int kBatchSize = 200;
constexpr size_t kMostLoadedElements = 512;
constexpr size_t kMostLoadedFaces = 100'000;  // Some 70 MB.

// A task takes a few neighbouring elements: they share candidates, and arming the crash guard takes system calls.
constexpr size_t kMostElementsPerTask = 64;
constexpr size_t kLeastTasksPerWorker = 64;

// Neighbours then come one after the other, while their candidates are still loaded.
std::vector<IndexedSolid> OrderByPlace(const std::vector<IfcDimensionsSolidStorageItem>& items) {
  const auto centreOf = [&](size_t index) {
    const std::array<double, 6>& box = items[index].box;
    return MbCube{{box[0], box[1], box[2]}, {box[3], box[4], box[5]}}.GetCentre();
  };
  MbCube bounds;
  for (size_t i = 0; i < items.size(); ++i) bounds.Add(centreOf(i));
  std::vector<IndexedSolid> order(items.size());
  for (size_t i = 0; i < items.size(); ++i) order[i] = {utils::get_morton_code(centreOf(i), bounds), i};
  std::ranges::sort(order);
  return order;
}

// Null when there is nothing to mesh.
std::shared_ptr<ZEQ::Tessellation> MeshOf(const std::shared_ptr<ifcapi::IfcSolid>& body) {
  ifcapi::IfcTessellator tessellator;
  std::shared_ptr<ZEQ::Tessellation> mesh;
  std::shared_ptr<const ZEQ::Transformation> identity;
  tessellator.ProcessElement(body, mesh, identity);
  return mesh;
}

}  // namespace

const ifcapi::IfcType::Enum k3DModelType = static_cast<ifcapi::IfcType::Enum>(QOSTRA_TYPE_3D_MODEL);

void AddToCollision(const ClashResult& result, Collision& collision) {
  collision.isWeak |= result.isWeak;
  if (!result.IsClash()) return;
  if (auto mesh = MeshOf(result.body)) collision.meshes.push_back(std::move(mesh));
}

ClashRun::ClashRun(CollisionDetectionContext& context, const ClashDetectorData& data)
    : m_context(context),
      m_data(data),
      m_elementCount(static_cast<int>(data.firstBoxes.size())),
      m_firstModelMatrix(utils::get_model_matrix(data.firstPlacement)),
      m_candidates(kMostLoadedElements, kMostLoadedFaces) {}

bool ClashRun::ReportStart() { return ReportProgress(m_elementCount, 0, QOSTRA_COLLISION_TESTING); }

bool ClashRun::ReportEnd(int total) {
  return !m_isCancelled && ReportProgress(total, total, QOSTRA_COLLISION_FINISHED);
}

void ClashRun::TestElements(const std::function<void(ClashTest)>& test) {
  const std::vector<IndexedSolid> order = OrderByPlace(m_data.firstBoxes);
  {
    thread_pool pool;
    const size_t share = std::clamp<size_t>(order.size() / pool.size() / kLeastTasksPerWorker, 1, kMostElementsPerTask);
    for (size_t first = 0; first < order.size() && !m_isCancelled; first += share) {
      pool.enqueue([&, elements = std::span(order).subspan(first, std::min(share, order.size() - first))] {
        RunGuarded([&] {
          for (const IndexedSolid& element : elements) TestElement(element.index, test);
        });
        if (m_isCancelled) pool.clear();
      });
    }
    for (unsigned worker = 0; worker < pool.size(); ++worker) {
      pool.enqueue([this] { RunGuarded([this] { m_candidates.FreeSomeLoads(); }); });
    }
  }
  if (m_failure) std::rethrow_exception(m_failure);
}

void ClashRun::ForEachPair(ClashTest test, const PairTest& testPair) {
  std::erase(test.candidates, test.globalId);
  if (test.candidates.empty()) return;
  LoadedElement element(CallHost([&] { return m_data.firstStorage->GetSolid(test.globalId); }), m_data.firstPlacement);
  element.globalId = test.globalId;  // A host need not repeat it in its answer.
  if (element.solid.GetLumps().empty()) return;
  for (std::vector<std::string>& batch : utils::split(std::move(test.candidates), kBatchSize)) {
    if (!TestBatch(element, std::move(batch), testPair)) return;
  }
}

bool ClashRun::IsReported(const Collision::CollisionId& pair) {
  const std::lock_guard lock(m_pairsMutex);
  return m_reportedPairs.contains(pair);
}

bool ClashRun::ReportCollision(const Collision& collision, ifcapi::IfcType::Enum firstType,
                               ifcapi::IfcType::Enum secondType) {
  if (const std::lock_guard lock(m_pairsMutex); !m_reportedPairs.insert(collision.id).second) return true;
  return CallHost([&] {
    ++m_found;
    return GoesOn(m_context.ReportNewCollisionAndGetIsCanceled(collision.id.first, firstType, collision.id.second,
                                                               secondType, collision.meshes, collision.isWeak));
  });
}

void ClashRun::TestElement(size_t index, const std::function<void(ClashTest)>& test) {
  if (m_isCancelled) return;
  const auto& [globalId, storedBox] = m_data.firstBoxes[index];
  const MbCube box = utils::get_cube_with_placement(storedBox, m_firstModelMatrix);
  if (utils::is_zero(box)) return;
  const int counted = ++m_counted;
  const bool isReportDue = counted % IfcClashDetector::GetProgressStep(m_elementCount) == 0;
  if (isReportDue && !ReportProgress(m_elementCount, counted, QOSTRA_COLLISION_IN_PROGRESS)) return;
  if (auto candidates = m_data.tree.BoxIntersect(box); !candidates.empty()) test({globalId, std::move(candidates)});
}

bool ClashRun::TestBatch(const LoadedElement& element, std::vector<std::string> batch, const PairTest& testPair) {
  for (const LoadedElements::Element& candidate : m_candidates.TakeKnown(batch)) {
    if (!testPair(element, *candidate)) return false;
  }
  if (batch.empty()) return true;
  for (const IfcSolidStorageItem& item : CallHost([&] { return m_data.secondStorage->GetSolids(batch); })) {
    const auto candidate = std::make_shared<const LoadedElement>(item, m_data.secondPlacement);
    m_candidates.Add(candidate);
    if (!testPair(element, *candidate)) return false;
  }
  return true;
}

bool ClashRun::ReportProgress(int total, int done, int stage) {
  return CallHost([&] { return GoesOn(m_context.ReportProgressAndGetIsCanceled(total, done, m_found, stage)); });
}

bool ClashRun::GoesOn(bool isCancelAnswered) {
  if (isCancelAnswered) m_isCancelled = true;
  return !isCancelAnswered;
}

void ClashRun::RunGuarded(const std::function<void()>& work) noexcept {
  try {
    if (!exceptions::SignalExceptionHandler().Run(nullptr, work)) throw std::runtime_error("A clash test faulted");
  } catch (...) {
    m_isCancelled = true;
    m_hostMutex.UnlockIfHeld();
    const std::lock_guard lock(m_hostMutex);
    if (!m_failure) m_failure = std::current_exception();
  }
}

}  // namespace Qostra
