#include "PointCloud/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <ranges>
#include <span>
#include <system_error>
#include <utility>
#include <vector>

#include "PointCloud/Cubes.h"
#include "base/ScopeExit.h"
#include "io/InputFile.h"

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
constexpr size_t kJobLetters = 6;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Those of mkdtemp, whatever the locale.
bool IsJobLetter(char c) { return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The number of the process that named it, or 0 when it is not such a name. The number is written as getpid's is by
// std::to_string: without a sign or a leading zero.
pid_t JobProcess(std::string_view name, const std::string& prefix, std::initializer_list<std::string_view> suffixes) {
  if (!name.starts_with(prefix)) return 0;
  name.remove_prefix(prefix.size());
  const size_t digits = std::ranges::find_if_not(name, IsDigit) - name.begin();
  pid_t process = 0;
  if (digits == 0 || name[0] == '0' || std::from_chars(name.data(), name.data() + digits, process).ec != std::errc()) {
    return 0;
  }
  name.remove_prefix(digits);
  if (name.size() <= kJobLetters || name[0] != '-') return 0;
  if (!std::all_of(name.begin() + 1, name.begin() + 1 + kJobLetters, IsJobLetter)) return 0;
  name.remove_prefix(1 + kJobLetters);
  return std::ranges::find(suffixes, name) == suffixes.end() ? 0 : process;
}

bool HasGone(pid_t process) { return kill(process, 0) != 0 && errno == ESRCH; }

// For mkdtemp.
std::string JobNameTemplate(const std::string& prefix) {
  return prefix + std::to_string(getpid()) + '-' + std::string(kJobLetters, 'X');
}

constexpr size_t kMaxProcessDigits = 10;  // Of the largest pid_t.
constexpr char kJobMark[] = ".qostra-";
constexpr char kShortJobMark[] = ".qostra~";
constexpr size_t kHashDigits = 16;

uint64_t HashOf(std::string_view text) {
  uint64_t hash = 0xCBF29CE484222325;  // 64-bit FNV-1a.
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3;
  return hash;
}

std::string HexOf(uint64_t value) {
  std::string digits(kHashDigits, '0');
  for (char& digit : std::views::reverse(digits)) {
    digit = "0123456789abcdef"[value & 0xF];
    value >>= 4;
  }
  return digits;
}

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Each entry of the folder, but "." and "..".
std::vector<std::string> NamesIn(int folder) {
  std::vector<std::string> names;
  const int copy = fcntl(folder, F_DUPFD_CLOEXEC, 0);
  DIR* const entries = copy < 0 ? nullptr : fdopendir(copy);
  if (!entries) {
    if (copy >= 0) close(copy);
    return names;
  }
  rewinddir(entries);
  while (const dirent* entry = readdir(entries)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  closedir(entries);
  return names;
}

bool IsUsersOwn(const struct stat& status) { return status.st_uid == geteuid(); }

// Whether the folder of the descriptor is one that mkdtemp made for this user.
bool IsPrivateFolder(int folder, struct stat& status) {
  return fstat(folder, &status) == 0 && S_ISDIR(status.st_mode) && IsUsersOwn(status) && (status.st_mode & 077) == 0;
}

// Removes the work files in `folder`, a descriptor of the folder `name` in `parent`, and then the folder, unless it
// holds anything else. Only an empty folder can be removed by that name, and only the one that was opened.
void RemoveWorkFolder(int parent, const std::string& name, int folder) {
  struct stat opened {};
  if (!IsPrivateFolder(folder, opened)) return;
  const std::vector<std::string> names = NamesIn(folder);
  for (const std::string& file : names) {
    struct stat status {};
    if (!IsWorkFileName(file) || fstatat(folder, file.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(status.st_mode) || !IsUsersOwn(status)) {
      return;
    }
  }
  // Without AT_REMOVEDIR, unlinkat removes no folder, whatever came to the name since.
  for (const std::string& file : names) unlinkat(folder, file.c_str(), 0);
  struct stat named {};
  if (fstatat(parent, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == opened.st_dev &&
      named.st_ino == opened.st_ino) {
    unlinkat(parent, name.c_str(), AT_REMOVEDIR);
  }
}

}  // namespace

std::string JobName(const std::string& prefix) {
  static constexpr char kLetters[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  thread_local std::mt19937 random{std::random_device()()};
  std::uniform_int_distribution<size_t> letter(0, sizeof kLetters - 2);
  std::string name = JobNameTemplate(prefix);
  for (char& c : std::span(name).last(kJobLetters)) c = kLetters[letter(random)];
  return name;
}

std::string JobPrefixBeside(std::string_view name, size_t longestSuffix, long nameLimit) {
  const size_t job = kMaxProcessDigits + 1 + kJobLetters + longestSuffix;
  const size_t limit = nameLimit > 0 ? nameLimit : NAME_MAX;
  if (name.size() + (sizeof kJobMark - 1) + job <= limit) return std::string(name) + kJobMark;
  const size_t fixed = (sizeof kShortJobMark - 1) + kHashDigits + 1 + job;
  size_t kept = std::min(name.size(), limit > fixed ? limit - fixed : 0);
  // A name cut inside a character would not be UTF-8, which some file systems refuse.
  while (kept > 0 && IsUtf8Continuation(name[kept])) --kept;
  return std::string(name.substr(0, kept)) + kShortJobMark + HexOf(HashOf(name)) + '-';
}

long NameLimitOf(int folder) {
  const long limit = fpathconf(folder, _PC_NAME_MAX);
  return limit > 0 ? limit : NAME_MAX;
}

bool IsWorkFileName(std::string_view name) {
  if (name == kChunkDescriptionName || name == kChunkRootsName) return true;
  if (!name.starts_with(kRootName) || !name.ends_with(kChunkExtension)) return false;
  name.remove_prefix(sizeof kRootName - 1);
  name.remove_suffix(sizeof kChunkExtension - 1);
  return std::ranges::all_of(name, [](char c) { return c >= DigitOf(0) && c < DigitOf(kOctantCount); });
}

void RemoveWhatGoneJobsLeft(const std::string& folder, const std::string& prefix,
                            std::initializer_list<std::string_view> suffixes, JobEntry kind) {
  const int parent = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parent < 0) return;
  const base::ScopeExit closeParent([&] { close(parent); });
  RemoveWhatGoneJobsLeft(parent, prefix, suffixes, kind);
}

void RemoveWhatGoneJobsLeft(int parent, const std::string& prefix, std::initializer_list<std::string_view> suffixes,
                            JobEntry kind) {
  for (const std::string& name : NamesIn(parent)) {
    const pid_t process = JobProcess(name, prefix, suffixes);
    if (process == 0 || !HasGone(process)) continue;
    if (kind == JobEntry::File) {
      struct stat status {};
      // Should a folder be swapped in after the look, unlinkat without AT_REMOVEDIR cannot remove it.
      if (fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode) &&
          IsUsersOwn(status)) {
        unlinkat(parent, name.c_str(), 0);
      }
      continue;
    }
    const int descriptor = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) continue;
    RemoveWorkFolder(parent, name, descriptor);
    close(descriptor);
  }
}

Folder::Folder(std::string path)
    : m_path(std::move(path)), m_descriptor(open(m_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (m_descriptor < 0) ThrowLastSystemError("Cannot open the folder", m_path);
}

Folder::~Folder() { close(m_descriptor); }

std::vector<std::string> Folder::Names() const { return NamesIn(m_descriptor); }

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
  return unlinkat(m_descriptor, name.c_str(), 0) == 0 || errno == ENOENT;
}

WorkDirectory::WorkDirectory() {
  // The temporary folder is opened once, and all else is found relative to it, whatever comes to its name meanwhile.
  const std::string temporary = std::filesystem::temp_directory_path();
  m_parent = open(temporary.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (m_parent < 0) ThrowLastSystemError("Cannot open the folder of temporary files", temporary);
  const base::ScopeExit closeParentOnFailure([&] {
    if (!m_folder) close(m_parent);
  });
  RemoveWhatGoneJobsLeft(m_parent, kWorkDirectoryPrefix, {""}, JobEntry::Folder);
  constexpr int kAttempts = 100;
  int made = -1;
  for (int attempt = 0; attempt < kAttempts && made != 0; ++attempt) {
    m_name = JobName(kWorkDirectoryPrefix);
    made = mkdirat(m_parent, m_name.c_str(), S_IRWXU);
    if (made != 0 && errno != EEXIST) break;
  }
  const int error = errno;
  std::string path = (std::filesystem::path(temporary) / m_name).string();
  if (made != 0) ThrowSystemError(error, "Cannot create the work directory", path);
  const int descriptor = openat(m_parent, m_name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat status {};
  if (descriptor < 0 || !IsPrivateFolder(descriptor, status)) {
    // What is at the name now may not be the folder that was made, so nothing is removed: a later conversion
    // removes that folder, empty as it was made, once this process has gone.
    const int cause = descriptor < 0 ? errno : EPERM;
    if (descriptor >= 0) close(descriptor);
    ThrowSystemError(cause, "Cannot open the work directory", path);
  }
  try {
    m_folder = std::make_unique<Folder>(descriptor, std::move(path));
  } catch (...) {
    RemoveWorkFolder(m_parent, m_name, descriptor);
    close(descriptor);
    throw;
  }
}

WorkDirectory::~WorkDirectory() {
  RemoveWorkFolder(m_parent, m_name, m_folder->Descriptor());
  close(m_parent);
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
