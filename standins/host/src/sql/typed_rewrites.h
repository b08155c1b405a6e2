// Host forms that need the types of their operands, which only the prepared
// tables give: the difference of two dates, times or timestamps (columns
// too, not only DATE(...) calls) as the host's duration, and DIGITS of a
// decimal column at the column's precision and scale.
#pragma once

#include <string>

struct sqlite3;

namespace kvhost {

// `sqliteText` with those forms rewritten, then the quantified comparisons
// (last: they move their left operand into a sub-select of its own, where
// its names could no longer be typed); the text itself when none is in it.
std::string withHostTypes(sqlite3* db, const std::string& sqliteText);

// `sqliteText` with each comparison of a date, time or timestamp made under
// the moment collation (a stored value and a compared one may be in the
// host's form or SQLite's); for the text prepared, not the one described.
std::string withMomentComparisons(sqlite3* db, const std::string& sqliteText);

} // namespace kvhost
