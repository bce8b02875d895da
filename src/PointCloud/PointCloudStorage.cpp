#include "PointCloud/PointCloudStorage.h"

#include <sqlite3.h>

#include <concepts>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "base/ScopeExit.h"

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
  isOpen = Open(newPath, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) == SQLITE_OK && CreateTables();
  if (!isOpen) CloseDatabase();
  return isOpen;
}

int PointCloudStorage::OpenDatabase(const std::string& newPath) { return Open(newPath, SQLITE_OPEN_READWRITE); }

bool PointCloudStorage::CreateTables() {
  return Execute("BEGIN") && Execute(kSchema) && Commit() && Prepare(kInsertPoints, insertPoints) &&
         Prepare(kInsertHierarchy, insertHierarchy) && Prepare(kInsertMetadata, insertMetadata);
}

int PointCloudStorage::CloseDatabase() {
  for (sqlite3_stmt** statement : {&insertPoints, &insertHierarchy, &insertMetadata}) {
    sqlite3_finalize(std::exchange(*statement, nullptr));
  }
  // After a failed write SQLite leaves the rollback to the next read. Read now, as a read-only host could not do it.
  if (db && !m_lastError.empty()) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
  }
  isOpen = false;
  return sqlite3_close(std::exchange(db, nullptr));
}

bool PointCloudStorage::BeginReplacing() {
  return Execute("BEGIN IMMEDIATE; DELETE FROM points; DELETE FROM hierarchy; DELETE FROM metadata");
}

bool PointCloudStorage::Commit() { return Execute("COMMIT"); }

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
  if (!succeeded) throw std::runtime_error(m_lastError);
}

int PointCloudStorage::Open(const std::string& newPath, int flags) {
  CloseDatabase();
  path = newPath;
  m_lastError.clear();
  const int result = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  isOpen = Succeeded(result);
  return result;
}

bool PointCloudStorage::Succeeded(int result) {
  if (result == SQLITE_OK || result == SQLITE_DONE) return true;
  const char* cause = db && sqlite3_errcode(db) == result ? sqlite3_errmsg(db) : sqlite3_errstr(result);
  m_lastError = "Cannot write the database \"" + path + "\": " + cause;
  return false;
}

bool PointCloudStorage::Execute(const char* statements) {
  return Succeeded(db ? sqlite3_exec(db, statements, nullptr, nullptr, nullptr) : SQLITE_MISUSE);
}

bool PointCloudStorage::Prepare(const char* text, sqlite3_stmt*& statement) {
  sqlite3_finalize(std::exchange(statement, nullptr));
  return Succeeded(sqlite3_prepare_v2(db, text, -1, &statement, nullptr));
}

}  // namespace Qostra
