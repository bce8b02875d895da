#include "PointCloud/DatabaseVfs.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <utility>

#include "io/Syscalls.h"
#include "io/Trust.h"

namespace PointCloud {
namespace {

// Private until SQLite opens it, which gives an empty companion the mode of the database.
constexpr mode_t kMadeFileMode = 0600;
// Of judging a missing file and making it, against others who make and remove one at its name meanwhile.
constexpr int kAttempts = 10;

DatabaseVfs& Of(sqlite3_vfs* vfs) { return *static_cast<DatabaseVfs*>(vfs->pAppData); }

// Each method but xOpen calls the system's own with the system's VFS.
template <auto Method>
struct Forward;

template <class Result, class... Arguments, Result (*sqlite3_vfs::*Method)(sqlite3_vfs*, Arguments...)>
struct Forward<Method> {
  static Result Call(sqlite3_vfs* vfs, Arguments... arguments) {
    sqlite3_vfs* const system = Of(vfs).Wrapped();
    return (system->*Method)(system, arguments...);
  }
};

DatabaseFile KindOf(int flags) {
  if (flags & SQLITE_OPEN_MAIN_JOURNAL) return DatabaseFile::Journal;
  if (flags & SQLITE_OPEN_WAL) return DatabaseFile::Log;
  return DatabaseFile::Main;
}

sqlite3_vfs* SystemVfs() {
  // SQLite sets itself up on its first use, which can run out of memory, and then has no VFS to give.
  const int result = sqlite3_initialize();
  if ((result & 0xFF) == SQLITE_NOMEM) throw std::bad_alloc();
  sqlite3_vfs* const system = result == SQLITE_OK ? sqlite3_vfs_find("unix") : nullptr;
  if (!system) throw std::runtime_error("SQLite has no VFS of the system");
  return system;
}

}  // namespace

DatabaseVfs::DatabaseVfs() : m_system(SystemVfs()) {
  char name[32];
  std::snprintf(name, sizeof name, "qostra-%p", static_cast<void*>(this));
  m_name = name;
  // Of the methods that it forwards, those of later versions than the system's are never called.
  m_vfs = {
      .iVersion = std::min(m_system->iVersion, 3),
      .szOsFile = m_system->szOsFile,
      .mxPathname = m_system->mxPathname,
      .zName = m_name.c_str(),
      .pAppData = this,
      .xOpen = Open,
      .xDelete = Forward<&sqlite3_vfs::xDelete>::Call,
      .xAccess = Forward<&sqlite3_vfs::xAccess>::Call,
      .xFullPathname = Forward<&sqlite3_vfs::xFullPathname>::Call,
      .xDlOpen = Forward<&sqlite3_vfs::xDlOpen>::Call,
      .xDlError = Forward<&sqlite3_vfs::xDlError>::Call,
      .xDlSym = Forward<&sqlite3_vfs::xDlSym>::Call,
      .xDlClose = Forward<&sqlite3_vfs::xDlClose>::Call,
      .xRandomness = Forward<&sqlite3_vfs::xRandomness>::Call,
      .xSleep = Forward<&sqlite3_vfs::xSleep>::Call,
      .xCurrentTime = Forward<&sqlite3_vfs::xCurrentTime>::Call,
      .xGetLastError = Forward<&sqlite3_vfs::xGetLastError>::Call,
      .xCurrentTimeInt64 = Forward<&sqlite3_vfs::xCurrentTimeInt64>::Call,
      .xSetSystemCall = Forward<&sqlite3_vfs::xSetSystemCall>::Call,
      .xGetSystemCall = Forward<&sqlite3_vfs::xGetSystemCall>::Call,
      .xNextSystemCall = Forward<&sqlite3_vfs::xNextSystemCall>::Call,
  };
  if (sqlite3_vfs_register(&m_vfs, 0) != SQLITE_OK) throw std::runtime_error("SQLite cannot take a VFS");
}

DatabaseVfs::~DatabaseVfs() { sqlite3_vfs_unregister(&m_vfs); }

void DatabaseVfs::Use(int folder, std::string path) {
  m_folder = folder;
  m_path = std::move(path);
  m_refused.reset();
}

std::optional<RefusedFile> DatabaseVfs::TakeRefusal() { return std::exchange(m_refused, std::nullopt); }

int DatabaseVfs::Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  DatabaseVfs& self = Of(vfs);
  file->pMethods = nullptr;
  // A file without a name is one of SQLite's temporary files, which it makes exclusively and removes at once.
  try {
    if (name && !self.Admits(name, flags)) return SQLITE_CANTOPEN;
  } catch (...) {
    // Nothing may leave a callback of SQLite's.
    return SQLITE_NOMEM;
  }
  return self.m_system->xOpen(self.m_system, name, file, flags, outFlags);
}

bool DatabaseVfs::Admits(sqlite3_filename name, int flags) {
  const DatabaseFile kind = KindOf(flags);
  struct stat folder {};
  if (io::System().fstat(m_folder, &folder) != 0) return Refuse({kind, name, io::Refusal::None, errno});
  if (!io::IsSharedFolder(folder)) return true;
  // What SQLite opens without creating it must be there when it is judged, as what another user put at the name
  // afterwards would not be.
  const Missing missing = flags & SQLITE_OPEN_CREATE ? Missing::Made : Missing::NotOpened;
  if (kind != DatabaseFile::Log) return Ensure(kind, name, missing);
  // The index is judged first, so that a log is not made beside one that is refused. SQLite opens it later, itself.
  const std::string index = sqlite3_filename_database(name) + std::string(SuffixOf(DatabaseFile::LogIndex));
  return Ensure(DatabaseFile::LogIndex, index, Missing::Left) && Ensure(kind, name, missing) &&
         Ensure(DatabaseFile::LogIndex, index,
                sqlite3_uri_boolean(name, "readonly_shm", 0) ? Missing::NotOpened : Missing::Made);
}

// Judges the file at `path`, and where it is missing does as `missing` says.
bool DatabaseVfs::Ensure(DatabaseFile kind, const std::string& path, Missing missing) {
  // SQLite names no file of a database outside its folder, and one that it did would not be judged here.
  if (!path.starts_with(m_path) || path.find('/', m_path.size()) != std::string::npos) {
    return Refuse({kind, path, io::Refusal::None, EPERM});
  }
  const std::string name = path.substr(m_path.size());
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const io::JudgedEntry judged = io::JudgeEntry(m_folder, name, io::Expected::File);
    if (judged.error != ENOENT) {
      return (judged.error == 0 && judged.refusal == io::Refusal::None) ||
             Refuse({kind, path, judged.refusal, judged.error});
    }
    if (missing == Missing::Left) return true;
    if (missing == Missing::NotOpened) return Refuse({kind, path, io::Refusal::None, ENOENT, true});
    const io::Descriptor made(
        io::System().openat(m_folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kMadeFileMode));
    if (made) return true;
    // Where another came first, what he made is judged.
    if (errno != EEXIST) break;
  }
  return Refuse({kind, path, io::Refusal::None, errno});
}

bool DatabaseVfs::Refuse(RefusedFile file) {
  if (!m_refused) m_refused = std::move(file);
  return false;
}

}  // namespace PointCloud
