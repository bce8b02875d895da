/*
 * Drives a clash run over two models: it orders the first model's elements by place, hands them to
 * workers in small tasks, and finds candidates for each in the second model's box tree. The
 * detector's test gets an element with its candidates and can call ForEachPair to load both sides
 * and visit the pairs. Calls to the host go through one mutex, while solids are loaded outside it.
 * A cancel and a failure set the same flag, which workers check before each element; the failure
 * is raised later on the calling thread.
 */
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
#include "ZEQKernel/Diagnostics.h"

namespace Qostra {
namespace {

// The most candidates that one call asks of the host.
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
  // The bounds hold the centres, not the whole boxes, so that the codes spread over the full range
  // of cells.
  MbCube bounds;
  for (size_t i = 0; i < items.size(); ++i) bounds.Add(centreOf(i));
  std::vector<IndexedSolid> order(items.size());
  for (size_t i = 0; i < items.size(); ++i) order[i] = {utils::get_morton_code(centreOf(i), bounds), i};
  std::ranges::sort(order);
  return order;
}

// A box without a GlobalId names no element that a clash could name.
bool IsTestable(const IfcDimensionsSolidStorageItem& item) {
  return !item.globalId.empty() && utils::is_finite(item.box);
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

std::string ElementIdOf(IfcSolidStorage& storage) {
  std::string id = storage.GetProperty(SolidElementIdKey);
  if (id.empty()) throw std::runtime_error("The 3D model's element id (SolidElementId) is empty");
  return id;
}

void AddToCollision(const ClashResult& result, Collision& collision) {
  // Noted before the return below, because a weak result is no clash. One weak pair of solids
  // marks the whole collision, and later results do not clear it.
  collision.isWeak |= result.isWeak;
  if (!result.IsClash()) return;
  if (auto mesh = MeshOf(result.body)) collision.meshes.push_back(std::move(mesh));
}

void MeshesOfPairs::Add(const std::string& first, const std::string& second,
                        std::vector<std::shared_ptr<ZEQ::Tessellation>> meshes) {
  // Meshes of the same pair keep the order in which they are added, since a multimap puts equal
  // keys one after the other.
  for (std::shared_ptr<ZEQ::Tessellation>& mesh : meshes) m_meshes.emplace(std::pair(first, second), std::move(mesh));
}

std::vector<std::shared_ptr<ZEQ::Tessellation>> MeshesOfPairs::InOrder() {
  std::vector<std::shared_ptr<ZEQ::Tessellation>> meshes;
  meshes.reserve(m_meshes.size());
  // The meshes are moved out, so a second call gives an empty list.
  for (auto& entry : m_meshes) meshes.push_back(std::move(entry.second));
  m_meshes.clear();
  return meshes;
}

// The maps of places hold views of the strings in the data, so the data must outlive the run and
// stay unchanged. With GlobalIds A, B, A the map gives place 0 for A, yet an untestable third box
// is still noted under its own place 2.
ClashRun::ClashRun(CollisionDetectionContext& context, const ClashDetectorData& data)
    : m_context(context),
      m_data(data),
      m_elementCount(static_cast<int>(data.firstBoxes.size())),
      m_firstModelMatrix(utils::get_model_matrix(data.firstPlacement)),
      m_candidates(kMostLoadedElements, kMostLoadedFaces) {
  m_places[0].reserve(data.firstBoxes.size());
  m_places[1].reserve(data.secondIds.size());
  for (size_t i = 0; i < data.firstBoxes.size(); ++i) {
    m_places[0].try_emplace(data.firstBoxes[i].globalId, i);
    if (!IsTestable(data.firstBoxes[i])) NoteUnreadableAt(0, i, data.firstBoxes[i].globalId);
  }
  for (size_t i = 0; i < data.secondIds.size(); ++i) m_places[1].try_emplace(data.secondIds[i], i);
  for (const size_t place : data.secondBoxesUnreadable) NoteUnreadableAt(1, place, data.secondIds[place]);
}

bool ClashRun::ReportStart() { return ReportProgress(m_elementCount, 0, QOSTRA_COLLISION_TESTING); }

bool ClashRun::ReportEnd(int total) {
  const size_t skipped[] = {m_unreadable[0].byPlace.size(), m_unreadable[1].byPlace.size()};
  const std::string skippedText = "Skipped " + std::to_string(skipped[0]) + " elements of the first model and " +
                                  std::to_string(skipped[1]) +
                                  " of the second, because their stored solids cannot be read";
  // The skipped elements are written to the diagnostics for a cancelled run too, but such a run
  // does not go on to raise an error about them: it may have stopped before it came to a readable
  // solid.
  ZEQ_CHECK_MSG(skipped[0] + skipped[1] == 0, skippedText.c_str());
  if (m_isCancelled) return false;
  RaiseIfUnreadable();
  return ReportProgress(total, total, QOSTRA_COLLISION_FINISHED);
}

void ClashRun::TestElements(const std::function<void(ClashTest)>& test) {
  const std::vector<IndexedSolid> order = OrderByPlace(m_data.firstBoxes);
  RunOnWorkers(order.size(), [&](size_t i) { TestElement(order[i].index, test); });
}

void ClashRun::TestSetAside(const std::function<void(ClashTest)>& test) {
  if (m_isCancelled) return;
  // Tasks need access by index, which a map lacks. The map's order by place carries over, so it
  // does not matter which thread set its candidates aside first.
  std::vector<std::pair<size_t, std::vector<std::string>>> setAside(std::make_move_iterator(m_setAside.begin()),
                                                                    std::make_move_iterator(m_setAside.end()));
  m_setAside.clear();
  RunOnWorkers(setAside.size(), [&](size_t i) {
    auto& [place, candidates] = setAside[i];
    const std::string& globalId = m_data.firstBoxes[place].globalId;
    // The first pass has ended by now, so what it reported is settled.
    std::erase_if(candidates, [&](const std::string& candidate) { return IsReported({globalId, candidate}); });
    if (!m_isCancelled && !candidates.empty()) test({globalId, std::move(candidates)});
  });
}

// Blocks until the work is done. The tasks refer to this call's arguments and to the pool, so the
// pool is closed at the end of the inner scope, before m_failure is read.
void ClashRun::RunOnWorkers(size_t count, const std::function<void(size_t)>& work) {
  if (count == 0) return;
  {
    thread_pool pool;
    // For 10,000 elements and 8 workers, 10,000 / 8 / 64 gives 19 elements per task. For 100 the
    // quotient is 0 and is raised to 1; for 1,000,000 it is 1953 and is cut to 64.
    const size_t share = std::clamp<size_t>(count / pool.size() / kLeastTasksPerWorker, 1, kMostElementsPerTask);
    for (size_t first = 0; first < count && !m_isCancelled; first += share) {
      pool.enqueue([&, first, last = std::min(first + share, count)] {
        RunGuarded([&] {
          // This loop does not look at the cancel flag, so the work has to check it for itself. An
          // exception or fault ends the rest of the task.
          for (size_t i = first; i < last; ++i) work(i);
        });
        // Tasks may already be queued when the run is cancelled, so the check in the loop above is
        // not enough.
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
  // The lock covers only the fetch. The solid is loaded from the answer after its release, so that
  // workers can do this at the same time.
  LoadedElement element(CallHost([&] { return m_data.firstStorage->GetSolid(test.globalId); }), m_data.firstPlacement);
  element.globalId = test.globalId;  // A host need not repeat it in its answer.
  if (!IsReadable(element, 0)) return;
  // A false from the pair test ends the remaining batches as well.
  for (std::vector<std::string>& batch : utils::split(std::move(test.candidates), kBatchSize)) {
    if (!TestBatch(element, std::move(batch), testPair)) return;
  }
}

// With A and B in both models, the test of B sets candidate A aside, since A is smaller, while the
// test of A keeps candidate B. If the second model lacks this element, no pair can be mirrored,
// and nothing is set aside.
void ClashRun::SetAsideMirrored(ClashTest& test) {
  if (!m_places[1].contains(test.globalId)) return;
  std::vector<std::string> setAside;
  std::erase_if(test.candidates, [&](std::string& candidate) {
    if (candidate >= test.globalId || !m_places[0].contains(candidate)) return false;
    setAside.push_back(std::move(candidate));
    return true;
  });
  if (setAside.empty()) return;
  const std::lock_guard lock(m_setAsideMutex);
  m_setAside.emplace(m_places[0].at(test.globalId), std::move(setAside));
}

bool ClashRun::IsReported(const Collision::CollisionId& pair) {
  const std::lock_guard lock(m_pairsMutex);
  return m_reportedPairs.contains(pair);
}

bool ClashRun::ReportCollision(const Collision& collision, ifcapi::IfcType::Enum firstType,
                               ifcapi::IfcType::Enum secondType) {
  // Looking up and claiming the pair is one step under the lock, so two threads cannot both report
  // it. The lock ends with this statement, and is not held during the call to the host. A repeated
  // pair gives true, since it is no reason to stop.
  if (const std::lock_guard lock(m_pairsMutex); !m_reportedPairs.insert(collision.id).second) return true;
  return CallHost([&] {
    ++m_found;
    return GoesOn(m_context.ReportNewCollisionAndGetIsCanceled(collision.id.first, firstType, collision.id.second,
                                                               secondType, collision.meshes, collision.isWeak));
  });
}

void ClashRun::TestElement(size_t index, const std::function<void(ClashTest)>& test) {
  if (m_isCancelled) return;
  if (!IsTestable(m_data.firstBoxes[index])) return;
  const auto& [globalId, storedBox] = m_data.firstBoxes[index];
  const MbCube box = utils::get_cube_with_placement(storedBox, m_firstModelMatrix);
  // Elements that return before this point or here are not counted as progress, so the reports may
  // stop short of the total.
  if (utils::is_zero(box)) return;
  const int step = IfcClashDetector::GetProgressStep(m_elementCount);
  // The increment is atomic, so one worker alone meets each multiple: with a step of 10, those
  // that count 10, 20 and 30 report.
  if (++m_counted % step == 0 && !ReportStepDone(step)) return;
  // The test's globalId refers to the string in the data, not to a copy.
  if (auto candidates = m_data.tree.BoxIntersect(box); !candidates.empty()) test({globalId, std::move(candidates)});
}

bool ClashRun::TestBatch(const LoadedElement& element, std::vector<std::string> batch, const PairTest& testPair) {
  for (const LoadedElements::Element& candidate : m_candidates.TakeKnown(batch)) {
    if (!testPair(element, *candidate)) return false;
  }
  // What TakeKnown leaves in the batch is fetched from the host in a single call.
  if (batch.empty()) return true;
  const std::vector<IfcSolidStorageItem> items = CallHost([&] { return m_data.secondStorage->GetSolids(batch); });
  NoteUnnamedCandidates(items, batch);
  for (const IfcSolidStorageItem& item : items) {
    // Without its GlobalId an item is no element that a clash could name.
    if (item.globalId.empty()) continue;
    const auto candidate = std::make_shared<const LoadedElement>(item, m_data.secondPlacement);
    if (!IsReadable(*candidate, 1)) continue;
    // Only readable candidates are kept. An unreadable one may be fetched again for another
    // element, but is noted under the same place.
    m_candidates.Add(candidate);
    if (!testPair(element, *candidate)) return false;
  }
  return true;
}

bool ClashRun::IsReadable(const LoadedElement& element, int model) {
  // A solid without lumps has nothing to test, whether its buffers failed or there were none.
  if (element.solid.GetLumps().empty()) {
    NoteUnreadable(model, element.globalId);
    return false;
  }
  m_unreadable[model].isAnyRead = true;
  return true;
}

// The host names no candidate in such an item, so each one stands for one of those asked for that the answer does not
// name: a candidate that several elements ask for then counts once, and two of them count twice.
void ClashRun::NoteUnnamedCandidates(const std::vector<IfcSolidStorageItem>& items,
                                     const std::vector<std::string>& batch) {
  // If A, B and C are asked for, and the answer holds A and two items without a GlobalId, then B
  // and C are noted as unreadable.
  auto unnamed = std::ranges::count_if(items, [](const IfcSolidStorageItem& item) { return item.globalId.empty(); });
  if (unnamed == 0) return;
  std::unordered_set<std::string_view> named;
  for (const IfcSolidStorageItem& item : items) named.insert(item.globalId);
  for (const std::string& globalId : batch) {
    if (unnamed == 0) return;
    if (named.contains(globalId)) continue;
    NoteUnreadable(1, globalId);
    --unnamed;
  }
}

void ClashRun::NoteUnreadable(int model, const std::string& globalId) {
  const auto place = m_places[model].find(globalId);
  // GlobalIds that are not in the host's list share the place SIZE_MAX. Together they count once,
  // and come last in the map.
  NoteUnreadableAt(model, place == m_places[model].end() ? SIZE_MAX : place->second, globalId);
}

void ClashRun::NoteUnreadableAt(int model, size_t place, const std::string& globalId) {
  const std::lock_guard lock(m_unreadable[model].mutex);
  // The first note for a place stays, so an element that is met many times counts once.
  m_unreadable[model].byPlace.try_emplace(place, globalId);
}

void ClashRun::RaiseIfUnreadable() {
  for (int model = 0; model < 2; ++model) {
    const UnreadableElements& unreadable = m_unreadable[model];
    // One readable solid is enough for a model to pass, and so is having met no unreadable one.
    if (unreadable.isAnyRead || unreadable.byPlace.empty()) continue;
    throw std::runtime_error(std::string("No stored solid of the ") + (model == 0 ? "first" : "second") +
                             " model can be read, the first being that of \"" + unreadable.byPlace.begin()->second +
                             "\"");
  }
}

// Workers pass the multiples of the step in one order and reach the host in another. The k-th report therefore says
// k steps, which as many workers have passed by then, so that the count that the host sees only grows.
bool ClashRun::ReportStepDone(int step) {
  return CallHost([&] {
    // If the worker that counted 20 gets here before the one that counted 10, the host still sees
    // 10 and then 20.
    m_reportedDone += step;
    return GoesOn(m_context.ReportProgressAndGetIsCanceled(m_elementCount, m_reportedDone, m_found,
                                                           QOSTRA_COLLISION_IN_PROGRESS));
  });
}

bool ClashRun::ReportProgress(int total, int done, int stage) {
  return CallHost([&] { return GoesOn(m_context.ReportProgressAndGetIsCanceled(total, done, m_found, stage)); });
}

bool ClashRun::GoesOn(bool isCancelAnswered) {
  // The flag is only ever set, so a later answer cannot revive a cancelled run.
  if (isCancelAnswered) m_isCancelled = true;
  return !isCancelAnswered;
}

void ClashRun::RunGuarded(exceptions::GuardedCall work) noexcept {
  try {
    // A fault becomes an exception here, so that both end in the handler below.
    if (!exceptions::SignalExceptionHandler().Run(nullptr, work)) throw std::runtime_error("A clash test faulted");
  } catch (...) {
    m_isCancelled = true;
    // If a fault left CallHost without running its lock_guard, this thread still holds the mutex,
    // and would wait for itself on the next line.
    m_hostMutex.UnlockIfHeld();
    const std::lock_guard lock(m_hostMutex);
    // The first failure is kept; later ones may only follow from it.
    if (!m_failure) m_failure = std::current_exception();
  }
}

}  // namespace Qostra
