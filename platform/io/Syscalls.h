#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace io {

// The system calls through which the library opens, judges, lists, locks, moves and removes what lies in folders that
// others can reach. Production code calls them through this table; a test replaces an entry to make a call fail or to
// act as another process would between two calls, and puts it back when done. Each entry has the system's meaning.
struct Syscalls {
  int (*openat)(int folder, const char* name, int flags, mode_t mode);
  int (*fstat)(int descriptor, struct stat* status);
  int (*fstatat)(int folder, const char* name, struct stat* status, int flags);
  int (*mkdirat)(int folder, const char* name, mode_t mode);
  int (*unlinkat)(int folder, const char* name, int flags);
  int (*renameat2)(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags);
  int (*linkat)(int fromFolder, const char* from, int toFolder, const char* to, int flags);
  int (*fchmod)(int descriptor, mode_t mode);
  ssize_t (*readlinkat)(int folder, const char* name, char* target, size_t size);
  // getdents64: fills `buffer` with the next entries of the folder, and gives their bytes, 0 at the end or -1.
  ssize_t (*getdents)(int folder, void* buffer, size_t size);
  // fcntl with F_OFD_SETLK, F_OFD_SETLKW or F_OFD_GETLK.
  int (*lock)(int descriptor, int command, struct flock* range);
  // fcntl with F_DUPFD_CLOEXEC: a new descriptor of the same open file, at least `lowest`.
  int (*duplicate)(int descriptor, int lowest);
  off_t (*lseek)(int descriptor, off_t offset, int whence);
  int (*fsync)(int descriptor);
};

// The table in force.
Syscalls& System();

// The system's own entries, for a test to put back or to call from its replacement.
const Syscalls& RealSystem();

// Replaces the table while it lives: `const io::ScopedSyscalls seam([](io::Syscalls& calls) { calls.getdents = ...;
// });`
class ScopedSyscalls {
 public:
  template <class Change>
  explicit ScopedSyscalls(Change change) : m_saved(System()) {
    change(System());
  }
  ~ScopedSyscalls() { System() = m_saved; }
  ScopedSyscalls(const ScopedSyscalls&) = delete;
  ScopedSyscalls& operator=(const ScopedSyscalls&) = delete;

 private:
  Syscalls m_saved;
};

}  // namespace io
