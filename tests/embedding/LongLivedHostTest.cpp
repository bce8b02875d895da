/*
 * Runs whole jobs through the library as a host process would, and checks that nothing is left
 * behind and that results stay the same. Each job is reduced to an Outcome, which can be compared
 * with another run's whatever the order of delivery. The fixture points TMPDIR at a folder of its
 * own so that leftover files can be counted, while heap bytes and descriptors are read before and
 * after many jobs. Some callbacks fault on purpose, and the library has to turn that into a
 * reported failure.
 */
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/mman.h>

#include <cfenv>
#include <clocale>
#include <filesystem>
#include <future>
#include <set>

#include "support/CommaLocale.h"
#include "support/IfcFile.h"
#include "support/StoredRows.h"
#include "support/TestHost.h"

namespace {

namespace fs = std::filesystem;
using namespace test_host;

// All that a job delivered, in no order and without the identifiers that are new each time.
using Outcome = std::multiset<std::string>;

// The raw bytes are compared, so coordinates have to agree to the last bit.
std::string BytesOf(const auto& values) {
  return {reinterpret_cast<const char*>(values.data()), values.size() * sizeof values[0]};
}

std::string BytesOf(const Shape& shape) {
  std::string bytes;
  for (const PlacedMesh& use : shape) {
    bytes +=
        BytesOf(use.mesh->vertices) + BytesOf(use.mesh->triangles) + BytesOf(use.placement) + std::to_string(use.color);
  }
  return bytes;
}

Outcome OutcomeOf(const Model& model) {
  // The error always has an entry, empty when there is none, so a failure changes the outcome even
  // if nothing else was delivered.
  Outcome outcome = {model.job.error.value_or("")};
  for (const auto& [globalId, node] : model.nodes) {
    outcome.insert(globalId + node.name + BytesOf(node.meshes));
    for (const auto& [setName, set] : node.propertySets) {
      for (const auto& [name, property] : set.properties) {
        for (const std::string& text : property.texts) outcome.insert(globalId + setName + name + text);
      }
    }
  }
  for (const auto& [globalId, solid] : model.solids) outcome.insert(solid.buffers.begin(), solid.buffers.end());
  return outcome;
}

size_t CountEntries(const fs::path& folder) { return std::distance(fs::directory_iterator(folder), {}); }

// As a bad plug-in would.
void Fault() {
  // The page allows no access, so the write raises a segmentation fault. Being static, it is
  // mapped just once however often this runs, and volatile keeps the compiler from dropping the
  // write.
  static void* const page = mmap(nullptr, 1, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  *static_cast<volatile char*>(page) = 1;
}

// The callback is a plain function without room for state, so the error text goes through this
// variable, which has to be cleared before each run.
std::string cloudError;

bool FaultWhileIndexing(int stage, int percent, const char* text) {
  if (stage == QOSTRA_STAGE_FAILED) cloudError = text;
  if (stage == QOSTRA_STAGE_INDEXING_POINTS && percent == 90) Fault();
  return false;
}

// Eight jobs, of every kind. One cuts curved solids, one fails.
class LongLivedHost : public testing::Test {
 protected:
  static constexpr int kKinds = 8;

  LongLivedHost() {
    fs::create_directories(m_temporary);
    m_pipes.AddElement("IFCPIPESEGMENT", "Pipe", "#1");
    m_ball.AddElement("IFCPIPESEGMENT", "Ball", "#1");
    m_pipesPath = m_pipes.Path();
    m_ballPath = m_ball.Path();
    // m_folder was worked out before this, in the member initialisers, so it still lies in the
    // usual temporary folder.
    setenv("TMPDIR", m_temporary.c_str(), 1);
  }
  ~LongLivedHost() override {
    // Otherwise the next fixture would look for its temporary folder under the one removed below.
    unsetenv("TMPDIR");
    fs::remove_all(m_folder);
  }

  Outcome Job(int kind) const {
    TestHost host;
    switch (kind) {
      case 0: host.ParseFile(kHouse); break;
      case 1: host.DiffFiles(m_ballPath, m_pipesPath); break;
      case 2: host.Import(QOSTRA_TEST_DATA "/models/cylinder.step", "Part", "Part"); break;
      case 3: host.Import(QOSTRA_TEST_DATA "/models/cylinder.iges", "Part", "Part"); break;
      case 4: host.ParseFile(QOSTRA_TEST_DATA "/clouds/format0.las"); break;
      case 5: return Clashes();
      case 6: return Cloud("format7.laz");
      default: return Cloud("scaled_colour_two_scans.e57");
    }
    return OutcomeOf(host);
  }

  std::vector<Outcome> AllJobs() const {
    std::vector<Outcome> outcomes;
    for (int kind = 0; kind < kKinds; ++kind) outcomes.push_back(Job(kind));
    return outcomes;
  }

  // The order of these two matters, as m_temporary is built from m_folder.
  const fs::path m_folder = fs::temp_directory_path() / ("qostra-host-" + std::to_string(getpid()));
  const fs::path m_temporary = m_folder / "temporary";
  static constexpr char kHouse[] = QOSTRA_EXAMPLES "/house.ifc";

 private:
  Outcome Clashes() const {
    TestHost house, ball;
    house.ParseFile(kHouse);
    ball.ParseFile(m_ballPath);
    Outcome outcome;
    for (const Clash& clash : house.DetectCollision(ball).clashes) outcome.insert(clash.first + BytesOf(clash.meshes));
    return outcome;
  }

  Outcome Cloud(const std::string& name) const {
    // A database for each cloud name keeps the two cloud jobs apart when they run together. It
    // lies outside m_temporary, whose entries are counted.
    const fs::path database = m_folder / (name + ".db");
    parse_laz_file((QOSTRA_TEST_DATA "/clouds/" + name).c_str(), database.c_str(), "", nullptr);
    Outcome outcome;
    for (const char* query : {"SELECT data FROM points", "SELECT value FROM metadata"}) {
      for (const auto& row : Query(database, query)) outcome.insert(row[0]);
    }
    return outcome;
  }

  IfcFile m_pipes{
      "#1=IFCBOOLEANRESULT(.DIFFERENCE.,#2,#3);#2=IFCRIGHTCIRCULARCYLINDER(@origin,50.5,10.);"
      "#3=IFCSPHERE(@origin,20.);"};
  IfcFile m_ball{"#1=IFCSPHERE(@origin,120.5);"};
  std::string m_pipesPath;

 protected:
  std::string m_ballPath;
};

TEST_F(LongLivedHost, LosesNothingOverManyJobs) {
  constexpr int kJobs = 200;
  constexpr size_t kBytesOfCaches = 64 << 10;
  for (const Outcome& outcome : AllJobs()) ASSERT_FALSE(outcome.empty());
  // Two rounds before the first count let caches fill, so that growth from then on points to a
  // loss.
  AllJobs();
  // Listing this folder opens a descriptor too, but it does so in both counts and cancels out.
  const size_t descriptors = CountEntries("/proc/self/fd");
  const size_t bytes = mallinfo2().uordblks;
  // This makes 25 jobs of each kind, so a kind that loses more than 65536 / 25 = 2621 bytes each
  // time goes over the limit.
  for (int job = 0; job < kJobs; ++job) Job(job % kKinds);
  EXPECT_LE(mallinfo2().uordblks, bytes + kBytesOfCaches);
  EXPECT_EQ(CountEntries("/proc/self/fd"), descriptors);
  EXPECT_EQ(CountEntries(m_temporary), 0u);
}

TEST_F(LongLivedHost, GivesBackWhatAJobHeldWhenTheHostFaults) {
  constexpr int kJobs = 20;
  constexpr size_t kBytesOfCaches = 64 << 10;
  constexpr char kSegmentationFault[] = "Exception: Segmentation fault";
  const auto faultAt = [](const std::string& call) {
    return [=](const std::string& made) {
      if (made.starts_with(call)) Fault();
    };
  };
  const auto clashFaultingAt = [&](const std::string& call) {
    return [=, this] {
      TestHost house, ball;
      house.ParseFile(kHouse);
      ball.ParseFile(m_ballPath);
      // Set after parsing, so that only calls made during the clash can fault.
      ball.onCall = faultAt(call);
      const ClashRun run = house.DetectCollision(ball);
      return run.result == 0 && run.progress.back().stage == QOSTRA_COLLISION_FAILED;
    };
  };
  // Each says whether it failed as it should.
  const std::function<bool()> faultingJobs[] = {
      [&] {
        cloudError.clear();
        const fs::path database = m_folder / "faulting.db";
        parse_laz_file(QOSTRA_TEST_DATA "/clouds/format7.laz", database.c_str(), "", FaultWhileIndexing);
        return cloudError == kSegmentationFault;
      },
      [&] {
        TestHost host;
        host.onCall = faultAt("geoData");
        host.ParseFile(kHouse);
        return host.job.error == kSegmentationFault;
      },
      clashFaultingAt("getBoxes"),
      clashFaultingAt("getSolids"),
  };
  for (const auto& job : faultingJobs) {
    const auto kind = &job - faultingJobs;
    ASSERT_TRUE(job()) << kind;
    job();
    const size_t descriptors = CountEntries("/proc/self/fd");
    const size_t bytes = mallinfo2().uordblks;
    // With 20 runs, a loss of more than 65536 / 20 = 3276 bytes a run goes over the limit.
    for (int i = 0; i < kJobs; ++i) job();
    EXPECT_LE(mallinfo2().uordblks, bytes + kBytesOfCaches) << kind;
    EXPECT_EQ(CountEntries("/proc/self/fd"), descriptors) << kind;
  }
  EXPECT_EQ(CountEntries(m_temporary), 0u);
}

TEST_F(LongLivedHost, GetsTheSameFromJobsOnEightThreads) {
  std::vector<std::future<Outcome>> together;
  // std::launch::async gives each job a thread at once; the default policy could put it off until
  // get().
  for (int kind = 0; kind < kKinds; ++kind)
    together.push_back(std::async(std::launch::async, [=, this] { return Job(kind); }));
  // All have to finish first, so that the jobs repeated below for comparison run alone.
  for (const auto& job : together) job.wait();
  for (int kind = 0; kind < kKinds; ++kind) EXPECT_TRUE(together[kind].get() == Job(kind)) << kind;
}

TEST_F(LongLivedHost, GetsTheSameInAnotherLocaleAndKeepsIt) {
  // This is the reference, so it has to come before the locale changes.
  const std::vector<Outcome> plain = AllJobs();
  const CommaLocale locale;
  for (int kind = 0; kind < kKinds; ++kind) EXPECT_TRUE(Job(kind) == plain[kind]) << kind;
  // A job that switches the locale to handle its numbers has to put it back, and no floating-point
  // trap may stay enabled either.
  EXPECT_STREQ(std::localeconv()->decimal_point, ",");
  EXPECT_EQ(fegetexcept(), 0);
}

}  // namespace
