// The select list of a query in SQLite's dialect: its expressions (aliases
// left out) and the FROM clause they are read from.
#pragma once

#include "dialect_tokens.h"

#include <vector>

namespace kvhost {

struct SelectList {
    std::vector<std::vector<Token>> items;
    std::vector<Token> with;   // a WITH clause before the SELECT
    std::vector<Token> from;   // "FROM ..." up to WHERE, GROUP BY and the like
    bool star = false;         // an item is * or T.*
    bool mayAddNulls = false;  // an outer join or a compound query
};

// The first top-level select list of `tokens`; no items when there is none.
SelectList readSelectList(const std::vector<Token>& tokens);

// Where the names of a query are found: its FROM clause and any WITH
// clause before it.
struct NameScope {
    std::string with;
    std::string from;
};

// The scope of the names read at token `at`: the innermost subquery around
// it, else the statement's own (the target table of INSERT, UPDATE and DELETE).
NameScope scopeOf(const std::vector<Token>& tokens, size_t at);

} // namespace kvhost
