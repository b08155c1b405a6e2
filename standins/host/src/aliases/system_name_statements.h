// Statements that name tables or columns by their generated system names,
// which SQLite does not know: each such name is put back to the SQL name it
// stands for.
#pragma once

#include "system_names.h"

#include <string>
#include <vector>

namespace kvhost {

// `hostSql` with every word that is a kept system name in place of the SQL
// name it stands for. A column's system name is taken only among the tables
// the statement names, and only when it stands for one name there.
std::string withSqlNames(const std::string& hostSql, const std::vector<KeptSystemName>& kept);

// The system names a CREATE or ALTER TABLE chooses: FOR SYSTEM NAME after
// the table's name (column empty), FOR COLUMN after a column's. The library
// is left for the caller, who knows where the table went.
std::vector<KeptSystemName> chosenSystemNames(const std::string& hostSql);

// Whether SQLite's message says a table or column is not known.
bool unknownNameMessage(const std::string& message);

} // namespace kvhost
