// Member queries of the form <NEWLINESEPARATED [<FORMAT {fields}] [sorts]
// [relation] ["member"]: one line per member with the fields asked for.
#pragma once

#include "cube.h"
#include "report_request.h"

#include <optional>
#include <string>

namespace kvolap {

// True when the query has this form (else it is one of the older forms).
bool IsLineQuery(const std::string& query);
std::optional<std::string> AnswerMemberQuery(const std::string& query, const Cube& cube, const std::string& table,
                                             ScriptError& error);

} // namespace kvolap
