// Host forms of the ODBC escape functions that the host does not know:
// CONVERT, PI, DEGREES, RADIANS, LOG, LOG10, CHAR, CONCAT, INSERT, LEFT,
// LENGTH, LTRIM, REPEAT, RIGHT, RTRIM, SPACE, SUBSTRING, UCASE, DATABASE,
// USER, TIMESTAMPADD and TIMESTAMPDIFF.
#pragma once

#include "sqlchain.h"

namespace sqlgram {

class LexContext;

// Rewrites the call node in place (or replaces it); false when the result
// would pass the statement's length limit (the call is then freed).
bool rewriteEscapeFunction(LexContext& run, Chain& call);

// Longest text a generated literal or repetition may reach.
constexpr int kMaxGeneratedText = 32767;

} // namespace sqlgram
