/*
 * Opens a file by path or by its name in a folder, and keeps it only if the opened descriptor
 * proves to be a regular file. The size is taken once, at opening, and both reads test their range
 * against it before they fetch anything. Failures found here go through Fail, which puts the path
 * before the cause.
 */
#include "io/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "io/Syscalls.h"

namespace io {
namespace {

constexpr char kCutShort[] = "the file is cut short";

std::string LastSystemError() { return std::generic_category().message(errno); }

}  // namespace

// Without O_NONBLOCK, opening a named pipe would wait for a writer.
InputFile::InputFile(std::string path)
    : m_path(std::move(path)),
      m_descriptor(System().openat(AT_FDCWD, m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0)) {
  TakeRegularFile();
}

InputFile::InputFile(int folder, const std::string& name, std::string path)
    : m_path(std::move(path)),
      m_descriptor(System().openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0)) {
  TakeRegularFile();
}

// A failure here closes the descriptor with the member that holds it.
void InputFile::TakeRegularFile() {
  if (!m_descriptor) Fail(LastSystemError());
  struct stat status {};
  if (System().fstat(m_descriptor.Get(), &status) != 0) Fail(LastSystemError());
  if (!S_ISREG(status.st_mode)) Fail("it is not a regular file");
  m_size = status.st_size;
}

void InputFile::Read(uint64_t offset, std::span<uint8_t> bytes) const {
  // Holds subtracts rather than adds, so a huge offset cannot wrap round: in a file of 100 bytes,
  // 20 at offset 90 fail because 20 > 100 - 90.
  if (!Holds(offset, bytes.size())) Fail(kCutShort);
  while (!bytes.empty()) {
    const ssize_t count = pread(m_descriptor.Get(), bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (count < 0 && errno == EINTR) continue;
    // A count of 0 means that the file has shrunk since its size was taken; without this case the
    // loop would never end.
    if (count <= 0) Fail(count == 0 ? kCutShort : LastSystemError());
    offset += count;
    bytes = bytes.subspan(count);
  }
}

std::vector<uint8_t> InputFile::Read(uint64_t offset, uint64_t length) const {
  if (!Holds(offset, length)) Fail(kCutShort);
  std::vector<uint8_t> bytes(length);
  Read(offset, bytes);
  return bytes;
}

void InputFile::Fail(const std::string& cause) const { throw ReadError("Cannot read \"" + m_path + "\": " + cause); }

}  // namespace io
