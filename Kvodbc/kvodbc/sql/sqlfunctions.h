// The function tables of the driver's SQL: which functions a call may name
// bare or inside {fn ...}, their families (node types) and argument counts.
#pragma once

namespace sqlgram {

struct FunctionRule {
    int token;        // the function's keyword
    int bareFamily;   // node type of a bare call; 0: escape only
    int bareMin, bareMax;
    int escapeFamily; // node type inside {fn ...}; 0: bare only
    int escapeMin, escapeMax;
    bool rewritten;   // the escape form is translated for the host
};

// The rule of a function keyword, or null.
const FunctionRule* functionRule(int token);

} // namespace sqlgram
