// Texts of the SQL parser's messages, by string id.
#pragma once

namespace DulParserMessages {

// "The parser encountered a syntax error.  No token is available to provide context."
constexpr unsigned kSyntaxErrorNoToken = 8000;
// "The parser encountered a syntax error at or near token: %s"
constexpr unsigned kSyntaxErrorAtToken = 8001;

// The text with that id; empty for an unknown id.
const char* Text(unsigned id);

// The parser refuses texts longer than this many characters.
constexpr int kLongestText = 65535;
// Message given for a text that is too long to parse.
extern const char* const kTextTooLong;

} // namespace DulParserMessages
