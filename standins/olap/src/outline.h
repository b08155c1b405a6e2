// Turns an outline text into a server fixture. One line per fact, fields
// separated by tabs, "#" lines and empty lines skipped; standins/olap's
// README lists the lines. Names longer than their fields are refused.
#pragma once

#include <string>

namespace kvolap {

// Writes ROOT/SERVER/server.sqlite afresh; false with why on bad input.
bool WriteFixture(const std::string& root, const std::string& server, const std::string& outline, std::string& why);
// Adds the lines to a fixture already written.
bool AppendFixture(const std::string& root, const std::string& server, const std::string& outline,
                   std::string& why);

} // namespace kvolap
