#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "PointCloud/Chunks.h"
#include "PointCloud/Files.h"
#include "PointCloud/Indexer.h"
#include "base/ScopeExit.h"
#include "io/JobNames.h"
#include "io/Sweep.h"
#include "io/Syscalls.h"
#include "support/HeldLock.h"
#include "support/ScratchFolder.h"

namespace {

using namespace PointCloud;
using namespace testing;
namespace fs = std::filesystem;

// The number of a process that has ended.
std::string GoneProcess() {
  const pid_t child = fork();
  if (child == 0) std::_Exit(0);
  waitpid(child, nullptr, 0);
  return std::to_string(child);
}

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// A folder as a run leaves it, with its lock file, or a private file.
void Make(const std::string& path, bool isFolder) {
  if (isFolder) {
    fs::create_directory(path);
    fs::permissions(path, fs::perms::owner_all);
    std::ofstream(path + "/r0.bin") << "points";
    std::ofstream(path + '/' + io::kRunLockName) << "";
  } else {
    std::ofstream(path) << "points";
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  }
}

// Of the run whose entry is at `path`: a live run holds it, whatever its number says.
io::Descriptor LockOf(const std::string& path, bool isFolder) {
  return HeldLock(isFolder ? path + '/' + io::kRunLockName : path, isFolder);
}

void RemoveDeadRuns(const std::string& folder, const std::string& prefix, bool isFolder,
                    std::initializer_list<std::string_view> companions = {"-journal"}) {
  const io::Descriptor descriptor(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (isFolder) {
    io::RemoveDeadFolders(descriptor.Get(), prefix, IsWorkFileName);
  } else {
    io::RemoveDeadFiles(descriptor.Get(), prefix, companions);
  }
}

struct LeftEntry {
  std::string name;
  bool isFolder;
  bool isRemoved;
  bool isLocked = false;
};

// In a folder that others share, as the system's temporary folder.
TEST(WorkFiles, AreRemovedOnlyWhenTheyAreOfThisUserAndOfARunWhoseLockCanBeTaken) {
  const std::string gone = GoneProcess(), living = std::to_string(getpid());
  for (const bool isFolder : {true, false}) {
    const std::string prefix = isFolder ? "qostra-" : "cloud.db.qostra-";
    const LeftEntry entries[] = {
        {prefix + gone + "-aZ09bY", isFolder, true},
        {prefix + gone + "-aZ09bY-journal", isFolder, !isFolder},  // SQLite's, beside a new database.
        {prefix + gone + "-aZ09bW-journal", isFolder, !isFolder},  // Whose database has gone.
        {prefix + gone + "-aZ09bX", !isFolder, false},             // Not of the kind that the run makes.
        {prefix + living + "-aZ09bY", isFolder, true},             // A number is no sign of life,
        {prefix + gone + "-aZ09bZ", isFolder, false, true},        // nor of death: as in another PID namespace.
        {prefix + gone + "-aZ09bZ-journal", isFolder, false},
        {prefix + '0' + gone + "-aZ09bY", isFolder, false},   // A number that getpid's is not.
        {prefix + '+' + gone + "-aZ09bY", isFolder, false},   // Another.
        {prefix + gone + "-aZ09b", isFolder, false},          // Five letters.
        {prefix + gone + "-aZ09bYc", isFolder, false},        // Seven.
        {prefix + gone + "-aZ_9bY", isFolder, false},         // Not a letter.
        {prefix + gone + "-aZ09b\xC3\xA9", isFolder, false},  // Nor in a Latin-1 locale.
        {"x" + prefix + gone + "-aZ09bY", isFolder, false},   // Another prefix.
    };
    const ScratchFolder scratch;
    fs::permissions(scratch.Path(), fs::perms::all | fs::perms::sticky_bit);
    const std::string folder = scratch.Path("");
    const auto at = [&](const std::string& name) { return folder + name; };
    std::set<std::string> kept = {"target"};
    std::vector<io::Descriptor> locks;
    for (const auto& [name, isFolderMade, isRemoved, isLocked] : entries) {
      Make(at(name), isFolderMade);
      if (isLocked) locks.push_back(LockOf(at(name), isFolderMade));
      if (!isRemoved) kept.insert(name);
    }
    fs::create_directory(at("target"));
    std::ofstream(at("target/r0.bin")) << "points";
    const std::string link = prefix + gone + "-aZ09bL", others = prefix + gone + "-aZ09bO";
    fs::create_symlink(isFolder ? "target" : "target/r0.bin", at(link));
    kept.insert(link);
    Make(at(others), isFolder);
    // Only a privileged user can give a file away.
    if (lchown(at(others).c_str(), 65534, 65534) == 0) {
      kept.insert(others);
    } else {
      fs::remove_all(at(others));
    }

    RemoveDeadRuns(folder, prefix, isFolder);
    EXPECT_EQ(Names(folder), kept) << prefix;
    EXPECT_THAT(Names(at("target")), ElementsAre("r0.bin"));
    if (isFolder) {
      EXPECT_THAT(Names(at(prefix + gone + "-aZ09bZ")), ElementsAre("r0.bin", io::kRunLockName));
    }
  }
}

struct FolderCase {
  std::string what;
  std::vector<std::string> files;  // A name ending in '/' is a folder, one starting with '>' a link.
  bool isRemoved = false;
  fs::perms mode = fs::perms::owner_all;
  bool isParentShared = true;
};

// A folder of the user's whose lock can be taken, with files of its own or of a conversion's names.
TEST(WorkFiles, AreRemovedFromAFolderOnlyWhenItHoldsNothingElseAndIsPrivateWhereOthersMayWrite) {
  const std::string gone = GoneProcess();
  const std::string lock = io::kRunLockName;
  const auto openToOthers = fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all;
  const FolderCase cases[] = {
      {"work files", {lock, "r.bin", "r0.bin", "r07.bin", "metadata.json", "tmpChunkRoots.bin"}, true},
      {"its lock file alone", {lock}, true},
      {"empty", {}, true},  // Its run was killed as it removed it.
      {"work files without a lock file", {"r0.bin"}},
      {"another file", {lock, "r0.bin", "notes.txt"}},
      {"another node name", {lock, "r8.bin"}},
      {"a folder", {lock, "r0.bin", "r1.bin/"}},
      {"a link", {lock, ">r0.bin"}},
      {"a link for its lock file", {">" + lock, "r0.bin"}},
      {"open to others", {lock, "r0.bin"}, false, openToOthers},
      // As on a file system that keeps no modes, where no other user can write into the folder that holds it.
      {"open to others where nobody else writes", {lock, "r0.bin"}, true, openToOthers, false},
  };
  for (const FolderCase& folderCase : cases) {
    const ScratchFolder scratch;
    if (folderCase.isParentShared) fs::permissions(scratch.Path(), fs::perms::all | fs::perms::sticky_bit);
    std::ofstream(scratch.Path("outside")) << "kept";
    const std::string folder = scratch.Path("qostra-" + gone + "-abcdef");
    fs::create_directory(folder);
    std::set<std::string> files;
    for (std::string name : folderCase.files) {
      if (name.starts_with('>')) {
        name.erase(0, 1);
        fs::create_symlink(scratch.Path("outside"), folder + '/' + name);
      } else if (name.ends_with('/')) {
        name.pop_back();
        fs::create_directory(folder + '/' + name);
      } else {
        std::ofstream(folder + '/' + name) << "points";
      }
      files.insert(name);
    }
    fs::permissions(folder, folderCase.mode);
    RemoveDeadRuns(scratch.Path(), "qostra-", true);
    EXPECT_EQ(fs::exists(folder), !folderCase.isRemoved) << folderCase.what;
    if (!folderCase.isRemoved) {
      EXPECT_EQ(Names(folder), files) << folderCase.what;
    }
    EXPECT_EQ(scratch.Read("outside"), "kept") << folderCase.what;
  }
}

// Another user swaps a file of the user's at a dead run's name with a folder of the user's, again and again.
TEST(WorkFiles, BesideADatabaseAreNeverRemovedThroughAFolderSwappedIn) {
  const ScratchFolder scratch;
  const std::string leftover = scratch.Path("cloud.db.qostra-" + GoneProcess() + "-abcdef");
  const std::string folder = scratch.Path("folder");
  constexpr int kRuns = 1000;
  for (int run = 0; run < kRuns; ++run) {
    if (fs::is_directory(leftover)) {
      fs::remove(folder);
      fs::rename(leftover, folder);
    }
    fs::create_directories(folder);
    std::ofstream(folder + "/kept") << "kept";
    std::ofstream(leftover) << "points";
    std::atomic<bool> isDone = false;
    std::thread swapper([&] {
      while (!isDone) renameat2(AT_FDCWD, leftover.c_str(), AT_FDCWD, folder.c_str(), RENAME_EXCHANGE);
    });
    RemoveDeadRuns(scratch.Path(), "cloud.db.qostra-", false, {});
    isDone = true;
    swapper.join();
    const std::string now = fs::is_directory(folder) ? folder : leftover;
    ASSERT_EQ(Names(now), std::set<std::string>{"kept"}) << "after " << run << " runs";
  }
}

TEST(WorkDirectory, IsRemovedWithTheFilesThatAConversionWritesAndLeftWithAnyOther) {
  for (const bool isThereAnother : {false, true}) {
    std::string path;
    {
      const WorkDirectory directory;
      path = directory.Path();
      for (const char* name : {"r.bin", "r5.bin", "metadata.json", "tmpChunkRoots.bin"}) {
        appendToBinaryFile(directory.Files(), name, {});
      }
      if (isThereAnother) writeFile(directory.Files(), "notes.txt", "kept");
    }
    EXPECT_EQ(fs::exists(path), isThereAnother);
    if (isThereAnother) {
      EXPECT_THAT(Names(path), SizeIs(6));
      fs::remove_all(path);
    }
  }
}

// Another user renames the work directory away and puts at its name a folder of links to a file of the user's.
TEST(WorkDirectory, IsReachedThroughTheFolderThatItMadeAndNeverThroughALink) {
  const ScratchFolder scratch;
  const std::string kept = scratch.Write("kept", "the user's");
  const std::string temporary = fs::temp_directory_path();
  setenv("TMPDIR", scratch.Path().c_str(), true);
  const WorkDirectory directory;
  setenv("TMPDIR", temporary.c_str(), true);
  const Folder& files = directory.Files();
  const std::string moved = scratch.Path("moved");
  fs::rename(directory.Path(), moved);
  fs::create_directory(directory.Path());
  const std::set<std::string> planted = {"metadata.json", "r0.bin", "tmpChunkRoots.bin"};
  for (const std::string& name : planted) fs::create_symlink(kept, directory.Path() + '/' + name);

  WriteChunkDescription(files, {0, 0, 0}, {1, 1, 1}, {});
  const uint8_t record[sizeof(StoredPosition)] = {};
  appendToBinaryFile(files, "r0.bin", record);
  EXPECT_EQ(Names(moved), (std::set<std::string>{"metadata.json", "r0.bin", io::kRunLockName}));
  EXPECT_THAT(Indexer::getChunks(files)->list, ElementsAre(Pointee(Field(&Indexer::Chunk::file, "r0.bin"))));
  EXPECT_EQ(readBinaryFile(files, "r0.bin")->size, sizeof record);
  {
    Indexer::Indexer indexer(true, files, nullptr);
    const auto node = std::make_shared<Node>("r", MbCartPoint3D(), MbCartPoint3D(1, 1, 1));
    node->points = readBinaryFile(files, "r0.bin");
    indexer.flushChunkRoot(node);
    indexer.reloadChunkRoots();
    EXPECT_EQ(node->points->size, sizeof record);
    EXPECT_TRUE(fs::exists(moved + "/tmpChunkRoots.bin"));
  }
  for (const char* name : {"metadata.json", "r0.bin"}) EXPECT_TRUE(files.Remove(name)) << name;
  EXPECT_THAT(Names(moved), ElementsAre(io::kRunLockName));
  EXPECT_EQ(Names(directory.Path()), planted);

  // Nor through a link in the folder itself.
  fs::create_symlink(kept, moved + "/r1.bin");
  EXPECT_THROW(appendToBinaryFile(files, "r1.bin", record), std::system_error);
  EXPECT_THROW(writeFile(files, "r1.bin", "points"), std::system_error);
  EXPECT_THROW(readBinaryFile(files, "r1.bin"), std::runtime_error);
  EXPECT_EQ(scratch.Read("kept"), "the user's");
}

// The temporary folder's path is a link in a shared folder to a folder of another user's, who could then read the
// work files or put his own at their names. A link of the user's there is followed.
TEST(WorkDirectory, IsNeverMadeThroughALinkThatAnotherUserPlantedOnTheWay) {
  const ScratchFolder scratch;
  const std::string shared = scratch.Path("shared"), theirs = scratch.Path("theirs"), link = shared + "/tmp";
  fs::create_directory(shared);
  fs::create_directory(theirs);
  fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
  fs::create_symlink(theirs, link);
  const std::string temporary = fs::temp_directory_path();
  setenv("TMPDIR", (link + "/").c_str(), true);
  const base::ScopeExit restore([&] { setenv("TMPDIR", temporary.c_str(), true); });
  {
    const WorkDirectory directory;
    EXPECT_THAT(Names(theirs), SizeIs(1)) << "The user's own link";
  }
  if (lchown(link.c_str(), 65534, 65534) != 0) GTEST_SKIP() << "Only a privileged user can give a file away";
  EXPECT_THAT([] { WorkDirectory(); },
              ThrowsMessage<std::runtime_error>(
                  HasSubstr("\": it is reached through a link that another user made in a shared folder")));
  EXPECT_THAT(Names(theirs), IsEmpty());
}

// Under a limit of descriptors, or on a file system that keeps no locks.
TEST(WorkDirectory, SaysWhichStepOfMakingItFailedAndLeavesNothing) {
  const std::pair<void (*)(io::Syscalls&), std::string> cases[] = {
      {[](io::Syscalls& calls) {
         calls.openat = [](int folder, const char* name, int flags, mode_t mode) {
           if (std::string_view(name) == io::kRunLockName) return errno = EMFILE, -1;
           return io::RealSystem().openat(folder, name, flags, mode);
         };
       },
       "Cannot open the work directory"},
      {[](io::Syscalls& calls) { calls.lock = [](int, int, struct flock*) { return errno = ENOLCK, -1; }; },
       "Cannot lock the work directory"},
  };
  const ScratchFolder scratch;
  const std::string temporary = fs::temp_directory_path();
  setenv("TMPDIR", scratch.Path().c_str(), true);
  for (const auto& [change, cause] : cases) {
    const io::ScopedSyscalls seam(change);
    EXPECT_THAT([] { WorkDirectory(); }, ThrowsMessage<std::system_error>(HasSubstr(cause)));
    EXPECT_THAT(Names(scratch.Path()), IsEmpty()) << cause;
  }
  setenv("TMPDIR", temporary.c_str(), true);
}

TEST(WorkFiles, BesideAFileOfAnyNameThatTheFolderTakesHaveANameThatItTakesAndTheirOwnPrefix) {
  constexpr long kNameLimit = 255;
  const std::string gone = GoneProcess();
  const ScratchFolder scratch;
  const std::string fits(222, 'n');
  EXPECT_EQ(io::JobPrefixBeside(fits, 8, kNameLimit), fits + ".qostra-");
  for (const size_t length : {223, 236, 247, 255}) {
    // Two names that differ only past the cut, which in one of them falls inside a character.
    const std::string name(length, 'n');
    std::string other = name;
    other.replace(204, 2, "\xC3\xA9");
    const std::string prefix = io::JobPrefixBeside(name, 8, kNameLimit),
                      otherPrefix = io::JobPrefixBeside(other, 8, kNameLimit);
    EXPECT_NE(prefix, otherPrefix);
    EXPECT_LE(io::JobName(prefix).size() + 8, kNameLimit);
    EXPECT_EQ(otherPrefix.find('\xC3'), std::string::npos) << length;
    const std::string leftover = prefix + gone + "-abcdef-journal", otherLeftover = otherPrefix + gone + "-abcdef";
    std::ofstream(scratch.Path(leftover)) << "points";
    std::ofstream(scratch.Path(otherLeftover)) << "points";
    RemoveDeadRuns(scratch.Path(), prefix, false);
    EXPECT_EQ(Names(scratch.Path("")), std::set<std::string>{otherLeftover}) << length;
    fs::remove(scratch.Path(otherLeftover));
  }
}

}  // namespace
