#include <gmock/gmock.h>

#include <csignal>
#include <thread>

#include "support/IfcFile.h"
#include "support/TestHost.h"

namespace {

using namespace testing;
using namespace test_host;

constexpr char kHouse[] = QOSTRA_EXAMPLES "/house.ifc";

TEST(ExportedFunctions, AnIncompleteTableIsNotUsed) {
  IfcFile before;
  before.AddElement("IFCWALL", "Wall");
  TestHost host;
  host.storage.setGeoData = nullptr;
  host.Diff(before, IfcFile());
  EXPECT_THAT(host.job.calls, ElementsAre("removeSolid " + IfcFile::GuidOf("Wall")));
  EXPECT_EQ(host.job.progress.back(), (ProgressReport{3, 100}));

  host.solidStorage.releaseBoxList = nullptr;
  host.progress = nullptr;
  host.Diff(before, IfcFile());
  EXPECT_THAT(host.job.calls, IsEmpty());
}

// A host may give these as functions that do nothing.
TEST(ExportedFunctions, NoJobCallsTheCallbacksThatMayDoNothing) {
  static int calls;
  calls = 0;
  TestHost building, model;
  for (TestHost* host : {&building, &model}) {
    host->solidStorage.getAllSolids = [](TSolidStorageItemList**) { ++calls; };
    host->solidStorage.getSolidsByTypes = [](int*, int, TSolidStorageItemList**) { ++calls; };
    host->solidStorage.releaseSolidList = [](TSolidStorageItemList**) { ++calls; };
    host->context.getFirstModelType = [] { return ++calls; };
    host->context.getSecondModelType = [] { return ++calls; };
  }
  building.ParseFile(kHouse);
  model.Import(QOSTRA_TEST_DATA "/models/cylinder.step", "cylinder", IfcFile::GuidOf("cylinder").c_str());
  const int type[] = {0};
  const CollisionDetectorParameters byType{0, type, 1, type, 1};
  for (const auto& [first, second] :
       {std::pair(&building, &building), {&building, &model}, {&model, &building}, {&model, &model}}) {
    const int firstType = first == &model ? QOSTRA_MODEL_3D : QOSTRA_MODEL_IFC;
    const int secondType = second == &model ? QOSTRA_MODEL_3D : QOSTRA_MODEL_IFC;
    for (const auto& parameters : {std::optional<CollisionDetectorParameters>(), std::optional(byType)}) {
      EXPECT_EQ(first
                    ->DetectCollision(
                        *second, {.firstModelType = firstType, .secondModelType = secondType, .parameters = parameters})
                    .result,
                1);
    }
  }
  EXPECT_EQ(calls, 0);
}

TEST(ExportedFunctions, ANullTextFailsTheJob) {
  TestHost host;
  host.Run(parse_two_ifc_files_and_find_diff, nullptr, kHouse);
  EXPECT_THAT(host.job.progress, ElementsAre(ProgressReport{9, 0, "A text argument is null"}));
}

TEST(ExportedFunctions, AnExceptionEndsTheJobWithOneReport) {
  TestHost host;
  host.onCall = [&](const std::string&) {
    if (host.job.added.size() == 2) throw std::runtime_error("Disk full");
  };
  host.Parse(IfcFile());
  EXPECT_THAT(host.job.calls, SizeIs(2));
  EXPECT_THAT(std::span(host.job.progress).last(2),
              ElementsAre(ProgressReport{3, 0}, ProgressReport{9, 0, "Disk full"}));
}

// An abandoned job keeps its memory, so this runs in a process of its own.
TEST(ExportedFunctions, AFaultEndsTheJobButNotTheHost) {
  const auto faultThenParse = [] {
    TestHost host;
    host.onCall = [](const std::string&) { raise(SIGSEGV); };
    host.ParseFile(kHouse);
    std::fputs(host.job.error.value().c_str(), stderr);
    host.onCall = nullptr;
    host.ParseFile(kHouse);
    _exit(host.job.error || host.nodes.empty());
  };
  EXPECT_EXIT(faultThenParse(), ExitedWithCode(0), "Exception: Segmentation fault");
}

TEST(ExportedFunctions, JobsOnSeveralThreadsDoNotMeet) {
  TestHost hosts[4];
  {
    std::vector<std::jthread> threads;
    for (TestHost& host : hosts) threads.emplace_back([&host] { host.ParseFile(kHouse); });
  }
  for (const TestHost& host : hosts) {
    EXPECT_EQ(host.job.error, std::nullopt);
    EXPECT_EQ(host.job.calls, hosts[0].job.calls);
    EXPECT_EQ(host["South wall"].Text("Pset_WallCommon", "FireRating"), "REI 90");
  }
}

void IgnoreBusErrors(int) {}

TEST(ExportedFunctions, AHandlerThatAHostSetsInACallbackStays) {
  struct sigaction before {};
  sigaction(SIGBUS, nullptr, &before);
  TestHost host;
  host.onCall = [](const std::string&) { std::signal(SIGBUS, IgnoreBusErrors); };
  host.ParseFile(kHouse);
  struct sigaction after {};
  sigaction(SIGBUS, &before, &after);
  EXPECT_EQ(after.sa_handler, IgnoreBusErrors);
}

}  // namespace
