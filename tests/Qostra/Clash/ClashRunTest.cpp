/*
 * Runs whole clash detections between two test hosts and compares the reports, clashes and host
 * calls that come back. A test fills the solid storage of its hosts, mostly with chains of
 * overlapping cubes, and then calls DetectCollision, which returns the result together with what
 * the callbacks were told. Cancelling, throwing and faulting callbacks, damaged solids and missing
 * ids are put in through the same hosts. Clashes arrive from several workers in no fixed order, so
 * the tests sort them or compare them without order wherever more than one is expected.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <csignal>
#include <numeric>
#include <set>
#include <span>

#include "Qostra/Clash/IfcClashDetector.h"
#include "Qostra/Host/CollisionDetectionContextRef.h"
#include "Qostra/Host/IfcSolidStorageRef.h"
#include "StoredSolids.h"
#include "support/CheckLines.h"

namespace {

using namespace test_host;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;
using testing::UnorderedElementsAre;

// The fields are the total, the number done, the clashes so far and the stage. A failed run ends
// on this same report, however far it had come.
constexpr ClashProgress kFailed{2, 0, 0, QOSTRA_COLLISION_FAILED};
// Type 2 is a 3D model, which is reported as one element; type 1 is a model of separate IFC
// elements.
constexpr std::pair<int, int> kModelTypePairs[] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}};

// Cubes that each overlap the next by 10.
void StoreChain(TestHost& host, const std::string& prefix, int count, double start = 0) {
  // With a step of 90 and a size of 100, cube 0 spans 0 to 100 and cube 1 spans 90 to 190. Cube 2
  // starts at 180 and is clear of cube 0, so only neighbours overlap.
  for (int i = 0; i < count; ++i) host.solids[prefix + std::to_string(i)] = Stored({CubeAt(start + 90 * i)});
  // A 3D model is reported under this name, so in the summaries the prefix stands for the whole
  // chain.
  host.solidProperties["SolidElementId"] = prefix;
}

// Gives one line per clash, such as "deep:7 machine:1203 x2 weak": each side with its type, then
// the number of meshes, then the mark of a weak clash.
std::vector<std::string> Summaries(const ClashRun& run) {
  std::vector<std::string> lines;
  for (const Clash& clash : run.clashes) {
    lines.push_back(clash.first + ":" + std::to_string(clash.firstType) + " " + clash.second + ":" +
                    std::to_string(clash.secondType) + " x" + std::to_string(clash.meshes.size()) +
                    (clash.isWeak ? " weak" : ""));
  }
  return lines;
}

TEST(ClashRun, ReportsItsStagesInOrder) {
  TestHost a, b;
  StoreChain(a, "a", 5, 1000);
  StoreChain(b, "b", 1);
  // The early stages count to 2, and the last ones count the five elements of the first model. The
  // chain starts at 1000, far from the one cube at 0, so no clash is ever counted.
  const std::vector<ClashProgress> expected{{2, 0, 0, 3}, {2, 1, 0, -1}, {2, 2, 0, -1}, {2, 1, 0, 4},
                                            {2, 2, 0, 4}, {5, 0, 0, 5},  {5, 5, 0, -1}, {5, 5, 0, 6}};
  const ClashRun run = a.DetectCollision(b);
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(run.progress, expected);
  EXPECT_THAT(a.job.calls, ElementsAre("getBoxes", "release")) << "An element without candidates is not fetched";

  // Cancels at each report in turn. The run must stop right there, with that report as its last,
  // and even a refusal of the final report turns the result into 0.
  for (size_t last = 0; last < expected.size(); ++last) {
    const ClashRun cancelled =
        a.DetectCollision(b, {.cancelOnProgress = [&](auto& at) { return at == expected[last]; }});
    EXPECT_EQ(cancelled.result, 0);
    EXPECT_EQ(cancelled.progress, std::vector(expected.begin(), expected.begin() + last + 1));
  }

  a.solids["a0"].box = {};
  EXPECT_THAT(a.DetectCollision(b).progress, SizeIs(expected.size() - 1)) << "A box of zeros is not counted";
  // A model without elements still gets to the last stage, with a total of 0.
  a.solids.clear();
  EXPECT_EQ(a.DetectCollision(b).progress.back(), (ClashProgress{0, 0, 0, 6}));
}

TEST(ClashRun, DoesNothingWithoutADetectorOrACallback) {
  TestHost a, b;
  // There is no detector for this pair of types. The run notices that after a few reports, but
  // before it asks the storage for anything.
  const ClashRun unknown =
      a.DetectCollision(b, {.firstModelType = 2, .secondModelType = 3, .parameters = CollisionDetectorParameters{}});
  EXPECT_EQ(unknown.result, 0);
  EXPECT_THAT(unknown.progress, SizeIs(3));
  EXPECT_THAT(a.job.calls, IsEmpty());

  // With a callback missing, the run is refused before its first report, unlike the one above.
  b.solidStorage.releaseBoxList = nullptr;
  const ClashRun incomplete = a.DetectCollision(b);
  EXPECT_EQ(incomplete.result, 0);
  EXPECT_THAT(incomplete.progress, IsEmpty());
}

TEST(ClashRun, AModelAgainstItselfGivesEachPairOnce) {
  constexpr int kCount = 2500;
  TestHost host;
  StoreChain(host, "", kCount);
  const ClashRun run = host.DetectCollision(host);

  // Each clash joins neighbours, so its lower number identifies the pair. As many different lower
  // numbers as clashes means that no pair is missing and none came twice.
  std::set<int> lowerEnds;
  for (const Clash& clash : run.clashes) {
    EXPECT_EQ(std::abs(std::stoi(clash.first) - std::stoi(clash.second)), 1);
    lowerEnds.insert(std::min(std::stoi(clash.first), std::stoi(clash.second)));
  }
  EXPECT_THAT(run.clashes, SizeIs(kCount - 1));
  EXPECT_THAT(lowerEnds, SizeIs(kCount - 1));
  EXPECT_EQ(run.progress.back(), (ClashProgress{kCount, kCount, kCount - 1, 6}));
  // Seven reports mark the stages, and one comes per hundred elements: 7 + 25 = 32 for 2500.
  EXPECT_THAT(run.progress, SizeIs(7 + kCount / 100));
  // Every list that the host lent has been given back.
  EXPECT_EQ(host.openHolders, 0);
}

// The workers count their elements in one order and reach the host in another. Of 20 to 39 elements each one is
// reported, and those without candidates reach the host at once, all the workers together.
TEST(ClashRun, ProgressOnlyGoesForward) {
  constexpr int kCount = 39;
  TestHost a, b;
  StoreChain(a, "a", kCount);
  StoreChain(b, "b", 1, -1000);
  std::vector<int> steps(kCount);
  std::iota(steps.begin(), steps.end(), 1);
  // The order in which the workers get to the host changes from run to run, so a single run would
  // prove little.
  for (int run = 0; run < 200; ++run) {
    std::vector<int> done;
    for (const ClashProgress& report : a.DetectCollision(b).progress) {
      // The earlier stages use the same in-progress value with a total of 2, and the total keeps
      // them out.
      if (report.stage == QOSTRA_COLLISION_IN_PROGRESS && report.total == kCount) done.push_back(report.done);
    }
    ASSERT_EQ(done, steps);
  }
}

std::string LastLine(const std::string& lines) {
  // The search starts before the final line break, which would otherwise be the one found. In
  // "x\ny\n" it starts at index 2, finds the break at 1 and so returns "y\n". A single line has no
  // other break and is returned whole.
  const size_t lastBreak = lines.empty() ? std::string::npos : lines.rfind('\n', lines.size() - 2);
  return lastBreak == std::string::npos ? lines : lines.substr(lastBreak + 1);
}

TEST(ClashRun, AModelAgainstACopyOfItselfGivesEachPairOneWayRound) {
  constexpr int kCount = 600;
  TestHost a, b;
  StoreChain(a, "", kCount);
  // Both hosts now use the same ids. Cube 3 of one overlaps cube 4 of the other and the reverse,
  // which is one pair and not two, and a cube does not clash with its own copy.
  StoreChain(b, "", kCount);
  std::optional<std::vector<std::string>> first;
  for (int run = 0; run < 5; ++run) {
    std::vector<std::string> reports = Summaries(a.DetectCollision(b));
    // The ids are compared as text, so the pair of 9 and 10 is reported with "10" first.
    for (const Clash& clash : a.clash.clashes) EXPECT_LT(clash.first, clash.second);
    std::ranges::sort(reports);
    EXPECT_THAT(reports, SizeIs(kCount - 1));
    // The first run has nothing to compare with and is compared with itself; the later ones must
    // give the same pairs the same way round.
    EXPECT_EQ(reports, first.value_or(reports));
    first = reports;
  }
}

TEST(ClashRun, APairThatClashesOnlyTheOtherWayRoundIsReportedThatWay) {
  TestHost before, after;
  // Only "b" of the first model, 1000 to 1100, meets "a" of the second, 1050 to 1150. The other
  // way round, "a" at 0 is far from "b" at 5000, so the usual order of the ids has to give way.
  before.solids = {{"a", Stored({CubeAt(0)})}, {"b", Stored({CubeAt(1000)})}};
  after.solids = {{"a", Stored({CubeAt(1050)})}, {"b", Stored({CubeAt(5000)})}};
  EXPECT_THAT(Summaries(before.DetectCollision(after)), ElementsAre("b:0 a:0 x1"));
}

TEST(ClashRun, FailsWhenNoStoredSolidOfAModelCanBeRead) {
  // Each entry makes a stored solid unreadable in another way. The last one leaves the image whole
  // and spoils only the box.
  const std::vector<std::pair<std::string, std::function<void(Solid&)>>> damages{
      {"truncated", [](Solid& solid) { solid.buffers[0].resize(solid.buffers[0].size() / 2); }},
      {"zeroed", [](Solid& solid) { std::ranges::fill(solid.buffers[0], '\0'); }},
      {"flipped", [](Solid& solid) { solid.buffers[0][solid.buffers[0].size() / 2] ^= 0x10; }},
      {"empty", [](Solid& solid) { solid.buffers[0].clear(); }},
      {"without buffers", [](Solid& solid) { solid.buffers.clear(); }},
      {"with a bad header", [](Solid& solid) { solid.buffers[0][0] ^= 0x01; }},
      {"with a box that is not a number", [](Solid& solid) { solid.box[3] = std::nan(""); }},
  };
  for (const auto& [damage, apply] : damages) {
    for (const bool isFirstDamaged : {false, true}) {
      SCOPED_TRACE(damage + (isFirstDamaged ? " in the first model" : " in the second model"));
      TestHost a, b;
      StoreChain(a, "a", 3);
      StoreChain(b, "b", 3);
      TestHost& damaged = isFirstDamaged ? a : b;
      // No solid of this model stays readable, which fails the run instead of passing for a model
      // without clashes.
      for (auto& [globalId, solid] : damaged.solids) apply(solid);
      const std::string model = isFirstDamaged ? "first" : "second";
      ClashRun run;
      const std::string lines = CheckLines([&] { run = a.DetectCollision(b); });
      EXPECT_EQ(run.result, 0);
      EXPECT_EQ(run.progress.back(), kFailed);
      EXPECT_THAT(run.clashes, IsEmpty());
      // The reason is the run's last line, each line ends with a line break, and the path is the project's own.
      EXPECT_THAT(LastLine(lines),
                  testing::MatchesRegex("CHECK: No stored solid of the " + model + " model can be read, the first " +
                                        "being that of \"" + (isFirstDamaged ? "a0" : "b0") +
                                        "\" in DetectCollision, file src/Qostra/Host/IfcCollisionDetectorSafe\\.cpp, "
                                        "line [0-9]+\n"));

      // Replaces elements 0 and 1 by sound cubes at 90 and 180 and leaves element 2 damaged, so
      // one element is skipped and the run succeeds.
      StoreChain(damaged, isFirstDamaged ? "a" : "b", 2, 90);
      const std::string skipped = CheckLines([&] { run = a.DetectCollision(b); });
      EXPECT_EQ(run.result, 1) << "The two of them that are sound clash";
      EXPECT_THAT(run.clashes, testing::Not(IsEmpty()));
      EXPECT_THAT(skipped, testing::HasSubstr(isFirstDamaged ? "Skipped 1 elements of the first model and 0 of"
                                                             : "Skipped 0 elements of the first model and 1 of"));
    }
  }
}

// A host that lends its items and then takes the GlobalIds of some of them away.
QostraGetSolidsByIds lendingHost;
// The storage is given a plain function, which cannot capture, so what it needs is kept in globals
// that a test sets before its run.
std::set<std::string> itemsWithoutGlobalId;
void LendItemsWithoutGlobalId(char** globalIds, int count, TSolidStorageItemArray** holder) {
  // The host fills the list first, as there is nothing to take an id from before that.
  lendingHost(globalIds, count, holder);
  for (TSolidStorageItem& item : std::span((*holder)->items, (*holder)->count)) {
    if (item.globalId && itemsWithoutGlobalId.contains(item.globalId)) item.globalId = nullptr;
  }
}

// Each candidate that comes without its GlobalId counts once, however many elements asked for it.
TEST(ClashRun, AnItemWithoutAGlobalIdIsSkippedAsUnreadable) {
  // Without "b1", which spans 90 to 190, the neighbours "b0" and "b2" still meet the cubes of the
  // first chain. All three of those ask for "b1", yet it is counted once.
  const struct {
    std::set<std::string> nulled;
    std::vector<std::string> clashes;
    const char* skipped;
  } cases[] = {
      {{"b1"}, {"a0:0 b0:0 x1", "a1:0 b0:0 x1", "a1:0 b2:0 x1", "a2:0 b2:0 x1"}, "0 elements of the first model and 1"},
      {{"b0", "b1"}, {"a1:0 b2:0 x1", "a2:0 b2:0 x1"}, "0 elements of the first model and 2"},
  };
  for (const auto& [nulled, clashes, skipped] : cases) {
    SCOPED_TRACE(*nulled.begin());
    TestHost a, b;
    StoreChain(a, "a", 3);
    StoreChain(b, "b", 3);
    itemsWithoutGlobalId = nulled;
    // Puts the lending function in place and keeps the host's own, which it has to call.
    lendingHost = std::exchange(b.solidStorage.getSolidsByIds, LendItemsWithoutGlobalId);
    ClashRun run;
    const std::string lines = CheckLines([&] { run = a.DetectCollision(b); });
    EXPECT_EQ(run.result, 1);
    EXPECT_THAT(Summaries(run), testing::UnorderedElementsAreArray(clashes));
    EXPECT_THAT(lines, testing::HasSubstr(std::string("Skipped ") + skipped + " of the second"));
  }

  TestHost a, b;
  StoreChain(a, "a", 3);
  StoreChain(b, "b", 3);
  itemsWithoutGlobalId = {"b1"};
  lendingHost = std::exchange(b.solidStorage.getSolidsByIds, LendItemsWithoutGlobalId);
  // Only "b1" is left, and it comes without its id. Now nothing of the second model can be read,
  // so the run fails instead of skipping.
  b.solids.erase("b0");
  b.solids.erase("b2");
  const ClashRun run = a.DetectCollision(b);
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(run.progress.back(), kFailed);
  EXPECT_THAT(Summaries(run), IsEmpty());
}

// Hosts that lend their boxes and then take the GlobalIds of some of them away.
std::set<std::string> boxesWithoutGlobalId;
// One variable per model, since both hosts are wrapped in the same run and each wrapper has to
// reach its own host.
template <int Model>
QostraGetAllBoxes lendingBoxes;
template <int Model>
void LendBoxesWithoutGlobalId(TDimensionsSolidStorageItemList** holder) {
  lendingBoxes<Model>(holder);
  for (TDimensionsSolidStorageItem& item : std::span((*holder)->items, (*holder)->count)) {
    if (boxesWithoutGlobalId.contains(item.globalId)) item.globalId = nullptr;
  }
}

// Such a box names no element: it is neither fetched nor tested, and each one counts as unreadable.
TEST(ClashRun, ABoxWithoutAGlobalIdIsSkippedAsUnreadable) {
  // Unlike a candidate without its id, an element can be missing here on either side. Without
  // "a1", "a0" still meets "b0" and "b1", and "a2" meets "b1" and "b2".
  const struct {
    std::set<std::string> nulled;
    std::vector<std::string> clashes;
    const char* skipped;
  } cases[] = {
      {{"a1"}, {"a0:0 b0:0 x1", "a0:0 b1:0 x1", "a2:0 b1:0 x1", "a2:0 b2:0 x1"}, "1 elements of the first model and 0"},
      {{"a0", "a2"}, {"a1:0 b0:0 x1", "a1:0 b1:0 x1", "a1:0 b2:0 x1"}, "2 elements of the first model and 0"},
      {{"b1"}, {"a0:0 b0:0 x1", "a1:0 b0:0 x1", "a1:0 b2:0 x1", "a2:0 b2:0 x1"}, "0 elements of the first model and 1"},
  };
  for (const auto& [nulled, clashes, skipped] : cases) {
    SCOPED_TRACE(*nulled.begin());
    TestHost a, b;
    StoreChain(a, "a", 3);
    StoreChain(b, "b", 3);
    boxesWithoutGlobalId = nulled;
    lendingBoxes<0> = std::exchange(a.solidStorage.getAllBoxes, LendBoxesWithoutGlobalId<0>);
    lendingBoxes<1> = std::exchange(b.solidStorage.getAllBoxes, LendBoxesWithoutGlobalId<1>);
    ClashRun run;
    const std::string lines = CheckLines([&] { run = a.DetectCollision(b); });
    EXPECT_EQ(run.result, 1);
    EXPECT_THAT(Summaries(run), testing::UnorderedElementsAreArray(clashes));
    EXPECT_THAT(lines, testing::HasSubstr(std::string("Skipped ") + skipped + " of the second"));
    // The call is recorded with the id behind it, so this text would be a fetch for an empty id.
    EXPECT_THAT(a.job.calls, testing::Not(testing::Contains("getSolid ")));
  }
}

// Against a 3D model every clash is named by the model's element: a model without that name fails the run.
TEST(ClashRun, FailsWhenA3DModelHasNoElementId) {
  for (const auto& [first, second] : kModelTypePairs) {
    // This pair has no 3D model, so no such name is needed. Where both are 3D models, the second
    // one loses its name.
    if (first == 1 && second == 1) continue;
    SCOPED_TRACE(std::to_string(first) + " " + std::to_string(second));
    TestHost a, b;
    StoreChain(a, "a", 3);
    StoreChain(b, "b", 3);
    (second == 2 ? b : a).solidProperties["SolidElementId"] = "";
    const ClashRun run = a.DetectCollision(b, {.firstModelType = first, .secondModelType = second});
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.progress.back(), kFailed);
    EXPECT_THAT(Summaries(run), IsEmpty());
  }
}

TEST(ClashRun, FetchesCandidatesInBatches) {
  TestHost slab, posts;
  // The slab is a cube of 100000, so it overlaps all 450 posts, the last of which ends at 40510.
  // They form one 3D model and hence one clash of 450 meshes.
  slab.solids["slab"] = Stored({CubeAt(0, 100'000)}, 7);
  StoreChain(posts, "post", 450);
  EXPECT_THAT(Summaries(slab.DetectCollision(posts, {.secondModelType = 2})), ElementsAre("slab:7 post:1203 x450"));
  // With batches of a fixed size, three calls for 450 posts mean a size between 150 and 224.
  EXPECT_EQ(std::ranges::count(posts.job.calls, "getSolids"), 3);
}

TEST(ClashRun, TestsOnlyTheListedTypes) {
  TestHost a, b;
  // All the cubes lie in the same place, so only their types decide what is reported.
  a.solids = {{"a1", Stored({CubeAt(0)}, 1)}, {"a2", Stored({CubeAt(0)}, 2)}};
  b.solids = {{"b1", Stored({CubeAt(0)}, 1)}, {"b3", Stored({CubeAt(0)}, 3)}};
  // No element has type 99, and listing it must do no harm.
  const int first[] = {2, 99}, second[] = {3};
  const auto detect = [&](CollisionDetectorParameters types) {
    return Summaries(a.DetectCollision(b, {.parameters = types}));
  };
  EXPECT_THAT(detect({0, first, 2, second, 1}), ElementsAre("a2:2 b3:3 x1"));
  // A count of -1 lifts the restriction on the first model although a list is given, so "a1" comes
  // in as well.
  EXPECT_THAT(detect({0, first, -1, second, 1}), UnorderedElementsAre("a1:1 b3:3 x1", "a2:2 b3:3 x1"));
}

TEST(ClashRun, AnIfcElementIsReportedOnceAgainstA3DModelOnEitherSide) {
  TestHost building, machine;
  // Moved by -1000, the machine's cubes span 0 to 100, 90 to 190 and 180 to 280, and the tolerance
  // is 5. "deep" ends at 181: it clashes with two of them and enters the third by 1, which makes
  // the clash weak. "grazed" enters one by 1 and is not reported, while "plain" enters the last by
  // 30.
  building.solids = {{"deep", Stored({CubeAt(0, 181)}, 7)},
                     {"grazed", Stored({CubeAt(-99)}, 7)},
                     {"plain", Stored({CubeAt(250)}, 7)},
                     {"unlisted", Stored({CubeAt(0)}, 8)}};
  StoreChain(machine, "machine", 3, 1000);
  const int type = 7;

  const ClashRun run = building.DetectCollision(
      machine, {.secondModelType = 2, .secondPlacement = Shift(-1000, 0, 0), .parameters = {{5, &type, 1}}});
  EXPECT_THAT(Summaries(run), UnorderedElementsAre("deep:7 machine:1203 x2 weak", "plain:7 machine:1203 x1"));
  // The total is 3 because "unlisted", of type 8, is not counted.
  EXPECT_EQ(run.progress.back(), (ClashProgress{3, 3, 2, 6}));

  // The placement and the list of types move to the other side along with the models, and each
  // clash names the machine first.
  const ClashRun swapped = machine.DetectCollision(
      building, {.firstModelType = 2, .firstPlacement = Shift(-1000, 0, 0), .parameters = {{5, nullptr, 0, &type, 1}}});
  EXPECT_THAT(Summaries(swapped), UnorderedElementsAre("machine:1203 deep:7 x2 weak", "machine:1203 plain:7 x1"));
}

TEST(ClashRun, Two3DModelsGiveOneReport) {
  TestHost a, b;
  StoreChain(a, "a", 3);
  StoreChain(b, "b", 3);
  const auto detect = [&](double tolerance) {
    return a.DetectCollision(b, {.firstModelType = 2, .secondModelType = 2, .parameters = {{tolerance}}});
  };
  // Three pairs of equal cubes and four pairs of neighbours make 7 meshes.
  EXPECT_THAT(Summaries(detect(5)), ElementsAre("a:1203 b:1203 x7"));
  // The neighbours overlap by 10, which is below 50. They drop out and leave the clash weak.
  EXPECT_THAT(Summaries(detect(50)), ElementsAre("a:1203 b:1203 x3 weak"));
  EXPECT_EQ(a.clash.progress.back(), (ClashProgress{2, 2, 1, 6}));
  // No overlap is deeper than the 100 of a cube, so nothing remains.
  EXPECT_THAT(detect(500).clashes, IsEmpty());
  EXPECT_EQ(a.clash.progress.back(), (ClashProgress{2, 2, 0, 6}));
}

TEST(ClashRun, StopsWhenTheHostCancelsAtAClash) {
  constexpr int kCount = 2000;
  TestHost a, b;
  StoreChain(a, "a", kCount);
  StoreChain(b, "b", kCount);
  for (const auto& [first, second] : kModelTypePairs) {
    const ClashRun run = a.DetectCollision(
        b, {.firstModelType = first, .secondModelType = second, .cancelOnClash = [](auto&) { return true; }});
    EXPECT_EQ(run.result, 0);
    EXPECT_NE(run.progress.back().stage, QOSTRA_COLLISION_FINISHED);
    // Uncancelled, two IFC models would give 5998 clashes: 2000 of equal cubes and 3998 of
    // neighbours. The range leaves room for workers that were in the middle of a test when the
    // host refused.
    EXPECT_THAT(run.clashes, SizeIs(testing::AllOf(testing::Ge(1), testing::Lt(kCount / 2))));
  }
}

TEST(ClashRun, FailsOnceWhenACallbackThrowsOrFaults) {
  TestHost a, b;
  StoreChain(a, "a", 200);
  StoreChain(b, "b", 200);
  const auto expectFailure = [](const ClashRun& run) {
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.progress.back(), kFailed);
    // Several workers can fail at about the same time, but the host is told once, and last.
    EXPECT_EQ(std::ranges::count(run.progress, kFailed), 1);
  };
  for (const auto& [first, second] : kModelTypePairs) {
    expectFailure(a.DetectCollision(
        b, {.firstModelType = first, .secondModelType = second, .cancelOnClash = [](auto&) -> bool { throw 1; }}));
  }
  // Fails each kind of request in turn. The 3D model is there because its name is read as a
  // property.
  for (const std::string_view failing : {"getBoxes", "getProperty", "getSolids"}) {
    b.onCall = [&](const std::string& call) {
      if (call.starts_with(failing)) throw std::runtime_error("The database is gone");
    };
    expectFailure(a.DetectCollision(b, {.secondModelType = 2}));
  }
  b.onCall = nullptr;
  // The failed runs must leave nothing behind that spoils the next one on the same hosts.
  EXPECT_EQ(a.DetectCollision(b).result, 1);

  // The worker is in the host, and so holds the lock that the others wait for.
  const auto faultWhileTesting = [](const ClashProgress& at) {
    // The earlier stages have a total of 2, so the fault comes while elements are tested. raise
    // returns 0, so a signal that went unnoticed would not cancel the run either, and the test
    // would see it succeed.
    return at.total > 2 && at.stage == -1 && raise(SIGSEGV);
  };
  expectFailure(a.DetectCollision(b, {.cancelOnProgress = faultWhileTesting}));
}

TEST(IfcClashDetector, AssemblesTheSolidsOfAStorage) {
  TestHost host;
  host.solids = {
      {"a", Stored({CubeAt(0), CubeAt(200)}, 7)}, {"b", {.buffers = {"no image"}}}, {"c", Stored({CubeAt(0)})}};
  const auto context = std::make_shared<Qostra::CollisionDetectionContextRef>(host.context);
  const auto storage = std::make_shared<Qostra::IfcSolidStorageRef>(host.solidStorage);
  const Qostra::IfcClashDetector detector;

  const auto [isComplete, solids] = detector.CreateSolids(context, storage, {}, Shift(0, 0, 5));
  // "b" has no readable image and is left out, which does not make the result incomplete; a
  // cancelled run does.
  EXPECT_TRUE(isComplete);
  ASSERT_THAT(solids, ElementsAre(testing::Key("a"), testing::Key("c")));
  EXPECT_EQ(solids.at("a").type, 7);
  // The two pieces become one solid from 0 to 300 along x, raised by the 5 of the placement.
  EXPECT_EQ(solids.at("a").solid->GetGabarits(), (MbCube{{0, 0, 5}, {300, 100, 105}}));
  EXPECT_THAT(host.clash.progress, ElementsAre(ClashProgress{3, 0, 0, 4}, ClashProgress{3, 3, 0, -1}));
  EXPECT_EQ(detector.GetSolid("unknown", storage, {}), nullptr);

  host.clash.cancelOnProgress = [](const ClashProgress& at) { return at.done == 3; };
  // Refused at its last report, the call hands over what it has so far, one solid instead of two.
  EXPECT_THAT(detector.CreateSolids(context, storage, {}, {}), testing::Pair(false, SizeIs(1)));
}

}  // namespace
