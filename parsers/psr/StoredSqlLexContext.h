// State the stored-SQL lexer shares with the parser object for one parse.
#pragma once

namespace rxpsr {

struct StoredSqlLexContext {
    // The most recent token as written; empty at the end of the text.
    const char* tokenText = nullptr;
    int tokenLength = 0;
    // Open parentheses; past kMaxDepth the text is refused, so that no
    // walk or parser stack grows without bound.
    int depth = 0;
    static constexpr int kMaxDepth = 1000;
};

} // namespace rxpsr
