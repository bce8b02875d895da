#pragma once

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace io {

// An open descriptor of a file or folder, owned: closed once, when it goes, so that no path of an error leaks one.
// Closing keeps errno, so that the cause of a failure can still be read after the descriptor has gone.
class Descriptor {
 public:
  Descriptor() noexcept = default;
  explicit Descriptor(int descriptor) noexcept : m_descriptor(descriptor) {}
  Descriptor(Descriptor&& other) noexcept : m_descriptor(other.Release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    Reset(other.Release());
    return *this;
  }
  ~Descriptor() { Reset(); }

  int Get() const noexcept { return m_descriptor; }
  explicit operator bool() const noexcept { return m_descriptor >= 0; }

  // Gives up ownership.
  [[nodiscard]] int Release() noexcept { return std::exchange(m_descriptor, -1); }
  // Closes what it holds, and takes `descriptor`.
  void Reset(int descriptor = -1) noexcept {
    if (m_descriptor >= 0) {
      const int error = errno;
      close(m_descriptor);
      errno = error;
    }
    m_descriptor = descriptor;
  }

 private:
  int m_descriptor = -1;
};

}  // namespace io
