// A client's text prepared outside a prepare request (an associative join,
// a batch job's SELECT) is held to the same rights as a prepared statement.
#pragma once

#include "row_conditions.h"
#include "sql_errors.h"
#include "sqlite_handles.h"

#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace kvhost {

class Job;

// Prepares `sql` (SQLite's dialect) on `db` as a client's statement: a
// table the user may not read is refused, a table with a row condition for
// the user is read through it, PRAGMA and the functions that reach into the
// server are refused. The host's error when it refused or SQLite failed it;
// `guard` (when given) gets what the job must check again in its steps.
std::optional<HostSqlError> prepareClientStatement(Job& job, sqlite3* db, const std::string& sql,
                                                   SqliteStatement& stmt, const char** tail,
                                                   RowGuard* guard = nullptr);

} // namespace kvhost
