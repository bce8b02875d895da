#pragma once

#include <exception>
#include <functional>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "Qostra/Clash/Collision.h"
#include "Qostra/Clash/LoadedElements.h"
#include "Qostra/Clash/SpinningMutex.h"
#include "Qostra/Guard/CrashGuard.h"

namespace Qostra {

class CollisionDetectionContext;
class IfcSolidStorage;
struct ClashDetectorData;
struct ClashResult;

// The type under which the one element of a 3D model is reported.
extern const ifcapi::IfcType::Enum k3DModelType;

// An element of the first model, and those of the second that its box meets. There is at least one.
struct ClashTest {
  const std::string& globalId;
  std::vector<std::string> candidates;
};

// The id under which the storage keeps the one element of a 3D model. Raises when the host gives an empty one, since
// every clash with the model is named by it.
std::string ElementIdOf(IfcSolidStorage& storage);

// Adds the mesh of a clash to the collision, and notes a weak one.
void AddToCollision(const ClashResult& result, Collision& collision);

// The meshes of the pairs of solids that make up one clash, in an order that does not depend on which thread tested
// which pair first.
class MeshesOfPairs {
 public:
  void Add(const std::string& first, const std::string& second, std::vector<std::shared_ptr<ZEQ::Tessellation>> meshes);
  // In the order of the GlobalIds of the pairs.
  std::vector<std::shared_ptr<ZEQ::Tessellation>> InOrder();

 private:
  std::multimap<std::pair<std::string, std::string>, std::shared_ptr<ZEQ::Tessellation>> m_meshes;
};

// What the three detectors share: the workers, their way to the host, progress, cancellation and failure.
class ClashRun {
 public:
  // Returns whether to go on to the next pair.
  using PairTest = std::function<bool(const LoadedElement& element, const LoadedElement& candidate)>;

  ClashRun(CollisionDetectionContext& context, const ClashDetectorData& data);

  // For the calling thread, in this order. A report gives false when the run has been cancelled.

  bool ReportStart();
  // Runs the test on the workers, for each element that has candidates, and raises the first exception or fault.
  void TestElements(const std::function<void(ClashTest)>& test);
  // The same for the pairs that `SetAsideMirrored` put aside, but those that were reported the other way round.
  void TestSetAside(const std::function<void(ClashTest)>& test);
  // Fails when the run read stored solids of a model and none of them could be read. Counts the elements that it
  // skipped for that reason in the diagnostics.
  bool ReportEnd(int total);

  int GetElementCount() const { return m_elementCount; }

  // For any thread.

  // Loads the element and its candidates, but for one of the same GlobalId. Skips those that cannot be read, and
  // candidates that the host gives without a GlobalId.
  void ForEachPair(ClashTest test, const PairTest& testPair);
  // When both models hold both elements of a pair, it is tested first with the first model's element the one of the
  // smaller GlobalId, and the other way round only if that found no clash: so each pair has one outcome, whatever the
  // threads do. This takes out of the test the candidates that wait for the other way round.
  void SetAsideMirrored(ClashTest& test);
  bool IsReported(const Collision::CollisionId& pair);
  // Does nothing for a pair that has been reported. False when the host cancels in its answer.
  bool ReportCollision(const Collision& collision, ifcapi::IfcType::Enum firstType, ifcapi::IfcType::Enum secondType);

  // Makes a call while no other worker is in the host.
  auto CallHost(const auto& call) {
    const std::lock_guard lock(m_hostMutex);
    return call();
  }

 private:
  struct UnreadableElements {
    std::atomic<bool> isAnyRead = false;
    SpinningMutex mutex;
    std::map<size_t, std::string> byPlace;  // In the host's order.
  };

  void RunOnWorkers(size_t count, const std::function<void(size_t)>& work);
  void TestElement(size_t index, const std::function<void(ClashTest)>& test);
  bool TestBatch(const LoadedElement& element, std::vector<std::string> batch, const PairTest& testPair);
  bool IsReadable(const LoadedElement& element, int model);
  void NoteUnnamedCandidates(const std::vector<IfcSolidStorageItem>& items, const std::vector<std::string>& batch);
  void NoteUnreadable(int model, const std::string& globalId);
  // For the element at that place of the host's list of boxes, so that each one counts when GlobalIds repeat.
  void NoteUnreadableAt(int model, size_t place, const std::string& globalId);
  void RaiseIfUnreadable();
  bool ReportProgress(int total, int done, int stage);
  bool ReportStepDone(int step);
  bool GoesOn(bool isCancelAnswered);
  void RunGuarded(exceptions::GuardedCall work) noexcept;

  CollisionDetectionContext& m_context;
  const ClashDetectorData& m_data;
  const int m_elementCount;
  const MbMatrix3D m_firstModelMatrix;
  std::atomic<bool> m_isCancelled = false;
  std::atomic<int> m_counted = 0;
  LoadedElements m_candidates;
  // The place of each GlobalId in the host's list of boxes, for the first model and for the second.
  std::array<std::unordered_map<std::string_view, size_t>, 2> m_places;
  std::array<UnreadableElements, 2> m_unreadable;

  SpinningMutex m_setAsideMutex;
  std::map<size_t, std::vector<std::string>> m_setAside;  // Candidates by the place of their element.

  SpinningMutex m_pairsMutex;
  std::unordered_set<Collision::CollisionId, Collision::CollisionId::Hash> m_reportedPairs;

  SpinningMutex m_hostMutex;  // It also guards the three below.
  int m_found = 0;
  int m_reportedDone = 0;
  std::exception_ptr m_failure;
};

}  // namespace Qostra
