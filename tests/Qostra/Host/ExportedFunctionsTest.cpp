/*
 * Runs the library's exported C functions as a host would, with callback tables that TestHost
 * fills and records. The tests cover incomplete tables, null texts, and exceptions, faults and
 * memory shortage during a job, and then compare the calls and progress reports that reached the
 * host. Tests that fault or limit the address space do so in a child process, which reports
 * through its exit code and stderr, so the other tests are not affected.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <numbers>
#include <thread>

#include "support/AddressLimit.h"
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
  // With one callback missing the whole storage table goes unused: the removal reaches the table
  // of solids alone, and the job still runs to its end.
  EXPECT_THAT(host.job.calls, ElementsAre("removeSolid " + IfcFile::GuidOf("Wall")));
  EXPECT_EQ(host.job.progress.back(), (ProgressReport{3, 100}));

  host.solidStorage.releaseBoxList = nullptr;
  host.progress = nullptr;
  host.Diff(before, IfcFile());
  // Now the table of solids lacks a callback too, so neither table is called, and the job has to
  // manage without a progress callback.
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
  // Four pairings of building and model, each without and with type lists, make eight runs, and
  // each must return 1.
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
  // The null path is refused before any other progress is reported, although the second path is
  // valid.
  EXPECT_THAT(host.job.progress, ElementsAre(ProgressReport{9, 0, "A text argument is null"}));
}

TEST(ExportedFunctions, AnExceptionEndsTheJobWithOneReport) {
  TestHost host;
  host.onCall = [&](const std::string&) {
    // Thrown from inside a callback once two objects have been added. The count of two calls below
    // shows that the host is not called again afterwards.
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
    // The signal is raised on the job's own thread of control, in the middle of a callback.
    host.onCall = [](const std::string&) { raise(SIGSEGV); };
    host.ParseFile(kHouse);
    std::fputs(host.job.error.value().c_str(), stderr);
    host.onCall = nullptr;
    host.ParseFile(kHouse);
    // The exit code is 0 only if the second job, in the same process, had no error and delivered
    // nodes. _exit skips the destructors and exit handlers, which need not work after an abandoned
    // job.
    _exit(host.job.error || host.nodes.empty());
  };
  EXPECT_EXIT(faultThenParse(), ExitedWithCode(0), "Exception: Segmentation fault");
}

TEST(ExportedFunctions, JobsOnSeveralThreadsDoNotMeet) {
  TestHost hosts[4];
  {
    // The threads join when this block ends, so the hosts are read only after all jobs are done.
    std::vector<std::jthread> threads;
    for (TestHost& host : hosts) threads.emplace_back([&host] { host.ParseFile(kHouse); });
  }
  for (const TestHost& host : hosts) {
    EXPECT_EQ(host.job.error, std::nullopt);
    EXPECT_EQ(host.job.calls, hosts[0].job.calls);
    EXPECT_EQ(host["South wall"].Text("Pset_WallCommon", "FireRating"), "REI 90");
  }
}

// A prism on a polygon of many corners, whose kernel objects are more than a job takes from the heap before it cuts
// slabs.
IfcFile ManySidedPrism() {
  IfcFile file;
  std::string corners;
  for (int i = 0; i < 4000; ++i) {
    const double angle = i * 2 * std::numbers::pi / 4000;
    corners += file.Add("IFCCARTESIANPOINT((" + std::to_string(1000 * std::cos(angle)) + "," +
                        std::to_string(1000 * std::sin(angle)) + "))") +
               ",";
  }
  // The list already ends in a comma, so adding the first reference again closes the outline:
  // "#a,#b,#c," becomes "#a,#b,#c,#a".
  const std::string outline = file.Add("IFCPOLYLINE((" + corners + corners.substr(0, corners.find(',')) + "))");
  const std::string profile = file.Add("IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$," + outline + ")");
  const std::string prism = file.Add("IFCEXTRUDEDAREASOLID(" + profile + ",$,@up,100.)");
  file.AddElement("IFCBUILDINGELEMENTPROXY", "Prism", prism);
  return file;
}

// In processes of their own, whose limits on addresses the tests set.
TEST(ExportedFunctionsDeathTest, JobsUnderALimitOnAddressesLeaveTheRestToTheHost) {
  // In this style the child starts the program afresh, without the heap that earlier tests left in
  // this process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto parseTwiceBesideTheHost = [] {
    const IfcFile file = ManySidedPrism();
    // Set after the file is built. If the first job kept too much of these 300 MiB, the host's 200
    // MiB below could not be mapped, or the second job would fail.
    LimitAddressesTo(size_t{300} << 20);
    TestHost first;
    first.Parse(file);
    // What the host takes for itself between the jobs.
    const bool hostMapped = MapAddresses(size_t{200} << 20) != nullptr;
    TestHost second;
    second.Parse(file);
    std::fprintf(stderr, "%s %d %s", first.job.error.value_or("none").c_str(), hostMapped,
                 second.job.error.value_or("none").c_str());
    _exit(0);
  };
  EXPECT_EXIT(parseTwiceBesideTheHost(), ExitedWithCode(0), "^none 1 none$");
}

char failure[64];

bool KeepFailure(int stage, int, const char* text) {
  // Copies into a fixed array, since this runs when the heap has no room. At most 63 characters
  // are copied, so the last byte stays zero and ends the text.
  if (stage == QOSTRA_STAGE_FAILED) std::strncpy(failure, text, sizeof failure - 1);
  return false;
}

TEST(ExportedFunctionsDeathTest, AJobThatRunsOutOfMemorySaysSo) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's allocator ends the process when it cannot map, where the heap's throws";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto parseWithoutRoom = [] {
    const IfcFile file = ManySidedPrism();
    TestHost host;
    // No callback but progress, which takes no memory.
    host.storage = {};
    host.solidStorage = {};
    host.progress = KeepFailure;
    const char* const path = file.Path().c_str();
    // From here on the heap cannot grow, so the file and its path are prepared above.
    LimitAddressesTo(0);
    host.Run(parse_ifc_file, path);
    std::fputs(failure, stderr);
    _exit(0);
  };
  EXPECT_EXIT(parseWithoutRoom(), ExitedWithCode(0), "^Out of memory$");
}

void IgnoreBusErrors(int) {}

TEST(ExportedFunctions, AHandlerThatAHostSetsInACallbackStays) {
  struct sigaction before {};
  sigaction(SIGBUS, nullptr, &before);
  TestHost host;
  host.onCall = [](const std::string&) { std::signal(SIGBUS, IgnoreBusErrors); };
  host.ParseFile(kHouse);
  struct sigaction after {};
  // Reads the handler that the job left and puts the earlier one back in the same call, so that
  // later tests are not affected.
  sigaction(SIGBUS, &before, &after);
  EXPECT_EQ(after.sa_handler, IgnoreBusErrors);
}

}  // namespace
