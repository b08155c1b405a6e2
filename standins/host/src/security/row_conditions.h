// Row conditions enforced by the host itself: every table a statement reads
// that has a row condition for the user is read only through that
// condition, found in the statement's own text and in the text of every view
// it reads, and UPDATE and DELETE change only the rows it allows, whatever
// the client sent beside the text.
#pragma once

#include "sql_errors.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kvhost {

class Job;

// The names the host gives the restricted tables of a statement; a client's
// text that holds one is refused.
constexpr char kRestrictionPrefix[] = "KVRULE$";

// What the job's authorizer lets a restricted statement do besides reading
// tables through their conditions: change the one table its UPDATE or
// DELETE changes (whose WHERE carries the condition) and read that table's
// row there.
struct RowGuard {
    std::optional<std::pair<std::string, std::string>> target;  // ("LIB", "T")
};

// A statement in SQLite's dialect that reads every table with a row
// condition for the user only through that condition.
struct RestrictedStatement {
    std::string text;
    RowGuard guard;
    std::vector<std::pair<std::string, std::string>> restricted;  // ("LIB", "T") read through a condition
};

// Restricts `sqliteText`; the host's refusal when a condition cannot be
// applied safely (the statement must then not run at all).
std::optional<HostSqlError> restrictToRowConditions(Job& job, const std::string& sqliteText, RestrictedStatement& out);

// The host knows no conflict clause (INSERT OR REPLACE, UPDATE OR IGNORE,
// REPLACE INTO, ON CONFLICT) and no name of the host's restrictions: the
// refusal of a text that holds one.
std::optional<HostSqlError> unknownForm(const std::string& sqliteText);

// The table ("T in LIB") whose excluded column a failed prepare of the
// restricted text could not find (SQLite's "no such column: [X.]COL"): the
// restriction leaves such columns out, and naming one is the user's want of
// authority, not a wrong name. Empty otherwise.
std::string excludedColumnTable(Job& job, const std::vector<std::pair<std::string, std::string>>& restricted,
                                const std::string& message);

} // namespace kvhost
