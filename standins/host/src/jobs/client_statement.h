// A client's text prepared outside a prepare request (an associative join,
// a batch job's SELECT) is held to the same rights as a prepared statement.
#pragma once

#include "sql_errors.h"
#include "sqlite_handles.h"

#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace kvhost {

class Job;

// Prepares `sql` on `db` as a client's statement: a table the user may not
// read is refused, and so is a table with a row condition for the user (no
// parse tree restricts the text to it), PRAGMA and the functions that reach
// into the server. The host's error when SQLite refused or failed it.
std::optional<HostSqlError> prepareClientStatement(Job& job, sqlite3* db, const std::string& sql,
                                                   SqliteStatement& stmt, const char** tail);

} // namespace kvhost
