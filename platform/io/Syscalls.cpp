/*
 * Keeps one process-wide table of system calls, which starts as a copy of the real entries.
 * Callers share it by reference without a lock, so entries should change only while no other
 * thread calls through it.
 */
#include "io/Syscalls.h"

#include <dirent.h>
#include <stdio.h>
#include <unistd.h>

namespace io {
namespace {

// openat and fcntl are variadic, so wrappers give them the fixed signatures of the table.
int OpenAt(int folder, const char* name, int flags, mode_t mode) { return ::openat(folder, name, flags, mode); }

int Lock(int descriptor, int command, struct flock* range) { return ::fcntl(descriptor, command, range); }

int Duplicate(int descriptor, int lowest) { return ::fcntl(descriptor, F_DUPFD_CLOEXEC, lowest); }

constexpr Syscalls kReal = {
    .openat = OpenAt,
    .fstat = ::fstat,
    .fstatat = ::fstatat,
    .mkdirat = ::mkdirat,
    .unlinkat = ::unlinkat,
    .renameat2 = ::renameat2,
    .linkat = ::linkat,
    .fchmod = ::fchmod,
    .readlinkat = ::readlinkat,
    .getdents = ::getdents64,
    .lock = Lock,
    .duplicate = Duplicate,
    .lseek = ::lseek,
    .fsync = ::fsync,
};

Syscalls g_system = kReal;

}  // namespace

Syscalls& System() { return g_system; }

const Syscalls& RealSystem() { return kReal; }

}  // namespace io
