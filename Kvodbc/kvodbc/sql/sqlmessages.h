// Texts of the SQL translation's errors, taken from the driver's text
// catalogue; the syntax-error text is cut to the parser's 512-byte buffer.
#pragma once

#include <string>

namespace sqlmsg {

constexpr int SyntaxErrorAt = 1500;     // format with the token's text
constexpr int SyntaxErrorAtEnd = 1501;
constexpr int NestedTooDeeply = 1502;   // format with the limit
constexpr int StatementTooLong = 1503;  // format with the limit
constexpr int OutOfMemory = 2096;
constexpr int ErrorBufferSize = 512;

std::string text(int id);
std::string text(int id, const std::string& argument);
std::string text(int id, int argument);

} // namespace sqlmsg
