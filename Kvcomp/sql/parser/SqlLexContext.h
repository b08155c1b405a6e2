// State the SQL lexer shares with the grammar's driver for one parse.
#pragma once

namespace kvsql {

struct SqlLexContext {
    // The most recent token as written; empty at the end of the text.
    const char* tokenText = nullptr;
    int tokenLength = 0;
    // The token the lexer handed over before the one it is scanning: a list
    // of plain numbers in parentheses is one token right after IN.
    int previousToken = 0;
};

} // namespace kvsql
