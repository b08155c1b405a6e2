// Row conditions enforced by the host itself: every table a statement reads
// that has a row condition for the user is read through that condition, and
// UPDATE and DELETE change only the rows it allows, whatever the client
// rewrote.
#pragma once

#include "parse_tree.h"

#include <string>
#include <utility>
#include <vector>

namespace kvhost {

class Job;

// Rewrites `text` (the statement as the client sent it, to which the tree's
// offsets point) so that it is restricted, listing in `restricted` the
// ("LIB", "T") tables it restricted. False, with the table named in
// `refused`, when a restriction cannot be applied safely: the statement
// must then not run at all.
bool restrictToRowConditions(Job& job, const ParseTree& tree, std::string& text, std::string& refused,
                             std::vector<std::pair<std::string, std::string>>& restricted);

// The table ("T in LIB") whose excluded column a failed prepare of the
// restricted text could not find (SQLite's "no such column: [X.]COL"): the
// restriction leaves such columns out, and naming one is the user's want of
// authority, not a wrong name. Empty otherwise.
std::string excludedColumnTable(Job& job, const std::vector<std::pair<std::string, std::string>>& restricted,
                                const std::string& message);

} // namespace kvhost
