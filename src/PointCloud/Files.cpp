#include "PointCloud/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <filesystem>
#include <random>
#include <span>
#include <system_error>
#include <utility>

#include "io/InputFile.h"

namespace PointCloud {
namespace {

constexpr mode_t kReadAndWriteForAll = 0666;

[[noreturn]] void ThrowLastSystemError(const char* action, const std::string& path) {
  const int error = errno;
  throw std::system_error(error, std::generic_category(), action + (" \"" + path + '"'));
}

void WriteAndClose(const std::string& path, OutputFile::Mode mode, std::span<const uint8_t> bytes) {
  OutputFile file(path, mode);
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

}  // namespace

std::string JobName(const std::string& prefix) {
  static constexpr char kLetters[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  thread_local std::mt19937 random{std::random_device()()};
  std::uniform_int_distribution<size_t> letter(0, sizeof kLetters - 2);
  std::string name = JobNameTemplate(prefix);
  for (char& c : std::span(name).last(kJobLetters)) c = kLetters[letter(random)];
  return name;
}

void RemoveWhatGoneJobsLeft(const std::string& folder, const std::string& prefix,
                            std::initializer_list<std::string_view> suffixes, JobEntry kind) {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    const std::string name = entry.path().filename();
    const pid_t process = JobProcess(name, prefix, suffixes);
    struct stat status {};
    if (process == 0 || lstat(entry.path().c_str(), &status) != 0 || status.st_uid != geteuid()) continue;
    if (!(kind == JobEntry::Folder ? S_ISDIR(status.st_mode) : S_ISREG(status.st_mode))) continue;
    if (HasGone(process)) std::filesystem::remove_all(entry.path(), ignored);
  }
}

WorkDirectory::WorkDirectory() {
  const std::filesystem::path temporary = std::filesystem::temp_directory_path();
  RemoveWhatGoneJobsLeft(temporary, kWorkDirectoryPrefix, {""}, JobEntry::Folder);
  m_path = temporary / JobNameTemplate(kWorkDirectoryPrefix);
  if (!mkdtemp(m_path.data())) ThrowLastSystemError("Cannot create the work directory", m_path);
}

WorkDirectory::~WorkDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

OutputFile::OutputFile(std::string path, Mode mode) : m_path(std::move(path)) {
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == Mode::Append ? O_APPEND : O_TRUNC);
  m_descriptor = open(m_path.c_str(), flags, kReadAndWriteForAll);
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

void writeFile(const std::string& path, std::string_view text) {
  WriteAndClose(path, OutputFile::Mode::Truncate, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

void appendToBinaryFile(const std::string& path, std::span<const uint8_t> bytes) {
  WriteAndClose(path, OutputFile::Mode::Append, bytes);
}

std::string readTextFile(const std::string& path) {
  const auto content = readBinaryFile(path);
  return {content->data, content->data + content->size};
}

std::shared_ptr<Buffer> readBinaryFile(const std::string& path) {
  const io::InputFile file(path);
  auto content = std::make_shared<Buffer>(file.Size());
  file.Read(0, content->Bytes());
  return content;
}

uint64_t readBinaryFile(const std::string& path, uint64_t offset, uint64_t size, void* target) {
  const io::InputFile file(path);
  if (offset >= file.Size()) return 0;
  const uint64_t count = std::min(size, file.Size() - offset);
  file.Read(offset, {static_cast<uint8_t*>(target), count});
  return count;
}

}  // namespace PointCloud
