// The host's forms of CREATE TABLE, ALTER TABLE ... ADD and CREATE INDEX in
// SQLite's words: a column's chosen system name (`name FOR sysname`), CCSID,
// FOR BIT DATA, GRAPHIC and VARGRAPHIC; the index kinds and their number of
// distinct values.
#pragma once

#include "dialect_tokens.h"

#include <optional>
#include <string>
#include <vector>

namespace kvhost {

// Whether the FOR at `i` follows a column's name in a CREATE or ALTER TABLE
// to choose its system name, the name after it.
bool columnSystemNameAt(const std::vector<Token>& t, size_t i);

// Rewrites a CREATE TABLE or ALTER TABLE's column definitions and a CREATE
// INDEX in place; other statements are left as they are.
void rewriteTableDefinitions(std::vector<Token>& t);

// LOCK TABLE name IN SHARE|EXCLUSIVE MODE as the query the stand-in prepares
// for it (the table must be there and readable; SQLite's own locks serve);
// none for any other text.
std::optional<std::string> lockTableQuery(const std::string& hostSql);

} // namespace kvhost
