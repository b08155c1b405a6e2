/*
 * Runs SQL on a database file through a SQLite connection of its own, opened and closed within
 * each call, so a test can work on the file while the host has it in use.
 */
#include "data_file.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace kvhost_test {

void runSqlOnFile(const std::string& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);  // the stand-in may be writing the file
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

int64_t countRowsInFile(const std::string& file, const std::string& table)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    int64_t n = -1;
    // Read-only mode doesn't create a missing file, so n stays -1. The table text is pasted in
    // after FROM and may carry a WHERE clause.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, ("SELECT COUNT(*) FROM " + table).c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        n = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return n;
}

} // namespace kvhost_test
