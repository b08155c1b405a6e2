// The host's description of parameter markers: a marker takes the type of
// the column or expression it meets where the statement shows one (a value
// of INSERT ... VALUES, SET col = ?, col op ?, col BETWEEN ? AND ?, col IN
// (?, ...), the other operand of + - * /); elsewhere the caller keeps its
// text fallback.
#pragma once

#include "values.h"

#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace kvhost {

// One entry per marker of `sqliteText`, in order; nullopt where the
// statement shows no type.
std::vector<std::optional<Column>> markerTypes(sqlite3* db, const std::string& sqliteText);

} // namespace kvhost
