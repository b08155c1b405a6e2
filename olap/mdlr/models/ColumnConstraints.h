// The constraint texts of a model column restricted to member values: one
// predicate per value (a range pair for dates), each value kept a value.
#pragma once

#include <SqlDataType.h>
#include <mfc/Arrays.h>

namespace mdlr {

// A member value longer than a cell the data feed hands out.
constexpr int kMemberValueLimit = 255;

// Fills texts with the predicates (written after the column) of the values
// for a column of this type; false, texts empty, when a value is refused:
// one over the limit, or for a number column one that is not one number.
// Texts are quoted with inner quotes doubled; dates and time stamps give two
// predicates per value, so the column's constraints always pair up.
bool MakeConstraints(SqlDataType type, const CStringArray& values, CStringArray& texts);

} // namespace mdlr
