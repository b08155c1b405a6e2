// The tokens of a statement in SQLite's own dialect, as SQLite reads them:
// names (plain or quoted four ways), literals, parameters and operators,
// each with its place in the text. Blanks and comments are no tokens.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kvhost {

struct SqliteToken {
    enum Kind { Word, QuotedName, String, Number, Blob, Parameter, Operator };
    Kind kind;
    size_t at;      // first byte in the text
    size_t length;  // bytes in the text
    std::string text;

    // Upper case for a word, the name inside the quotes (doubled quotes
    // undone) in upper case for a quoted name or a string: SQLite compares
    // names without regard to ASCII case, quoted or not.
    std::string name() const;
    bool isName() const { return kind == Word || kind == QuotedName; }
    bool is(const char* upperWord) const;     // the word, in any case
    bool isOperator(const char* op) const { return kind == Operator && text == op; }
    size_t end() const { return at + length; }
};

// The tokens of `sql`; a quote or comment left open runs to the end.
std::vector<SqliteToken> sqliteTokens(const std::string& sql);

// Whether SQLite keeps `word` as one of its keywords.
bool sqliteKeyword(const std::string& word);

} // namespace kvhost
