#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "io/Descriptor.h"
#include "io/Sweep.h"

struct sqlite3;
struct sqlite3_stmt;

namespace io {
struct JudgedEntry;
}

namespace PointCloud {
class DatabaseVfs;
}

namespace Qostra {

// The SQLite file of a point cloud, with the tables `points`, `hierarchy` and `metadata`. An operation that gives
// false leaves its cause in `LastError`.
class PointCloudStorage {
 public:
  PointCloudStorage();
  explicit PointCloudStorage(const std::string& path);
  ~PointCloudStorage();
  PointCloudStorage(const PointCloudStorage&) = delete;
  PointCloudStorage& operator=(const PointCloudStorage&) = delete;

  // Opens the database for `BeginReplacing`. A file at the path is used in place, and only when it is empty or holds
  // the three tables of a point cloud and nothing else. Where there is none, the rows go to a new file beside it,
  // private until it comes to the path, which it does only once they are committed and SQLite's companions of the
  // path are gone, so that a failed or killed run leaves no database there; a later run into the same path removes
  // what a killed one left. In a shared folder, the file and each of SQLite's companions beside it must be a file of
  // the user's or of the folder's owner with one name, before anything is opened and whenever SQLite opens one.
  bool CreateDatabase(const std::string& path);
  // Opens an existing file, without preparing for rows, as `CreateDatabase` would. Gives SQLite's result code.
  int OpenDatabase(const std::string& path);
  // Creates the tables where they are missing, and prepares for rows.
  bool CreateTables();
  // Takes back what has not been committed, and removes a new file that did not come to the path. Gives SQLite's
  // result code.
  int CloseDatabase();

  // Starts a transaction that creates the tables where they are missing and empties them. The file keeps its content
  // until `Commit` has succeeded. Both wait up to `kWaitForOthers` for other connections to the file, as a reader's,
  // to let go of it.
  bool BeginReplacing();
  // Puts a new file at the path too, and closes it then.
  bool Commit();

  // `data` comes from `malloc` and belongs to the store, whatever the outcome.
  bool AddData(int32_t id, void* data, int64_t size);
  bool AddHierarchy(int32_t id, int32_t dataId, uint8_t type, uint8_t mask, int32_t numPoints, int64_t offset,
                    int64_t size, double xmin, double ymin, double zmin, double xmax, double ymax, double zmax);
  bool AddParameter(const std::string& name, const std::string& value);

  bool IsOpen() const { return isOpen; }
  // Names the file and the cause.
  const std::string& LastError() const { return lastError; }
  // Throws `LastError` for the false result of an operation.
  void Require(bool succeeded) const;

  static constexpr int kWaitForOthers = 10'000;  // Milliseconds.

 private:
  int Open(const std::string& file, int flags);
  bool OpenFolder();
  bool LookAtPath(io::JudgedEntry& entry);
  bool OpenAtPath();
  bool FollowLink();
  bool HasRoomForJournal();
  enum class Companions { Keep, Remove };
  bool JudgeCompanions(Companions left);
  bool OpenInPlace();
  bool OpenNewFile();
  bool HoldsNothingElse(sqlite3* connection);
  bool MoveNewFileToPath();
  bool Fail(const std::string& cause);
  bool IsRefused();
  bool Succeeded(int result);
  bool Execute(const char* statements);
  bool Prepare(const char* text, sqlite3_stmt*& statement);
  template <class... Values>
  bool Insert(sqlite3_stmt* statement, const Values&... values);

  std::string path;
  // What a conversion opens, moves and removes is named relative to the database's folder as it was opened first:
  // where the path is a link, the folder of the file that it leads to.
  io::Descriptor folder;
  std::string fileName;      // The last part of the path, or of what a link there leads to.
  std::string sqliteFolder;  // The folder's path without links and with a final '/', for SQLite.
  io::LiveFile newFile;      // In the folder; none when the file at the path is used.
  // Through which every connection opens the file and its companions.
  std::unique_ptr<PointCloud::DatabaseVfs> vfs;
  bool isOpen = false;
  sqlite3* db = nullptr;
  sqlite3_stmt* insertPoints = nullptr;
  sqlite3_stmt* insertHierarchy = nullptr;
  sqlite3_stmt* insertMetadata = nullptr;
  std::string lastError;
};

}  // namespace Qostra
