/*
 * Holds bytes in an anonymous memory file that code in this process can open by path while the
 * object lives.
 */
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

// Gives bytes a path without touching the disk.
class MemoryFile {
 public:
  explicit MemoryFile(std::span<const uint8_t> bytes) : m_descriptor(memfd_create("test", MFD_CLOEXEC)) {
    if (write(m_descriptor, bytes.data(), bytes.size()) != std::ssize(bytes))
      throw std::runtime_error("No memory file");
  }
  ~MemoryFile() { close(m_descriptor); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  // Opening this path gives a new file position at byte 0, although the constructor's write left
  // its own at the end.
  std::string Path() const { return "/proc/self/fd/" + std::to_string(m_descriptor); }

 private:
  int m_descriptor;
};
