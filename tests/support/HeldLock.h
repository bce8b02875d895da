#pragma once

#include <fcntl.h>

#include <stdexcept>
#include <string>

#include "io/Descriptor.h"
#include "io/Sweep.h"

// Holds the lock of a live run on the file at `path`, as another process would, until it goes: the whole file, or
// the byte of a run's own file.
inline io::Descriptor HeldLock(const std::string& path, bool isWhole) {
  io::Descriptor file(open(path.c_str(), O_RDWR | O_CLOEXEC));
  struct flock range {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_start = isWhole ? 0 : io::kRunLockByte;
  range.l_len = isWhole ? 0 : 1;
  if (!file || fcntl(file.Get(), F_OFD_SETLK, &range) != 0) throw std::runtime_error("Cannot lock " + path);
  return file;
}
