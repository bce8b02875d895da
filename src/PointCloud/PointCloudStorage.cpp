#include "PointCloud/PointCloudStorage.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <concepts>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "PointCloud/DatabaseVfs.h"
#include "PointCloud/Files.h"
#include "base/ScopeExit.h"
#include "io/JobNames.h"
#include "io/Resolve.h"
#include "io/Syscalls.h"

namespace Qostra {
namespace {

constexpr char kSchema[] =
    "CREATE TABLE IF NOT EXISTS points (id INT NOT NULL, data BLOB);"
    "CREATE INDEX IF NOT EXISTS points_index ON points (id);"
    "CREATE TABLE IF NOT EXISTS hierarchy (id INT NOT NULL, data_id INT NOT NULL, type SMALLINT, mask SMALLINT, "
    "num_points INT, offset BIGINT, size BIGINT, xmin REAL, ymin REAL, zmin REAL, xmax REAL, ymax REAL, zmax REAL);"
    "CREATE TABLE IF NOT EXISTS metadata (parameter TEXT, value TEXT)";
constexpr char kInsertPoints[] = "INSERT INTO points VALUES (@id, @data)";
constexpr char kInsertHierarchy[] =
    "INSERT INTO hierarchy VALUES (@id, @data_id, @type, @mask, @num_points, @offset, @size, @xmin, @ymin, @zmin, "
    "@xmax, @ymax, @zmax)";
constexpr char kInsertMetadata[] = "INSERT INTO metadata VALUES (@param, @value)";

// Each object but SQLite's own, with the columns of a table.
constexpr char kDescribeSchema[] =
    "SELECT type, name, tbl_name || ': ' || ifnull((SELECT group_concat(name || ' ' || type, ', ') FROM "
    "(SELECT name, type FROM pragma_table_info(s.name) ORDER BY cid)), '') "
    "FROM sqlite_schema AS s WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name";

constexpr mode_t kDatabaseFileMode = 0644;  // SQLite's own, which the umask narrows.

struct SchemaObject {
  std::string type;
  std::string name;
  std::string description;

  bool operator==(const SchemaObject&) const = default;
};

std::string Column(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? text : "";
}

int Describe(sqlite3* connection, std::vector<SchemaObject>& objects) {
  sqlite3_stmt* statement = nullptr;
  const base::ScopeExit finalize([&] { sqlite3_finalize(statement); });
  int result = sqlite3_prepare_v2(connection, kDescribeSchema, -1, &statement, nullptr);
  while (result == SQLITE_OK && (result = sqlite3_step(statement)) == SQLITE_ROW) {
    objects.push_back({Column(statement, 0), Column(statement, 1), Column(statement, 2)});
    result = SQLITE_OK;
  }
  return result == SQLITE_DONE ? SQLITE_OK : result;
}

const std::vector<SchemaObject>& PointCloudSchema() {
  static const std::vector<SchemaObject> schema = [] {
    sqlite3* connection = nullptr;
    const base::ScopeExit close([&] { sqlite3_close(connection); });
    std::vector<SchemaObject> objects;
    int result = sqlite3_open_v2(":memory:", &connection, SQLITE_OPEN_READWRITE, nullptr);
    if (result == SQLITE_OK) result = sqlite3_exec(connection, kSchema, nullptr, nullptr, nullptr);
    if (result == SQLITE_OK) result = Describe(connection, objects);
    if ((result & 0xFF) == SQLITE_NOMEM) throw std::bad_alloc();
    if (result != SQLITE_OK) throw std::runtime_error("SQLite cannot describe the tables of a point cloud");
    return objects;
  }();
  return schema;
}

// Gives SQLite's result of reading the schema. `cause` then says why the database is not to be written, or is empty
// when it is empty or a point cloud's.
int Inspect(sqlite3* connection, std::string& cause) {
  std::vector<SchemaObject> objects;
  const int result = Describe(connection, objects);
  if (result != SQLITE_OK || objects.empty()) return result;
  const std::vector<SchemaObject>& expected = PointCloudSchema();
  for (const SchemaObject& object : objects) {
    if (std::ranges::find(expected, object) != expected.end()) continue;
    const bool isNamedAsOurs = std::ranges::find(expected, object.name, &SchemaObject::name) != expected.end();
    cause = isNamedAsOurs ? "its " + object.type + " \"" + object.name + "\" is not that of a point cloud"
                          : "it holds the " + object.type + " \"" + object.name + "\", which a point cloud has not";
    return result;
  }
  for (const SchemaObject& table : expected) {
    if (table.type == "table" && std::ranges::find(objects, table) == objects.end()) {
      cause = "it lacks the table \"" + table.name + "\" of a point cloud";
      return result;
    }
  }
  return result;
}

// Errors of a reader that a writer clears up, as when a killed writer left its journal.
bool IsForAWriter(int result) {
  const int primary = result & 0xFF;
  return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_BUSY;
}

std::string FolderOf(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path().string() : ".";
}

using PointCloud::DatabaseFile;
using PointCloud::kCompanionSuffixes;

size_t LongestDatabaseSuffix() { return std::ranges::max(kCompanionSuffixes, {}, &std::string_view::size).size(); }

std::string NameOf(const std::string& database, DatabaseFile kind) {
  return database + std::string(PointCloud::SuffixOf(kind));
}

// Within what the folder takes for a name, with any of SQLite's suffixes.
std::string NewFilePrefix(const std::string& name, int folder) {
  return io::JobPrefixBeside(name, LongestDatabaseSuffix(), io::NameLimitOf(folder));
}

std::string SystemError(int error) { return std::generic_category().message(error); }

bool IsThere(int folder, const std::string& name) {
  struct stat status {};
  return io::System().fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
}

bool IsFolderName(const std::string& name) { return name.empty() || name == "." || name == ".."; }

// SQLite's own result where it refused a link, else `result`.
int ResultOf(sqlite3* connection, int result) {
  return connection && sqlite3_extended_errcode(connection) == SQLITE_CANTOPEN_SYMLINK ? SQLITE_CANTOPEN_SYMLINK
                                                                                       : result;
}

constexpr char kPlantedLink[] = "a link that another user made in a shared folder";
constexpr char kLinkCame[] = "a link took its place while it was being opened";
constexpr char kLogUnreadable[] = "its write-ahead log cannot be read without changing it";
constexpr char kPathTaken[] = "another file came to its path while the conversion ran";
// The new file could not take the path of a link, wherever on the way the link's target is missing.
constexpr char kLinkToNothing[] = "it is a link to nothing";

// Why an entry is refused.
std::string Why(io::Refusal refusal) {
  switch (refusal) {
    case io::Refusal::None: return "";
    case io::Refusal::PlantedLink: return "is a link that another user made in a shared folder";
    case io::Refusal::NotAFile: return "is not a file";
    case io::Refusal::MadeByAnotherUser: return "was made by another user in a shared folder";
    case io::Refusal::HasOtherNames: return "has other names";
  }
  return "is refused";
}

const char* KindName(DatabaseFile kind) {
  switch (kind) {
    case DatabaseFile::Main: return "the file";
    case DatabaseFile::Journal: return "its journal";
    case DatabaseFile::Log: return "its write-ahead log";
    case DatabaseFile::LogIndex: return "its shared-memory file";
  }
  return "a file of it";
}

std::string Subject(DatabaseFile kind, const std::string& path) { return KindName(kind) + (" \"" + path + '"'); }

std::string CauseOf(const PointCloud::RefusedFile& file) {
  const std::string subject = Subject(file.kind, file.path);
  if (file.wasMissing) return subject + " is not opened, as it was missing when it was judged";
  return subject + (file.refusal == io::Refusal::None ? " cannot be opened: " + SystemError(file.error)
                                                      : ' ' + Why(file.refusal));
}

// SQLite reads a name that starts with "file:" as a URI, whose query could choose another file, mode or way of
// storing. So every name given to it is a URI, of the file as it is named.
std::string Uri(const std::string& file) {
  constexpr char kHex[] = "0123456789ABCDEF";
  constexpr std::string_view kPunctuation = "/-._~";
  // An absolute path takes an empty authority.
  std::string uri = file.starts_with('/') ? "file://" : "file:";
  for (const char c : file) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
        kPunctuation.find(c) != std::string_view::npos) {
      uri += c;
    } else {
      const auto byte = static_cast<unsigned char>(c);
      uri.append({'%', kHex[byte >> 4], kHex[byte & 0xF]});
    }
  }
  return uri;
}

// A reader of the file as it stands, without its journal or log.
std::string ReaderUri(const std::string& file) { return Uri(file) + "?immutable=1"; }

// A reader of the file with the log ahead of it, which only reads the index of the log beside it, and reads the log
// without it where it is not in use: a reader would otherwise make the index, or write into it.
std::string LogReaderUri(const std::string& file) { return Uri(file) + "?readonly_shm=1"; }

// Moves `from` to `to`, both in the folder of the descriptor. Gives 0 or the error.
int MoveWithoutReplacing(int folder, const std::string& from, const std::string& to) {
  const io::Syscalls& system = io::System();
  if (system.renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system that cannot rename so may still link.
  if (system.linkat(folder, from.c_str(), folder, to.c_str(), 0) == 0) {
    system.unlinkat(folder, from.c_str(), 0);
    return 0;
  }
  if (errno == EEXIST || IsThere(folder, to)) return EEXIST;
  return system.renameat2(folder, from.c_str(), folder, to.c_str(), 0) == 0 ? 0 : errno;
}

// So that a new name in the folder outlives a loss of power too. The folder may be held only to be searched, which
// cannot sync it; and one that the user may not read cannot be synced at all.
void SyncFolder(int folder) {
  const io::Descriptor readable(io::System().openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  if (readable) io::System().fsync(readable.Get());
}

// Reads the schema through a connection of its own. Gives SQLite's result with its message, and in `cause` why the
// database is not to be written.
int Peek(const char* vfs, const std::string& uri, int flags, std::string& cause, std::string& message) {
  sqlite3* reader = nullptr;
  const base::ScopeExit close([&] { sqlite3_close(reader); });
  const int opened = sqlite3_open_v2(uri.c_str(), &reader, flags | SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, vfs);
  int result = ResultOf(reader, opened);
  // The last connection to close would otherwise write the log into the file.
  if (result == SQLITE_OK) result = sqlite3_db_config(reader, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  if (result == SQLITE_OK) result = Inspect(reader, cause);
  message = reader ? sqlite3_errmsg(reader) : sqlite3_errstr(result);
  return result;
}

struct Blob {
  const void* data;
  int64_t size;
};

int Bind(sqlite3_stmt* statement, int index, std::integral auto value) {
  return sqlite3_bind_int64(statement, index, value);
}

int Bind(sqlite3_stmt* statement, int index, double value) { return sqlite3_bind_double(statement, index, value); }

int Bind(sqlite3_stmt* statement, int index, const std::string& text) {
  return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

int Bind(sqlite3_stmt* statement, int index, const Blob& blob) {
  return sqlite3_bind_blob64(statement, index, blob.data, blob.size, SQLITE_STATIC);
}

}  // namespace

PointCloudStorage::PointCloudStorage() = default;

PointCloudStorage::PointCloudStorage(const std::string& newPath) { CreateDatabase(newPath); }

PointCloudStorage::~PointCloudStorage() { CloseDatabase(); }

bool PointCloudStorage::CreateDatabase(const std::string& newPath) {
  CloseDatabase();
  path = newPath;
  lastError.clear();
  if (path.empty()) return Fail("the path is empty");
  isOpen = OpenFolder() && OpenAtPath();
  if (!isOpen) CloseDatabase();
  return isOpen;
}

bool PointCloudStorage::OpenFolder() {
  fileName = std::filesystem::path(path).filename();
  if (IsFolderName(fileName)) {
    const io::ResolvedFolder resolved = io::ResolveFolder(path);
    if (resolved.isThroughPlantedLink) return Fail("it is reached through " + std::string(kPlantedLink));
    return Fail(resolved.descriptor ? "it is not a file" : SystemError(resolved.error));
  }
  // A link on the folder's path is followed under the same rule as one at the database path. SQLite refuses a link
  // anywhere in a path that is not to be followed, so it gets the folder without any.
  io::ResolvedFolder resolved = io::ResolveFolder(FolderOf(path));
  if (resolved.isThroughPlantedLink) return Fail("its folder is reached through " + std::string(kPlantedLink));
  if (!resolved.descriptor) return Fail(SystemError(resolved.error));
  folder = std::move(resolved.descriptor);
  sqliteFolder = std::move(resolved.path) + '/';
  if (!vfs) vfs = std::make_unique<PointCloud::DatabaseVfs>();
  vfs->Use(folder.Get(), sqliteFolder);
  return true;
}

// Looks at what is at the path, and follows a link of the user's there to what it leads to. Gives false after a
// failure, and an entry without a descriptor where nothing is there.
bool PointCloudStorage::LookAtPath(io::JudgedEntry& entry) {
  entry = io::JudgeEntry(folder.Get(), fileName, io::Expected::FileOrLink);
  if (entry.error == ENOENT) return true;
  if (entry.error != 0) return Fail(SystemError(entry.error));
  if (entry.refusal == io::Refusal::PlantedLink) return Fail("it is " + std::string(kPlantedLink));
  const bool isLink = S_ISLNK(entry.status.st_mode);
  if (isLink) {
    if (!FollowLink()) return false;
    entry = io::JudgeEntry(folder.Get(), fileName, io::Expected::FileOrLink);
    if (entry.error != 0) return Fail(entry.error == ENOENT ? kLinkToNothing : SystemError(entry.error));
  }
  if (entry.refusal != io::Refusal::None) {
    return Fail((isLink ? "the file \"" + sqliteFolder + fileName + "\" that it leads to " : std::string("it ")) +
                Why(entry.refusal));
  }
  return S_ISREG(entry.status.st_mode) || Fail("it is not a file");
}

// Decides once, by what is at the path now. A link that is accepted is followed here, and the file that is not a link
// at its end is opened so that SQLite refuses a link that comes to it later, as is one at a path that is not a link.
bool PointCloudStorage::OpenAtPath() {
  io::RemoveDeadFiles(folder.Get(), NewFilePrefix(fileName, folder.Get()), kCompanionSuffixes);
  io::JudgedEntry entry;
  if (!LookAtPath(entry) || !HasRoomForJournal()) return false;
  return entry.descriptor ? OpenInPlace() : OpenNewFile();
}

// The file that the link leads to, through any links on the way, takes the place of the path: SQLite opens it by a
// path without links, and its journal lies beside it.
bool PointCloudStorage::FollowLink() {
  sqliteFolder.pop_back();
  io::ResolvedFolder target = io::ResolveLink(folder.Get(), sqliteFolder, fileName);
  if (target.isThroughPlantedLink) return Fail("it leads through " + std::string(kPlantedLink));
  if (!target.descriptor) return Fail(target.error == ENOENT ? kLinkToNothing : SystemError(target.error));
  folder = std::move(target.descriptor);
  sqliteFolder = std::move(target.path) + '/';
  vfs->Use(folder.Get(), sqliteFolder);
  return true;
}

// SQLite could not make the journal of a file whose name leaves no room for its suffix, and so never write into it.
bool PointCloudStorage::HasRoomForJournal() {
  const size_t limit = io::NameLimitOf(folder.Get());
  if (fileName.size() + LongestDatabaseSuffix() <= limit) return true;
  return Fail("its name is " + std::to_string(fileName.size()) +
              " bytes long, and its journal's would pass the folder's limit of " + std::to_string(limit) + " bytes");
}

// In a shared folder another user may have put any of them there, for SQLite to read from or write into. Beside a
// missing database one that may be trusted is removed: it belongs to no database, and SQLite would take it for the new
// one's, a journal to roll back into it or a log to read it through.
bool PointCloudStorage::JudgeCompanions(Companions left) {
  for (const auto kind : {DatabaseFile::Journal, DatabaseFile::Log, DatabaseFile::LogIndex}) {
    const std::string name = NameOf(fileName, kind);
    const io::JudgedEntry entry = io::JudgeEntry(folder.Get(), name, io::Expected::File);
    if (entry.error == ENOENT) continue;
    if (entry.error != 0 || entry.refusal != io::Refusal::None) {
      return Fail(CauseOf({kind, sqliteFolder + name, entry.refusal, entry.error}));
    }
    if (left == Companions::Remove && io::System().unlinkat(folder.Get(), name.c_str(), 0) != 0 && errno != ENOENT) {
      return Fail(Subject(kind, sqliteFolder + name) + " cannot be removed: " + SystemError(errno));
    }
  }
  return true;
}

int PointCloudStorage::OpenDatabase(const std::string& newPath) {
  CloseDatabase();
  path = newPath;
  lastError.clear();
  io::JudgedEntry entry;
  if (path.empty() || !OpenFolder() || !LookAtPath(entry) || !entry.descriptor) return SQLITE_CANTOPEN;
  return Open(sqliteFolder + fileName, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW);
}

bool PointCloudStorage::CreateTables() {
  return Execute(kSchema) && Prepare(kInsertPoints, insertPoints) && Prepare(kInsertHierarchy, insertHierarchy) &&
         Prepare(kInsertMetadata, insertMetadata);
}

int PointCloudStorage::CloseDatabase() {
  for (sqlite3_stmt** statement : {&insertPoints, &insertHierarchy, &insertMetadata}) {
    sqlite3_finalize(std::exchange(*statement, nullptr));
  }
  // After a failed write SQLite leaves the rollback to the next read. Read now, as a read-only host could not do it.
  if (db && !lastError.empty() && !newFile) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
  }
  isOpen = false;
  const int result = sqlite3_close(std::exchange(db, nullptr));
  // Its lock is given up only once SQLite has closed it, as closing it drops SQLite's locks too.
  newFile.Remove(kCompanionSuffixes);
  if (vfs) vfs->Use(-1, {});
  folder.Reset();
  return result;
}

bool PointCloudStorage::BeginReplacing() {
  if (!Execute("BEGIN IMMEDIATE")) return false;
  // Another may have written the file since it was opened.
  std::string cause;
  if (!Succeeded(Inspect(db, cause))) return false;
  if (!cause.empty()) return Fail(cause);
  return CreateTables() && Execute("DELETE FROM points; DELETE FROM hierarchy; DELETE FROM metadata");
}

bool PointCloudStorage::Commit() { return Execute("COMMIT") && (!newFile || MoveNewFileToPath()); }

template <class... Values>
bool PointCloudStorage::Insert(sqlite3_stmt* statement, const Values&... values) {
  if (!statement) return Succeeded(SQLITE_MISUSE);
  const base::ScopeExit readyForNextRow([&] {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  });
  int index = 0;
  return (Succeeded(Bind(statement, ++index, values)) && ...) && Succeeded(sqlite3_step(statement));
}

bool PointCloudStorage::AddData(int32_t id, void* data, int64_t size) {
  const base::ScopeExit release([&] { std::free(data); });
  return Insert(insertPoints, id, Blob{data, size});
}

bool PointCloudStorage::AddHierarchy(int32_t id, int32_t dataId, uint8_t type, uint8_t mask, int32_t numPoints,
                                     int64_t offset, int64_t size, double xmin, double ymin, double zmin, double xmax,
                                     double ymax, double zmax) {
  return Insert(insertHierarchy, id, dataId, type, mask, numPoints, offset, size, xmin, ymin, zmin, xmax, ymax, zmax);
}

bool PointCloudStorage::AddParameter(const std::string& name, const std::string& value) {
  return Insert(insertMetadata, name, value);
}

void PointCloudStorage::Require(bool succeeded) const {
  if (!succeeded) throw std::runtime_error(lastError);
}

int PointCloudStorage::Open(const std::string& file, int flags) {
  const int opened = sqlite3_open_v2(Uri(file).c_str(), &db, flags | SQLITE_OPEN_URI, vfs->Name());
  const int result = ResultOf(db, opened);
  isOpen = result == SQLITE_CANTOPEN_SYMLINK ? Fail(kLinkCame) : Succeeded(result);
  if (isOpen) sqlite3_busy_timeout(db, kWaitForOthers);
  return result;
}

// A reader looks first, so that a file of another kind is not touched at all: a writer would, for one, put its
// write-ahead log into it on closing, or roll back what a killed writer of the host's left half done.
bool PointCloudStorage::OpenInPlace() {
  if (!JudgeCompanions(Companions::Keep)) return false;
  const std::string file = sqliteFolder + fileName;
  const char* const vfsName = vfs->Name();
  std::string cause, message;
  int result = SQLITE_OK;
  if (IsThere(folder.Get(), NameOf(fileName, DatabaseFile::Log))) {
    // A reader that only reads the index opens it by name, without making it, so that another user could put his own
    // at the name of a missing one in the meantime.
    if (!IsThere(folder.Get(), NameOf(fileName, DatabaseFile::LogIndex))) return Fail(kLogUnreadable);
    result = Peek(vfsName, LogReaderUri(file), SQLITE_OPEN_NOFOLLOW, cause, message);
    // What the file holds without its log can still show it to be another's.
    if (result != SQLITE_OK && cause.empty()) Peek(vfsName, ReaderUri(file), SQLITE_OPEN_NOFOLLOW, cause, message);
    if (result != SQLITE_OK && cause.empty()) cause = kLogUnreadable;
  } else {
    // Without a journal, the file as it stands is what a writer would find. With one, a reader fails as a writer
    // is to roll the journal back, and the file is then judged as it stands, which may be half written.
    result = Peek(vfsName, IsThere(folder.Get(), NameOf(fileName, DatabaseFile::Journal)) ? Uri(file) : ReaderUri(file),
                  SQLITE_OPEN_NOFOLLOW, cause, message);
    if (cause.empty() && IsForAWriter(result)) Peek(vfsName, ReaderUri(file), SQLITE_OPEN_NOFOLLOW, cause, message);
  }
  if (IsRefused()) return false;
  if (result == SQLITE_CANTOPEN_SYMLINK) return Fail(kLinkCame);
  if (!cause.empty()) return Fail(cause);
  if (result != SQLITE_OK && !IsForAWriter(result)) return Fail(message);
  return Open(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW) == SQLITE_OK;
}

// Made exclusively and private, and held by the lock of a live run until it is about to come to the path or is
// removed, so that no sweep of another run takes it for a dead one's. SQLite opens it by name, in the folder as its
// path names it now; the file there is not a link, as it was made new and SQLite refuses one.
bool PointCloudStorage::OpenNewFile() {
  if (!JudgeCompanions(Companions::Keep)) return false;
  if (const int error = newFile.Make(folder.Get(), NewFilePrefix(fileName, folder.Get()))) {
    return Fail(SystemError(error));
  }
  return Open(sqliteFolder + newFile.Name(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW) == SQLITE_OK;
}

bool PointCloudStorage::MoveNewFileToPath() {
  for (sqlite3_stmt** statement : {&insertPoints, &insertHierarchy, &insertMetadata}) {
    sqlite3_finalize(std::exchange(*statement, nullptr));
  }
  isOpen = false;
  if (!Succeeded(sqlite3_close(std::exchange(db, nullptr)))) return false;
  // The companions of a file that came to the path meanwhile are that file's, as its journal or its log.
  struct stat status {};
  if (io::System().fstatat(folder.Get(), fileName.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) return Fail(kPathTaken);
  if (errno != ENOENT) return Fail(SystemError(errno));
  if (!JudgeCompanions(Companions::Remove)) return false;
  if (const int error = newFile.PrepareToMove(kDatabaseFileMode)) return Fail(SystemError(error));
  if (const int error = MoveWithoutReplacing(folder.Get(), newFile.Name(), fileName)) {
    return Fail(error == EEXIST ? kPathTaken : SystemError(error));
  }
  newFile.Release();
  SyncFolder(folder.Get());
  return true;
}

bool PointCloudStorage::Fail(const std::string& cause) {
  lastError = "Cannot write the database \"" + path + "\": " + cause;
  return false;
}

// Whether the VFS refused a file, which failed what SQLite did.
bool PointCloudStorage::IsRefused() {
  const std::optional<PointCloud::RefusedFile> refused = vfs ? vfs->TakeRefusal() : std::nullopt;
  return refused && !Fail(CauseOf(*refused));
}

bool PointCloudStorage::Succeeded(int result) {
  if (result == SQLITE_OK || result == SQLITE_DONE) return true;
  if (IsRefused()) return false;
  return Fail(db && sqlite3_errcode(db) == result ? sqlite3_errmsg(db) : sqlite3_errstr(result));
}

bool PointCloudStorage::Execute(const char* statements) {
  return Succeeded(db ? sqlite3_exec(db, statements, nullptr, nullptr, nullptr) : SQLITE_MISUSE);
}

bool PointCloudStorage::Prepare(const char* text, sqlite3_stmt*& statement) {
  sqlite3_finalize(std::exchange(statement, nullptr));
  return Succeeded(sqlite3_prepare_v2(db, text, -1, &statement, nullptr));
}

}  // namespace Qostra
