// Keyword table of the stored-SQL lexer: found by their upper-case text; each
// gives its position (the parser token is the first keyword's plus it) and
// the code of its leaf.
#pragma once

namespace rxpsr {

constexpr int kFirstKeywordCode = 33;

struct Keyword {
    int index;
    int leafCode;
};

// The keyword `upperText` names (already in upper case), or null.
const Keyword* FindKeyword(const char* upperText, int length);
// The upper-case text of keyword `index`, or null.
const char* KeywordText(int index);

} // namespace rxpsr
