#include "PointCloud/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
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

}  // namespace

WorkDirectory::WorkDirectory() : m_path(std::filesystem::temp_directory_path() / "qostra-XXXXXX") {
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
