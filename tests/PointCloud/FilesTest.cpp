#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "PointCloud/Files.h"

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

// A folder as a job leaves it, or a file.
void Make(const std::string& path, bool isFolder) {
  if (isFolder) {
    fs::create_directories(path + "/r0");
  } else {
    std::ofstream(path) << "points";
  }
}

struct LeftEntry {
  std::string name;
  bool isFolder;
  bool isRemoved;
};

TEST(WorkFiles, AreRemovedOnlyWhenTheyAreOfThisUserAndOfAJobThatHasGone) {
  const std::string gone = GoneProcess(), living = std::to_string(getpid());
  for (const JobEntry kind : {JobEntry::Folder, JobEntry::File}) {
    const bool isFolder = kind == JobEntry::Folder;
    const std::string prefix = isFolder ? "qostra-" : "cloud.db.qostra-";
    const LeftEntry entries[] = {
        {prefix + gone + "-aZ09bY", isFolder, true},
        {prefix + gone + "-aZ09bY-journal", isFolder, !isFolder},  // SQLite's, beside a new database.
        {prefix + gone + "-aZ09bX", !isFolder, false},             // Not of the kind that the job makes.
        {prefix + living + "-aZ09bY", isFolder, false},
        {prefix + '0' + gone + "-aZ09bY", isFolder, false},   // A number that getpid's is not.
        {prefix + '+' + gone + "-aZ09bY", isFolder, false},   // Another.
        {prefix + gone + "-aZ09b", isFolder, false},          // Five letters.
        {prefix + gone + "-aZ09bYc", isFolder, false},        // Seven.
        {prefix + gone + "-aZ_9bY", isFolder, false},         // Not a letter.
        {prefix + gone + "-aZ09b\xC3\xA9", isFolder, false},  // Nor in a Latin-1 locale.
        {"x" + prefix + gone + "-aZ09bY", isFolder, false},   // Another prefix.
    };
    const WorkDirectory folder;
    const auto at = [&](const std::string& name) { return folder.Path() + '/' + name; };
    std::set<std::string> kept = {"target"};
    for (const auto& [name, isFolderMade, isRemoved] : entries) {
      Make(at(name), isFolderMade);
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

    if (isFolder) {
      RemoveWhatGoneJobsLeft(folder.Path(), prefix, {""}, kind);
    } else {
      RemoveWhatGoneJobsLeft(folder.Path(), prefix, {"", "-journal"}, kind);
    }
    EXPECT_EQ(Names(folder.Path()), kept) << prefix;
    EXPECT_THAT(Names(at("target")), ElementsAre("r0.bin"));
  }
}

}  // namespace
