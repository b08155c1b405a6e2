// One attribute value of an ODBC connect string. A value that holds a
// separator, a brace or an unpaired double quote, or begins with "=" or a
// blank or ends with a blank, is written in braces with each "}" doubled, so
// that no value can end its attribute early and add another; any other value
// is written as it is, since not every driver unbraces a value (SQLite's does
// not). Reading undoes the brace form.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kvconnect {

// True when the value must be written in braces.
bool NeedsBraces(std::string_view value);

// The value as it follows "KEY=": unchanged when it can be, else braced.
std::string QuoteValue(std::string_view value);

// Reads the braced value whose "{" is at text[at] into value; returns the
// index after its closing "}", or npos when it never closes (value then
// holds the rest of the text).
std::size_t ReadBracedValue(std::string_view text, std::size_t at, std::string& value);

} // namespace kvconnect
