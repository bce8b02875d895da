#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "q7g/values/Box.h"
#include "q7g/values/ObjectPool.h"
#include "q7g/values/Placement.h"
#include "q7g/values/PoolAllocator.h"
#include "q7g/values/RefCounted.h"
#include "q7g/values/SmallVector.h"
#include "q7g/values/StepData.h"
#include "support/AddressLimit.h"
#include "support/GeometryMatchers.h"

namespace {

struct Link : MbRefItem {
  explicit Link(int& alive) : alive(++alive) {}
  ~Link() override { --alive; }

  int& alive;
  SPtr<Link> next;
};

TEST(SharedOwnership, FreesWithTheLastHolderEvenWhenThatHeldTheNext) {
  int alive = 0;
  SPtr<Link> link = MakeSPtr<Link>(alive);
  link->next = MakeSPtr<Link>(alive);
  const SPtr<const MbRefItem> second = link->next;
  EXPECT_EQ(second->GetUseCount(), 2);
  link = link->next;
  EXPECT_EQ(alive, 1);
  EXPECT_EQ(second->GetUseCount(), 2);
}

TEST(SharedOwnership, ObjectsOutliveTheirPoolAndMayBeFreedOnAnyThread) {
  int alive = 0;
  SPtr<Link> outliving, fromThread;
  {
    const MbObjectPool pool;
    const void* freed = nullptr;
    {
      // The first pool stays in charge.
      const MbObjectPool inner;
      freed = MakeSPtr<Link>(alive).get();
    }
    EXPECT_EQ(MakeSPtr<Link>(alive).get(), freed);
    outliving = MakeSPtr<Link>(alive);
    std::thread([&] {
      fromThread = MakeSPtr<Link>(alive);
      outliving->next = MakeSPtr<Link>(alive);
    }).join();
    std::thread([&] { fromThread.reset(); }).join();
    EXPECT_EQ(alive, 2);
  }
  outliving.reset();
  EXPECT_EQ(alive, 0);
}

TEST(SharedOwnership, PooledListsReuseFreedBlocksAndOutliveTheirPool) {
  using List = std::vector<double, MbPoolAllocator<double>>;
  List outliving;
  {
    const MbObjectPool pool;
    const double* freed = List(5, 1.0).data();
    // Five doubles and six share the 48-byte class.
    EXPECT_EQ(List(6, 2.0).data(), freed);
    // Past the largest class, and freed on a thread without a pool.
    List large(40000, 3.0), small(3, 1.0);
    std::thread([&] {
      const List there = std::move(small);
      large.resize(80000, 3.0);
    }).join();
    EXPECT_EQ(large[79999], 3.0);
    outliving.assign(7, 4.0);
  }
  outliving.push_back(5.0);
  EXPECT_EQ(outliving, List({4, 4, 4, 4, 4, 4, 4, 5}));
}

TEST(SharedOwnership, GivesASlabBackWithItsLastObjectOnAnyThread) {
  using List = std::vector<char, MbPoolAllocator<char>>;
  const size_t slabsBefore = MbObjectPool::SlabsInUse();
  std::vector<List> outliving;
  {
    const MbObjectPool pool;
    // More than a pool takes from the heap before it cuts slabs, in blocks of every pooled size.
    std::vector<List> lists;
    for (size_t round = 0; round < 40; ++round) {
      for (size_t size = 1; size <= (size_t{64} << 10); size = size * 3 / 2 + 1) lists.emplace_back(size, char(size));
    }
    EXPECT_GT(MbObjectPool::SlabsInUse(), slabsBefore);
    // Freed blocks are cut again for lists of their class.
    const char* const freed = lists.back().data();
    const size_t size = lists.back().size();
    lists.pop_back();
    EXPECT_EQ(List(size, 'x').data(), freed);
    for (size_t i = 0; i < lists.size(); i += 97) outliving.push_back(std::move(lists[i]));
  }
  // The outliving lists hold their slabs, and are whole: a slab given back too soon would read as zeros.
  EXPECT_GT(MbObjectPool::SlabsInUse(), slabsBefore);
  for (const List& list : outliving) EXPECT_EQ(std::ranges::count(list, char(list.size())), std::ssize(list));
  std::thread([&] { outliving.resize(outliving.size() / 2); }).join();
  outliving.clear();
  EXPECT_EQ(MbObjectPool::SlabsInUse(), slabsBefore);
}

// The process's private memory that may be written, which a limit on its data counts.
size_t DataBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string word; status >> word;) {
    if (word == "VmData:") {
      size_t kilobytes = 0;
      status >> kilobytes;
      return kilobytes << 10;
    }
  }
  return 0;
}

TEST(SharedOwnershipDeathTest, SlabAddressesTakeNothingOfTheHostsLimitOnData) {
  // In a process of its own, where no pool has cut slabs yet.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto cutSlabsThenAllocate = [] {
    rlimit limit{};
    getrlimit(RLIMIT_DATA, &limit);
    limit.rlim_cur = DataBytes() + (size_t{1} << 30);
    setrlimit(RLIMIT_DATA, &limit);
    using List = std::vector<char, MbPoolAllocator<char>>;
    const MbObjectPool pool;
    // 400 KB, past what a pool takes from the heap.
    const std::vector<List> lists(100, List(size_t{4} << 10));
    const size_t slabs = MbObjectPool::SlabsInUse();
    // The host's own 768 MB of its 1 GB.
    void* const hostMemory = std::malloc(size_t{768} << 20);
    std::exit(slabs > 0 && hostMemory ? 0 : 1);
  };
  EXPECT_EXIT(cutSlabsThenAllocate(), testing::ExitedWithCode(0), "");
}

TEST(SharedOwnershipDeathTest, SlabAddressesTakeAnEighthOfWhatTheHostsLimitOnAddressesLeaves) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // With 400 MB, slabs and 300 MB for the host; with 64 MB, a range would take too little to help.
  for (const auto& [room, hasSlabs] : {std::pair{size_t{400} << 20, true}, std::pair{size_t{64} << 20, false}}) {
    const auto cutSlabsBesideTheHost = [room = room] {
      LimitAddressesTo(room);
      using List = std::vector<char, MbPoolAllocator<char>>;
      std::vector<List> lists;
      {
        const MbObjectPool pool;
        lists.assign(100, List(size_t{4} << 10, 'x'));
      }
      const bool hasSlabs = MbObjectPool::SlabsInUse() > 0;
      const bool hostMapped = MapAddresses(room * 3 / 4) != nullptr;
      lists.clear();
      std::fprintf(stderr, "%d %d %d", hasSlabs, hostMapped, MbObjectPool::SlabsInUse() == 0);
      std::exit(0);
    };
    EXPECT_EXIT(cutSlabsBesideTheHost(), testing::ExitedWithCode(0), hasSlabs ? "^1 1 1$" : "^0 1 1$");
  }
}

// Each of these threads' pools takes slabs and hands lists that outlive it to another thread, which frees them, so
// that the range may go back and be kept again while the others go on cutting.
TEST(SharedOwnership, GivesTheRangeBackOnlyWhenNoSlabIsInUse) {
  using List = std::vector<char, MbPoolAllocator<char>>;
  const size_t slabsBefore = MbObjectPool::SlabsInUse();
  std::mutex handOver;
  std::vector<List> handedOver;
  std::vector<std::jthread> threads;
  for (int thread = 0; thread < 4; ++thread) {
    threads.emplace_back([&, thread] {
      for (int round = 0; round < 20; ++round) {
        std::vector<List> taken;
        const char filling = char(4 * round + thread);
        {
          const MbObjectPool pool;
          std::vector<List> lists(200, List(size_t{2} << 10, filling));
          for (const List& list : lists) ASSERT_EQ(std::ranges::count(list, filling), std::ssize(list));
          const std::lock_guard lock(handOver);
          taken.swap(handedOver);
          handedOver.assign(lists.begin(), lists.begin() + 10);
        }
        for (const List& list : taken) ASSERT_EQ(std::ranges::count(list, list.front()), std::ssize(list));
      }
    });
  }
  threads.clear();
  handedOver.clear();
  EXPECT_EQ(MbObjectPool::SlabsInUse(), slabsBefore);
}

#if defined(__SANITIZE_ADDRESS__)
// As past the end of a block of the heap.
TEST(SharedOwnershipDeathTest, AByteWrittenPastAPooledListIsReported) {
  using List = std::vector<char, MbPoolAllocator<char>>;
  const MbObjectPool pool;
  std::vector<List> lists;
  // 400 KB in lists of 1000 and 20 bytes, past what a pool takes from the heap.
  for (size_t i = 0; i < 400; ++i) {
    lists.emplace_back(1000);
    lists.emplace_back(20);
  }
  lists.pop_back();
  lists.emplace_back(19);
  // Of the 128 KB class, which is cut from the heap, anew and kept for reuse.
  lists.emplace_back(size_t{100} << 10);
  lists.pop_back();
  lists.emplace_back(size_t{90} << 10);
  lists.emplace_back(size_t{70} << 10);
  // Of the heap, of a slab, and kept for reuse.
  for (List* list : {&lists[0], &lists[1], &lists[797], &lists[798], &lists[799], &lists[800], &lists[801]}) {
    EXPECT_DEATH(static_cast<volatile char*>(list->data())[list->size()] = 1, "use-after-poison") << list->size();
  }
}
#endif

TEST(SharedOwnership, KeepsBlocksOfOver64KilobytesWithoutTakingSlabsForThem) {
  using List = std::vector<char, MbPoolAllocator<char>>;
  const MbObjectPool pool;
  // 512 KB of small blocks, more than a pool takes from the heap, so that it cuts from a slab.
  std::vector<List> small;
  for (int i = 0; i < 2000; ++i) small.emplace_back(256, 'x');
  const size_t slabs = MbObjectPool::SlabsInUse();
  // 12 blocks of the 128 KB and 256 KB classes, 2.5 MB in all: more than the rest of a slab holds.
  std::vector<List> large;
  for (size_t size = (size_t{64} << 10) + 1; size <= (size_t{256} << 10); size += size_t{16} << 10) {
    large.emplace_back(size, 'y');
  }
  EXPECT_EQ(MbObjectPool::SlabsInUse(), slabs);
  // A block the pool kept is not the heap's to give out again: the heap block of the same size made between lies
  // elsewhere. 100 KB and 120 KB share the 128 KB class; 256 KB is the last class.
  for (const auto& [first, second] :
       {std::pair{size_t{100} << 10, size_t{120} << 10}, std::pair{(size_t{64} << 10) + 1, size_t{128} << 10},
        std::pair{(size_t{128} << 10) + 1, size_t{256} << 10}}) {
    const char* const freed = List(first, 'a').data();
    const auto between = std::make_unique<char[]>(first);
    EXPECT_NE(between.get(), freed) << first;
    EXPECT_EQ(List(second, 'b').data(), freed) << first;
  }
}

TEST(SmallVector, KeepsItsItemsInOrderInsideAndInAPooledBlock) {
  int alive = 0;
  using Links = MbSmallVector<SPtr<Link>, 2>;
  std::vector<SPtr<Link>> made;
  for (int i = 0; i < 6; ++i) made.push_back(MakeSPtr<Link>(alive));
  const auto holds = [&](const Links& list, std::vector<int> order) {
    return std::ranges::equal(list, order, {}, {}, [&](int i) { return made[size_t(i)]; });
  };
  Links outliving;
  {
    const MbObjectPool pool;
    Links list{made[0], made[1]};
    EXPECT_EQ(list.capacity(), 2u);
    // The item to add is the list's own, and the list grows out of its room as it adds it.
    list.push_back(list[0]);
    list.insert(list.begin() + 1, made[2]);
    EXPECT_TRUE(holds(list, {0, 2, 1, 0}));
    list.insert(list.end(), list.begin(), list.begin() + 2);
    list.erase(list.begin(), list.begin() + 2);
    EXPECT_TRUE(holds(list, {1, 0, 0, 2}));

    Links inside{made[3]}, moved = std::move(list), movedInside = std::move(inside);
    EXPECT_TRUE(list.empty() && inside.empty());
    EXPECT_TRUE(holds(moved, {1, 0, 0, 2}));
    EXPECT_TRUE(holds(movedInside, {3}));
    moved = movedInside;
    moved.resize(3, made[4]);
    EXPECT_TRUE(holds(moved, {3, 4, 4}));

    // A vector's items are taken over; a list grown in the pool may be freed on a thread without one, or after it.
    outliving = std::vector<SPtr<Link>>{made[5], made[5], made[5]};
    std::thread([list = std::move(moved)] {}).join();
  }
  outliving.pop_back();
  EXPECT_TRUE(holds(outliving, {5, 5}));
  outliving = {};
  made.clear();
  EXPECT_EQ(alive, 0);
}

// Its copy throws when it is marked; moves never do.
struct Fragile {
  static inline int alive = 0;
  explicit Fragile(bool throws) : throws(throws) { ++alive; }
  Fragile(const Fragile& other) : throws(other.throws) {
    if (throws) throw std::runtime_error("no copy");
    ++alive;
  }
  Fragile(Fragile&& other) noexcept : throws(other.throws) { ++alive; }
  ~Fragile() { --alive; }
  bool throws;
};

TEST(SmallVector, FreesWhatItHeldWhenACopyThrowsAsItFills) {
  {
    std::vector<Fragile> items;
    for (const bool throws : {false, false, false, true}) items.emplace_back(throws);
    MbSmallVector<Fragile, 2> list{Fragile(false), Fragile(false)};
    EXPECT_THROW(list.push_back(items[3]), std::runtime_error);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_THROW((MbSmallVector<Fragile, 2>(items)), std::runtime_error);
    EXPECT_THROW(list.resize(5, items[3]), std::runtime_error);
    // Its count has 32 bits.
    EXPECT_THROW(list.reserve(size_t{1} << 32), std::length_error);
    EXPECT_EQ(Fragile::alive, int(items.size() + list.size()));
  }
  EXPECT_EQ(Fragile::alive, 0);
}

// A vector's move leaves it empty, so the items after an empty range must not be moved onto themselves.
TEST(SmallVector, ErasesNothingForAnEmptyRange) {
  using Lists = MbSmallVector<std::vector<int>, 2>;
  Lists lists{{1}, {2, 3}, {4}};
  EXPECT_EQ(lists.erase(lists.begin() + 1, lists.begin() + 1), lists.begin() + 1);
  EXPECT_EQ(lists, (Lists{{1}, {2, 3}, {4}}));
}

TEST(Matrix, InitLetsItsSecondArgumentActFirst) {
  MbMatrix3D matrix = MbMatrix3D::Translation({1, 0, 0});
  matrix.Init(MbMatrix3D::Rotation({{}, {0, 0, 5}}, Math::kHalfPi), matrix);
  EXPECT_THAT(MbCartPoint3D(1, 0, 3) * matrix, IsAt(0, 2, 3));
}

TEST(Matrix, InvertsSkewAndMirrorButNotAFlattening) {
  EXPECT_TRUE((kAwkwardMap * kAwkwardMap.Inverse()).IsSingleEps(1e-14));
  MbMatrix3D inverse;
  EXPECT_TRUE(MbMatrix3D::Scaling(1e-6, 1e-6, 1e-6).Div(inverse));
  EXPECT_FALSE(MbMatrix3D::Scaling(1, 0, 1).Div(inverse));
}

TEST(Matrix, KeepsNormalsUprightAndOnTheirSide) {
  const MbVector3D normal = kAwkwardMap.TransformNormal({0, 0, 1});
  EXPECT_NEAR(Dot(normal, kAwkwardMap.GetRow(0)), 0, 1e-14);
  EXPECT_NEAR(Dot(normal, kAwkwardMap.GetRow(1)), 0, 1e-14);
  EXPECT_GT(Dot(normal, kAwkwardMap.GetRow(2)), 0);
}

TEST(Placement, CompletesItsAxes) {
  const struct {
    MbVector3D givenZ, givenX, x, y;
  } cases[] = {{{0, 0, 2}, {0, 3, 7}, {0, 1, 0}, {-1, 0, 0}},
               {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {0, -1, 0}},
               {{1, 0, 0}, {}, {0, 1, 0}, {0, 0, 1}},
               {{}, {}, {1, 0, 0}, {0, 1, 0}}};
  for (const auto& [givenZ, givenX, x, y] : cases) {
    const MbPlacement3D placement({}, givenZ, givenX);
    EXPECT_THAT(placement.GetAxisX(), IsNear(x));
    EXPECT_THAT(placement.GetAxisY(), IsNear(y));
  }
}

TEST(Box, StaysEmptyWhenMappedAndTouchesWithinTheTolerance) {
  MbCube empty;
  empty.Transform(kAwkwardMap);
  const MbCube unit{{0, 0, 0}, {1, 1, 1}};
  EXPECT_EQ(empty.GetDiagonal(), 0);
  EXPECT_FALSE(unit.Intersect(empty, 10));
  EXPECT_TRUE(unit.Intersect({{0, 0, 1.05}, {1, 1, 2}}, 0.1));
  EXPECT_FALSE(unit.Intersect({{0, 0, 1.15}, {1, 1, 2}}, 0.1));
}

TEST(StepData, CountsStepsOnACircleWithinBounds) {
  const auto steps = [](const MbStepData& step) { return step.StepsOnArc(100, Math::kTwoPi); };
  EXPECT_EQ(steps({MbStepData::kBySag, 0.1}), 71u);
  EXPECT_EQ(steps({MbStepData::kByAngle, 0.1, Math::kPi / 4}), 8u);
  EXPECT_EQ(steps({MbStepData::kByAngle, 0, 100}), 4u);
  EXPECT_EQ(steps({MbStepData::kBySag, 1e-300}), MbStepData::kMostSteps);
  EXPECT_EQ(steps({MbStepData::kBySag, NAN}), 24u);
}

}  // namespace
