// Numbers as the user types and sees them in the report's dialogs: a
// restriction's number in the user's decimal form, read whole, and a
// ranking count, a whole decimal integer above 0.
#pragma once

#include <QString>

namespace EssUserNumbers {
enum class Typed { kFinite, kPositiveInfinity, kNegativeInfinity, kNotANumber };
// The text with the decimal symbol for the point, blanks around it allowed;
// a number too large for a double is an infinity of its sign.
Typed ReadNumber(const QString& text, const QString& decimalSymbol, double& value);
// "%.15g" with its point shown as the decimal symbol.
QString ShowNumber(double value, const QString& decimalSymbol);
// False for anything but a whole decimal integer from 1 to the int range.
bool ReadCount(const QString& text, int& count);
} // namespace EssUserNumbers
