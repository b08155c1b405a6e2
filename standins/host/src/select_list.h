// The select list of a query in SQLite's dialect: its expressions (aliases
// left out) and the FROM clause they are read from.
#pragma once

#include "dialect_tokens.h"

#include <vector>

namespace kvhost {

struct SelectList {
    std::vector<std::vector<Token>> items;
    std::vector<Token> from;   // "FROM ..." up to WHERE, GROUP BY and the like
    bool star = false;         // an item is * or T.*
    bool mayAddNulls = false;  // an outer join or a compound query
};

// The first top-level select list of `tokens`; no items when there is none.
SelectList readSelectList(const std::vector<Token>& tokens);

} // namespace kvhost
