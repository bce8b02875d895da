/*
 * Fails a library's allocations one at a time and checks that each failure is reported or raised,
 * and that what was allocated is freed. The replaced operator new numbers each allocation through
 * shared counters. The two tests that run jobs first make a normal run, in which a hook around the
 * host's callbacks notes how many allocations came before the first call. They then repeat the job
 * with failAt at 1, 2, 3 and so on below that count. Each run must zero allocations before arming
 * failAt, and disarm it before the test's own code allocates again.
 */
#include <gmock/gmock.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "Qostra/Host/IfcParserSafe.h"
#include "Qostra/Parser/IfcParser.h"
#include "Qostra/Parser/IfcStorage.h"
#include "support/CheckLines.h"
#include "support/TestHost.h"

// This program's operator new, which the library's allocations come to too. Armed, it fails the one whose number it
// is given, and it counts the blocks that are in use.
namespace {

// The three counters are zero before any constructor runs, so allocations made ahead of main are
// counted properly too.
std::atomic<long> allocations;
std::atomic<long> failAt;  // 0 for none.
std::atomic<long> blocksInUse;

void* Allocate(std::size_t size) {
  const long number = ++allocations;
  // Numbers start at 1, so 0 matches none. Just one allocation fails: with failAt at 3, the fourth
  // succeeds again, which lets the code that handles the failure allocate.
  if (number == failAt) throw std::bad_alloc();
  // malloc(0) may return null, which would pass for a lack of memory, while operator new has to
  // return a block.
  void* block = std::malloc(size ? size : 1);
  if (!block) throw std::bad_alloc();
  ++blocksInUse;
  return block;
}

void Free(void* block) noexcept {
  // Deleting null is legal and must not lower the count, as no allocation raised it.
  if (!block) return;
  --blocksInUse;
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* block) noexcept { Free(block); }
void operator delete[](void* block) noexcept { Free(block); }
void operator delete(void* block, std::size_t) noexcept { Free(block); }
void operator delete[](void* block, std::size_t) noexcept { Free(block); }

namespace {

using namespace testing;
using namespace test_host;

constexpr char kHouse[] = QOSTRA_EXAMPLES "/house.ifc";

// The allocations of a job before it first calls the host: making the parser and installing the host's tables.
long allocationsBeforeTheHost;
QostraProgress hostProgress;
bool NoteTheFirstCall(int stage, int percent, const char* text) {
  // Zero means not noted yet, so later calls leave the number alone.
  if (allocationsBeforeTheHost == 0) allocationsBeforeTheHost = allocations;
  return hostProgress(stage, percent, text);
}

TEST(FailedAllocation, WhileAJobInstallsTheHostsTablesFailsItAndLeaksNothing) {
  TestHost normal;
  normal.parameters = DefaultParameters();
  hostProgress = std::exchange(normal.progress, NoteTheFirstCall);
  allocations = 0;
  normal.Run(parse_ifc_file, kHouse);
  ASSERT_FALSE(normal.job.error);
  ASSERT_GT(allocationsBeforeTheHost, 10) << "The parser and the three tables";

  for (long failing = 1; failing < allocationsBeforeTheHost; ++failing) {
    SCOPED_TRACE(failing);
    // Taken after SCOPED_TRACE, whose own blocks live until the end of the round and so are in
    // both counts.
    const long inUse = blocksInUse;
    bool isReported = false;
    bool isAnythingSent = true;
    {
      TestHost host;
      host.parameters = DefaultParameters();
      allocations = 0;
      failAt = failing;
      host.Run(parse_ifc_file, kHouse);
      // The expected vector and string below allocate as well, and must not be the ones to fail.
      failAt = 0;
      isReported = host.job.progress == std::vector{ProgressReport{QOSTRA_STAGE_FAILED, 0, "Out of memory"}};
      isAnythingSent = !host.job.calls.empty();
    }
    // Checked only after the host is gone, so that its blocks don't count as leaked.
    EXPECT_TRUE(isReported);
    EXPECT_FALSE(isAnythingSent);
    EXPECT_EQ(blocksInUse, inUse) << "Leaked";
  }
}

QostraGetModelPlacement hostPlacement;
QostraCollisionProgress hostClashProgress;
void NoteTheFirstQuestion(TModelPlacement** holder) {
  if (allocationsBeforeTheHost == 0) allocationsBeforeTheHost = allocations;
  hostPlacement(holder);
}
bool NoteTheFirstReport(int total, int done, int found, int stage) {
  if (allocationsBeforeTheHost == 0) allocationsBeforeTheHost = allocations;
  return hostClashProgress(total, done, found, stage);
}

// The host has nothing to learn from a failed clash run but its reason, which it looks for in DetectCollision's line.
TEST(FailedAllocation, BeforeAClashRunAsksTheHostIsItsWrittenReason) {
  TestHost first, second;
  hostPlacement = std::exchange(first.context.getFirstModelPlacement, NoteTheFirstQuestion);
  hostClashProgress = std::exchange(first.context.progress, NoteTheFirstReport);
  // The previous test left its own number here, which would keep the hooks from noting this one.
  allocationsBeforeTheHost = 0;
  allocations = 0;
  ASSERT_EQ(first.DetectCollision(second).result, 1);
  ASSERT_GT(allocationsBeforeTheHost, 3) << "The detector and the host's three tables";

  for (long failing = 1; failing < allocationsBeforeTheHost; ++failing) {
    SCOPED_TRACE(failing);
    ClashRun run;
    const std::string lines = CheckLines([&] {
      allocations = 0;
      failAt = failing;
      run = first.DetectCollision(second);
      failAt = 0;
    });
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.progress, (std::vector<ClashProgress>{{2, 0, 0, QOSTRA_COLLISION_FAILED}}));
    // MatchesRegex takes the whole text, so a second line would fail it too.
    EXPECT_THAT(lines, MatchesRegex("CHECK: Out of memory in DetectCollision, file [^ ]+, line [0-9]+\n"));
  }
}

// A storage that says when it goes, and does nothing else.
struct CountedStorage : Qostra::IfcStorage {
  // Keeps a reference, so the counter must outlive the storage.
  explicit CountedStorage(int& freed) : freed(freed) {}
  ~CountedStorage() override { ++freed; }
  void UpdateObject(const Qostra::IfcStructure&, bool) override {}
  void UpdateObject(const Qostra::IfcElement&, bool) override {}
  void UpdateSolid3DObject(const Qostra::IfcElement&, bool) override {}
  void UpdateTessellation(unsigned, const std::string&, const std::shared_ptr<ZEQ::Tessellation>&, bool) override {}
  void UpdateSubTessellation(unsigned, unsigned, const std::string&,
                             const std::shared_ptr<ZEQ::Tessellation>&) override {}
  void RemoveObjects(const std::map<std::string, Qostra::IfcStructure>&) override {}
  void RemoveObjects(const std::map<std::string_view, Qostra::FoundElement>&) override {}
  void UpdateAttributes(const std::map<std::string, std::string>&) override {}
  void UpdateGeoData(const Qostra::GeoData&) override {}
  int& freed;
};

TEST(FailedAllocation, InASetterRaisesAndFreesTheStorage) {
  // Has no bound, as the number of allocations in SetStorage isn't known: if it makes two, rounds
  // 1 and 2 raise, and round 3 succeeds and ends the loop.
  for (long failing = 1;; ++failing) {
    SCOPED_TRACE(failing);
    int freed = 0;
    {
      Qostra::IfcParser unguarded;
      Qostra::IfcParserSafe parser(&unguarded);
      // Made before arming, so the failure falls within SetStorage, which owns the storage even
      // when it raises.
      auto* storage = new CountedStorage(freed);
      allocations = 0;
      failAt = failing;
      bool hasFailed = false;
      try {
        parser.SetStorage(storage);
      } catch (const std::bad_alloc&) {
        hasFailed = true;
      }
      // In the round that succeeds, the number hasn't come up yet and would otherwise hit a later
      // allocation.
      failAt = 0;
      EXPECT_EQ(freed, hasFailed ? 1 : 0);
      if (!hasFailed) break;
    }
    // Reached only after a failure: destroying the parser must not free the storage a second time.
    EXPECT_EQ(freed, 1);
  }
}

}  // namespace
