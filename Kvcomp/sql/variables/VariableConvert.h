// Moving a variable's values into a column of other attributes.
#pragma once

#include <memory>

class DulData;

namespace variable_convert {

// The new column holding the old one's rows, or emptied when any row does
// not convert. A text becomes a number only when the number type reads the
// whole text, so "ABC" or "12abc" never turn into 0.
std::unique_ptr<DulData> Converted(std::unique_ptr<DulData> made, const DulData* old);

} // namespace variable_convert
