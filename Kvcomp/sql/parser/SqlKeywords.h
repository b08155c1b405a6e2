// The keyword table of the SQL lexer: 264 words, found without regard to the
// case of the letters A to Z.
#pragma once

namespace kvsql {

struct Keyword {
    int token;    // the parser's token for the word
    int leafCode; // the code its leaf carries in the syntax tree
};

// The keyword `text` names, or null; words longer than 256 characters never
// name one.
const Keyword* FindKeyword(const char* text, int length);

} // namespace kvsql
