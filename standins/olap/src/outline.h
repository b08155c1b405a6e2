// Turns an outline text into a server fixture. One line per fact, fields
// separated by tabs, "#" lines and empty lines skipped:
//   server  ANSWER-NAME  default       (both optional: "-" for no answer name)
//   user NAME | group NAME
//   database APP DB ACCESS
//   alias APP DB TABLE
//   member APP DB PARENT NAME [ALIAS]  (PARENT "-" for a dimension)
//   fault FUNCTION STATUS LEVEL [TEXT] (STATUS 0: a list count with no list)
#pragma once

#include <string>

namespace kvolap {

// Writes ROOT/SERVER/server.sqlite afresh; false with why on bad input.
bool WriteFixture(const std::string& root, const std::string& server, const std::string& outline, std::string& why);

} // namespace kvolap
