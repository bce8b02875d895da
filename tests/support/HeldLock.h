#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "io/Descriptor.h"
#include "io/Sweep.h"

// One of SQLite's shared locks on a database.
inline constexpr off_t kSQLiteSharedByte = 0x40000002;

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

// Whether another process finds the byte of the file at `path` locked.
inline bool IsLockedForOthers(const std::string& path, off_t byte) {
  const pid_t child = fork();
  if (child == 0) {
    const int file = open(path.c_str(), O_RDWR);
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = byte;
    range.l_len = 1;
    std::_Exit(file >= 0 && fcntl(file, F_GETLK, &range) == 0 && range.l_type != F_UNLCK ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Takes one of SQLite's shared locks on the file of the descriptor, by fcntl, as a connection of this process would.
inline bool TakeSQLiteLock(int file) {
  struct flock range {};
  range.l_type = F_RDLCK;
  range.l_whence = SEEK_SET;
  range.l_start = kSQLiteSharedByte;
  range.l_len = 1;
  return fcntl(file, F_SETLK, &range) == 0;
}
