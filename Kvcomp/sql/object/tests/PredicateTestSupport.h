// Checks that a predicate's side made of a column name alone is checked as
// a result column of that name would be, for the SQLite and host tests.
#pragma once

#include "SqlObjectTestSupport.h"

#include <vector>

class DulFromClause;

// For every name and every tail, in both literal formats: the literals of
// "name tail" written by ValidateElements are those the literal check gives
// one by one against a result column of the name (text, message and the
// error's SQL text).
void ExpectNamesCheckLiteralsAsResultColumns(const std::vector<const char*>& names,
                                             const std::vector<const char*>& tails, const DulFromClause* from);
// LIKE refuses a name with 22291 exactly when a result column of it is of
// no character type; a name that does not resolve fails otherwise.
void ExpectLikeTakesTheTypeOfResultColumns(const std::vector<const char*>& names, const DulFromClause* from);
