/*
 * Looks up fixed texts by number in a constant table, using a binary search. The SQL builder takes
 * its keywords from here, so changing an entry's text changes the statements written.
 */
#include "DbqStrings.h"

#include <algorithm>
#include <iterator>

namespace dbq {
namespace {

// The texts are string literals: callers may keep the pointer for the life of the program and must
// not free it.
struct Entry {
    unsigned id;
    const char* text;
};

// Sorted by number.
constexpr Entry kStrings[] = {
    {48, "CHAR"}, {49, "SMALLINT"}, {50, "INTEGER"}, {51, "NUMERIC"}, {52, "DECIMAL"},
    {53, "REAL"}, {54, "FLOAT"}, {55, "VARYING"}, {56, "PACK"}, {57, "ZONED"}, {58, "BIN"},
    {59, "FLOAT"},
    {62, "SELECT"}, {63, "DISTINCT"}, {64, "FROM"}, {65, "*PARTOUT"}, {66, "*INNER"},
    {67, "WHERE"}, {68, "AND"}, {70, "HAVING"}, {71, "ORDER BY"}, {72, "UNION"},
    {73, "UNION ALL"}, {74, "AND NOT"}, {75, "OR"}, {76, "OR NOT"}, {77, "NOT"},
    {100, "Not enough memory."}, {101, "Kestrova ORVEL"},
    {102, "Kestrova ORVEL is already running."}, {103, "ORVEL"},
    {104, "Assertion failed in file %s at line %u.\n"},
    {224, "#NULL"}, {225, "#DIV/0"}, {226, "#VALUE"}, {227, "#REF"}, {228, "#NAME?"},
    {229, "#NUM!"}, {230, "#N/A"}, {231, "TRUE"}, {232, "FALSE"},
    {325, "IN"},
    {355, "A repeat character is only valid at the beginning of the string."},
    {356, "A thousand separator is not valid in the decimal region."},
    {357, "An empty double quote is not valid."},
    {358, "Numeric format is not valid."},
    {359, "A currency symbol is only valid at the beginning of the mask, except when you have a "
          "repeat symbol."},
    {360, "The maximum number of mask separator characters is 2. (e.g. Postive ; Negative ; Zero)"},
    {361, "There are unmatched double quotes."},
};

} // namespace

const char* String(unsigned id)
{
    // The search relies on ascending ids, so a new entry has to go in at its place. It stops at
    // the first id not below the wanted one: 60 lands on 62, and the equality test then turns that
    // into the empty text, never null.
    auto found = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                  [](const Entry& entry, unsigned wanted) { return entry.id < wanted; });
    return found != std::end(kStrings) && found->id == id ? found->text : "";
}

} // namespace dbq
