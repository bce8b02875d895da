#include "PointCloud/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <ranges>
#include <span>
#include <system_error>
#include <utility>
#include <vector>

#include "PointCloud/Cubes.h"
#include "io/InputFile.h"
#include "io/Listing.h"
#include "io/Syscalls.h"

namespace PointCloud {
namespace {

constexpr mode_t kReadAndWriteForAll = 0666;

[[noreturn]] void ThrowSystemError(int error, const char* action, const std::string& path) {
  throw std::system_error(error, std::generic_category(), action + (" \"" + path + '"'));
}

[[noreturn]] void ThrowLastSystemError(const char* action, const std::string& path) {
  ThrowSystemError(errno, action, path);
}

void WriteAndClose(const Folder& folder, const std::string& name, OutputFile::Mode mode,
                   std::span<const uint8_t> bytes) {
  OutputFile file(folder, name, mode);
  file.Write(bytes);
  file.Close();
}

constexpr char kWorkDirectoryPrefix[] = "qostra-";

// The names between the slashes of `path`, put before those in `parts`.
void PutBefore(std::deque<std::string>& parts, std::string_view path) {
  std::vector<std::string> names;
  for (const auto name : std::views::split(path, '/')) names.emplace_back(name.begin(), name.end());
  parts.insert(parts.begin(), names.begin(), names.end());
}

constexpr int kMaxLinks = 40;  // The kernel's.

}  // namespace

bool IsPlantedLink(const struct stat& link, int folder) {
  struct stat status {};
  if (fstat(folder, &status) != 0) return false;
  const bool isShared = (status.st_mode & S_ISVTX) && (status.st_mode & (S_IWGRP | S_IWOTH));
  return isShared && link.st_uid != geteuid() && link.st_uid != status.st_uid;
}

namespace {

// Searched only: a folder on the way need not be readable.
constexpr int kStep = O_PATH | O_DIRECTORY | O_CLOEXEC;

// The walk of a path one name at a time. Each step is taken relative to a descriptor of the folder that the steps
// before reached, so that the path kept is that of the folder held.
struct Walk {
  int folder = -1;
  std::string path;  // Absolute and without links; empty for the root.
  int links = 0;     // Followed so far, of at most kMaxLinks.

  Walk() = default;
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;
  ~Walk() {
    if (folder >= 0) close(folder);
  }

  bool StepTo(const char* name) {
    const int next = openat(folder, name, kStep | O_NOFOLLOW);
    if (next < 0) return false;
    close(std::exchange(folder, next));
    return true;
  }

  // Gives 0 or the error.
  int ToRoot() {
    const int root = open("/", kStep);
    if (root < 0) return errno;
    close(std::exchange(folder, root));
    path.clear();
    return 0;
  }

  // Reads the link `name` in the folder held, and counts it. Gives 0 or the error.
  int ReadLink(const std::string& name, std::string& target) {
    if (++links > kMaxLinks) return ELOOP;
    target.assign(PATH_MAX, '\0');
    const ssize_t size = readlinkat(folder, name.c_str(), target.data(), target.size());
    if (size < 0) return errno;
    if (static_cast<size_t>(size) == target.size()) return ENAMETOOLONG;
    target.resize(size);
    return target.starts_with('/') ? ToRoot() : 0;
  }

  // Steps to the folder that the names of `parts` lead to. Gives 0 or the error: EACCES with `isPlanted` set for a
  // planted link on the way.
  int Through(std::deque<std::string> parts, bool& isPlanted) {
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
      if (fstatat(folder, part.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return errno;
      if (!S_ISLNK(status.st_mode)) {
        if (!StepTo(part.c_str())) return errno;
        path += '/' + part;
        continue;
      }
      if (IsPlantedLink(status, folder)) {
        isPlanted = true;
        return EACCES;
      }
      std::string target;
      if (const int error = ReadLink(part, target)) return error;
      PutBefore(parts, target);
    }
    return 0;
  }

  // Opens the folder held for reading, into `resolved`, or puts the error there. A folder that the user may search
  // but not read is given as it is held: its files can still be opened, made, moved and removed by name, as the
  // kernel would let a path through it, though the folder cannot be listed or synced.
  ResolvedFolder& Open(int error, ResolvedFolder& resolved) {
    if (error == 0) {
      resolved.descriptor = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (resolved.descriptor < 0 && errno == EACCES) resolved.descriptor = std::exchange(folder, -1);
      if (resolved.descriptor < 0) error = errno;
    }
    resolved.error = error;
    resolved.path = error == 0 ? std::move(path) : std::string();
    return resolved;
  }
};

}  // namespace

ResolvedFolder OpenFolderFollowingNoPlantedLink(const std::string& path) {
  ResolvedFolder resolved;
  Walk walk;
  const bool isAbsolute = path.starts_with('/');
  if (!isAbsolute) {
    char* const current = getcwd(nullptr, 0);
    if (!current) return walk.Open(errno, resolved);
    walk.path = std::string_view(current) == "/" ? "" : current;
    std::free(current);
  }
  walk.folder = open(isAbsolute ? "/" : ".", kStep);
  if (walk.folder < 0) return walk.Open(errno, resolved);
  std::deque<std::string> parts;
  PutBefore(parts, path);
  return walk.Open(walk.Through(std::move(parts), resolved.isThroughPlantedLink), resolved);
}

ResolvedFolder FollowLinkFollowingNoPlantedLink(const ResolvedFolder& from, std::string& name) {
  ResolvedFolder resolved;
  Walk walk;
  walk.path = from.path;
  walk.folder = fcntl(from.descriptor, F_DUPFD_CLOEXEC, 0);
  if (walk.folder < 0) return walk.Open(errno, resolved);
  for (;;) {
    struct stat status {};
    if (fstatat(walk.folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      return walk.Open(errno == ENOENT ? 0 : errno, resolved);
    }
    if (!S_ISLNK(status.st_mode)) return walk.Open(0, resolved);
    if (IsPlantedLink(status, walk.folder)) {
      resolved.isThroughPlantedLink = true;
      return walk.Open(EACCES, resolved);
    }
    std::string target;
    if (const int error = walk.ReadLink(name, target)) return walk.Open(error, resolved);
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
    if (const int error = walk.Through(std::move(parts), resolved.isThroughPlantedLink)) {
      return walk.Open(error, resolved);
    }
  }
}

bool IsWorkFileName(std::string_view name) {
  if (name == kChunkDescriptionName || name == kChunkRootsName) return true;
  if (!name.starts_with(kRootName) || !name.ends_with(kChunkExtension)) return false;
  name.remove_prefix(sizeof kRootName - 1);
  name.remove_suffix(sizeof kChunkExtension - 1);
  return std::ranges::all_of(name, [](char c) { return c >= DigitOf(0) && c < DigitOf(kOctantCount); });
}

Folder::Folder(std::string path)
    : m_path(std::move(path)), m_descriptor(open(m_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (!m_descriptor) ThrowLastSystemError("Cannot open the folder", m_path);
}

std::vector<std::string> Folder::Names() const {
  std::vector<std::string> names;
  if (const int error = io::ListNames(Descriptor(), names)) ThrowSystemError(error, "Cannot list the folder", m_path);
  return names;
}

void writeFile(const Folder& folder, const std::string& name, std::string_view text) {
  WriteAndClose(folder, name, OutputFile::Mode::New, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

void appendToBinaryFile(const Folder& folder, const std::string& name, std::span<const uint8_t> bytes) {
  WriteAndClose(folder, name, OutputFile::Mode::Append, bytes);
}

std::string readTextFile(const Folder& folder, const std::string& name) {
  const auto content = readBinaryFile(folder, name);
  return {content->data, content->data + content->size};
}

std::shared_ptr<Buffer> readBinaryFile(const Folder& folder, const std::string& name) {
  const io::InputFile file(folder.Descriptor(), name, folder.PathOf(name));
  auto content = std::make_shared<Buffer>(file.Size());
  file.Read(0, content->Bytes());
  return content;
}

uint64_t readBinaryFile(const Folder& folder, const std::string& name, uint64_t offset, uint64_t size, void* target) {
  const io::InputFile file(folder.Descriptor(), name, folder.PathOf(name));
  if (offset >= file.Size()) return 0;
  const uint64_t count = std::min(size, file.Size() - offset);
  file.Read(offset, {static_cast<uint8_t*>(target), count});
  return count;
}

bool Folder::Remove(const std::string& name) const noexcept {
  return unlinkat(Descriptor(), name.c_str(), 0) == 0 || errno == ENOENT;
}

WorkDirectory::WorkDirectory() {
  // The temporary folder is opened once, and all else is found relative to it, whatever comes to its name meanwhile.
  // One that the user may search and write but not read is used as it is, without a sweep, which needs a listing.
  const std::string temporary = std::filesystem::temp_directory_path();
  m_parent.Reset(io::System().openat(AT_FDCWD, temporary.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  if (!m_parent && errno == EACCES) {
    m_parent.Reset(io::System().openat(AT_FDCWD, temporary.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC, 0));
  }
  if (!m_parent) ThrowLastSystemError("Cannot open the folder of temporary files", temporary);
  io::RemoveDeadFolders(m_parent.Get(), kWorkDirectoryPrefix, IsWorkFileName);
  io::LiveFolder::Step failed = io::LiveFolder::Step::Make;
  if (const int error = m_directory.Make(m_parent.Get(), kWorkDirectoryPrefix, IsWorkFileName, failed)) {
    static constexpr const char* kActions[] = {"Cannot create the work directory", "Cannot open the work directory",
                                               "Cannot lock the work directory"};
    ThrowSystemError(error, kActions[static_cast<int>(failed)], temporary + '/' + m_directory.Name());
  }
  // Whatever fails from here on, the directory goes with this, as it holds no more than its lock file.
  std::string path = (std::filesystem::path(temporary) / m_directory.Name()).string();
  io::Descriptor files(fcntl(m_directory.Folder(), F_DUPFD_CLOEXEC, 0));
  if (!files) ThrowLastSystemError("Cannot open the work directory", path);
  m_folder.emplace(std::move(files), std::move(path));
}

// O_NOFOLLOW, so that a link at the name leads nowhere; O_EXCL, so that a new file is one that nobody had before.
OutputFile::OutputFile(const Folder& folder, const std::string& name, Mode mode) : m_path(folder.PathOf(name)) {
  const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (mode == Mode::Append ? O_APPEND : O_EXCL);
  m_descriptor = openat(folder.Descriptor(), name.c_str(), flags, kReadAndWriteForAll);
  if (m_descriptor < 0) Fail();
}

OutputFile::~OutputFile() {
  if (m_descriptor >= 0) close(m_descriptor);
}

void OutputFile::Write(std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t count = write(m_descriptor, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) Fail();
    bytes = bytes.subspan(count);
  }
}

void OutputFile::Close() {
  if (close(std::exchange(m_descriptor, -1)) != 0 && errno != EINTR) Fail();
}

void OutputFile::Fail() const { ThrowLastSystemError("Cannot write", m_path); }

}  // namespace PointCloud
