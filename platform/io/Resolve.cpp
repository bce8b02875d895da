#include "io/Resolve.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <deque>
#include <ranges>
#include <string_view>
#include <utility>
#include <vector>

#include "io/Syscalls.h"
#include "io/Trust.h"

namespace io {
namespace {

constexpr int kMaxLinks = 40;  // The kernel's.

// Searched only: a folder on the way need not be readable.
constexpr int kStep = O_PATH | O_DIRECTORY | O_CLOEXEC;

// A second name of a link of the user's is the user's too, though another user may have given it.
bool IsPlanted(const struct stat& link, const struct stat& folder) {
  return IsSharedFolder(folder) && (!IsMadeByUserOrFolderOwner(link, folder) || link.st_nlink != 1);
}

// Gives 0 where the link may be followed, EACCES with `isPlanted` set where it may not, or why the folder could not
// be looked at.
int JudgeLink(const struct stat& link, int folder, bool& isPlanted) {
  struct stat status {};
  if (System().fstat(folder, &status) != 0) return errno;
  isPlanted = IsPlanted(link, status);
  return isPlanted ? EACCES : 0;
}

Refusal RefusalOf(const struct stat& entry, const struct stat& folder, Expected expected) {
  if (!IsSharedFolder(folder)) return Refusal::None;
  if (S_ISLNK(entry.st_mode) && IsPlanted(entry, folder)) return Refusal::PlantedLink;
  if (S_ISLNK(entry.st_mode) && expected == Expected::FileOrLink) return Refusal::None;
  if (!S_ISREG(entry.st_mode)) return Refusal::NotAFile;
  if (!IsMadeByUserOrFolderOwner(entry, folder)) return Refusal::MadeByAnotherUser;
  return entry.st_nlink == 1 ? Refusal::None : Refusal::HasOtherNames;
}

// The names between the slashes of `path`, put before those in `parts`.
void PutBefore(std::deque<std::string>& parts, std::string_view path) {
  std::vector<std::string> names;
  for (const auto name : std::views::split(path, '/')) names.emplace_back(name.begin(), name.end());
  parts.insert(parts.begin(), names.begin(), names.end());
}

// The walk of a path one name at a time. Each step is taken relative to a descriptor of the folder that the steps
// before reached, so that the path kept is that of the folder held.
struct Walk {
  Descriptor folder;
  std::string path;  // Absolute and without links; empty for the root.
  int links = 0;     // Followed so far, of at most kMaxLinks.
  bool isThroughPlantedLink = false;

  bool StepTo(const char* name) {
    Descriptor next(System().openat(folder.Get(), name, kStep | O_NOFOLLOW, 0));
    if (!next) return false;
    folder = std::move(next);
    return true;
  }

  // Gives 0 or the error.
  int ToRoot() {
    Descriptor root(System().openat(AT_FDCWD, "/", kStep, 0));
    if (!root) return errno;
    folder = std::move(root);
    path.clear();
    return 0;
  }

  // Reads the link `name` in the folder held, and counts it. Gives 0 or the error.
  int ReadLink(const std::string& name, std::string& target) {
    if (++links > kMaxLinks) return ELOOP;
    target.assign(PATH_MAX, '\0');
    const ssize_t size = System().readlinkat(folder.Get(), name.c_str(), target.data(), target.size());
    if (size < 0) return errno;
    if (static_cast<size_t>(size) == target.size()) return ENAMETOOLONG;
    target.resize(size);
    return target.starts_with('/') ? ToRoot() : 0;
  }

  // Steps to the folder that the names of `parts` lead to. Gives 0 or the error: EACCES with `isThroughPlantedLink`
  // set for a planted link on the way.
  int Through(std::deque<std::string> parts) {
    while (!parts.empty()) {
      const std::string part = std::move(parts.front());
      parts.pop_front();
      if (part.empty() || part == ".") continue;
      if (part == "..") {
        if (!StepTo("..")) return errno;
        path.erase(std::min(path.rfind('/'), path.size()));
        continue;
      }
      struct stat status {};
      if (System().fstatat(folder.Get(), part.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return errno;
      if (!S_ISLNK(status.st_mode)) {
        if (!StepTo(part.c_str())) return errno;
        path += '/' + part;
        continue;
      }
      if (const int error = JudgeLink(status, folder.Get(), isThroughPlantedLink)) return error;
      std::string target;
      if (const int error = ReadLink(part, target)) return error;
      PutBefore(parts, target);
    }
    return 0;
  }

  // Opens the folder held for reading, or gives the error.
  ResolvedFolder Open(int error) {
    ResolvedFolder resolved;
    if (error == 0) {
      resolved.descriptor.Reset(System().openat(folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
      if (!resolved.descriptor && errno == EACCES) resolved.descriptor = std::move(folder);
      if (!resolved.descriptor) error = errno;
    }
    resolved.error = error;
    resolved.isThroughPlantedLink = isThroughPlantedLink;
    if (error == 0) resolved.path = std::move(path);
    return resolved;
  }
};

}  // namespace

bool IsPlantedLink(const struct stat& link, int folder) {
  bool isPlanted = true;
  return JudgeLink(link, folder, isPlanted) != 0;
}

ResolvedFolder ResolveFolder(const std::string& path) {
  Walk walk;
  const bool isAbsolute = path.starts_with('/');
  if (!isAbsolute) {
    char* const current = getcwd(nullptr, 0);
    if (!current) return walk.Open(errno);
    walk.path = std::string_view(current) == "/" ? "" : current;
    std::free(current);
  }
  walk.folder.Reset(System().openat(AT_FDCWD, isAbsolute ? "/" : ".", kStep, 0));
  if (!walk.folder) return walk.Open(errno);
  std::deque<std::string> parts;
  PutBefore(parts, path);
  return walk.Open(walk.Through(std::move(parts)));
}

ResolvedFolder ResolveLink(int folder, const std::string& folderPath, std::string& name) {
  Walk walk;
  walk.path = folderPath;
  walk.folder.Reset(System().openat(folder, ".", kStep, 0));
  if (!walk.folder) return walk.Open(errno);
  for (;;) {
    struct stat status {};
    if (System().fstatat(walk.folder.Get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      return walk.Open(errno == ENOENT ? 0 : errno);
    }
    if (!S_ISLNK(status.st_mode)) return walk.Open(0);
    if (const int error = JudgeLink(status, walk.folder.Get(), walk.isThroughPlantedLink)) return walk.Open(error);
    std::string target;
    if (const int error = walk.ReadLink(name, target)) return walk.Open(error);
    // The folder part of the target is walked, and its last name may be a link again. A target whose last name is
    // a folder's own is walked whole, and that folder is then what the name is.
    size_t slash = target.rfind('/');
    name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") {
      slash = target.size();
      name = ".";
    }
    std::deque<std::string> parts;
    if (slash != std::string::npos) PutBefore(parts, std::string_view(target).substr(0, slash));
    if (const int error = walk.Through(std::move(parts))) return walk.Open(error);
  }
}

JudgedEntry JudgeEntry(int folder, const std::string& name, Expected expected) {
  JudgedEntry entry;
  struct stat holder {};
  if (System().fstat(folder, &holder) != 0) {
    entry.error = errno;
    return entry;
  }
  entry.descriptor.Reset(System().openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC, 0));
  if (!entry.descriptor || System().fstat(entry.descriptor.Get(), &entry.status) != 0) {
    entry.error = errno;
    entry.descriptor.Reset();
    return entry;
  }
  entry.refusal = RefusalOf(entry.status, holder, expected);
  return entry;
}

}  // namespace io
