// The library's own string table: the texts its messages, SQL keywords,
// type names and cell texts are taken from, by number.
#pragma once

namespace dbq {

constexpr unsigned kStringNoMemory = 100;
constexpr unsigned kStringProduct = 101;
constexpr unsigned kStringAssertion = 104;

// The text of a number, or the empty text when the table has none.
const char* String(unsigned id);

} // namespace dbq
