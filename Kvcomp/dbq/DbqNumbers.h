// Conversions between numbers, dates and the texts of the library, with the
// decimal and thousands separators of the locale settings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dbq {

// value rounded to digits significant digits, trailing zeros dropped:
// 0.5 "0.5", 0.05 "5.e-002", 1.5E20 "1.5e+020".
std::string NumberToText(double value, int digits = 15);
// Thousands separators dropped, the decimal separator read as "."; reading
// stops at the first character that belongs to no number.
double TextToNumber(std::string_view text);
bool IsNumberText(std::string_view text);
// As a number text without exponent, a decimal separator only at the end;
// the empty text is one.
bool IsIntegerText(std::string_view text);

// value times ten to the decimals, rounded half away from zero; false when
// its magnitude reaches ten to the digits (at most 2^31), with the result
// held at the largest value below it.
bool ScaledInteger(double value, int digits, int decimals, std::int32_t& result);

// Days from 30 December 1899 (1 January 1900 is day 2).
std::int64_t DayNumber(int year, int month, int day);
void DateOfDayNumber(std::int64_t days, int& year, int& month, int& day);
bool ValidDate(int year, int month, int day);

} // namespace dbq
