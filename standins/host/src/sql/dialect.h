// The host's SQL dialect turned into SQLite's where the two differ:
// system naming (LIB/TABLE), CURRENT DATE, FETCH FIRST, isolation and cursor clauses, the CONCAT
// operator and a few function names, the one-row table SYSIBM.SYSDUMMY1.
#pragma once

#include <string>

namespace kvhost {

// A three-part name whose first part is `systemName` (the relational
// database the catalog reports) loses that part.
std::string toSqliteDialect(const std::string& hostSql, const std::string& systemName = {});

} // namespace kvhost
