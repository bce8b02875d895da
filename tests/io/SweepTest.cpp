/*
 * Checks the marks by which a run's temporary folders and files are known to be alive, and the
 * sweeps that remove what dead runs left. A live item carries a lock, and a sweep removes an item
 * with a matching name only where it can tell that no run holds it. The tests sweep from this
 * process and from forked ones, as locks act differently within a process and between two.
 * Failures are brought about by replacing system calls through ScopedSyscalls, whose replacements
 * forward to RealSystem whatever they do not fail. Most tests end by comparing the names left in
 * the scratch folder.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "base/ScopeExit.h"
#include "io/Listing.h"
#include "io/Sweep.h"
#include "io/Syscalls.h"
#include "support/HeldLock.h"
#include "support/ScratchFolder.h"

namespace {

using namespace testing;
namespace fs = std::filesystem;

constexpr char kFolderPrefix[] = "qostra-";
constexpr char kFilePrefix[] = "cloud.db.qostra-";

// Tells the sweep and the LiveFolder which files in a run's folder are the run's own work.
bool IsWorkFile(std::string_view name) { return name.ends_with(".bin"); }

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

io::Descriptor Open(const std::string& folder) { return io::Descriptor(open(folder.c_str(), O_RDONLY | O_DIRECTORY)); }

// Runs the sweeps of both kinds in another process, as a later run would.
void SweepInAnotherProcess(int folder) {
  // The child inherits the descriptor of the folder but not the record locks of its parent, so it
  // meets SQLite's locks as a stranger would.
  const pid_t child = fork();
  if (child == 0) {
    io::RemoveDeadFolders(folder, kFolderPrefix, IsWorkFile);
    io::RemoveDeadFiles(folder, kFilePrefix, {"-journal"});
    // Ends the child here: returning would run the rest of the test a second time, and its
    // destructors would remove the scratch folder under the parent.
    std::_Exit(0);
  }
  // Waits for the child, so that the sweep is over when the caller looks at the folder.
  waitpid(child, nullptr, 0);
}

TEST(LiveFolder, LivesThroughEverySweepAndGoesWithItsWorkFiles) {
  const ScratchFolder scratch;
  const io::Descriptor parent = Open(scratch.Path());
  io::LiveFolder folder;
  io::LiveFolder::Step failed{};
  ASSERT_EQ(folder.Make(parent.Get(), kFolderPrefix, IsWorkFile, failed), 0);
  const std::string path = scratch.Path(folder.Name());
  std::ofstream(path + "/r0.bin") << "points";
  // Swept from outside and then from this process, which must also recognise its own folder as
  // live.
  SweepInAnotherProcess(parent.Get());
  io::RemoveDeadFolders(parent.Get(), kFolderPrefix, IsWorkFile);
  EXPECT_EQ(Names(path), (std::set<std::string>{"r0.bin", io::kRunLockName}));
  EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_all);
  // The work file is still inside. It goes too, because its name satisfies IsWorkFile.
  folder.Remove();
  EXPECT_THAT(Names(scratch.Path()), IsEmpty());
}

// A sweep here opens and closes the file, which would drop SQLite's locks on it.
TEST(LiveFile, LivesThroughEverySweepWithTheLocksThatThisProcessHoldsOnIt) {
  const ScratchFolder scratch;
  const io::Descriptor folder = Open(scratch.Path());
  io::LiveFile file;
  ASSERT_EQ(file.Make(folder.Get(), kFilePrefix), 0);
  const std::string path = scratch.Path(file.Name());
  std::ofstream(path + "-journal") << "pages";
  // Stands for SQLite's own descriptor. POSIX record locks belong to the process and the file, so
  // closing any other descriptor of this file in this process would release them.
  io::Descriptor sqlite(open(path.c_str(), O_RDWR));
  ASSERT_TRUE(TakeSQLiteLock(sqlite.Get()));

  SweepInAnotherProcess(folder.Get());
  io::RemoveDeadFiles(folder.Get(), kFilePrefix, {"-journal"});
  EXPECT_EQ(Names(scratch.Path()), (std::set<std::string>{file.Name(), file.Name() + "-journal"}));
  // Both locks must have outlived the sweeps: the one on SQLite's byte and the one that marks the
  // run.
  EXPECT_TRUE(IsLockedForOthers(path, kSQLiteSharedByte));
  EXPECT_TRUE(IsLockedForOthers(path, io::kRunLockByte));

  // SQLite's descriptor is closed first, and then the mark is given up. With no lock left, the
  // sweep of another process takes the file for a dead run's and removes it together with its
  // journal.
  sqlite.Reset();
  file.Release();
  SweepInAnotherProcess(folder.Get());
  EXPECT_THAT(Names(scratch.Path()), IsEmpty());
}

// The sweep of another process may come between any two steps of making either.
TEST(LiveFolderAndFile, AreNeverRemovedByASweepThatRacesTheirMaking) {
  const ScratchFolder scratch;
  const io::Descriptor parent = Open(scratch.Path());
  const pid_t sweeper = fork();
  if (sweeper == 0) {
    // The child never leaves this loop; it ends when the parent kills it.
    for (;;) {
      io::RemoveDeadFolders(parent.Get(), kFolderPrefix, IsWorkFile);
      io::RemoveDeadFiles(parent.Get(), kFilePrefix, {});
    }
  }
  // Runs on an early return from a failed ASSERT as well. Being declared after the scratch folder,
  // it is destroyed before it, so the sweeper is gone by the time that the folder is removed.
  const base::ScopeExit stopSweeping([&] {
    kill(sweeper, SIGKILL);
    waitpid(sweeper, nullptr, 0);
  });
  constexpr int kRuns = 2000;
  for (int run = 0; run < kRuns; ++run) {
    io::LiveFolder folder;
    io::LiveFolder::Step failed{};
    io::LiveFile file;
    ASSERT_EQ(folder.Make(parent.Get(), kFolderPrefix, IsWorkFile, failed), 0) << run;
    ASSERT_EQ(file.Make(parent.Get(), kFilePrefix), 0) << run;
    struct stat status {};
    // Looks for the lock file through the open descriptor, and the next line for the folder by its
    // name, so the loss of either shows.
    ASSERT_EQ(fstatat(folder.Folder(), io::kRunLockName, &status, 0), 0) << run;
    ASSERT_TRUE(fs::is_directory(scratch.Path(folder.Name()))) << run;
    ASSERT_TRUE(fs::is_regular_file(scratch.Path(file.Name()))) << run;
    file.Remove({});
  }
  EXPECT_THAT(Names(scratch.Path()), IsEmpty());
}

// The replaced calls capture nothing, so the error to give and what has happened so far reach them
// through these globals. A test sets g_failing before it makes anything.
int g_failing = 0;
bool g_isLocked = false;

// Looking at a file fails once it has been locked, as on a network file system that goes away.
void FailLookingOnceLocked(io::Syscalls& calls) {
  // Cleared at each installation, or a lock taken in an earlier test would make fstat fail from
  // the start.
  g_isLocked = false;
  calls.lock = [](int descriptor, int command, struct flock* range) {
    const int result = io::RealSystem().lock(descriptor, command, range);
    // Stays set after the first lock call that succeeds, even if later ones fail.
    g_isLocked = g_isLocked || result == 0;
    return result;
  };
  calls.fstat = [](int descriptor, struct stat* status) {
    // The comma expression sets errno and then yields -1, as a failing system call does.
    return g_isLocked ? (errno = g_failing, -1) : io::RealSystem().fstat(descriptor, status);
  };
}

// One row: how to break the system calls, the step that Make must report and the error that it
// must return.
struct FailedStep {
  std::string what;
  void (*change)(io::Syscalls&);
  io::LiveFolder::Step step;
  int error;
};

TEST(LiveFolder, LeavesNothingWhateverStepOfMakingItFails) {
  const FailedStep steps[] = {
      {"making it",
       [](io::Syscalls& calls) { calls.mkdirat = [](int, const char*, mode_t) { return errno = ENOSPC, -1; }; },
       io::LiveFolder::Step::Make, ENOSPC},
      {"opening it, as under a limit of descriptors",
       [](io::Syscalls& calls) {
         // Fails only for names with the run folder's prefix, so the lock file inside would still
         // open.
         calls.openat = [](int folder, const char* name, int flags, mode_t mode) {
           if (std::strncmp(name, kFolderPrefix, std::strlen(kFolderPrefix)) == 0) return errno = g_failing, -1;
           return io::RealSystem().openat(folder, name, flags, mode);
         };
       },
       io::LiveFolder::Step::Open, EMFILE},
      {"making its lock file",
       [](io::Syscalls& calls) {
         // The reverse of the row above: the folder opens and its lock file does not. Both are
         // reported as Step::Open.
         calls.openat = [](int folder, const char* name, int flags, mode_t mode) {
           if (std::strcmp(name, io::kRunLockName) == 0) return errno = g_failing, -1;
           return io::RealSystem().openat(folder, name, flags, mode);
         };
       },
       io::LiveFolder::Step::Open, EMFILE},
      {"locking it, where the file system keeps no locks",
       [](io::Syscalls& calls) { calls.lock = [](int, int, struct flock*) { return errno = g_failing, -1; }; },
       io::LiveFolder::Step::Lock, ENOLCK},
      {"looking at its lock file once it is locked", FailLookingOnceLocked, io::LiveFolder::Step::Lock, ESTALE},
  };
  for (const auto& [what, change, step, error] : steps) {
    const ScratchFolder scratch;
    const io::Descriptor parent = Open(scratch.Path());
    g_failing = error;
    // Declared before the folder, so the calls still fail while the folder is destroyed, and are
    // restored before the scratch folder is removed.
    const io::ScopedSyscalls seam(change);
    io::LiveFolder folder;
    io::LiveFolder::Step failed{};
    EXPECT_EQ(folder.Make(parent.Get(), kFolderPrefix, IsWorkFile, failed), error) << what;
    EXPECT_EQ(failed, step) << what;
    // The folder object is still alive here, so it is Make itself that has to clean up, not the
    // destructor.
    EXPECT_THAT(Names(scratch.Path()), IsEmpty()) << what;
  }
}

// As a host that converts many clouds at once into new databases of one folder.
TEST(LiveFile, AreAsManyAtOnceAsTheProcessHasDescriptorsFor) {
  const ScratchFolder scratch;
  const io::Descriptor folder = Open(scratch.Path());
  constexpr int kLive = 300;
  // The vector keeps all 300 files live until the last loop, so the sweep meets them at the same
  // time.
  std::vector<io::LiveFile> files(kLive);
  for (io::LiveFile& file : files) ASSERT_EQ(file.Make(folder.Get(), kFilePrefix), 0);
  io::RemoveDeadFiles(folder.Get(), kFilePrefix, {"-journal"});
  EXPECT_EQ(Names(scratch.Path()).size(), kLive) << "None is taken for a dead run's";
  for (io::LiveFile& file : files) file.Remove({});
  EXPECT_THAT(Names(scratch.Path()), IsEmpty());
}

TEST(LiveFile, LeavesNothingWhenItCannotBeLookedAtOnceLocked) {
  const ScratchFolder scratch;
  const io::Descriptor folder = Open(scratch.Path());
  g_failing = ESTALE;
  const io::ScopedSyscalls seam(FailLookingOnceLocked);
  io::LiveFile file;
  EXPECT_EQ(file.Make(folder.Get(), kFilePrefix), ESTALE);
  // After a failed Make the object holds no file and tests as false.
  EXPECT_FALSE(file);
  EXPECT_THAT(Names(scratch.Path()), IsEmpty());
}

// Where the file system keeps no locks, nothing can tell a dead run from a live one.
TEST(Sweep, LeavesWhatItCannotLockAndARunThatCannotLockDoesNotStart) {
  const ScratchFolder scratch;
  // Both names carry the prefixes that the sweeps look for, and no process holds a lock on either,
  // as after a run that died.
  const std::string dead = scratch.Path("qostra-1-abcdef"), deadFile = scratch.Path("cloud.db.qostra-1-abcdef");
  fs::create_directory(dead);
  fs::permissions(dead, fs::perms::owner_all);
  std::ofstream(dead + '/' + io::kRunLockName) << "";
  std::ofstream(deadFile) << "pages";
  std::ofstream(deadFile + "-journal") << "pages";
  // Taken before the sweeps, to compare with: neither a sweep nor a failed Make may add or remove
  // a name.
  const std::set<std::string> left = Names(scratch.Path());
  const io::Descriptor folder = Open(scratch.Path());
  {
    // Lives to the end of this block. The sweeps after it have real locks again and remove the
    // same leftovers, which shows that the missing locks alone had kept them.
    const io::ScopedSyscalls seam(
        [](io::Syscalls& calls) { calls.lock = [](int, int, struct flock*) { return errno = ENOLCK, -1; }; });
    io::RemoveDeadFolders(folder.Get(), kFolderPrefix, IsWorkFile);
    io::RemoveDeadFiles(folder.Get(), kFilePrefix, {"-journal"});
    EXPECT_EQ(Names(scratch.Path()), left);
    io::LiveFile file;
    EXPECT_EQ(file.Make(folder.Get(), kFilePrefix), ENOLCK);
    EXPECT_EQ(Names(scratch.Path()), left);
  }
  io::RemoveDeadFolders(folder.Get(), kFolderPrefix, IsWorkFile);
  io::RemoveDeadFiles(folder.Get(), kFilePrefix, {"-journal"});
  EXPECT_THAT(Names(scratch.Path()), IsEmpty());
}

// Another process of the user's opens each new file the moment that it appears and holds its lock first, which
// another user cannot do, as a new file is private.
TEST(LiveFile, IsPrivateAndLeavesNoFileWhoseLockAnotherTookFirst) {
  static int held = 0;
  const io::ScopedSyscalls seam([](io::Syscalls& calls) {
    calls.lock = [](int descriptor, int command, struct flock* range) {
      // Counts only calls for the run lock's byte; any other goes to the real system. Each refusal
      // uses up one of held, and EAGAIN is what a lock held by another process gives.
      if (range->l_start == io::kRunLockByte && held > 0) return --held, errno = EAGAIN, -1;
      return io::RealSystem().lock(descriptor, command, range);
    };
  });
  const ScratchFolder scratch;
  const io::Descriptor folder = Open(scratch.Path());
  // After 30 refusals the next call gets through and Make succeeds. With 100 it gives up before
  // they are used up and returns EEXIST, so the number of tries is limited.
  for (const int times : {30, 100}) {
    held = times;
    io::LiveFile file;
    EXPECT_EQ(file.Make(folder.Get(), kFilePrefix), times < 100 ? 0 : EEXIST);
    // One name after 30 refusals and none after 100: each file whose lock was refused has been
    // removed again.
    EXPECT_EQ(Names(scratch.Path()), file ? std::set<std::string>{file.Name()} : std::set<std::string>{}) << times;
    if (file) {
      EXPECT_EQ(fs::status(scratch.Path(file.Name())).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    }
    file.Remove({});
  }
}

// One row: the mode of the folder, how the database comes to the dead run's name, the mode of the
// database, and whether the sweep may remove it.
struct HostsFile {
  std::string what;
  fs::perms folder;
  bool isSecondName;  // Else its only one.
  fs::perms mode;
  bool isRemoved;
};

// A database of the host's, on which it holds SQLite's locks, comes to a dead run's name: another who may write into
// the folder gives it that name too, or moves it there. Closing a descriptor that opened it would drop the locks.
TEST(Sweep, OpensNoFileThatMayBeAnotherThanARunsAndKeepsThisProcessesLocksOnIt) {
  const fs::perms team = fs::perms::owner_all | fs::perms::group_all, shared = fs::perms::all | fs::perms::sticky_bit;
  const fs::perms forTeam =
      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write;
  const fs::perms isPrivate = fs::perms::owner_read | fs::perms::owner_write;
  // The last two rows differ only in the mode of the file. One that the group may read cannot be a
  // run's, since those are made private, so it is left; the private one with a single name looks
  // just like a run's and is removed.
  const HostsFile cases[] = {
      {"a second name in a folder of the team", team, true, forTeam, false},
      {"a second name in a shared folder", shared, true, isPrivate, false},
      {"a second name in a folder of the user's", fs::perms::owner_all, true, isPrivate, false},
      {"its only name, where the team may read it", team, false, forTeam, false},
      {"its only name, private as a run's", team, false, isPrivate, true},
  };
  for (const auto& [what, folderMode, isSecondName, mode, isRemoved] : cases) {
    const ScratchFolder scratch;
    const std::string database = scratch.Path("team.db"), dead = scratch.Path(kFilePrefix + std::string("1-abcdef"));
    std::ofstream(database) << "pages";
    fs::permissions(database, mode);
    fs::permissions(scratch.Path(), folderMode);
    const io::Descriptor host(open(database.c_str(), O_RDWR | O_CLOEXEC));
    ASSERT_TRUE(TakeSQLiteLock(host.Get()));
    if (isSecondName) {
      // Both names now lead to one file, so opening and closing it by the dead run's name would
      // drop the lock taken through the other.
      fs::create_hard_link(database, dead);
    } else {
      fs::rename(database, dead);
    }
    io::RemoveDeadFiles(Open(scratch.Path()).Get(), kFilePrefix, {"-journal"});
    EXPECT_EQ(fs::exists(dead), !isRemoved) << what;
    if (!isRemoved) {
      // Asks by a name that still exists: after the rename the database has only the dead run's.
      EXPECT_TRUE(IsLockedForOthers(isSecondName ? database : dead, kSQLiteSharedByte)) << what;
    }
  }
}

TEST(ListNames, GivesNothingOfAFolderWhoseListingFailsMidway) {
  const ScratchFolder scratch;
  for (const char* name : {"a", "b", "c"}) std::ofstream(scratch.Path(name)) << "";
  const io::Descriptor folder = Open(scratch.Path());
  std::vector<std::string> names;
  ASSERT_EQ(io::ListNames(folder.Get(), names), 0);
  EXPECT_THAT(names, UnorderedElementsAre("a", "b", "c"));
  static int calls = 0;
  // A static is initialised once in a process, so the count is set back here for when the test is
  // repeated.
  calls = 0;
  const io::ScopedSyscalls seam([](io::Syscalls& table) {
    // The first read gives every entry, and the second, which would find the end, fails.
    table.getdents = [](int folder, void* buffer, size_t size) -> ssize_t {
      if (++calls == 2) return errno = EIO, -1;
      return io::RealSystem().getdents(folder, buffer, size);
    };
  });
  EXPECT_EQ(io::ListNames(folder.Get(), names), EIO);
  // The names from the first listing were still in the vector. They must be gone as well, so that
  // a caller cannot take a partial or an old list for a whole one.
  EXPECT_THAT(names, IsEmpty());
}

}  // namespace
