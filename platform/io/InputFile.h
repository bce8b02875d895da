#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "io/Descriptor.h"

namespace io {

// A file that cannot be opened, is damaged or is of an unsupported kind. The message is meant for the user.
class ReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A regular file, read at any offset. Every failure is a ReadError that names the file.
class InputFile {
 public:
  explicit InputFile(std::string path);
  // The file `name` in the folder of the descriptor `folder`, never through a link at that name. `path` names it in
  // messages.
  InputFile(int folder, const std::string& name, std::string path);
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  uint64_t Size() const { return m_size; }
  bool Holds(uint64_t offset, uint64_t length) const { return offset <= m_size && length <= m_size - offset; }

  // Fills all of `bytes`.
  void Read(uint64_t offset, std::span<uint8_t> bytes) const;
  // Allocates only when the file holds that many bytes.
  std::vector<uint8_t> Read(uint64_t offset, uint64_t length) const;

  // Throws the ReadError for a cause such as "the header is cut short".
  [[noreturn]] void Fail(const std::string& cause) const;

 private:
  std::string m_path;
  Descriptor m_descriptor;
  uint64_t m_size = 0;

  void TakeRegularFile();
};

}  // namespace io
