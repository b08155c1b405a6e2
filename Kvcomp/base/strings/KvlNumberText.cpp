/*
 * Turns doubles into text and text into numbers. KvlDoubleText rounds to 15 significant digits,
 * picks fixed or exponent notation from the rounded exponent and strips trailing zeros. The
 * parsers take the leading number, ignore what follows and give 0 for null, so a caller that needs
 * the whole text to be a number has to compare it with the text of the result.
 */
#include "KvlNumberText.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void StripFractionZeros(std::string& digits)
{
    size_t point = digits.find('.');
    if (point == std::string::npos)
        return;
    size_t last = digits.find_last_not_of('0');
    // The point itself always stays: "2.500" becomes "2.5" and "2.000" becomes "2.".
    digits.erase(last < point ? point + 1 : last + 1);
}

} // namespace

CString KvlDoubleText(double value)
{
    if (!std::isfinite(value)) {
        char text[16];
        std::snprintf(text, sizeof text, "%g", value);
        return CString(text);
    }
    // Rounding to 15 significant digits decides the notation, so that a value
    // such as 0.0999999999999999999 counts as 0.1.
    char scientific[40];
    std::snprintf(scientific, sizeof scientific, "%.14e", value);
    std::string sci(scientific);
    size_t e = sci.find('e');
    int exponent = std::atoi(sci.c_str() + e + 1);

    // Zero reads as "0." like any other integral value.
    if (value == 0.0 || (exponent >= -1 && exponent < 15)) {
        // Leaves 15 significant digits in all: 123.45 has exponent 2, gets 12 decimals and is
        // stripped to "123.45".
        int fraction = 14 - exponent;
        if (value == 0.0)
            fraction = 0;
        char fixed[64];
        std::snprintf(fixed, sizeof fixed, "%.*f", fraction, value);
        std::string text(fixed);
        // With no decimals, as for zero or exponent 14, printf writes no point, and
        // StripFractionZeros would then leave the text unchanged.
        if (text.find('.') == std::string::npos)
            text += '.';
        StripFractionZeros(text);
        return CString(text.c_str());
    }
    std::string mantissa = sci.substr(0, e);
    StripFractionZeros(mantissa);
    char tail[16];
    std::snprintf(tail, sizeof tail, "e%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return CString((mantissa + tail).c_str());
}

long KvlParseLong(const char* text)
{
    if (text == nullptr)
        return 0;
    // A number beyond the range of long comes back as LONG_MAX or LONG_MIN.
    return std::strtol(text, nullptr, 10);
}

double KvlParseDouble(const char* text)
{
    if (text == nullptr)
        return 0.0;
    // Take only the decimal form [blanks][sign]digits[.digits][e[sign]digits],
    // so that hexadecimal floats, inf and nan are not read as numbers.
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    const char* start = p;
    if (*p == '+' || *p == '-')
        ++p;
    bool digits = false;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        ++p;
        digits = true;
    }
    if (*p == '.') {
        ++p;
        while (std::isdigit(static_cast<unsigned char>(*p))) {
            ++p;
            digits = true;
        }
    }
    if (!digits)
        return 0.0;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        if (*q == '+' || *q == '-')
            ++q;
        // The exponent counts only if a digit follows, so "2e+" reads as 2.
        if (std::isdigit(static_cast<unsigned char>(*q))) {
            while (std::isdigit(static_cast<unsigned char>(*q)))
                ++q;
            p = q;
        }
    }
    std::string number(start, p);
    return std::strtod(number.c_str(), nullptr);
}
