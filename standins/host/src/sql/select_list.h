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

// The index of the first token from `from` on that is the word `word`;
// the end when there is none.
size_t findWord(const std::vector<Token>& t, const std::string& word, size_t from = 0);
// Tokens [from, to), both cut to the end.
std::vector<Token> tokenRange(const std::vector<Token>& t, size_t from, size_t to);

// "FROM LIB.T" of an INSERT's target table.
std::string insertTarget(const std::vector<Token>& t);

// The scope of the names read at token `at`: the innermost subquery around
// it, else the statement's own (the target table of INSERT, UPDATE and DELETE).
NameScope scopeOf(const std::vector<Token>& tokens, size_t at);

} // namespace kvhost
