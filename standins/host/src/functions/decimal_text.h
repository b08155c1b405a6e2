// Exact decimal numbers as text, for the host's decimal functions: SQLite
// holds no decimal type, so DECIMAL, ROUND and TRUNCATE work on the digits.
#pragma once

#include <optional>
#include <string>

namespace kvhost {

struct DecimalDigits {
    bool negative = false;
    std::string whole = "0";  // no leading zeros
    std::string fraction;
};

// Reads "[-+]digits[.digits]" with blanks around; nullopt for any other text.
std::optional<DecimalDigits> readDecimal(const std::string& text);

// The number at `scale` digits after the point (a negative scale zeroes
// whole digits), rounded half away from zero or cut.
DecimalDigits rescaled(const DecimalDigits& d, int scale, bool round);

// "-12.50" for a number with a fraction, "12" without; "0" never negative.
std::string decimalText(const DecimalDigits& d);

} // namespace kvhost
