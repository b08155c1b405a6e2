/*
 * Turns doubles into text and back, checks whether a text is a number or an integer, and converts
 * calendar dates to day numbers. Text output first takes the rounded digits and a decimal exponent
 * from snprintf, then lays them out positionally or with an exponent. The text checks share one
 * scanner that moves a position forward, and they accept a text when the scan ends exactly at its
 * end. Separators come from Locale() at the time of the call, so the same text can read
 * differently after the settings change.
 */
#include "DbqNumbers.h"

#include "DbqLocale.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace dbq {
namespace {

// The digit string (trailing zeros dropped) and e, with value = 0.digits * 10^e.
void SignificantDigits(double magnitude, int digits, std::string& out, int& exponent)
{
    // Only digits are copied from the printed text, so whichever decimal point snprintf uses drops
    // out. For 0.05 the result is "5" with exponent -1, for 150 it is "15" with exponent 3.
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", digits - 1, magnitude);
    out.clear();
    const char* p = text;
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            out += *p;
    }
    exponent = (*p == 'e' ? std::atoi(p + 1) : 0) + 1;
    while (out.size() > 1 && out.back() == '0')
        out.pop_back();
    if (out == "0")
        exponent = 1;
}

std::string Exponential(const std::string& digits, int exponent)
{
    std::string text = digits.substr(0, 1) + Locale().decimal + digits.substr(1);
    char tail[16];
    // The first digit stands before the separator here, so the exponent shown is one less than in
    // the 0.digits form.
    int shown = exponent - 1;
    std::snprintf(tail, sizeof tail, "e%c%03d", shown < 0 ? '-' : '+', std::abs(shown));
    return text + tail;
}

std::string Positional(const std::string& digits, int exponent)
{
    if (exponent == 0)
        return "0" + Locale().decimal + digits;
    // Zeros fill up to the separator when there are fewer digits than the exponent asks for: "15"
    // with exponent 3 gives "150", while "1234" with exponent 2 gives "12", the separator and
    // "34".
    std::string text = digits.substr(0, exponent);
    text.append(exponent > static_cast<int>(text.size()) ? exponent - text.size() : 0, '0');
    if (static_cast<int>(digits.size()) > exponent)
        text += Locale().decimal + digits.substr(exponent);
    return text;
}

bool Starts(std::string_view text, std::size_t at, const std::string& piece)
{
    // An empty separator matches nothing; otherwise TextToNumber would advance by zero bytes and
    // never finish.
    return !piece.empty() && text.substr(at, piece.size()) == piece;
}

// Blanks, a sign, digits with separators between them, a decimal part and an
// exponent as allowed; position moves past what was read.
struct NumberScan {
    std::string_view text;
    std::size_t at = 0;
    // Counts the digits of the whole, decimal and exponent parts together, so callers compare it
    // before and after a part.
    int digits = 0;

    void Blanks()
    {
        while (at < text.size() && text[at] == ' ')
            ++at;
    }
    void Sign()
    {
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
    }
    void Digits(bool grouped)
    {
        for (;;) {
            if (at < text.size() && text[at] >= '0' && text[at] <= '9') {
                ++at;
                // A separator is taken only between two digits, but group lengths are not checked:
                // with a comma as separator "1,2,3" passes and "1,,2" stops at the first comma.
                ++digits;
            } else if (grouped && digits > 0 && Starts(text, at, Locale().thousands) &&
                       at + Locale().thousands.size() < text.size() &&
                       text[at + Locale().thousands.size()] >= '0' &&
                       text[at + Locale().thousands.size()] <= '9') {
                at += Locale().thousands.size();
            } else {
                return;
            }
        }
    }
    bool Decimal()
    {
        if (!Starts(text, at, Locale().decimal))
            return false;
        at += Locale().decimal.size();
        return true;
    }
};

} // namespace

std::string NumberToText(double value, int digits)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
    std::string significant;
    int exponent;
    SignificantDigits(std::fabs(value), digits, significant, exponent);
    std::string text = value < 0 && significant != "0" ? "-" : "";
    // With 15 digits, 1E14 has exponent 15 and is written out in full, while 1E15 has exponent 16
    // and takes the exponential form.
    if (exponent > digits || exponent < 0)
        text += Exponential(significant, exponent);
    else
        text += Positional(significant, exponent);
    const std::string& separator = Locale().decimal;
    if (text.size() >= separator.size() && text.compare(text.size() - separator.size(), separator.size(), separator) == 0)
        text.resize(text.size() - separator.size());
    return text;
}

double TextToNumber(std::string_view text)
{
    std::string plain;
    for (std::size_t at = 0; at < text.size();) {
        if (Starts(text, at, Locale().thousands)) {
            at += Locale().thousands.size();
        } else if (Starts(text, at, Locale().decimal)) {
            plain += '.';
            at += Locale().decimal.size();
        } else {
            plain += text[at++];
        }
    }
    // The "C" locale makes strtod_l expect the "." written above, whatever locale the process runs
    // in. It is created once and kept for later calls.
    static locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return strtod_l(plain.c_str(), nullptr, c);
}

bool IsNumberText(std::string_view text)
{
    NumberScan scan{text};
    scan.Blanks();
    scan.Sign();
    scan.Digits(true);
    if (scan.Decimal())
        scan.Digits(false);
    if (scan.digits > 0 && scan.at < text.size() && std::string_view("DEde").find(text[scan.at]) != std::string_view::npos) {
        ++scan.at;
        scan.Sign();
        int before = scan.digits;
        scan.Digits(false);
        // An exponent letter needs at least one digit after it, so "1e+" is refused.
        if (scan.digits == before)
            return false;
    }
    scan.Blanks();
    return scan.digits > 0 && scan.at == text.size();
}

bool IsIntegerText(std::string_view text)
{
    if (text.empty())
        return true;
    NumberScan scan{text};
    scan.Blanks();
    scan.Sign();
    scan.Digits(true);
    bool decimal = scan.Decimal();
    // Nothing may follow the decimal separator, not even a blank, though "12 " without a separator
    // passes.
    if (decimal && scan.at != text.size())
        return false;
    scan.Blanks();
    return scan.digits > 0 && scan.at == text.size();
}

bool ScaledInteger(double value, int digits, int decimals, std::int32_t& result)
{
    double limit = digits >= 10 ? 2147483648.0 : std::pow(10.0, digits);
    if (limit > 2147483648.0)
        limit = 2147483648.0;
    double scaled = std::round(value * std::pow(10.0, decimals));
    // The range test must precede the cast, since converting a double outside the int32 range is
    // undefined. With 3 digits and 1 decimal, 12.5 gives 125, while 100 scales to 1000, reaches
    // the limit and is held at 999.
    if (std::isnan(scaled) || std::fabs(scaled) >= limit) {
        double held = limit - 1;
        result = static_cast<std::int32_t>(std::signbit(scaled) ? -held : held);
        return false;
    }
    result = static_cast<std::int32_t>(scaled);
    return true;
}

std::int64_t DayNumber(int year, int month, int day)
{
    // Days from 1 March of year 0 in the proleptic Gregorian calendar.
    std::int64_t y = year - (month <= 2 ? 1 : 0);
    // Division truncates toward zero, so negative years are shifted first to round down: y = -1
    // falls in era -1.
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    std::int64_t yoe = y - era * 400;
    // Counting from March puts the leap day last in the year. For 1 January 1900, y is 1899, era
    // 4, yoe 299, doy 306 and doe 109513, which gives day 2.
    std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 693899;
}

void DateOfDayNumber(std::int64_t days, int& year, int& month, int& day)
{
    // The inverse of DayNumber, using the same March-based year: day 2 leads back to era 4, yoe
    // 299 and doy 306, hence 1 January 1900.
    std::int64_t z = days + 693899;
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    std::int64_t doe = z - era * 146097;
    std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

bool ValidDate(int year, int month, int day)
{
    // The month is checked first because it indexes kDays below.
    if (month < 1 || month > 12 || day < 1)
        return false;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

} // namespace dbq
