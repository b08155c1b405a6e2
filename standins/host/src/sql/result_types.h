// The host's description of result columns: SQLite declares no type for an
// expression and keeps no NOT NULL for a result, so the host types each
// expression of the select list by the host's rules (COUNT an INTEGER, SUM
// of DECIMAL(p,s) a DECIMAL(31,s), CAST its target ...) from the types of
// the columns it uses, and a column by its table's NOT NULL.
#pragma once

#include "values.h"

#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace kvhost {

// Describes the result columns of `stmt`, prepared from `sqliteText` on `db`.
std::vector<Column> describeResult(sqlite3* db, sqlite3_stmt* stmt, const std::string& sqliteText);

} // namespace kvhost
