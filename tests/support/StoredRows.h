#pragma once

#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/ScopeExit.h"

using Rows = std::vector<std::vector<std::string>>;

// The result of a query as a host that may only read sees it, each value as its bytes.
inline Rows Query(const std::string& database, const std::string& query) {
  sqlite3* connection = nullptr;
  sqlite3_stmt* statement = nullptr;
  const base::ScopeExit close([&] {
    sqlite3_finalize(statement);
    sqlite3_close(connection);
  });
  sqlite3_open_v2(database.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr);
  if (sqlite3_prepare_v2(connection, query.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    throw std::runtime_error(sqlite3_errmsg(connection));
  }
  Rows rows;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    rows.emplace_back();
    for (int column = 0; column < sqlite3_column_count(statement); ++column) {
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
      rows.back().emplace_back(bytes, bytes + sqlite3_column_bytes(statement, column));
    }
  }
  return rows;
}

// Runs statements as another program would, and lets SQLite put back what a killed writer left half done.
inline void Write(const std::string& database, const std::string& statements) {
  sqlite3* connection = nullptr;
  const base::ScopeExit close([&] { sqlite3_close(connection); });
  sqlite3_open_v2(database.c_str(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (sqlite3_exec(connection, statements.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    throw std::runtime_error(sqlite3_errmsg(connection));
  }
}
