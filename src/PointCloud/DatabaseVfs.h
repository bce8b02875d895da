#pragma once

#include <sqlite3.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "io/Resolve.h"

namespace PointCloud {

// The files that SQLite keeps for a database, named by the database's name and a suffix: the database's is empty.
enum class DatabaseFile { Main, Journal, Log, LogIndex };

constexpr std::string_view SuffixOf(DatabaseFile kind) {
  switch (kind) {
    case DatabaseFile::Main: return "";
    case DatabaseFile::Journal: return "-journal";
    case DatabaseFile::Log: return "-wal";
    case DatabaseFile::LogIndex: return "-shm";
  }
  return "";
}

// The companions' suffixes, in the order of the kinds.
inline const std::initializer_list<std::string_view> kCompanionSuffixes = {
    SuffixOf(DatabaseFile::Journal), SuffixOf(DatabaseFile::Log), SuffixOf(DatabaseFile::LogIndex)};

// A file that the VFS would not let SQLite open, and why: `refusal`, or else the system's `error`, or that it was
// missing when it was judged.
struct RefusedFile {
  DatabaseFile kind;
  std::string path;
  io::Refusal refusal = io::Refusal::None;
  int error = 0;
  bool wasMissing = false;
};

// The VFS of the connections to one database: SQLite opens the database and its companions by name itself, and this
// is the one place where each is judged before it is opened. It wraps the system's ("unix"), and is registered under
// a name of its own, never as the default, so that any other use of SQLite in the process is untouched.
//
// In a shared folder (io::IsSharedFolder), each file that SQLite opens there must be one that io::JudgeEntry trusts,
// and one that SQLite would create is made here first, exclusively and relative to the folder's descriptor: nobody
// else may then remove or rename it, the folder being sticky, so that what SQLite opens by the name is that file. The
// index of a log (`-shm`), which SQLite opens without asking, is judged, or made, when the log is opened; for a
// connection that only reads the index (`readonly_shm`), and so is not to make one, a missing index fails the log.
// Elsewhere every file is opened as the system's VFS would open it.
class DatabaseVfs {
 public:
  DatabaseVfs();
  // No connection may use it any longer.
  ~DatabaseVfs();
  DatabaseVfs(const DatabaseVfs&) = delete;
  DatabaseVfs& operator=(const DatabaseVfs&) = delete;

  const char* Name() const { return m_vfs.zName; }
  sqlite3_vfs* Wrapped() const { return m_system; }

  // The folder of the files that connections open through it from now on: the descriptor `folder`, which must stay
  // open as long as they do, of the folder at `path`, which ends in '/'. SQLite must name the files by that path.
  void Use(int folder, std::string path);

  // The first file refused since the last call, if any.
  std::optional<RefusedFile> TakeRefusal();

 private:
  static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags);
  bool Admits(sqlite3_filename name, int flags);
  // What is done about a file that is missing: it is made exclusively, it is not to be opened, or it is left missing.
  enum class Missing { Made, NotOpened, Left };
  bool Ensure(DatabaseFile kind, const std::string& path, Missing missing);
  bool Refuse(RefusedFile file);

  sqlite3_vfs* m_system;
  sqlite3_vfs m_vfs{};
  std::string m_name;
  int m_folder = -1;
  std::string m_path;
  std::optional<RefusedFile> m_refused;
};

}  // namespace PointCloud
