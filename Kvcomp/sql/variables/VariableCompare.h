// Comparing a variable's value with its bounds, by the type group of the
// columns: integers, whole-width exact numbers, doubles and texts.
#pragma once

#include <mfc/CString.h>

class DulData;

namespace variable_compare {

// Two decimal texts (sign, digits, one point) compared at full width:
// negative, 0 or positive.
int CompareNumberTexts(const CString& a, const CString& b);

// Cell `row` of a with cell 0 of b, both not null; false when the type is
// not compared or a cell cannot be read.
bool CompareCells(const DulData& a, long row, const DulData& b, int& order);

// A text with cell 0 of the bound, without regard to case.
int CompareText(const CString& text, const DulData& bound);

} // namespace variable_compare
