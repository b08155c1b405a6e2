// The tables a statement in SQLite's dialect reads or changes, found in its
// own text: every name in a FROM list or a join, the target of UPDATE,
// DELETE and INSERT, with the places a restriction of them goes.
#pragma once

#include "sqlite_tokens.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kvhost {

struct NamedTable {
    size_t first = 0, last = 0;  // tokens of [schema .] name
    std::string schema;          // upper case; empty when not qualified
    std::string name;            // upper case
    bool aliased = false;        // a correlation name follows
    enum Role { Read, Changed, Inserted } role = Read;  // UPDATE or DELETE target, INSERT target
};

struct StatementShape {
    enum Kind { Query, Insert, Update, Delete, CreateTableAs, Other } kind = Other;
    std::vector<NamedTable> references;
    std::set<std::string> commonTables;  // names of the statement's own WITH clauses
    // Where a WITH clause of the host's goes: before token `withAt`, or
    // (joinsWith) into the statement's own WITH list just before that token.
    size_t withAt = 0;
    bool joinsWith = false;
    size_t last = 0;              // the statement's last token (a ';' and what follows are not its)
    std::optional<size_t> where;  // the WHERE of an UPDATE or DELETE, outside parentheses
    bool selectsAll = false;      // a select list reads * or NAME.*
};

// The shape of the statement `tokens` hold (the first statement only).
StatementShape statementShape(const std::vector<SqliteToken>& tokens);

// The shape of a view's body: `tokens` from the token after AS of its
// CREATE VIEW; `columns` gets the text of its column list, if it has one.
std::optional<size_t> viewBodyStart(const std::vector<SqliteToken>& tokens, std::string& columns,
                                    const std::string& sql);

} // namespace kvhost
