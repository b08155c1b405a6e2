// The host's SQL dialect turned into SQLite's where the two differ:
// system naming (LIB/TABLE), CURRENT DATE, FETCH FIRST, isolation and cursor clauses, the CONCAT
// operator and a few function names.
#pragma once

#include <string>

namespace kvhost {

std::string toSqliteDialect(const std::string& hostSql);

} // namespace kvhost
