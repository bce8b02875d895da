/*
 * Exercises the building blocks of a clash run apart from one another: the tree that finds boxes,
 * the key that names a pair, the store of loaded elements and the pool that runs tasks. Most
 * expectations are about order: of answers, of use, of freeing and of tasks. Latches and joins
 * bring the threads into a known state before a result is read. The last test limits the address
 * space of its process, so it does its work in a child process.
 */
#include <gmock/gmock.h>
#include <pthread.h>

#include <atomic>
#include <cstdio>
#include <latch>
#include <map>

#include "Qostra/Clash/Collision.h"
#include "Qostra/Clash/CollisionDetectorBVH.h"
#include "Qostra/Clash/LoadedElements.h"
#include "Qostra/Clash/ThreadPool.h"
#include "base/ScopeExit.h"
#include "support/AddressLimit.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(CollisionDetectorBVH, AnswersBreadthFirstWithWhatOverlapsOrNearlyTouches) {
  Qostra::CollisionDetectorBVH tree;
  const MbCube everything{{-1000, -1000, -1000}, {1000, 1000, 1000}};
  EXPECT_THAT(tree.BoxIntersect(everything), IsEmpty());

  // Each box lies further along x in the bounds so far than the one before it.
  tree.BuildTree({{"0", {0, 0, 0, 10, 1, 1}},
                  {"none", {}},
                  {"1", {20, 0, 0, 30, 1, 1}},
                  {"2", {50, 1, 1, 40, 0, 0}},
                  {"3", {60, 0, 0, 70, 1, 1}},
                  {"4", {80, 0, 0, 90, 1, 1}}},
                 {});
  // The box named "none" was given no corners and is missing, while "2" is found although its
  // corners are swapped. The order follows the levels of the tree, not the order in which the
  // boxes were given.
  EXPECT_THAT(tree.BoxIntersect(everything), ElementsAre("4", "0", "1", "2", "3"));
  // Box "1" ends at 30, and a gap of 0.05 still counts as touching. Box "2" starts at 40, and a
  // gap of 0.2 does not.
  EXPECT_THAT(tree.BoxIntersect({{30.05, 0, 0}, {39.8, 1, 1}}), ElementsAre("1"));
}

TEST(CollisionId, IsOneKeyInEitherOrder) {
  using Key = Qostra::Collision::CollisionId;
  std::map<Key, int> reported{{{"a", "b"}, 1}, {{"a", "c"}, 2}, {{"c", "d"}, 3}};
  EXPECT_EQ(reported.size(), 3);
  EXPECT_EQ(reported.at({"b", "a"}), 1);
  EXPECT_EQ(reported.at({"d", "c"}), 3);
  EXPECT_FALSE(reported.emplace(Key{"c", "a"}, 4).second);
  // Both ids occur in stored keys, but not in the same one, so a match on single ids would show
  // here.
  EXPECT_FALSE(reported.contains({"b", "c"}));
}

TEST(LoadedElements, ForgetsWhatWasUsedLongestAgo) {
  Qostra::LoadedElements elements(2, 100);
  const auto add = [&](const char* globalId) {
    elements.Add(
        std::make_shared<Qostra::LoadedElement>(Qostra::IfcSolidStorageItem{globalId}, std::array<double, 16>{}));
  };
  // TakeKnown removes the ids it holds from the list it is given, so what stays behind is unknown.
  const auto unknownOf = [&](std::vector<std::string> globalIds) {
    elements.TakeKnown(globalIds);
    return globalIds;
  };
  add("a");
  add("b");
  // The repeated "b" must not take a second place, or "a" would be pushed out of the two.
  add("b");
  // Asking for "a" counts as using it, so "b" is now the one unused longest and makes way for "c".
  EXPECT_THAT(unknownOf({"c", "a"}), ElementsAre("c"));
  add("c");
  EXPECT_THAT(unknownOf({"a", "b", "c"}), ElementsAre("b"));
}

TEST(LoadedElements, FreesTheLoadsOfTheCallingThreadFirst) {
  Qostra::LoadedElements elements(1, 100);
  const auto add = [&](const char* globalId) {
    auto element =
        std::make_shared<const Qostra::LoadedElement>(Qostra::IfcSolidStorageItem{globalId}, std::array<double, 16>{});
    elements.Add(element);
    // The local pointer ends here, so the weak one expires as soon as the load itself is freed.
    return std::weak_ptr(element);
  };
  std::weak_ptr<const Qostra::LoadedElement> other;
  std::thread([&] { other = add("other"); }).join();
  const auto mine = add("mine");  // It drops the other thread's load, which waits for that thread.

  elements.FreeSomeLoads();
  EXPECT_TRUE(mine.expired());
  EXPECT_FALSE(other.expired());
  std::vector<std::string> globalIds{"mine"};
  EXPECT_THAT(elements.TakeKnown(globalIds), IsEmpty());

  // With no load of its own left, the thread now frees that of the other one, which has ended.
  elements.FreeSomeLoads();
  EXPECT_TRUE(other.expired());
  elements.FreeSomeLoads();
}

TEST(ThreadPool, RunsInOrderWhatWasNotCleared) {
  // A pool starts one worker fewer than asked, but at least one.
  EXPECT_EQ(thread_pool(0).size(), 1u);
  EXPECT_EQ(thread_pool(8).size(), 7u);

  std::vector<int> ran;
  std::latch started(1), released(1);
  {
    // This gives a single worker, so the tasks run one after another and the vector needs no lock.
    thread_pool pool(2);
    pool.enqueue([&] {
      started.count_down();
      released.wait();
      ran.push_back(1);
    });
    pool.enqueue([&] { ran.push_back(2); });
    // The first task has to be out of the queue by now, or clear would drop it along with the
    // second.
    started.wait();
    pool.clear();
    pool.enqueue([&] { ran.push_back(3); });
    pool.enqueue([&] { ran.push_back(4); });
    // The destructor of the pool waits for its tasks, so without this the block would not end.
    released.count_down();
  }
  EXPECT_THAT(ran, ElementsAre(1, 3, 4));
}

size_t ThreadStackBytes() {
  pthread_attr_t attributes;
  pthread_getattr_default_np(&attributes);
  size_t bytes = 0;
  pthread_attr_getstacksize(&attributes, &bytes);
  pthread_attr_destroy(&attributes);
  return bytes;
}

// The workers of a pool made while the process has room for the stacks of `room` threads at most, and the tasks of
// 100 that it ran.
std::pair<unsigned, int> PoolWithRoomFor(double room, unsigned asked) {
  std::atomic<int> ran = 0;
  unsigned workers = 0;
  {
    rlimit before{};
    getrlimit(RLIMIT_AS, &before);
    LimitAddressesTo(static_cast<size_t>(room * static_cast<double>(ThreadStackBytes())));
    // Declared before the pool and therefore run after its destructor: the limit holds until the
    // workers are done.
    const base::ScopeExit restore([&] { setrlimit(RLIMIT_AS, &before); });
    thread_pool pool(asked + 1);
    workers = pool.size();
    for (int i = 0; i < 100; ++i) pool.enqueue([&] { ++ran; });
  }
  return {workers, ran};
}

// Threads that the system does not start, for want of memory or under a limit, leave the tasks to those it started.
TEST(ThreadPoolDeathTest, SharesTheTasksAmongTheWorkersThatTheSystemStarted) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer maps room of its own for each thread";
#endif
  // In this style the child starts the program anew, without stacks left over from the threads of
  // earlier tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto run = [] {
    // First, as the C library keeps the stacks of threads that have ended for new ones.
    std::string none;
    try {
      PoolWithRoomFor(0.1, 4);
    } catch (const std::runtime_error& error) {
      none = error.what();
    }
    // Two and a half stacks cannot hold 16 workers, yet those that did start must run all 100
    // tasks.
    const auto [workers, ran] = PoolWithRoomFor(2.5, 16);
    std::fprintf(stderr, "%s workers ran %d; %s", workers >= 1 && workers < 16 ? "fewer" : "all or no", ran,
                 none.c_str());
    _exit(0);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(0),
              "^fewer workers ran 100; Cannot start a worker thread: Resource temporarily unavailable$");
}

}  // namespace
