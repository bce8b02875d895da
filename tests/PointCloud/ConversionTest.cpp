/*
 * Converts small generated or stored point clouds through `parse_laz_file` and checks the SQLite
 * database, the stage reports and the files left on disk. The fixture gives each test a scratch
 * folder, points TMPDIR into it and collects the reports through a static callback. Other tests
 * change the surroundings of a run: files given to another user, killed child processes, resource
 * limits and replaced entries of the table of system calls. Many compare the content of folders
 * before and after, so whatever is planted must be in place before the snapshot is taken.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "PointCloud/Cubes.h"
#include "PointCloud/Files.h"
#include "Qostra/qostra.h"
#include "base/ScopeExit.h"
#include "io/Descriptor.h"
#include "io/FileId.h"
#include "io/Sweep.h"
#include "io/Syscalls.h"
#include "support/CloudFixtures.h"
#include "support/E57Pages.h"
#include "support/HeldLock.h"
#include "support/LasFile.h"
#include "support/ScratchFolder.h"
#include "support/StoredRows.h"

namespace {

using namespace testing;
using Report = std::pair<int, int>;

constexpr uid_t kAnotherUser = 65534;

// Gives false where the user may not give a file away.
bool IsAnotherUsers(const std::string& path) { return lchown(path.c_str(), kAnotherUser, kAnotherUser) == 0; }

// A file of another user's, which all may read and write.
bool PlantAsAnotherUser(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // its mode and owner change. `chmod` is needed since the umask would cut the mode of a newly
  // made file.
  std::ofstream(path, std::ios::binary) << bytes;
  return chmod(path.c_str(), 0666) == 0 && IsAnotherUsers(path);
}

// Another user puts a file at the name `name` right before the job makes a file there exclusively.
struct PlantedFirst {
  // Holds the entry's name alone, without its folder, as that is what `openat` gets. It is emptied
  // when the file has been planted, which stops a second planting and tells the test that the
  // moment came.
  static inline std::string name;

  static int OpenAt(int folder, const char* entry, int flags, mode_t mode) {
    // The planted file is made through the real table, so this replacement is not entered again.
    // With the name taken, an open with O_CREAT and O_EXCL fails with EEXIST, as it would after a
    // lost race.
    if ((flags & O_EXCL) && entry == name) {
      const io::Descriptor planted(io::RealSystem().openat(folder, entry, O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
      EXPECT_EQ(fchown(planted.Get(), kAnotherUser, kAnotherUser), 0);
      name.clear();
    }
    return io::RealSystem().openat(folder, entry, flags, mode);
  }
};

// The text of the failure; empty after a success.
std::string FailureOfConversion(const std::string& input, const std::string& database) {
  // The callback is a plain function pointer and can capture nothing, so the text has to be
  // static. One copy for each thread keeps two conversions that run beside each other apart.
  static thread_local std::string failure;
  failure.clear();
  parse_laz_file(input.c_str(), database.c_str(), "", [](int stage, int, const char* text) {
    // Stage 9 is that of a failure. The returned value does not stop a run: `Record` returns true
    // and this lambda false, and tests expect complete runs with both.
    if (stage == 9) failure += text;
    return false;
  });
  return failure;
}

// One point as the blobs hold it: 16 bytes without padding. Coordinates are in thousandths of the
// cloud's unit from `posOffset`, so that x = 200 with an offset of 100 is stored as 100000. The
// colour has alpha in its top byte, then red, green and blue.
struct StoredPoint {
  float x, y, z;
  uint32_t color;
};

// The size must be a multiple of 16: the division rounds down, while the copy takes every byte of
// the blob.
std::vector<StoredPoint> PointsIn(const std::string& blob) {
  std::vector<StoredPoint> points(blob.size() / sizeof(StoredPoint));
  std::ranges::copy(blob, reinterpret_cast<char*>(points.data()));
  return points;
}

// Reads the form in which the metadata hold a position, such as `[100, 0, 0]`. A text of another
// form fails the test without ending it, and leaves the unread coordinates as they were
// constructed.
MbCartPoint3D ParseTriple(const std::string& text) {
  MbCartPoint3D triple;
  EXPECT_EQ(std::sscanf(text.c_str(), "[%lf, %lf, %lf]", &triple.x, &triple.y, &triple.z), 3);
  return triple;
}

// Owns the scratch folder, the paths in it and the reports of the latest run. `Convert` works
// through the static `current`, so only one thread may call it at a time; the test with two runs
// at once uses `FailureOfConversion`.
class Conversion : public Test {
 protected:
  // TMPDIR leads into the scratch folder, so that whatever a run leaves among the temporary files
  // can be counted without meeting those of other programs.
  Conversion() {
    current = this;
    std::filesystem::create_directory(temporary);
    setenv("TMPDIR", temporary.c_str(), true);
  }
  // Runs before the members are destroyed, so `directory` can still be asked for its path. TMPDIR
  // goes back to the folder above the scratch folder and no longer names one inside it.
  ~Conversion() override { setenv("TMPDIR", std::filesystem::path(directory.Path()).parent_path().c_str(), true); }

  // The text of the failure; empty after a success.
  std::string Convert(const std::string& input) {
    reports.clear();
    failure.clear();
    parse_laz_file(input.c_str(), database.c_str(), "", Record);
    // Text in any report counts as a failure, as `Record` gathers it all. A run must then have
    // reported stage 9 once and never stage 6 at 100 percent, and the other way round without
    // text.
    EXPECT_THAT(reports, Contains(Pair(9, 0)).Times(failure.empty() ? 0 : 1));
    EXPECT_THAT(reports, Contains(Pair(6, 100)).Times(failure.empty() ? 1 : 0));
    // `leftInTemporary` is empty unless a test plants something that the run has to leave alone,
    // so by default the run's own work directory must be gone.
    if (!mayCleanUpFail) {
      EXPECT_EQ(Names(temporary), leftInTemporary);
    }
    return failure;
  }

  static std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
  }

  // What a dead run leaves in the folder, by the names of the runs of a process that has gone.
  std::string LeaveDeadRun(const std::string& folder, const std::string& prefix) const {
    // The child ends at once and is waited for, so its number was that of a real process but
    // belongs to none now. `_Exit` skips the exit handlers and the flushing of buffers that the
    // child has copied from the test program.
    const pid_t child = fork();
    if (child == 0) std::_Exit(0);
    waitpid(child, nullptr, 0);
    const std::string path = folder + '/' + prefix + std::to_string(child) + "-abcdef";
    // The prefix decides the shape: a work directory with its lock file and one chunk file, or a
    // new database with its journal beside it. With child 1234 the first is `qostra-1234-abcdef`.
    if (prefix == "qostra-") {
      std::filesystem::create_directory(path);
      std::filesystem::permissions(path, std::filesystem::perms::owner_all);
      std::ofstream(path + '/' + io::kRunLockName) << "";
      std::ofstream(path + "/r0.bin") << "points";
    } else {
      std::ofstream(path) << "pages";
      std::ofstream(path + "-journal") << "pages";
    }
    return path;
  }

  std::string Metadata(const std::string& name) const {
    return Query(database, "SELECT value FROM metadata WHERE parameter = '" + name + "'").at(0).at(0);
  }

  // Index 0 holds the points, 1 the hierarchy, 2 the metadata. No order is asked for, so equal
  // results also mean that the rows come in the same order.
  std::vector<Rows> Tables() const {
    return {Query(database, "SELECT * FROM points"), Query(database, "SELECT * FROM hierarchy"),
            Query(database, "SELECT * FROM metadata")};
  }

  std::vector<StoredPoint> AllPoints() const {
    std::string blobs;
    for (const auto& row : Query(database, "SELECT data FROM points")) blobs += row[0];
    return PointsIn(blobs);
  }

  // A fixture's copy in which a text is replaced by another of the same length.
  std::string Patched(const std::string& name, const std::string& from, const std::string& to) const {
    std::vector<uint8_t> bytes = CloudBytes(name);
    const auto found = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
    if (found == bytes.end()) throw std::runtime_error("Not in the fixture: " + from);
    // Writes over the start of the match and moves nothing. A shorter replacement changes only its
    // own length: the LAS case looks for three bytes and changes the first.
    std::ranges::copy(to, found);
    // A page with a stale checksum could be refused for that alone, and the patched text would not
    // be reached.
    if (name.ends_with(".e57")) bytes = WithPageChecksums(bytes);
    return directory.Write(name, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  }

  // Of the fixture's folder.
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory.Path())) names.insert(entry.path());
    return names;
  }

  // Each file in the fixture's folder and below with its bytes.
  std::map<std::string, std::string> Contents() const {
    // Goes into subfolders as well, such as a shared one below the scratch folder, and so shows a
    // changed byte where `Entries` shows only names.
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory.Path())) {
      if (entry.is_regular_file()) contents[entry.path()] = Bytes(entry.path());
    }
    return contents;
  }

  static std::string Bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
  }

  // SIGKILL cannot be caught, so none of the conversion's clean-up runs. Meant for a forked child,
  // which alone sets `killedAt`.
  static bool KillAt(int stage, int percent, const char*) {
    if (Report(stage, percent) == killedAt) raise(SIGKILL);
    return false;
  }

  static inline Report killedAt;

  // A writer of `file` killed once it has run `statements`.
  static void KillAfter(const std::string& file, const std::string& statements) {
    // The child dies with its connection open. Closing it would roll back an open transaction, or
    // fold the log into the database and remove it, and nothing would be left to test with.
    const pid_t child = fork();
    if (child == 0) {
      sqlite3* connection = nullptr;
      sqlite3_open(file.c_str(), &connection);
      sqlite3_exec(connection, statements.c_str(), nullptr, nullptr, nullptr);
      raise(SIGKILL);
    }
    waitpid(child, nullptr, 0);
  }

  // Leaves its journal, which the next writer is to roll back.
  static void KillWhileWriting(const std::string& file, const std::string& statements) {
    // A cache of one page makes SQLite write changed pages to the file before the commit, for
    // which it must first put their old content into the journal. `BEGIN` without a commit keeps
    // that journal needed. The statements must change more than the cache holds.
    KillAfter(file, "PRAGMA cache_size = 1; BEGIN; " + statements);
    EXPECT_TRUE(std::filesystem::exists(file + "-journal"));
  }

  // A writer that was killed while it wrote `file` leaves beside it its hot journal, or a log and the log's index.
  static void KillWriter(const std::string& file, bool isLogged) {
    // Each row takes 200 characters, the hexadecimal form of 100 bytes, so 1000 rows come to about
    // 200 KB, far more than a cache of one page.
    const std::string lines =
        "WITH RECURSIVE line(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM line WHERE n < 1000) "
        "INSERT INTO theirs SELECT hex(randomblob(100)) FROM line";
    Write(file, isLogged ? "PRAGMA journal_mode = WAL; CREATE TABLE theirs (x)" : "CREATE TABLE theirs (x)");
    if (!isLogged) return KillWhileWriting(file, lines);
    // Without `BEGIN` the insert commits by itself, so all 1000 rows are in the log when the
    // writer dies.
    KillAfter(file, lines);
    EXPECT_TRUE(std::filesystem::exists(file + "-wal"));
  }

  // Points lie 200 to a row: number 201 gets (100, 100, 5). Every call writes the same file anew
  // and returns the same path, so an earlier lattice is lost with the next.
  std::string Lattice(uint32_t count) const {
    WriteLasFile(generated, count, [](int32_t i) { return LasPoint{{i % 200 * 100, i / 200 * 100, i % 7}}; });
    return generated;
  }

  // Must come before the paths below, which are built from it; it is also destroyed after them.
  const ScratchFolder directory;
  const std::string temporary = directory.Path() + "/temporary";
  const std::string generated = directory.Path() + "/generated.las";
  std::string database = directory.Path() + "/cloud.db";
  std::vector<Report> reports;
  // Called from within the conversion, at the moment that a stage is reported, so that a test can
  // change the surroundings halfway through a run.
  std::function<void(Report)> onReport;
  std::set<std::string> leftInTemporary;
  // Where a call of the clean-up itself fails, the work directory stays for the next run to remove.
  bool mayCleanUpFail = false;

  static bool Record(int stage, int percent, const char* text) {
    current->reports.emplace_back(stage, percent);
    current->failure += text;
    if (current->onReport) current->onReport({stage, percent});
    return true;
  }

 private:
  static inline Conversion* current = nullptr;
  std::string failure;
};

TEST_F(Conversion, StoresEveryPointOnceAndInsideItsNode) {
  constexpr uint32_t kScattered = 90'000, kDuplicates = 25'000, kCount = kScattered + kDuplicates + 1;
  std::mt19937 random;
  // Points 0 to 89,999 are scattered at random, the next 25,000 all lie at one position, and the
  // last is far away. Setting the first to the origin and the last to the far corner fixes the
  // bounds of the cloud.
  std::vector<LasPoint> points(kCount, {{31'415, 27'182, 1'414}});
  for (uint32_t i = 0; i < kScattered; ++i) {
    points[i].position = {int32_t(random() % 100'000), int32_t(random() % 100'000), int32_t(random() % 3'000)};
  }
  points[0].position = {0, 0, 0};
  points.back().position = {5'000'000, 2'000'000, 700'000};
  // The colour carries the point's number: 70,000 is 0x11170 and gives red 1, green 0x11 and blue
  // 0x70. It comes back as 0xFF011170, from which the loop below takes the alpha to get the number
  // again.
  for (uint32_t i = 0; i < kCount; ++i) points[i].rgb = {uint16_t(i >> 16), uint8_t(i >> 8), uint8_t(i)};
  WriteLasFile(generated, kCount, [&](uint32_t i) { return points[i]; });
  ASSERT_EQ(Convert(generated), "");
  EXPECT_THAT(reports, Contains(Pair(6, 50))) << "There are several chunks";

  // Walks the tree breadth first. The queue holds the cubes of the nodes still to come, in the
  // order of their ids; each set bit of a mask adds the cube of that octant at the end, so mask 5
  // adds octants 0 and 2. A queue that is empty at the end means that every announced child had
  // its row.
  std::deque<MbCube> cubes{{ParseTriple(Metadata("root_min")), ParseTriple(Metadata("root_max"))}};
  std::vector<int> timesStored(kCount);
  for (const auto& node : Query(database,
                                "SELECT mask, num_points, data FROM hierarchy JOIN points ON points.id = data_id "
                                "ORDER BY hierarchy.id")) {
    const MbCube cube = cubes.at(0);
    cubes.pop_front();
    for (int octant = 0; octant < 8; ++octant) {
      if (std::stoi(node[0]) >> octant & 1) cubes.push_back(PointCloud::ChildCube(cube, octant));
    }
    ASSERT_EQ(node[2].size(), 16 * std::stoul(node[1]));
    for (const StoredPoint& stored : PointsIn(node[2])) {
      const uint32_t number = stored.color - 0xFF000000;
      ++timesStored.at(number);
      const auto [x, y, z] = points[number].position;
      // With the lowest corner at the origin, stored values equal the file's whole numbers. The
      // cube is in units a thousand times larger, so the second check scales the position first.
      ASSERT_TRUE(Coincide(MbCartPoint3D(stored.x, stored.y, stored.z), MbCartPoint3D(x, y, z), 0.02)) << number;
      ASSERT_TRUE(cube.Contains(MbCartPoint3D(x * 0.001, y * 0.001, z * 0.001), 1e-9)) << number;
    }
  }
  EXPECT_THAT(cubes, IsEmpty());
  // Counts the numbers met exactly once, so a lost point and a doubled one both fail.
  EXPECT_EQ(std::ranges::count(timesStored, 1), kCount);
}

TEST_F(Conversion, WritesTheRowsThatHostsRead) {
  // Red 256 needs 16 bits, so the first point's colour is brought down by 8 bits to 1. The second
  // has no channel over 255 and keeps 255, 128 and 1.
  WriteLasFile(generated, 2, [](int i) {
    return i == 0 ? LasPoint{{100'000, 0, 0}, {7}, {256, 0, 0}} : LasPoint{{200'000, 1'000, 500}, {9}, {255, 128, 1}};
  });
  ASSERT_EQ(Convert(generated), "");
  // A small cloud is one chunk, so the 50 percent of stage 6 that several chunks give does not
  // appear.
  EXPECT_THAT(reports,
              ElementsAreArray<Report>(
                  {{4, 0}, {4, 10}, {4, 100}, {5, 0}, {5, 10}, {5, 100}, {6, 0}, {6, 10}, {6, 20}, {6, 90}, {6, 100}}));
  EXPECT_THAT(AllPoints(), ElementsAre(FieldsAre(0, 0, 0, 0xFF010000), FieldsAre(100'000, 1'000, 500, 0xFFFF8001)));
  const std::vector<Rows> tables = Tables();
  EXPECT_EQ(tables[1],
            (Rows{{"0", "0", "1", "0", "2", "0", "32", "0.0", "0.0", "0.0", "100000.0", "1000.0", "500.0"}}));
  std::string rows;
  for (const auto& row : tables[2]) rows += row[0] + '=' + row[1] + ';';
  // In units the points span 100 by 1 by 0.5. The root is a cube of the longest side, from 100, 0,
  // 0 to 200, 100, 100, and the spacing is that side divided by 128: 0.78125.
  EXPECT_THAT(rows, StartsWith("depth=0;version=2.0;filename=;description=;inputPoints=2;processedPoints=2;projection=;"
                               "nodesCount=1;nodesPoints=2;posOffset=[100, 0, 0];posScale=[0.001, 0.001, 0.001];"
                               "offset=[0, 0, 0];unitScale=1000;min=[100, 0, 0];max=[200, 100, 100];"
                               "root_min=[100, 0, 0];root_max=[200, 100, 100];spacing=0.78125;attributes=[\n\t\t{\n"));
  EXPECT_THAT(rows,
              HasSubstr("\t\t},{\n\t\t\t\"name\": \"intensity\",\n\t\t\t\"description\": \"\",\n\t\t\t\"size\": 2,\n"
                        "\t\t\t\"numElements\": 1,\n\t\t\t\"elementSize\": 2,\n\t\t\t\"type\": \"uint16\",\n"
                        "\t\t\t\"min\": [7],\n\t\t\t\"max\": [9]\n\t\t},{\n"));
  EXPECT_THAT(rows, EndsWith("\"max\": [256, 128, 1]\n\t\t}\n\t];"));
}

// Each value is taken as 8 or as 16 bits by itself, so that a few large ones leave the others as they are.
TEST_F(Conversion, TurnsLasIntensityIntoGreyPointByPoint) {
  // 241 and 255 fit 8 bits and stay 0xF1 and 0xFF. The others keep their high byte: 263 and 256
  // give 1, 65535 gives 0xFF.
  constexpr uint16_t kIntensities[] = {241, 263, 255, 256, 65535};
  WriteLasFile(
      generated, std::size(kIntensities),
      [&](int i) {
        return LasPoint{{i * 1000, 0, 0}, {kIntensities[i]}};
      },
      false);
  ASSERT_EQ(Convert(generated), "");
  std::vector<uint32_t> colors;
  for (const StoredPoint& point : AllPoints()) colors.push_back(point.color);
  EXPECT_THAT(colors, UnorderedElementsAre(0x8CF1F1F1, 0x8C010101, 0x8CFFFFFF, 0x8C010101, 0x8CFFFFFF));
}

TEST_F(Conversion, GivesAnEmptyCloudOneEmptyNode) {
  ASSERT_EQ(Convert(Lattice(0)), "");
  // The data must be a blob of no bytes and not NULL. With no point to narrow them, the attribute
  // bounds remain at inf and -inf.
  EXPECT_EQ(Query(database, "SELECT id, typeof(data), length(data) FROM points"), (Rows{{"0", "blob", "0"}}));
  EXPECT_THAT(Metadata("attributes"), HasSubstr("\"min\": [inf],\n\t\t\t\"max\": [-inf]"));
}

TEST_F(Conversion, ReplacesTheContentAndGivesTheSameForTheSamePoints) {
  ASSERT_EQ(Convert(CloudPath("format7.las")), "");
  const std::vector<Rows> first = Tables();
  // The conversion of another cloud in between makes sure that the final tables were written by
  // the last run and not left from the first.
  ASSERT_EQ(Convert(CloudPath("format0.las")), "");
  ASSERT_EQ(Convert(CloudPath("format7_variable.laz")), "");
  EXPECT_TRUE(Tables() == first);
}

TEST_F(Conversion, PosesE57ScansAndScalesTheirColours) {
  for (const auto& [name, brightest] : {std::pair{"double_colour16", 65535}, {"scaled_colour_two_scans", 255}}) {
    ASSERT_EQ(Convert(CloudPath(name + std::string(".e57"))), "");
    EXPECT_EQ(Metadata("posOffset"), "[0, 0, 0]");
    std::vector<StoredPoint> unmatched = AllPoints();
    std::ifstream list(CloudPath(name + std::string(".xyz")));
    int listed = 0;
    for (std::string line; std::getline(list, line);) {
      MbCartPoint3D at;
      int red = 0, green = 0, blue = 0;
      // The format skips the fourth column. Lines that give fewer than three numbers, such as a
      // heading, are passed over; a line without colours counts as black.
      if (std::sscanf(line.c_str(), "%lf %lf %lf %*s %d %d %d", &at.x, &at.y, &at.z, &red, &green, &blue) < 3) continue;
      ++listed;
      // Whole division rounds down: 32768 of 65535 gives 127. Multiplication binds tighter than
      // the shift, and the shift tighter than `|`.
      const uint32_t color =
          0xFF000000 | red * 255 / brightest << 16 | green * 255 / brightest << 8 | blue * 255 / brightest;
      const auto isListed = [&](const StoredPoint& point) {
        return point.color == color && Coincide(MbCartPoint3D(point.x / 1e3, point.y / 1e3, point.z / 1e3), at, 1e-3);
      };
      // Exactly one stored point may match a line; taking it out of the list makes sure that no
      // stored point answers for two lines.
      ASSERT_EQ(std::erase_if(unmatched, isListed), 1u) << name << ": " << line;
    }
    EXPECT_THAT(unmatched, IsEmpty());
    // The list holds the valid points alone, and only they are counted.
    EXPECT_EQ(Metadata("inputPoints"), std::to_string(listed)) << name;
    EXPECT_EQ(Metadata("processedPoints"), std::to_string(listed)) << name;
  }
}

TEST_F(Conversion, TurnsE57IntensityIntoGrey) {
  ASSERT_EQ(Convert(CloudPath("float_intensity.e57")), "");
  // Given a range, `minmax` returns copies, so the temporary list may end here. Greys that share
  // one alpha sort by brightness when compared as whole numbers.
  const auto [darkest, brightest] = std::ranges::minmax(AllPoints(), {}, &StoredPoint::color);
  EXPECT_EQ(darkest.color, 0x8C000000);
  EXPECT_EQ(brightest.color, 0x8CFFFFFF);
}

TEST_F(Conversion, NamesWhatIsWrongWithTheInputAndCreatesNoDatabase) {
  // The header still declares 100 points after the file has been cut to 1000 bytes.
  const std::string cutShort = Lattice(100);
  std::filesystem::resize_file(cutShort, 1000);
  // Letter case counts in the ending, so `.LAZ` is refused, and so is a name that is nothing but
  // the ending.
  const std::pair<std::string, std::string> cases[] = {
      {"no/such.las", "No such file"},
      {"no/such.e57", "No such file"},
      {"cloud.LAZ", "does not end in"},
      {"folder/.las", "does not end in"},
      {cutShort, "declares 100 points"},
      {Patched("format6.las", {"\x06\x1E\0", 3}, "\x08"), "Header point_data_format not found"},
      {Patched("float_intensity.e57", "<cartesianX", "<sphericalR"), "no scan with cartesian coordinates"},
  };
  for (const auto& [input, cause] : cases) EXPECT_THAT(Convert(input), HasSubstr(cause));
  EXPECT_FALSE(std::filesystem::exists(database));
}

TEST_F(Conversion, NeverReadsItsThirdText) {
  // A page that has been unmapped leaves an address that cannot be read, so a conversion that
  // looked at the text would meet a segmentation fault. `Convert` passes an empty text, hence the
  // direct call below.
  void* const page = mmap(nullptr, 1, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  munmap(page, 1);
  for (const char* unused : {static_cast<const char*>(nullptr), static_cast<const char*>(page)}) {
    reports.clear();
    parse_laz_file(CloudPath("format0.las").c_str(), database.c_str(), unused, Record);
    EXPECT_THAT(reports, AllOf(Contains(Pair(6, 100)), Not(Contains(Pair(9, 0)))));
  }
}

TEST_F(Conversion, ReportsADatabaseThatCannotBeWritten) {
  const std::string input = Lattice(10);
  const std::string link = directory.Path() + "/link.db", chain = directory.Path() + "/chain.db",
                    toFolder = directory.Path() + "/folder.db", toNoFolder = directory.Path() + "/nofolder.db";
  // A relative target counts from the link's own folder. The chain reaches the missing file over
  // two links, so looking at the first link's target alone would find a link that is there.
  std::filesystem::create_symlink("gone.db", link);
  std::filesystem::create_symlink("no/such.db", toNoFolder);
  std::filesystem::create_symlink("link.db", chain);
  std::filesystem::create_symlink(directory.Path() + '/', toFolder);
  const std::pair<std::string, std::string> cases[] = {{directory.Path() + "/no/such.db", "No such file or directory"},
                                                       {input, "not a database"},
                                                       {directory.Path(), "it is not a file"},
                                                       {link, "it is a link to nothing"},
                                                       {chain, "it is a link to nothing"},
                                                       {toNoFolder, "it is a link to nothing"},
                                                       {toFolder, "it is not a file"},
                                                       {"", "is empty"}};
  for (const auto& [path, cause] : cases) {
    database = path;
    EXPECT_THAT(Convert(input), HasSubstr(cause));
  }
}

TEST_F(Conversion, WritesOnlyIntoAnEmptyDatabaseOrAPointCloudsAndLeavesAnyOtherAsItWas) {
  const std::string input = Lattice(10);
  // In a URI `?` starts the query, `#` the fragment and `%41` stands for A, so the name shows
  // whether the path is taken letter by letter.
  database = directory.Path() + "/a cloud?#%41.db";
  ASSERT_EQ(Convert(input), "");
  // Written by statements, and then by a writer of the host's that is killed while it writes more.
  const std::tuple<std::string, std::string, std::string> others[] = {
      {"CREATE TABLE metadata (key, value); INSERT INTO metadata VALUES ('owner', 'host')",
       "its table \"metadata\" is not that of a point cloud", ""},
      {"CREATE TABLE notes (text TEXT)", "it holds the table \"notes\"", ""},
      {"PRAGMA journal_mode = WAL; CREATE TABLE log (text TEXT)", "it holds the table \"log\"", ""},
      {"CREATE TABLE diary (text TEXT)", "it holds the table \"diary\"",
       "WITH RECURSIVE line(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM line WHERE n < 1000) "
       "INSERT INTO diary SELECT hex(randomblob(100)) FROM line"},
      {"CREATE TABLE points (id INT NOT NULL, data BLOB)", "it lacks the table \"hierarchy\"", ""},
      {"", "it holds the view \"everything\"", ""},
  };
  for (const auto& [statements, cause, killedWriting] : others) {
    // No statements means that the file of the case before stays and only gains a view, so the
    // order of the cases matters.
    if (statements.empty()) {
      Write(database, "CREATE VIEW everything AS SELECT * FROM points");
    } else {
      std::filesystem::remove(database);
      Write(database, statements);
    }
    if (!killedWriting.empty()) KillWhileWriting(database, killedWriting);
    const auto entries = Entries();
    // Taken after the writer was killed, so a journal that the conversion rolled back or removed
    // would show as a change.
    const std::string bytes = Bytes(database);
    EXPECT_THAT(Convert(input), HasSubstr(cause));
    EXPECT_THAT(reports, ElementsAre(Pair(9, 0))) << "Refused before the input is read: " << cause;
    EXPECT_EQ(Bytes(database), bytes) << cause;
    EXPECT_EQ(Entries(), entries) << cause;
  }
  for (const char* empty : {"", "PRAGMA user_version = 7", "PRAGMA journal_mode = WAL"}) {
    std::filesystem::remove(database);
    Write(database, empty);
    ASSERT_EQ(Convert(input), "");
    EXPECT_EQ(Metadata("inputPoints"), "10");
  }
}

// Another user makes the database path a link to a point cloud of the user's, or a folder on that path a link to the
// folder of one, and the path is that or a link of the user's to it.
TEST_F(Conversion, RefusesALinkThatAnotherUserPlantedInASharedFolder) {
  constexpr uid_t kOther = 65534;
  const std::string input = Lattice(10);
  const std::string own = database;
  ASSERT_EQ(Convert(input), "");
  const std::string shared = directory.Path() + "/shared";
  const std::filesystem::perms sticky = std::filesystem::perms::sticky_bit | std::filesystem::perms::all;
  const std::filesystem::perms forGroup =
      std::filesystem::perms::sticky_bit | std::filesystem::perms::owner_all | std::filesystem::perms::group_all;
  // Refusal is expected where the link is another user's, the folder is sticky and the folder is
  // not that other user's too. The last two fields only change the way to the database: through a
  // linked folder, or through a further link of the user's own.
  const struct {
    std::filesystem::perms folderMode;
    bool isFolderTheOthers;
    bool isLinkTheOthers;
    bool isRefused;
    bool isTheFolderLinked = false;
    bool isReachedByOwnLink = false;
  } cases[] = {
      {sticky, false, true, true},
      {forGroup, false, true, true},
      {std::filesystem::perms::all, false, true, false},  // Another user could replace the file anyway.
      {sticky, false, false, false},
      {sticky, true, true, false},  // The folder's owner could.
      {sticky, false, true, true, true},
      {forGroup, false, true, true, true},
      {sticky, false, false, false, true},
      {sticky, true, true, false, true},
      {sticky, false, true, true, false, true},
      {sticky, false, true, true, true, true},
      {sticky, false, false, false, false, true},
      {sticky, false, false, false, true, true},
  };
  const std::string ownLink = directory.Path() + "/chain.db";
  for (const auto& [folderMode, isFolderTheOthers, isLinkTheOthers, isRefused, isTheFolderLinked, isReachedByOwnLink] :
       cases) {
    std::filesystem::create_directory(shared);
    const std::string link = shared + (isTheFolderLinked ? "/folder" : "/scan.db");
    std::filesystem::create_symlink(isTheFolderLinked ? directory.Path() : own, link);
    database = isTheFolderLinked ? link + "/" + std::filesystem::path(own).filename().string() : link;
    if (isReachedByOwnLink) {
      std::filesystem::create_symlink(database, ownLink);
      database = ownLink;
    }
    // `lchown` gives away the link itself, where `chown` would follow it to its target.
    if ((isLinkTheOthers && lchown(link.c_str(), kOther, kOther) != 0) ||
        (isFolderTheOthers && chown(shared.c_str(), kOther, kOther) != 0)) {
      GTEST_SKIP() << "Only a privileged user can give a file away";
    }
    std::filesystem::permissions(shared, folderMode);
    // Marks the target. A conversion replaces the metadata, so the row's count tells whether the
    // run wrote: 1 after a refusal, 0 after a success.
    Write(own, "DELETE FROM metadata WHERE parameter = 'mine'; INSERT INTO metadata VALUES ('mine', '')");
    const std::string failure = Convert(input);
    const Matcher<std::string> refusal =
        HasSubstr(isReachedByOwnLink  ? "it leads through a link that another user made in a shared folder"
                  : isTheFolderLinked ? "its folder is reached through a link that another user made in a shared folder"
                                      : "it is a link that another user made in a shared folder");
    EXPECT_THAT(failure, isRefused ? refusal : IsEmpty());
    EXPECT_EQ(Query(own, "SELECT count(*) FROM metadata WHERE parameter = 'mine'"), (Rows{{isRefused ? "1" : "0"}}));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(own)));
    // Removes the link without following it, so the scratch folder that it may lead to keeps its
    // files.
    std::filesystem::remove_all(shared);
    std::filesystem::remove(ownLink);
  }
}

TEST_F(Conversion, RefusesANameThatLeavesNoRoomForItsJournal) {
  const std::string input = Lattice(10);
  // `-journal` has 8 bytes: 248 and 8 make 256, one more than the limit of 255. The next test
  // takes 247, which just fits.
  for (const size_t length : {248, 255}) {
    database = directory.Path() + '/' + std::string(length - 3, 'n') + ".db";
    for (int run = 0; run < 2; ++run) {
      EXPECT_THAT(Convert(input), HasSubstr("its name is " + std::to_string(length) +
                                            " bytes long, and its journal's would pass the folder's limit of 255"));
      EXPECT_THAT(reports, ElementsAre(Pair(9, 0))) << "Refused before the input is read";
      EXPECT_FALSE(std::filesystem::exists(database));
    }
  }
}

TEST_F(Conversion, TakesAnyNameThatTheFolderTakes) {
  for (const size_t length : {236, 247}) {
    database = directory.Path() + '/' + std::string(length - 3, 'n') + ".db";
    ASSERT_EQ(Convert(Lattice(10)), "") << length;
    EXPECT_EQ(Convert(Lattice(20)), "") << "Into the file that is now there";
    EXPECT_EQ(Metadata("inputPoints"), "20");
    std::filesystem::remove(database);
  }
}

// Another program, which logs ahead, is killed while it writes.
TEST_F(Conversion, JudgesADatabaseWithALogLeftWithoutTouchingItOrWhatIsBesideIt) {
  const std::string input = Lattice(10);
  const std::string lines =
      "WITH RECURSIVE line(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM line WHERE n < 1000) "
      "INSERT INTO log SELECT hex(randomblob(100)) FROM line";
  // In the first case the table is in the file and only unfinished rows are in the log. In the
  // second the table itself stands in the log alone, so the file without its log would pass for an
  // empty database. In the third the index is gone too, and SQLite would have to make one to read
  // the log.
  const struct {
    std::string written, killedWriting;
    bool isIndexRemoved;
    std::string cause;
  } cases[] = {
      {"PRAGMA journal_mode = WAL; CREATE TABLE log (text TEXT)", "PRAGMA cache_size = 1; BEGIN; " + lines, false,
       "it holds the table \"log\""},
      {"PRAGMA journal_mode = WAL", "CREATE TABLE log (text TEXT); " + lines, false, "it holds the table \"log\""},
      {"PRAGMA journal_mode = WAL", "CREATE TABLE log (text TEXT); " + lines, true, "cannot be read without changing"},
  };
  for (const auto& [written, killedWriting, isIndexRemoved, cause] : cases) {
    std::filesystem::remove(database);
    Write(database, written);
    KillAfter(database, killedWriting);
    ASSERT_TRUE(std::filesystem::exists(database + "-wal"));
    if (isIndexRemoved) std::filesystem::remove(database + "-shm");
    const auto contents = Contents();
    EXPECT_THAT(Convert(input), HasSubstr(cause));
    EXPECT_TRUE(Contents() == contents) << cause;
    // Left in place, the log would be taken for one of the next case's database.
    for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(database + suffix);
  }
}

TEST_F(Conversion, TakesTheDatabasePathForAFileNameAlsoWhereSQLiteWouldReadAQuery) {
  const std::filesystem::path folder = std::filesystem::current_path();
  // Only a relative path can begin with `file:`, so the run needs the scratch folder as its
  // working folder. It is changed back before the first assertion, which would leave the test at
  // once and keep the whole program there.
  std::filesystem::current_path(directory.Path());
  database = "file:cloud.db?mode=memory";
  const std::string failure = Convert(CloudPath("format0.las"));
  std::filesystem::current_path(folder);
  ASSERT_EQ(failure, "");
  database = directory.Path() + "/file:cloud.db?mode=memory";
  EXPECT_EQ(Metadata("inputPoints"), "330");
  EXPECT_FALSE(std::filesystem::exists(directory.Path() + "/cloud.db"));
}

TEST_F(Conversion, KeepsTheEarlierContentWhenTheDiskIsFull) {
  ASSERT_EQ(Convert(CloudPath("format2.las")), "");
  const std::vector<Rows> earlier = Tables();
  const std::string earlierFile = Bytes(database);
  rlimit unlimited{};
  getrlimit(RLIMIT_FSIZE, &unlimited);
  // A write past RLIMIT_FSIZE raises SIGXFSZ, which would end the program. Ignored, it lets the
  // write fail with EFBIG, much as on a full disk.
  const auto handler = std::signal(SIGXFSZ, SIG_IGN);
  // The disk fills at a chunk file, at the parked roots, at the commit, and at an insert that spills SQLite's cache.
  const std::tuple<uint32_t, Report, std::string> cases[] = {{40'000, {5, 0}, ".bin\": File too large"},
                                                             {40'000, {6, 0}, "tmpChunkRoots.bin"},
                                                             {40'000, {6, 90}, "Cannot write the database"},
                                                             {200'000, {6, 90}, "Cannot write the database"}};
  for (const auto& [count, moment, cause] : cases) {
    onReport = [&, fullFrom = moment](Report report) {
      // Only the soft limit falls, so it can be raised again without privilege. At 16 bytes a
      // point, 40,000 points take 640,000 bytes in the database, well over the 40,000 allowed for
      // one file.
      const rlimit limit{40'000, unlimited.rlim_max};
      if (report == fullFrom) setrlimit(RLIMIT_FSIZE, &limit);
    };
    for (const bool isThereOne : {true, false}) {
      const std::string input = Lattice(count);
      if (!isThereOne) std::filesystem::remove(database);
      const auto entries = Entries();
      const std::string error = Convert(input);
      // Lifted before anything else, since the test itself writes files below.
      setrlimit(RLIMIT_FSIZE, &unlimited);
      EXPECT_THAT(error, HasSubstr(cause));
      EXPECT_EQ(Entries(), entries) << "A failed run leaves no database where there was none";
      // The earlier file comes back, so that the next case starts with a database again.
      if (!isThereOne) std::ofstream(database, std::ios::binary) << earlierFile;
      EXPECT_TRUE(Tables() == earlier);
    }
  }
  std::signal(SIGXFSZ, handler);
}

TEST_F(Conversion, LeavesNoTraceOfAKilledRunAfterTheNext) {
  ASSERT_EQ(Convert(CloudPath("format2.las")), "");
  const std::vector<Rows> earlier = Tables();
  const auto entries = Entries();
  for (const Report& moment : {Report(5, 0), Report(6, 90)}) {
    for (const bool isThereOne : {true, false}) {
      if (!isThereOne) std::filesystem::remove(database);
      const pid_t child = fork();
      if (child == 0) {
        // Set after the fork, so the parent's copy stays as it was. `_Exit` is reached only where
        // the moment never came, and the check of the signal then fails.
        killedAt = moment;
        parse_laz_file(CloudPath("format2.las").c_str(), database.c_str(), "", KillAt);
        std::_Exit(0);
      }
      int status = 0;
      waitpid(child, &status, 0);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
      // The kill comes before the commit, so the path holds the earlier database or nothing, while
      // the work directory shows that there is something to sweep.
      EXPECT_EQ(std::filesystem::exists(database), isThereOne);
      EXPECT_FALSE(std::filesystem::is_empty(temporary));
      if (isThereOne) {
        Write(database, "SELECT 1");
        EXPECT_TRUE(Tables() == earlier);
      }
      ASSERT_EQ(Convert(CloudPath("format2.las")), "") << "It removes the work folder of the killed one";
      EXPECT_EQ(Entries(), entries) << "and its new database";
      EXPECT_TRUE(Tables() == earlier);
    }
  }
}

TEST_F(Conversion, CleansUpAfterASignal) {
  ASSERT_EQ(Convert(CloudPath("format2.las")), "");
  const std::vector<Rows> earlier = Tables();
  onReport = [](Report report) {
    // Raised inside the callback, the signal arrives in the middle of the conversion, which has to
    // turn it into a failure like any other. The later run shows that the process is still fit to
    // convert.
    if (report == Report(6, 90)) std::raise(SIGSEGV);
  };
  EXPECT_EQ(Convert(CloudPath("format0.las")), "Exception: Segmentation fault");
  EXPECT_TRUE(Tables() == earlier);
  onReport = nullptr;
  EXPECT_EQ(Convert(CloudPath("format0.las")), "");
}

// Another user, who may write into a shared folder, puts files at the names of the user's database there before the
// user converts into it: a hot journal of a copy with a table of his, files open to all that SQLite would write the
// user's pages into, and second names of other files of the user's. What the user or the folder's owner left there
// is used as it was before.
TEST_F(Conversion, RefusesFilesThatAnotherUserMayHavePutAtOrBesideTheDatabaseInASharedFolder) {
  namespace fs = std::filesystem;
  const std::string input = Lattice(10);
  const std::string shared = directory.Path() + "/shared", cloud = shared + "/v.db";
  const std::string otherCloud = directory.Path() + "/other.db", notes = directory.Path() + "/notes.txt";
  const std::string copy = directory.Path() + "/copy.db";
  database = otherCloud;
  ASSERT_EQ(Convert(input), "");
  std::ofstream(notes) << "the user's";
  const std::string lines =
      "WITH RECURSIVE line(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM line WHERE n < 1000) "
      "INSERT INTO metadata SELECT 'line', hex(randomblob(100)) FROM line";
  const auto journal = [&](const std::string& cause) { return "its journal \"" + cloud + "-journal\" " + cause; };
  const std::string byAnother = "was made by another user in a shared folder";
  // `plant` runs on a freshly converted database in a sticky folder and gives false where a file
  // could not be given away, which skips the rest of the test.
  const struct {
    std::string what;
    std::function<bool()> plant;
    std::string cause;  // Empty where the conversion succeeds.
  } cases[] = {
      {"a hot journal of a copy",
       [&] {
         // Rolled back into the cloud, the journal of this copy would put the copy's pages there,
         // its table `theirs` among them.
         fs::copy_file(cloud, copy, fs::copy_options::overwrite_existing);
         Write(copy, "CREATE TABLE theirs (x)");
         KillWhileWriting(copy, lines);
         fs::rename(copy + "-journal", cloud + "-journal");
         return IsAnotherUsers(cloud + "-journal");
       },
       journal(byAnother)},
      {"an empty journal", [&] { return PlantAsAnotherUser(cloud + "-journal", ""); }, journal(byAnother)},
      {"a log and its index beside a database that logs ahead",
       [&] {
         Write(cloud, "PRAGMA journal_mode = WAL");
         return PlantAsAnotherUser(cloud + "-wal", "") && PlantAsAnotherUser(cloud + "-shm", "");
       },
       "its write-ahead log \"" + cloud + "-wal\" " + byAnother},
      {"an index of a log beside a database that logs ahead",
       [&] {
         Write(cloud, "PRAGMA journal_mode = WAL");
         return PlantAsAnotherUser(cloud + "-shm", "");
       },
       "its shared-memory file \"" + cloud + "-shm\" " + byAnother},
      {"an empty file at the path",
       [&] {
         fs::remove(cloud);
         return PlantAsAnotherUser(cloud, "");
       },
       "it " + byAnother},
      {"a second name of another cloud",
       [&] {
         fs::remove(cloud);
         fs::create_hard_link(otherCloud, cloud);
         return true;
       },
       "it has other names"},
      {"a second name of a link of the user's to another cloud",
       [&] {
         fs::remove(cloud);
         fs::create_symlink(otherCloud, directory.Path() + "/link.db");
         // Without AT_SYMLINK_FOLLOW the new name belongs to the link itself and not to the cloud
         // that it leads to.
         return linkat(AT_FDCWD, (directory.Path() + "/link.db").c_str(), AT_FDCWD, cloud.c_str(), 0) == 0;
       },
       "it is a link that another user made in a shared folder"},
      {"a journal that is a second name of another file",
       [&] {
         fs::create_hard_link(notes, cloud + "-journal");
         return true;
       },
       journal("has other names")},
      {"nothing beside the user's database", [] { return true; }, ""},
      {"a hot journal of the user's",
       [&] {
         KillWhileWriting(cloud, lines);
         return true;
       },
       ""},
      {"a database that logs ahead", [&] { return Write(cloud, "PRAGMA journal_mode = WAL"), true; }, ""},
      {"a database of the folder's owner", [&] { return IsAnotherUsers(shared) && IsAnotherUsers(cloud); }, ""},
  };
  for (const auto& [what, plant, cause] : cases) {
    fs::remove_all(shared);
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms::sticky_bit | fs::perms::all);
    database = cloud;
    // The cloud that is there has 330 points and the next input 10, so the count in the metadata
    // tells which run wrote last.
    ASSERT_EQ(Convert(CloudPath("format0.las")), "") << what;
    if (!plant()) GTEST_SKIP() << "Only a privileged user can give a file away";
    const auto contents = Contents();
    const std::string failure = Convert(input);
    if (cause.empty()) {
      EXPECT_EQ(failure, "") << what;
      EXPECT_EQ(Metadata("inputPoints"), "10") << what;
      continue;
    }
    EXPECT_THAT(failure, HasSubstr("Cannot write the database \"" + cloud + "\": " + cause)) << what;
    EXPECT_THAT(reports, ElementsAre(Pair(9, 0))) << "Refused before the input is read: " << what;
    EXPECT_TRUE(Contents() == contents) << what;
  }
}

// Another user puts a file at the name of a companion after the conversion looked, before SQLite opens it.
TEST_F(Conversion, RefusesACompanionThatAnotherUserPutsThereBeforeSQLiteOpensIt) {
  namespace fs = std::filesystem;
  const std::string shared = directory.Path() + "/shared", cloud = shared + "/v.db";
  const std::tuple<std::string, std::string, std::string> cases[] = {
      {"", "-journal", "its journal"},
      {"PRAGMA journal_mode = WAL", "-wal", "its write-ahead log"},
      {"PRAGMA journal_mode = WAL", "-shm", "its shared-memory file"},
  };
  for (const auto& [mode, suffix, companion] : cases) {
    fs::remove_all(shared);
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms::sticky_bit | fs::perms::all);
    database = cloud;
    ASSERT_EQ(Convert(Lattice(20)), "");
    if (!mode.empty()) Write(cloud, mode);
    const std::string earlier = Bytes(cloud);
    PlantedFirst::name = "v.db" + suffix;
    // Replaced only now, so that the run that makes the earlier cloud is not disturbed. The seam
    // ends with each round.
    const io::ScopedSyscalls seam([](io::Syscalls& calls) { calls.openat = PlantedFirst::OpenAt; });
    EXPECT_THAT(Convert(Lattice(10)),
                HasSubstr(companion + " \"" + cloud + suffix + "\" was made by another user in a shared folder"));
    // An empty name proves that the conversion did try to create the companion itself and met the
    // planted file there.
    EXPECT_EQ(PlantedFirst::name, "") << suffix;
    EXPECT_EQ(Bytes(cloud), earlier) << suffix;
    EXPECT_EQ(Bytes(cloud + suffix), "") << suffix;
  }
}

// Another user takes his hot journal away each time that it is judged, and puts it back before SQLite opens it: at
// once, or as SQLite opens it.
struct JournalThatDodges {
  static inline std::string journal, aside;
  static inline bool isBackAtOnce = false;

  static int OpenAt(int folder, const char* name, int flags, mode_t mode) {
    // An open with O_PATH only looks at the file, which marks the judging. The journal is out of
    // the way during that call, so the judge finds nothing at its name.
    const bool isJudged = (flags & O_PATH) && journal.ends_with('/' + std::string(name));
    if (isJudged) std::rename(journal.c_str(), aside.c_str());
    const int result = io::RealSystem().openat(folder, name, flags, mode);
    if (isJudged && isBackAtOnce) PutBack();
    return result;
  }
  static int SQLiteOpens(const char* path, int flags, int mode) {
    // SQLite opens by whole path through its own table of calls, which `ScopedSyscalls` does not
    // reach, hence the second replacement.
    if (path == journal) PutBack();
    return open(path, flags, mode);
  }
  // The folder being sticky, he cannot replace a file of the user's.
  static void PutBack() { renameat2(AT_FDCWD, aside.c_str(), AT_FDCWD, journal.c_str(), RENAME_NOREPLACE); }
};

TEST_F(Conversion, NeverOpensACompanionThatWasNotThereWhenItWasJudged) {
  namespace fs = std::filesystem;
  const std::string shared = directory.Path() + "/shared", copy = directory.Path() + "/copy.db";
  database = shared + "/v.db";
  JournalThatDodges::journal = database + "-journal";
  JournalThatDodges::aside = directory.Path() + "/aside";
  sqlite3_vfs* const system = sqlite3_vfs_find("unix");
  for (const bool isBackAtOnce : {false, true}) {
    for (const std::string& left : {shared, JournalThatDodges::aside, copy}) fs::remove_all(left);
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms::sticky_bit | fs::perms::all);
    onReport = nullptr;
    ASSERT_EQ(Convert(Lattice(20)), "");
    fs::copy_file(database, copy);
    Write(copy, "CREATE TABLE theirs (x)");
    KillWhileWriting(copy, "DELETE FROM points");
    if (!IsAnotherUsers(copy + "-journal")) GTEST_SKIP() << "Only a privileged user can give a file away";
    const std::string planted = Bytes(copy + "-journal");
    onReport = [&](Report report) {
      // Comes once stage 5 is complete, so the checks made at the start of the run have passed
      // without a journal.
      if (report == Report(5, 100)) fs::rename(copy + "-journal", JournalThatDodges::journal);
    };
    JournalThatDodges::isBackAtOnce = isBackAtOnce;
    ASSERT_EQ(
        system->xSetSystemCall(system, "open", reinterpret_cast<sqlite3_syscall_ptr>(JournalThatDodges::SQLiteOpens)),
        SQLITE_OK);
    // A null pointer gives SQLite its own `open` back, also where an assertion leaves the round
    // early.
    const base::ScopeExit restore([&] { system->xSetSystemCall(system, "open", nullptr); });
    const io::ScopedSyscalls seam([](io::Syscalls& calls) { calls.openat = JournalThatDodges::OpenAt; });
    const std::string failure = Convert(Lattice(10));
    // Where it is back at once, SQLite finds it each time that it looks, and fails.
    if (isBackAtOnce) {
      EXPECT_THAT(failure, HasSubstr("its journal \"" + JournalThatDodges::journal +
                                     "\" is not opened, as it was missing when it was judged"));
    }
    // SQLite keeps the text of each CREATE statement in the file, so a rolled-in page with the
    // schema would show it. The journal itself may by now stand at either of its two names.
    EXPECT_EQ(Bytes(database).find("CREATE TABLE theirs"), std::string::npos) << "Nothing of his was rolled in";
    const std::string& now =
        fs::exists(JournalThatDodges::journal) ? JournalThatDodges::journal : JournalThatDodges::aside;
    EXPECT_TRUE(Bytes(now) == planted) << "Nothing of the user's went into his file";
  }
}

// A writer that was killed while it wrote a database that is no longer there left SQLite's files at its names, which
// SQLite would take for those of a new database there on its first open: the user's own, or another user's in a shared
// folder.
TEST_F(Conversion, PutsANewDatabaseAtItsPathOnlyOnceNothingIsLeftAtTheNamesOfItsCompanions) {
  namespace fs = std::filesystem;
  const std::string input = Lattice(10), left = directory.Path() + "/left.db";
  const struct {
    std::string what;
    bool isShared;
    bool isLogged;
    std::vector<std::string> suffixes;  // Of what is left.
    bool isAnotherUsers;
    std::string refused, refusedSuffix;  // The companion named in the failure; none where the conversion succeeds.
  } cases[] = {
      {"another user's hot journal", true, false, {"-journal"}, true, "its journal", "-journal"},
      {"another user's log and its index", true, true, {"-wal", "-shm"}, true, "its write-ahead log", "-wal"},
      {"another user's index of a log", true, true, {"-shm"}, true, "its shared-memory file", "-shm"},
      {"the user's hot journal", false, false, {"-journal"}, false},
      {"the user's log and its index", false, true, {"-wal", "-shm"}, false},
      {"the user's hot journal in a shared folder", true, false, {"-journal"}, false},
      {"the user's log in a shared folder", true, true, {"-wal"}, false},
  };
  for (const auto& [what, isShared, isLogged, suffixes, isAnotherUsers, refused, refusedSuffix] : cases) {
    const std::string folder = directory.Path() + (isShared ? "/shared" : "/own");
    fs::remove_all(folder);
    fs::create_directory(folder);
    if (isShared) fs::permissions(folder, fs::perms::sticky_bit | fs::perms::all);
    database = folder + "/v.db";
    // The killed writer works on a database of another name; its companions are then moved to the
    // names beside the path, where no database is.
    KillWriter(left, isLogged);
    for (const std::string& suffix : suffixes) {
      fs::rename(left + suffix, database + suffix);
      if (isAnotherUsers && !IsAnotherUsers(database + suffix)) {
        GTEST_SKIP() << "Only a privileged user can give a file away";
      }
    }
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(left + suffix);
    const auto contents = Contents();
    const std::string failure = Convert(input);
    if (refused.empty()) {
      EXPECT_EQ(failure, "") << what;
      EXPECT_EQ(Names(folder), std::set<std::string>{"v.db"}) << what;
      EXPECT_NO_THROW(Write(database, "SELECT count(*) FROM points")) << "The host's first open: " << what;
      EXPECT_NO_THROW(EXPECT_EQ(Query(database, "PRAGMA integrity_check"), Rows{{"ok"}})) << what;
      EXPECT_NO_THROW(EXPECT_EQ(Metadata("inputPoints"), "10")) << what;
      continue;
    }
    EXPECT_THAT(failure, HasSubstr("Cannot write the database \"" + database + "\": " + refused + " \"" + database +
                                   refusedSuffix + "\" was made by another user in a shared folder"))
        << what;
    EXPECT_THAT(reports, ElementsAre(Pair(9, 0))) << "Refused before the input is read: " << what;
    EXPECT_TRUE(Contents() == contents) << what;
  }
}

// A host makes a database at the path while the conversion runs into it, and is killed while it writes: its hot journal
// holds the only copy of the pages that it overwrote, and its log the rows that it committed.
TEST_F(Conversion, LeavesTheCompanionsOfADatabaseThatCameToItsPathMeanwhile) {
  const std::string input = Lattice(10);
  for (const bool isLogged : {false, true}) {
    std::filesystem::remove(database);
    const std::string companion = database + (isLogged ? "-wal" : "-journal");
    std::string written;
    onReport = [&](Report report) {
      if (report != Report(5, 0)) return;
      // The path was free when the run began. The journal case leaves an unfinished insert, which
      // the next open rolls back to 0 rows; the log case leaves 1000 committed rows.
      KillWriter(database, isLogged);
      written = Bytes(companion);
    };
    EXPECT_THAT(Convert(input), HasSubstr("another file came to its path while the conversion ran")) << isLogged;
    onReport = nullptr;
    EXPECT_TRUE(Bytes(companion) == written) << isLogged;
    Write(database, "SELECT count(*) FROM sqlite_schema");  // The host's next open, which rolls back what the killed
                                                            // writer left half done.
    EXPECT_EQ(Query(database, "SELECT count(*) FROM theirs"), Rows{{isLogged ? "1000" : "0"}}) << isLogged;
    EXPECT_EQ(Query(database, "PRAGMA integrity_check"), Rows{{"ok"}}) << isLogged;
    for (const std::string& name : Names(directory.Path())) EXPECT_FALSE(name.starts_with("cloud.db.qostra-")) << name;
    for (const char* suffix : {"-journal", "-wal", "-shm"}) std::filesystem::remove(database + suffix);
  }
}

// Another user puts his own index of a log at its name as SQLite opens it there by that name.
struct IndexPlantedAtOpen {
  static inline std::string index;
  static inline bool isOpened = false;

  static int SQLiteOpens(const char* path, int flags, int mode) {
    // `exchange` lets only the first open plant the file, and `isOpened` then tells the test
    // whether SQLite asked for it at all.
    if (path == index && !std::exchange(isOpened, true)) PlantAsAnotherUser(index, "");
    return open(path, flags, mode);
  }
};

// A database in a shared folder logs ahead, and a writer of the user's left its log without the log's index, which
// SQLite opens by its name itself, and for a reader that is only to read it, without making it.
TEST_F(Conversion, OpensNoMissingIndexOfALogThatAnotherUserCouldPutThereFirst) {
  namespace fs = std::filesystem;
  const std::string shared = directory.Path() + "/shared";
  fs::create_directory(shared);
  fs::permissions(shared, fs::perms::sticky_bit | fs::perms::all);
  database = shared + "/v.db";
  ASSERT_EQ(Convert(Lattice(20)), "");
  Write(database, "PRAGMA journal_mode = WAL");
  // Committed but never folded into the database, the row keeps the log needed. The index is then
  // removed, and a reader can go on only by making a new one.
  KillAfter(database, "INSERT INTO metadata VALUES ('mine', '')");
  ASSERT_TRUE(fs::exists(database + "-wal"));
  fs::remove(database + "-shm");
  IndexPlantedAtOpen::index = database + "-shm";
  sqlite3_vfs* const system = sqlite3_vfs_find("unix");
  ASSERT_EQ(
      system->xSetSystemCall(system, "open", reinterpret_cast<sqlite3_syscall_ptr>(IndexPlantedAtOpen::SQLiteOpens)),
      SQLITE_OK);
  const base::ScopeExit restore([&] { system->xSetSystemCall(system, "open", nullptr); });
  const std::string input = Lattice(10);
  const auto contents = Contents();
  EXPECT_THAT(Convert(input), HasSubstr("Cannot write the database \"" + database +
                                        "\": its write-ahead log cannot be read without changing it"));
  EXPECT_THAT(reports, ElementsAre(Pair(9, 0))) << "Refused before the input is read";
  EXPECT_FALSE(IndexPlantedAtOpen::isOpened);
  EXPECT_TRUE(Contents() == contents);
}

// Another user could open a new file that others may read the moment that it appears, and hold its lock.
TEST_F(Conversion, KeepsANewDatabasePrivateUntilItTakesItsPath) {
  // 027 takes writing from the group and everything from others: SQLite's usual 0644 becomes 0640,
  // which the last check expects. During the run the new file must be 0600.
  const mode_t mask = umask(027);
  const base::ScopeExit restore([&] { umask(mask); });
  namespace fs = std::filesystem;
  std::vector<fs::perms> modes;
  onReport = [&](Report report) {
    if (report != Report(5, 0)) return;
    for (const auto& entry : fs::directory_iterator(directory.Path())) {
      const std::string name = entry.path().filename();
      if (name.starts_with("cloud.db.qostra-")) modes.push_back(entry.status().permissions());
    }
  };
  ASSERT_EQ(Convert(Lattice(10)), "");
  EXPECT_THAT(modes, ElementsAre(fs::perms::owner_read | fs::perms::owner_write));
  EXPECT_EQ(fs::status(database).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
      << "As SQLite would make it under the umask";
}

// A connection of the host's opens the new database the moment that it takes its path, and takes SQLite's locks,
// which closing any descriptor of the file in this process would drop.
TEST_F(Conversion, KeepsTheLocksThatThisProcessTakesOnTheNewDatabaseOnceItHasItsPath) {
  // The entries of the table are plain function pointers, so what they use has to be static.
  static std::string path, name;
  static io::Descriptor host;
  static bool isLocked = false;
  path = database;
  name = std::filesystem::path(database).filename();
  const io::ScopedSyscalls seam([](io::Syscalls& calls) {
    calls.renameat2 = [](int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
      const int result = io::RealSystem().renameat2(fromFolder, from, toFolder, to, flags);
      // Acts only on the rename that succeeds in giving the new file the database's name. The
      // descriptor is kept open, as closing it would drop the lock.
      if (result == 0 && to == name) {
        host.Reset(open(path.c_str(), O_RDWR | O_CLOEXEC));
        isLocked = TakeSQLiteLock(host.Get());
      }
      return result;
    };
  });
  ASSERT_EQ(Convert(Lattice(10)), "");
  ASSERT_TRUE(isLocked);
  EXPECT_TRUE(IsLockedForOthers(database, kSQLiteSharedByte));
  // The static descriptor would otherwise stay open after the test.
  host.Reset();
}

// A host that has few descriptors left: at any limit, a run succeeds or fails with one report, and leaves nothing.
TEST_F(Conversion, LeavesNothingWhateverTheLimitOfDescriptors) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's checks take descriptors of their own, and end the run when there are none";
#endif
  const std::string input = Lattice(100), outcome = directory.Path() + "/outcome";
  for (const bool isThereOne : {false, true}) {
    std::filesystem::remove(database);
    if (isThereOne) {
      ASSERT_EQ(Convert(input), "");
    }
    const auto entries = Entries();
    bool hasSucceeded = false;
    // Starts at 4, which leaves one descriptor beside the three standard ones, and goes up until a
    // run succeeds, so the limits at which descriptors run out are met one after another.
    for (rlim_t limit = 4; !hasSucceeded; ++limit) {
      ASSERT_LT(limit, 64u) << "It never succeeds";
      const pid_t child = fork();
      if (child == 0) {
        // Closes what the child inherited, so that the limit alone decides how many descriptors
        // are free.
        close_range(3, ~0U, 0);
        const rlimit few{limit, limit};
        setrlimit(RLIMIT_NOFILE, &few);
        const std::string failure = FailureOfConversion(input, database);
        // Needs a free descriptor itself. At limit 4 there is one only if the conversion has
        // closed all of its own.
        std::ofstream(outcome) << (failure.empty() ? "stored" : failure);
        std::_Exit(0);
      }
      int status = 0;
      waitpid(child, &status, 0);
      ASSERT_TRUE(WIFEXITED(status)) << limit;
      const std::string text = Bytes(outcome);
      std::filesystem::remove(outcome);
      hasSucceeded = text == "stored";
      const std::string where = std::to_string(limit) + ": " + text;
      EXPECT_THAT(text, Not(IsEmpty())) << where;
      EXPECT_TRUE(std::filesystem::is_empty(temporary)) << where;
      auto expected = entries;
      expected.insert(database);
      EXPECT_EQ(Entries(), isThereOne || hasSucceeded ? expected : entries) << where;
      if (hasSucceeded) {
        EXPECT_EQ(Metadata("nodesPoints"), "100") << where;
      }
      // Anything left has been reported above; it goes now so that the next limit is judged by
      // itself.
      for (const auto& left : std::filesystem::directory_iterator(temporary)) std::filesystem::remove_all(left);
    }
  }
}

// A viewer of the user's holds a read transaction while the conversion is to commit.
TEST_F(Conversion, WaitsForAReaderToFinishBeforeItCommits) {
  ASSERT_EQ(Convert(Lattice(10)), "");
  std::thread reader;
  onReport = [&](Report report) {
    if (report != Report(6, 90)) return;
    sqlite3* connection = nullptr;
    sqlite3_open_v2(database.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr);
    // The SELECT takes a shared lock, which the open transaction keeps until the COMMIT a second
    // later. The conversion cannot commit in that time, and has to wait instead of failing.
    EXPECT_EQ(sqlite3_exec(connection, "BEGIN; SELECT count(*) FROM points", nullptr, nullptr, nullptr), SQLITE_OK);
    reader = std::thread([connection] {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      sqlite3_exec(connection, "COMMIT", nullptr, nullptr, nullptr);
      sqlite3_close(connection);
    });
  };
  EXPECT_EQ(Convert(Lattice(20)), "");
  reader.join();
  EXPECT_EQ(Metadata("inputPoints"), "20");
}

// The listing of the work directory fails, ends early without saying so, or misses a chunk file that has gone.
TEST_F(Conversion, KeepsTheEarlierDatabaseWhenItCannotFindEveryChunk) {
  ASSERT_EQ(Convert(CloudPath("format0.las")), "");
  const std::string earlier = Bytes(database);
  const auto entries = Entries();
  // -1 means no fault, 0 an early end of the listing, and another value the errno to fail with.
  // Reading it puts -1 back, so one call alone is affected.
  static int failingRead = -1;
  const io::ScopedSyscalls seam([](io::Syscalls& calls) {
    calls.getdents = [](int folder, void* buffer, size_t size) -> ssize_t {
      if (failingRead < 0) return io::RealSystem().getdents(folder, buffer, size);
      errno = std::exchange(failingRead, -1);
      return errno == 0 ? 0 : -1;
    };
  });
  const std::tuple<int, bool, std::string> cases[] = {
      {EIO, false, "Cannot list the folder"},
      {0, false, "The database would hold 0 points where 330 were read"},
      {-1, true, "points where 330 were read from"},
  };
  for (const auto& [error, isChunkLost, cause] : cases) {
    onReport = [&, error = error, isChunkLost = isChunkLost](Report report) {
      // The chunk files are complete at this report and are listed later, so this is the moment to
      // lose one.
      if (report != Report(5, 100)) return;
      failingRead = error;
      if (!isChunkLost) return;
      for (const auto& folder : std::filesystem::directory_iterator(temporary)) {
        for (const auto& file : std::filesystem::directory_iterator(folder)) {
          if (file.path().filename().native().starts_with('r')) return void(std::filesystem::remove(file));
        }
      }
    };
    EXPECT_THAT(Convert(CloudPath("format0.las")), HasSubstr(cause));
    EXPECT_EQ(Bytes(database), earlier) << cause;
    EXPECT_EQ(Entries(), entries) << cause;
  }
}

// As a run in another PID namespace, or on another machine, whose number is one that no process here has.
TEST_F(Conversion, TakesNoRunThatHoldsItsLockForDeadWhateverItsNumber) {
  const std::string folder = LeaveDeadRun(temporary, "qostra-");
  const std::string file = LeaveDeadRun(directory.Path(), "cloud.db.qostra-");
  // With the locks held, both leftovers count as live although their number belongs to no process.
  // `leftInTemporary` tells `Convert` to expect the folder.
  std::optional<io::Descriptor> locks[] = {HeldLock(folder + '/' + io::kRunLockName, true), HeldLock(file, false)};
  leftInTemporary = Names(temporary);
  const auto entries = Entries();
  ASSERT_EQ(Convert(CloudPath("format0.las")), "");
  EXPECT_EQ(Names(folder), (std::set<std::string>{"r0.bin", io::kRunLockName}));
  auto expected = entries;
  expected.insert(database);
  EXPECT_EQ(Entries(), expected);
  for (auto& lock : locks) lock.reset();
  leftInTemporary.clear();
  std::filesystem::remove(database);
  ASSERT_EQ(Convert(CloudPath("format0.las")), "") << "Once it has gone, the next run removes what it left";
  expected.erase(file);
  expected.erase(file + "-journal");
  EXPECT_EQ(Entries(), expected);
}

// Two hosts, or two jobs of one host, convert beside each other with the same temporary folder.
TEST_F(Conversion, RunsBesideAnotherAndBothStoreAllTheirPoints) {
  // `Lattice` has a single file to write to, so the second input gets a path of its own.
  const std::string inputs[] = {Lattice(40'000), directory.Path() + "/other.las"};
  WriteLasFile(inputs[1], 30'000, [](int32_t i) { return LasPoint{{i % 100 * 70, i / 100 * 50, i % 11}}; });
  const std::string databases[] = {directory.Path() + "/a.db", directory.Path() + "/b.db"};
  constexpr int kRounds = 4;
  for (int round = 0; round < kRounds; ++round) {
    std::string failures[2];
    // Either run could take the other's work directory for a dead one and remove it; the point
    // counts would then fall short.
    std::thread other([&] { failures[1] = FailureOfConversion(inputs[1], databases[1]); });
    failures[0] = FailureOfConversion(inputs[0], databases[0]);
    other.join();
    for (const int run : {0, 1}) {
      EXPECT_EQ(failures[run], "") << round;
      database = databases[run];
      EXPECT_EQ(Metadata("nodesPoints"), run == 0 ? "40000" : "30000") << round;
    }
    EXPECT_TRUE(std::filesystem::is_empty(temporary));
  }
}

// As a user other than the owner of a temporary folder of mode 1733 sees it.
TEST_F(Conversion, WorksInATemporaryFolderThatItMaySearchAndWriteButNotRead) {
  const std::string dead = LeaveDeadRun(temporary, "qostra-");
  static struct stat shared {};
  ASSERT_EQ(stat(temporary.c_str(), &shared), 0);
  const io::ScopedSyscalls seam([](io::Syscalls& calls) {
    calls.openat = [](int folder, const char* name, int flags, mode_t mode) {
      struct stat status {};
      // An O_PATH open needs no permission to read, so it still works, while a plain open of the
      // temporary folder fails as it would without that permission. The folder is known by its
      // status, whatever name is used.
      if (!(flags & O_PATH) && fstatat(folder, name, &status, 0) == 0 && io::IsSame(status, shared)) {
        return errno = EACCES, -1;
      }
      return io::RealSystem().openat(folder, name, flags, mode);
    };
  });
  // Without a listing the dead run cannot be found, so it stays.
  leftInTemporary = {std::filesystem::path(dead).filename()};
  EXPECT_EQ(Convert(CloudPath("format0.las")), "") << "Only the sweep, which needs a listing, is left out";
  EXPECT_EQ(Metadata("nodesPoints"), "330");
}

// A bind mount that forces permissions, CIFS with a fixed mode, NFS that squashes root: the work directory and what
// is in the temporary folder show modes for all and another owner.
TEST_F(Conversion, WorksAndLeavesNothingWhereTheFileSystemKeepsNoModesOrOwners) {
  static std::string forced;
  forced = temporary;
  const io::ScopedSyscalls seam([](io::Syscalls& calls) {
    calls.fstat = [](int descriptor, struct stat* status) {
      const int result = io::RealSystem().fstat(descriptor, status);
      // The link in /proc names the file behind a descriptor, so only what lies in the temporary
      // folder is shown with foreign modes and owner.
      const std::string path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(descriptor));
      if (result == 0 && path.starts_with(forced)) {
        status->st_uid = 65534;
        if (S_ISDIR(status->st_mode)) status->st_mode |= S_IRGRP | S_IXGRP | S_IROTH | S_IXOTH;
      }
      return result;
    };
  });
  // Not entered in `leftInTemporary`, so `Convert` also checks that this dead run is swept despite
  // its foreign owner.
  LeaveDeadRun(temporary, "qostra-");
  EXPECT_EQ(Convert(CloudPath("format0.las")), "") << "Where nobody else may write into the temporary folder";
  EXPECT_EQ(Metadata("nodesPoints"), "330");
  // Where others may, the work directory could be another user's.
  std::filesystem::permissions(temporary, std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
  EXPECT_THAT(Convert(CloudPath("format0.las")),
              AllOf(HasSubstr("Cannot use the work directory"),
                    HasSubstr("others may write into the folder of temporary files, and the directory made there is "
                              "not private and the user's")));
}

// Fails the call `failAt`, counted from 1, of the entry `entry` of the table of system calls.
struct FailingCall {
  enum Entry {
    OpenAt,
    Fstat,
    FstatAt,
    MkdirAt,
    UnlinkAt,
    RenameAt2,
    LinkAt,
    Fchmod,
    ReadLinkAt,
    GetDents,
    Lock,
    Duplicate,
    Lseek,
    Fsync,
    // Both the number of entries and, as the value of `entry`, the setting in which no call fails.
    kEntries
  };
  static inline int entry = kEntries;
  static inline int failAt = 0;
  static inline int calls = 0;

  // Counts only calls of the chosen entry. The count passes `failAt` and does not return to it, so
  // at most one call of a run fails, with EIO; later ones go through.
  static bool Now(Entry which) { return which == entry && ++calls == failAt && (errno = EIO, true); }

  static void Replace(io::Syscalls& table) {
    table.openat = [](int folder, const char* name, int flags, mode_t mode) {
      return Now(OpenAt) ? -1 : io::RealSystem().openat(folder, name, flags, mode);
    };
    table.fstat = [](int descriptor, struct stat* status) {
      return Now(Fstat) ? -1 : io::RealSystem().fstat(descriptor, status);
    };
    table.fstatat = [](int folder, const char* name, struct stat* status, int flags) {
      return Now(FstatAt) ? -1 : io::RealSystem().fstatat(folder, name, status, flags);
    };
    table.mkdirat = [](int folder, const char* name, mode_t mode) {
      return Now(MkdirAt) ? -1 : io::RealSystem().mkdirat(folder, name, mode);
    };
    table.unlinkat = [](int folder, const char* name, int flags) {
      return Now(UnlinkAt) ? -1 : io::RealSystem().unlinkat(folder, name, flags);
    };
    table.renameat2 = [](int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
      return Now(RenameAt2) ? -1 : io::RealSystem().renameat2(fromFolder, from, toFolder, to, flags);
    };
    table.linkat = [](int fromFolder, const char* from, int toFolder, const char* to, int flags) {
      return Now(LinkAt) ? -1 : io::RealSystem().linkat(fromFolder, from, toFolder, to, flags);
    };
    table.fchmod = [](int descriptor, mode_t mode) {
      return Now(Fchmod) ? -1 : io::RealSystem().fchmod(descriptor, mode);
    };
    table.readlinkat = [](int folder, const char* name, char* target, size_t size) {
      return Now(ReadLinkAt) ? -1 : io::RealSystem().readlinkat(folder, name, target, size);
    };
    table.getdents = [](int folder, void* buffer, size_t size) -> ssize_t {
      return Now(GetDents) ? -1 : io::RealSystem().getdents(folder, buffer, size);
    };
    table.lock = [](int descriptor, int command, struct flock* range) {
      return Now(Lock) ? -1 : io::RealSystem().lock(descriptor, command, range);
    };
    table.duplicate = [](int descriptor, int lowest) {
      return Now(Duplicate) ? -1 : io::RealSystem().duplicate(descriptor, lowest);
    };
    table.lseek = [](int descriptor, off_t offset, int whence) -> off_t {
      return Now(Lseek) ? -1 : io::RealSystem().lseek(descriptor, offset, whence);
    };
    table.fsync = [](int descriptor) { return Now(Fsync) ? -1 : io::RealSystem().fsync(descriptor); };
  }
};

// Each call of the system that opens, judges, lists, locks, moves, removes or syncs a file fails in turn, into a
// database that is there and one that is not, in a folder of the user's and in a shared one. Every failure is one
// report that leaves the earlier database and what is beside it as they were; what a failed removal left, the next run
// removes.
TEST_F(Conversion, EndsAFailureOfAnyCallInOneReportAndLeavesNothingThatTheNextRunKeeps) {
  const std::string input = Lattice(100);
  const io::ScopedSyscalls seam(FailingCall::Replace);
  mayCleanUpFail = true;
  for (const bool isShared : {false, true}) {
    const std::string folder = directory.Path() + (isShared ? "/shared" : "/own");
    std::filesystem::create_directory(folder);
    if (isShared)
      std::filesystem::permissions(folder, std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
    database = folder + "/v.db";
    for (const bool isThereOne : {true, false}) {
      std::filesystem::remove(database);
      if (isThereOne) {
        ASSERT_EQ(Convert(CloudPath("format0.las")), "");
      }
      const std::string earlier = isThereOne ? Bytes(database) : "";
      const std::set<std::string> beside = Names(folder);
      for (int entry = 0; entry < FailingCall::kEntries; ++entry) {
        // Goes on until a run makes fewer calls than `failAt`, so that none failed in it. With
        // three calls of an entry, runs 1 to 3 each lose one and run 4 is whole and ends the loop.
        for (int failAt = 1;; ++failAt) {
          FailingCall::entry = entry;
          FailingCall::failAt = failAt;
          FailingCall::calls = 0;
          const std::string failure = Convert(input);
          // Switched off before the test goes on, since the clean-up run below uses the same
          // table.
          FailingCall::entry = FailingCall::kEntries;
          const std::string where = std::to_string(entry) + " at " + std::to_string(failAt) + ": " + failure;
          // Success is accepted also where a call failed, as long as all 100 points are stored.
          // The earlier state is then put back for the next round.
          if (failure.empty()) {
            EXPECT_EQ(Metadata("nodesPoints"), "100") << where;
            EXPECT_EQ(Names(folder), (std::set<std::string>{"v.db"})) << where;
            if (!isThereOne) std::filesystem::remove(database);
            if (isThereOne) std::ofstream(database, std::ios::binary) << earlier;
          } else {
            // Where the removal of its new file failed, that file is left for the next run into the path.
            std::set<std::string> left = Names(folder);
            std::erase_if(left, [](const std::string& name) { return name.starts_with("v.db.qostra-"); });
            EXPECT_EQ(left, beside) << where;
            if (isThereOne) {
              EXPECT_EQ(Bytes(database), earlier) << where;
            }
          }
          // Something was left, which a failed removal may do. One undisturbed run must sweep it,
          // after which the earlier state is restored.
          if (!std::filesystem::is_empty(temporary) || Names(folder) != beside) {
            EXPECT_EQ(Convert(CloudPath("format0.las")), "") << where;
            EXPECT_TRUE(std::filesystem::is_empty(temporary)) << where;
            EXPECT_EQ(Names(folder), (std::set<std::string>{"v.db"})) << where;
            if (isThereOne) std::ofstream(database, std::ios::binary) << earlier;
            if (!isThereOne) std::filesystem::remove(database);
          }
          if (FailingCall::calls < failAt) break;
        }
      }
    }
  }
}

}  // namespace
