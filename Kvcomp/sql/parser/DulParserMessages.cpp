/*
 * Looks up the parser's fixed message texts by id; the at-token text is a printf format with one
 * string argument, and unknown ids yield an empty string.
 */
#include "DulParserMessages.h"

namespace DulParserMessages {

const char* Text(unsigned id)
{
    switch (id) {
    case kSyntaxErrorNoToken:
        return "The parser encountered a syntax error.  No token is available to provide context.";
    case kSyntaxErrorAtToken:
        return "The parser encountered a syntax error at or near token: %s";
    default:
        return "";
    }
}

const char* const kTextTooLong = "The SQL text is longer than 65535 characters and was not parsed.";

} // namespace DulParserMessages
