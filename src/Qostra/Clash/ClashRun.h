#pragma once

#include <exception>
#include <functional>
#include <unordered_set>

#include "Qostra/Clash/Collision.h"
#include "Qostra/Clash/LoadedElements.h"
#include "Qostra/Clash/SpinningMutex.h"

namespace Qostra {

class CollisionDetectionContext;
struct ClashDetectorData;
struct ClashResult;

// The type under which the one element of a 3D model is reported.
extern const ifcapi::IfcType::Enum k3DModelType;

// An element of the first model, and those of the second that its box meets. There is at least one.
struct ClashTest {
  const std::string& globalId;
  std::vector<std::string> candidates;
};

// Adds the mesh of a clash to the collision, and notes a weak one.
void AddToCollision(const ClashResult& result, Collision& collision);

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
  bool ReportEnd(int total);

  int GetElementCount() const { return m_elementCount; }

  // For any thread.

  // Loads the element and its candidates, but for one of the same GlobalId.
  void ForEachPair(ClashTest test, const PairTest& testPair);
  bool IsReported(const Collision::CollisionId& pair);
  // Does nothing for a pair that has been reported. False when the host cancels in its answer.
  bool ReportCollision(const Collision& collision, ifcapi::IfcType::Enum firstType, ifcapi::IfcType::Enum secondType);

  // Makes a call while no other worker is in the host.
  auto CallHost(const auto& call) {
    const std::lock_guard lock(m_hostMutex);
    return call();
  }

 private:
  void TestElement(size_t index, const std::function<void(ClashTest)>& test);
  bool TestBatch(const LoadedElement& element, std::vector<std::string> batch, const PairTest& testPair);
  bool ReportProgress(int total, int done, int stage);
  bool GoesOn(bool isCancelAnswered);
  void RunGuarded(const std::function<void()>& work) noexcept;

  CollisionDetectionContext& m_context;
  const ClashDetectorData& m_data;
  const int m_elementCount;
  const MbMatrix3D m_firstModelMatrix;
  std::atomic<bool> m_isCancelled = false;
  std::atomic<int> m_counted = 0;
  LoadedElements m_candidates;

  SpinningMutex m_pairsMutex;
  std::unordered_set<Collision::CollisionId, Collision::CollisionId::Hash> m_reportedPairs;

  SpinningMutex m_hostMutex;  // It also guards the two below.
  int m_found = 0;
  std::exception_ptr m_failure;
};

}  // namespace Qostra
