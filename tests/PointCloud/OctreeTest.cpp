/*
 * Checks how points are sampled, chunked, indexed and stored, mostly on inputs small enough to
 * work out by hand. The sampler tests pack positions into raw records, hang them as children under
 * a root, run a sampler and read back what moved up into the root. The later tests write through
 * the SQLite store in the order create, begin replacing, add, commit, and some close it before the
 * commit to see what is left. Where a test must act between two steps of the store, it swaps
 * system calls for its own functions, which capture nothing and so share their state with the test
 * through static variables.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <random>

#include "PointCloud/ChunkLayout.h"
#include "PointCloud/Chunks.h"
#include "PointCloud/Hierarchy.h"
#include "PointCloud/Indexer.h"
#include "PointCloud/Indexing.h"
#include "PointCloud/LasAttributes.h"
#include "PointCloud/PoissonSampler.h"
#include "PointCloud/RandomSampler.h"
#include "io/FileId.h"
#include "io/Syscalls.h"
#include "las/Reader.h"
#include "support/ScratchFolder.h"
#include "support/StoredRows.h"

namespace {

using namespace PointCloud;
using namespace testing;
using Positions = std::vector<StoredPosition>;

constexpr int kRecordSize = sizeof(StoredPosition);

// The buffer holds the positions back to back with no other attribute, so one record is exactly
// `kRecordSize` bytes.
std::shared_ptr<Buffer> Records(const Positions& positions) {
  auto records = std::make_shared<Buffer>(positions.size() * kRecordSize);
  records->Write(positions.data(), records->size);
  return records;
}

// Goes by the node's `numPoints` and not by the size of its buffer, so a node without points may
// have no buffer at all.
Positions PositionsOf(const Node& node) {
  Positions positions;
  for (int i = 0; i < node.numPoints; ++i)
    positions.push_back(io::Load<StoredPosition>(node.points->data + i * kRecordSize));
  return positions;
}

// The list's index is the octant: the first entry becomes child 0, and octants past the end of the
// list get no child. The root starts without points of its own. Its cube has a side of 128, so its
// centre is the (64, 64, 64) that `SpacedByPlainSearch` measures from; change both together.
std::shared_ptr<Node> RootOver(const std::vector<Positions>& children) {
  auto root = std::make_shared<Node>("r", MbCartPoint3D(), MbCartPoint3D(128, 128, 128));
  for (int octant = 0; octant < std::ssize(children); ++octant) {
    root->Child(octant).points = Records(children[octant]);
    root->Child(octant).numPoints = children[octant].size();
  }
  return root;
}

// Compares with the accepted points one by one, from the newest.
Positions SpacedByPlainSearch(const Positions& positions, double spacing, int checkLimit) {
  const auto at = [&](size_t i) { return MbCartPoint3D(positions[i][0], positions[i][1], positions[i][2]); };
  const auto fromCentre2 = [&](size_t i) { return Distance2(at(i), {64, 64, 64}); };
  std::vector<size_t> order(positions.size()), accepted;
  std::iota(order.begin(), order.end(), 0);
  // Points are taken from the centre outwards. The sort is stable so that points at equal distance
  // keep their input order; which of two close points wins depends on it.
  std::ranges::stable_sort(order, {}, fromCentre2);
  const auto isSpaced = [&](size_t i) {
    // For a point farther than `spacing` from the centre, accepted points nearer to the centre
    // than `inner` cannot be too close. At distance 5 with spacing 1, `inner` is 4, and a point
    // less than 4 from the centre is more than 1 away.
    const double inner = std::sqrt(fromCentre2(i)) - spacing;
    for (auto other = accepted.rbegin(); other != accepted.rend(); ++other) {
      // Accepted points are in order of distance, so once one lies within `inner` all older ones
      // do too and the search can end. The limit is tested before the comparison with `>`, so a
      // limit of 0 still compares with the newest point, and 15 with the newest sixteen.
      if (inner * inner > fromCentre2(*other) || other - accepted.rbegin() > checkLimit) break;
      if (Distance2(at(i), at(*other)) < spacing * spacing) return false;
    }
    return true;
  };
  for (const size_t i : order) {
    if (isSpaced(i)) accepted.push_back(i);
  }
  // Back to input order, since the test compares the result with the sampler's points element by
  // element.
  std::ranges::sort(accepted);
  Positions result;
  for (const size_t i : accepted) result.push_back(positions[i]);
  return result;
}

TEST(PoissonSampler, AgreesWithAPlainSearch) {
  // Seeded by default, so each run of the test sees the same points.
  std::mt19937 random;
  // On a lattice, for ties and exact spacings: around the centre, and across a corner of the cube.
  for (const float start : {60.f, -4.f}) {
    // Each coordinate is a start plus 0 to 7.75 in steps of a quarter: 60 to 67.75 around the
    // centre, or -4 to 3.75 across the corner at the origin. Quarters are exact in binary, so
    // equal distances really compare as equal.
    Positions positions(3000);
    for (StoredPosition& position : positions)
      std::ranges::generate(position, [&] { return start + random() % 32 / 4.f; });
    // A limit of 20'000 is more than the 3000 points and never cuts a search short; 0 and 15 do,
    // so there the sampler must also visit the accepted points in the same order as the plain
    // search.
    for (const auto& [spacing, checkLimit] : {std::pair{1.0, 20'000}, {1.0, 0}, {1.0, 15}, {2.5, 20'000}}) {
      const auto root = RootOver({positions});
      int64_t left = 0;
      Sampler::PoissonSampler().sample(root, {}, spacing, kRecordSize, checkLimit,
                                       [&](Node* child) { left += child->numPoints; });
      EXPECT_TRUE(PositionsOf(*root) == SpacedByPlainSearch(positions, spacing, checkLimit)) << checkLimit;
      // The points not taken into the root arrive through the callback, so the two counts together
      // show that none is lost or doubled.
      EXPECT_EQ(root->numPoints + left, 3000);
    }
  }
}

// The first child's 99 points all go up. Of the second's 102, the hundred equal ones give a single
// point, the one at 0.5 falls where the first child's already are, and the one at 9.01 lies too
// far off its cell's centre. That makes 99 + 1 = 100 points in the root.
TEST(RandomSampler, TakesSmallChildrenWholeAndOneCentralPointOfEachFreeCell) {
  const Positions small(99, {0.5, 0.5, 0.5});
  Positions large(100, {7.5, 0.5, 0.5});
  large.insert(large.end(), {{0.5, 0.5, 0.5}, {9.01, 0.01, 0.01}});
  const auto root = RootOver({small, large});
  std::vector<std::string> completed;
  Sampler::RandomSampler().sample(root, {}, 0, kRecordSize, 0, [&](Node* node) { completed.push_back(node->name); });
  EXPECT_EQ(root->numPoints, 100);
  EXPECT_EQ(PositionsOf(*root).back(), (StoredPosition{7.5, 0.5, 0.5}));
  // Bit 1 alone: child 0 was used up and is no longer there, while child 1 keeps its remaining
  // points and is the only node reported as completed.
  EXPECT_EQ(root->ChildMask(), 2);
  EXPECT_THAT(completed, ElementsAre("r1"));
}

TEST(Hierarchy, KeepsAllPointsOfANodeThatCannotBeHalved) {
  const ScratchFolder directory;
  const Folder workDir(directory.Path());
  Indexer::Indexer indexer(true, workDir, nullptr);
  indexer.bytesPerPoint = kRecordSize;
  // Three candidates end on one node; then, halving stalls on the rounding of large coordinates.
  const std::pair<double, Positions> cases[] = {{0, {{0, 0, 0}, {4e-9, 0, 0}, {0, 9e-9, 0}}},
                                                {1e12, Positions(3, {1, 1, 1})}};
  // Neighbouring doubles near 1e12 are about 0.00012 apart, so a side of 3 can be halved only some
  // fourteen times before the middle rounds onto a corner. A split that waits for the points to
  // part would then never end.
  for (const auto& [corner, positions] : cases) {
    indexer.attributes.posOffset = {corner, corner, corner};
    const double far = corner == 0 ? 3e-8 : corner + 3;
    Node root("r", {corner, corner, corner}, {far, far, far});
    Indexer::buildHierarchy(indexer, root, Records(positions), 3, 1);
    std::vector<Node*> nodes;
    Indexer::gatherChunk(root, nodes);
    // All three points must turn up together in the last node gathered, in whatever order.
    EXPECT_THAT(PositionsOf(*nodes.back()), UnorderedElementsAreArray(positions));
  }
}

// The two cells with 5 points add up to the limit of 10 and merge into `r0`, a block of 2 cells a
// side. The cell with 11 is over the limit by itself and stays a chunk of one cell. Its name takes
// one digit per level, with x as 4, y as 2 and z as 1: (2, 1, 3) is 1, 0, 1 in the high bits and
// 0, 1, 1 in the low ones, hence `r53`.
TEST(ChunkLayout, MergesCellsUpToTheLimit) {
  std::vector<uint32_t> counts(CellCount(4));
  counts[GridIndex(0, 0, 0, 4)] = counts[GridIndex(1, 1, 1, 4)] = 5;
  counts[GridIndex(2, 1, 3, 4)] = 11;
  std::vector<Chunker::Node> chunks;
  const Chunker::NodeLUT lut = Chunker::createLUT(counts, 4, 10, chunks);
  EXPECT_THAT(chunks, ElementsAre(FieldsAre("r53", 2, 1, 3, 1), FieldsAre("r0", 0, 0, 0, 2)));
  // The table gives each cell the index of its chunk in `chunks`. All 8 cells of `r0` get 1, the
  // six empty ones included, and the other 64 - 1 - 8 = 55 cells get -1 for no chunk.
  EXPECT_EQ(lut.grid[GridIndex(2, 1, 3, 4)], 0);
  EXPECT_EQ(std::ranges::count(lut.grid, 1), 8);
  EXPECT_EQ(std::ranges::count(lut.grid, -1), 55);
}

// The position in the list is the format's number. Format 8 gets a size of 0 and no exception, so
// a caller has to check for that.
TEST(LasAttributes, HaveTheRecordSizeOfTheirFormat) {
  std::vector<int> sizes;
  for (uint8_t format = 0; format <= 8; ++format) sizes.push_back(getAttributes({.pointFormat = format}).bytes);
  EXPECT_THAT(sizes, ElementsAre(21, 29, 27, 35, 58, 64, 31, 37, 0));
}

TEST(LasAttributes, TakeExtraBytesAtTheirPlaceAndNotByTheirName) {
  // The descriptors are laid over the 5 extra bytes in order. `gap` covers bytes 0 and 1 and gets
  // no attribute, but still moves what follows. `rgb` takes bytes 2 and 3. `beyond` would start at
  // byte 4 and run past the end, so it is dropped, and so is `later` after it.
  Attributes attributes = getAttributes(
      {.extraByteCount = 5, .extraBytesDescriptors = {{"gap", 0, 2}, {"rgb", 12}, {"beyond", 3}, {"later", 1}}});
  // The 21 bytes of format 0 and the two of `rgb`.
  EXPECT_EQ(attributes.bytes, 23);
  // An extra attribute that happens to be called `rgb` must not be found as the colour of the
  // points.
  EXPECT_EQ(attributes.OffsetOf("rgb"), std::nullopt);
  const uint8_t extraBytes[] = {1, 2, 3, 0xFC, 5};
  const las::Point point{.scanAngleRank = -9, .rgb = {7, 7, 7}, .extraBytes = extraBytes};
  std::vector<uint8_t> record(attributes.bytes);
  for (const auto& handler : Chunker::createAttributeHandlers(attributes)) handler({&point, 1}, record.data());
  // The scan angle -9 is stored as the byte 247, and the record ends with extra bytes 2 and 3. The
  // point's own colour of 7, 7, 7 appears nowhere.
  EXPECT_THAT(std::vector(record.begin() + 17, record.end()), ElementsAre(247, 0, 0, 0, 3, 0xFC));
  EXPECT_EQ(attributes.list[5].min[0], -9);
  // The extra bytes are read as signed, so 0xFC counts as -4. The attribute has two elements, and
  // the third maximum keeps its starting value.
  EXPECT_THAT(attributes.list.back().max, ElementsAre(3, -4, -INFINITY));
}

TEST(Indexing, RootsASingleChunkShiftsItsOriginAndEscapesNames) {
  const ScratchFolder directory;
  Attributes attributes{.posScale = {0.5, 0.5, 0.5}, .posOffset = {10, 20, 30}};
  attributes.Add({kPositionName, AttributeType::Int32, 3});
  attributes.Add({"a\"b\xFF", AttributeType::Undefined});
  Attribute color(kColorName, AttributeType::Undefined);
  // Marks the attribute as taken from the extra bytes, although it bears the name of the colour.
  color.extraBytesOffset = 0;
  attributes.Add(color);
  const Folder workDir(directory.Path());
  WriteChunkDescription(workDir, {10, 20, 30}, {18, 21, 31}, attributes);
  // The chunk's name places it: octant 4 is the upper half in x, so of the box from 10 to 18 it
  // covers 14 to 18.
  appendToBinaryFile(workDir, "chunk_r4.bin", Records({{12, 2, 4}})->Bytes());

  const std::string database = directory.Path() + "/cloud.db";
  const Options options{
      .workDir = &workDir, .format = "las", .flags = {"keep-chunks", "add-file-origin"}, .origin = {100, 0, 0}};
  State state{.pointsTotal = 1};
  Sampler::PoissonSampler sampler;
  Indexer::doIndexing(options, state, std::make_shared<Qostra::PointCloudStorage>(database), sampler, {}, nullptr);
  // The stored 12, 2, 4 times the scale of 0.5 plus the offset gives 16, 21, 32, and the file's
  // origin adds 100 to x. Joining the tables without a condition gives one row only if each holds
  // exactly one. SQL counts bytes from 1, so 13 skips the first twelve.
  EXPECT_EQ(Query(database, "SELECT xmin, ymin, zmin, hex(substr(data, 13)) FROM hierarchy, points"),
            (Rows{{"116.0", "21.0", "32.0", "000000FF"}}));
  // The only chunk becomes the root, so the root's corner is the chunk's 14 and not the 10 of the
  // whole box. In the attributes' JSON the quote is escaped, and the byte that is not valid UTF-8
  // becomes the replacement character.
  EXPECT_THAT(Query(database, "SELECT * FROM metadata"),
              IsSupersetOf({ElementsAre("root_min", Matcher<std::string>("[14, 20, 30]")),
                            ElementsAre("attributes", Matcher<std::string>(HasSubstr("\"a\\\"b\uFFFD\"")))}));
  // `keep-chunks` leaves the chunk file in place after indexing.
  EXPECT_THAT(Indexer::getChunks(workDir)->list, SizeIs(1));
}

TEST(ChunkDescription, IsReadOnlyWhenNothingButWhiteSpaceFollowsIt) {
  const ScratchFolder directory;
  const Folder workDir(directory.Path());
  WriteChunkDescription(workDir, {0, 0, 0}, {2, 1, 1}, {});
  const std::string description = readTextFile(workDir, kChunkDescriptionName);
  // The same description is written back each time with a different tail, so a refusal can only
  // come from the tail. The empty tail shows that the text itself is accepted.
  for (const auto& [tail, isRead] : std::vector<std::pair<std::string, bool>>{
           {"", true}, {" \n\t", true}, {"}", false}, {" {}", false}, {"x", false}, {"//", false}}) {
    ASSERT_TRUE(workDir.Remove(kChunkDescriptionName));
    writeFile(workDir, kChunkDescriptionName, description + tail);
    if (isRead) {
      EXPECT_EQ(Indexer::getChunks(workDir)->max.x, 2) << tail;
    } else {
      EXPECT_THROW(Indexer::getChunks(workDir), std::runtime_error) << tail;
    }
  }
}

TEST(PointCloudStorage, KeepsRowsUntilAReplacementIsCommitted) {
  const ScratchFolder directory;
  const std::string database = directory.Path() + "/cloud.db";
  Qostra::PointCloudStorage storage;
  // Opening does not create a missing database; only `CreateDatabase` does.
  EXPECT_EQ(storage.OpenDatabase(database), SQLITE_CANTOPEN);
  // Without an open database the data is refused. The test does not free the buffer but leaves it
  // to `AddData`.
  EXPECT_FALSE(storage.AddData(0, std::malloc(1), 1));
  ASSERT_TRUE(storage.CreateDatabase(database) && storage.BeginReplacing() && storage.AddParameter("kept", "") &&
              storage.Commit());
  // Closed without a commit, so the earlier row has to survive.
  ASSERT_TRUE(storage.CreateDatabase(database) && storage.BeginReplacing() && storage.AddParameter("lost", ""));
  EXPECT_EQ(storage.CloseDatabase(), SQLITE_OK);
  // An empty value is stored as text and not as null.
  EXPECT_EQ(Query(database, "SELECT parameter, typeof(value) FROM metadata"), (Rows{{"kept", "text"}}));
}

// Another process puts a link to a point cloud of the user's at the name `name` in `folder` as soon as the store has
// looked at what is there.
struct LinkedMeanwhile {
  static inline std::string folder, name, target;

  static int OpenAt(int at, const char* entry, int flags, mode_t mode) {
    // The real call comes first, so the descriptor returned still refers to the file that was
    // there before the swap.
    const int descriptor = io::RealSystem().openat(at, entry, flags, mode);
    // Opening with `O_PATH` is how the store looks at an entry without opening its contents;
    // folders are left alone.
    if ((flags & O_PATH) && !(flags & O_DIRECTORY) && entry == name) {
      std::filesystem::remove(folder + '/' + name);
      std::filesystem::create_symlink(target, folder + '/' + name);
      // An empty name matches no further entry, so the swap happens once, and the test can tell
      // that it happened.
      name.clear();
    }
    return descriptor;
  }
};

TEST(PointCloudStorage, RefusesALinkThatCameToThePathAfterItWasLookedAt) {
  const ScratchFolder directory;
  const std::string own = directory.Path("own.db"), path = directory.Path("scan.db");
  {
    Qostra::PointCloudStorage storage;
    ASSERT_TRUE(storage.CreateDatabase(own) && storage.BeginReplacing() && storage.AddParameter("mine", "") &&
                storage.Commit());
  }
  // A link of the user's at the path is followed when looking, and the file that it leads to is then replaced.
  const std::string linked = directory.Path("linked.db");
  enum class AtPath { EmptyFile, PointCloud, LinkToPointCloud };
  for (const AtPath atPath : {AtPath::EmptyFile, AtPath::PointCloud, AtPath::LinkToPointCloud}) {
    if (atPath == AtPath::EmptyFile) directory.Write("scan.db", "");
    if (atPath != AtPath::EmptyFile) std::filesystem::copy_file(own, atPath == AtPath::PointCloud ? path : linked);
    if (atPath == AtPath::LinkToPointCloud) std::filesystem::create_symlink("linked.db", path);
    LinkedMeanwhile::folder = directory.Path();
    // In the last case the swap is made where the user's link leads and not at the link itself, so
    // the check has to hold for the file finally reached.
    LinkedMeanwhile::name = atPath == AtPath::LinkToPointCloud ? "linked.db" : "scan.db";
    LinkedMeanwhile::target = own;
    const io::ScopedSyscalls seam([](io::Syscalls& calls) { calls.openat = LinkedMeanwhile::OpenAt; });
    Qostra::PointCloudStorage storage;
    const int row = static_cast<int>(atPath);
    EXPECT_FALSE(storage.CreateDatabase(path)) << row;
    EXPECT_TRUE(LinkedMeanwhile::name.empty()) << row;
    EXPECT_THAT(storage.LastError(), HasSubstr("a link took its place while it was being opened")) << row;
    // The link leads to this database, so a store that followed it would have replaced its row.
    EXPECT_EQ(Query(own, "SELECT parameter FROM metadata"), (Rows{{"mine"}}));
    std::filesystem::remove(path);
    // Missing in the first two cases, where `remove` simply returns false. It removes a link and
    // not what the link leads to, so `own` stays for the next case.
    std::filesystem::remove(linked);
  }
}

// The folder of a new database is renamed, and another put at its name with a file of the new file's name.
TEST(PointCloudStorage, RemovesANewFileFromTheFolderThatItWasMadeIn) {
  const ScratchFolder directory;
  const std::string folder = directory.Path("project"), moved = directory.Path("moved");
  std::filesystem::create_directory(folder);
  Qostra::PointCloudStorage storage;
  // Left uncommitted, so the rows are still in a new file beside the final name.
  ASSERT_TRUE(storage.CreateDatabase(folder + "/cloud.db") && storage.BeginReplacing() &&
              storage.AddParameter("rows", ""));
  std::string newFile;  // Not SQLite's journal beside it, which SQLite itself removes by name.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.path().native().ends_with("-journal")) newFile = entry.path().filename();
  }
  std::filesystem::rename(folder, moved);
  std::filesystem::create_directory(folder);
  directory.Write("project/" + newFile, "kept");
  // Closing drops the uncommitted file. Were it removed by path, the file now under the old folder
  // name would go and the real one would stay in `moved`.
  storage.CloseDatabase();
  EXPECT_TRUE(std::filesystem::is_empty(moved));
  EXPECT_EQ(directory.Read("project/" + newFile), "kept");
}

// The new name of a database is synced through a descriptor of its folder that reads it; a folder that the user may
// only search, which the store then holds only to search it, cannot be synced, and no sync is tried with that.
TEST(PointCloudStorage, SyncsTheFolderOfANewDatabaseWhereItCanBeRead) {
  const ScratchFolder directory;
  static struct stat folder {};
  static bool isReadable;
  static int synced, failed;
  ASSERT_EQ(stat(directory.Path().c_str(), &folder), 0);
  const io::ScopedSyscalls seam([](io::Syscalls& calls) {
    calls.openat = [](int at, const char* name, int flags, mode_t mode) {
      struct stat status {};
      // Refuses to open the scratch folder for reading but lets `O_PATH` through, as for a folder
      // that may only be searched. Modes do not stop a privileged user, so the refusal made here
      // works for any user.
      if (!isReadable && !(flags & O_PATH) && fstatat(at, name, &status, 0) == 0 && io::IsSame(status, folder)) {
        return errno = EACCES, -1;
      }
      return io::RealSystem().openat(at, name, flags, mode);
    };
    calls.fsync = [](int descriptor) {
      struct stat status {};
      const int result = io::RealSystem().fsync(descriptor);
      // `fsync` fails on a descriptor opened with `O_PATH`, so an attempt with one would show up
      // in `failed`.
      if (result != 0) {
        ++failed;
      } else if (fstat(descriptor, &status) == 0 && io::IsSame(status, folder)) {
        ++synced;
      }
      return result;
    };
  });
  for (const bool readable : {true, false}) {
    isReadable = readable;
    synced = failed = 0;
    const std::string database = directory.Path() + (readable ? "/readable.db" : "/searched.db");
    Qostra::PointCloudStorage storage;
    ASSERT_TRUE(storage.CreateDatabase(database) && storage.BeginReplacing() && storage.AddParameter("rows", "") &&
                storage.Commit())
        << storage.LastError();
    EXPECT_EQ(synced, readable ? 1 : 0) << database;
    EXPECT_EQ(failed, 0) << database;
  }
}

// As another user, who may write into the folder of the database, or of what a link at its path leads to, and search
// it but not read it.
TEST(PointCloudStorage, WritesIntoAFolderThatTheUserCannotRead) {
  constexpr uid_t kOther = 65534;
  const ScratchFolder directory;
  const std::string locked = directory.Path("locked"), open = directory.Path("open");
  const std::string cloud = locked + "/cloud.db", link = open + "/link.db";
  std::filesystem::create_directory(locked);
  {
    Qostra::PointCloudStorage storage;
    ASSERT_TRUE(storage.CreateDatabase(cloud) && storage.BeginReplacing() && storage.AddParameter("mine", "") &&
                storage.Commit());
  }
  std::filesystem::create_directory(open);
  std::filesystem::create_symlink("../locked/cloud.db", link);
  // `cloud` is given away too, so that the other user may replace it through the link.
  for (const std::string& path : {locked, cloud, open}) {
    if (chown(path.c_str(), kOther, kOther) != 0) GTEST_SKIP() << "Only a privileged user can give a file away";
  }
  // The other user must be able to pass through the scratch folder to reach the two inside it.
  std::filesystem::permissions(directory.Path(), std::filesystem::perms::owner_all |
                                                     std::filesystem::perms::group_exec |
                                                     std::filesystem::perms::others_exec);
  std::filesystem::permissions(locked, std::filesystem::perms::owner_write | std::filesystem::perms::owner_exec);
  for (const std::string& path : {locked + "/new.db", link}) {
    // Giving up privileges cannot be undone, so it is done in a child, and the parent can still
    // read the result and clean up.
    const pid_t child = fork();
    if (child == 0) {
      Qostra::PointCloudStorage storage;
      // The group has to change first: once the user is no longer privileged, `setgid` would fail.
      const bool isWritten = setgid(kOther) == 0 && setuid(kOther) == 0 && storage.CreateDatabase(path) &&
                             storage.BeginReplacing() && storage.AddParameter("theirs", "") && storage.Commit();
      // Leaves without running destructors, so the child does not remove the scratch folder that
      // the parent still uses.
      std::_Exit(isWritten ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << path;
    EXPECT_EQ(Query(path, "SELECT parameter FROM metadata"), (Rows{{"theirs"}})) << path;
  }
}

}  // namespace
