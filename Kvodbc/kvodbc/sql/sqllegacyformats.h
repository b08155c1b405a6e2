// The legacy date layouts (format keywords 352..366) and the host
// expressions that turn a column of such a layout into a DATE.
#pragma once

#include <string>

namespace sqldates {

struct LegacyFormat {
    int token;
    int width;          // digits of the value; 0 for day numbers
    int yearStart, yearLength;
    int monthStart, dayStart; // 0 for day-of-year layouts
    const char* floor;  // smallest valid value in zero-date mode 1, or null
};

const LegacyFormat* legacyFormat(int token);

struct DateSettings {
    std::string window;   // pivot + 1, empty when the window is off
    std::string century;  // "19" or "20"
    int zeroMode = 0;     // effective mode: 0..3
};

// The host expression for a column of the format; "\1" marks every place
// the column's text goes.
std::string legacyExpression(const LegacyFormat& format, bool character, const DateSettings& settings);

// The literal 'yyyy-mm-dd' as digits of the format; empty when the literal
// or its year does not fit the layout.
std::string literalDigits(const LegacyFormat& format, const std::string& literal);

} // namespace sqldates
