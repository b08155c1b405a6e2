// The host type of an SQL expression (in SQLite's dialect): literals, CAST,
// CASE, arithmetic and concatenation, the aggregate and scalar functions,
// and column references, whose declared type and NOT NULL SQLite gives
// when the reference is prepared over the query's FROM (and WITH) clause.
#pragma once

#include "dialect_tokens.h"
#include "select_list.h"
#include "values.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace kvhost {

class ExpressionTypes {
public:
    ExpressionTypes(sqlite3* db, NameScope scope) : db_(db), scope_(std::move(scope)) {}
    // The type, nullopt when the host's rules give none the stand-in knows
    // (a parameter marker, a function it does not type).
    std::optional<Column> typeOf(const std::vector<Token>& expression);
    // The declared column and NOT NULL of a column reference, nullopt when
    // it names no column.
    std::optional<Column> columnReference(const std::string& reference);

private:
    sqlite3* db_;
    NameScope scope_;
    std::map<std::string, std::optional<Column>> references_;
};

// The host column of a table column `table`.`name` of schema `schema`, with
// its NOT NULL; the column as declared when SQLite does not know it.
void applyNotNull(sqlite3* db, const char* schema, const char* table, const char* name, Column& c);

} // namespace kvhost
