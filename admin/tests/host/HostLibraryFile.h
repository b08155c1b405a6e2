// A stand-in library's file, read and written beside the host as a test's
// fixture: the host keeps each library in "<folder>/<LIBRARY>.db".
#pragma once

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Runs sql (one or more statements) on the library's file. The host may keep
// its read lock on the file a few milliseconds after a statement: the write
// waits its turn.
inline void RunOnHostLibrary(const std::string& folder, const char* library, const char* sql) {
  sqlite3* db = nullptr;
  char* error = nullptr;
  const std::string file = folder + "/" + library + ".db";
  const bool done = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                    sqlite3_busy_timeout(db, 5000) == SQLITE_OK &&
                    sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK;
  EXPECT_TRUE(done) << file << ": " << (error != nullptr ? error : sqlite3_errmsg(db));
  sqlite3_free(error);
  sqlite3_close(db);
}

// The rows of a query on the library's file, "a|b|..." each, a null as empty.
inline std::vector<std::string> HostLibraryRows(const std::string& folder, const char* library, const char* sql) {
  sqlite3* db = nullptr;
  std::vector<std::string> rows;
  const std::string file = folder + "/" + library + ".db";
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK)
    while (sqlite3_step(statement) == SQLITE_ROW) {
      std::string row;
      for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
        row += (i ? "|" : "") + std::string(value != nullptr ? value : "");
      }
      rows.push_back(row);
    }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return rows;
}
