// The float check and the double routines of DulDecimalRoutines.h.
#include "DulDecimalRoutines.h"

#include <cctype>
#include <cfloat>
#include <cmath>

namespace {

// The cast matters: isdigit is undefined for a negative char other than EOF.
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Digits (with grouping separators) and an optional point; whole and
// fraction count the digits before and after it.
const char* ScanMantissa(const char* c, short& whole, short& fraction)
{
    // Separators are passed over but not counted: 1,234 has four whole digits. After the point a
    // comma ends the scan.
    for (; IsDigit(*c) || *c == ','; ++c)
        whole += *c != ',';
    if (*c == '.')
        for (++c; IsDigit(*c); ++c)
            ++fraction;
    return c;
}

// An optional sign and digits after the exponent mark; none is exponent 0.
long ScanExponent(const char* c, bool& negative)
{
    negative = *c == '-';
    if (*c == '+' || *c == '-')
        ++c;
    long exponent = 0;
    // Stops once the value reaches 10000, so a long run of digits cannot overflow the long.
    for (; IsDigit(*c) && exponent < 10000; ++c)
        exponent = exponent * 10 + (*c - '0');
    return exponent;
}

void ApplyExponent(long x, bool negative, short& precision, short& scale)
{
    if (negative) {
        if (x > precision)
            precision = static_cast<short>(x);
        else
            scale = static_cast<short>(scale + x);
    } else if (x > scale) {
        // The exponent uses up the decimals and the rest adds digits: 1.5E3 goes from precision 2,
        // scale 1 to precision 4, scale 0, as 1500 needs.
        precision = static_cast<short>(precision + x - scale);
        scale = 0;
    } else {
        // The point moves within the digits: 1.234E2 keeps precision 4 and drops from scale 3 to
        // 1, as in 123.4.
        scale = static_cast<short>(scale - x);
    }
}

bool IsExponentMark(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == ' '; }

} // namespace

bool ScanFltStr(const char* text, short* precision, short* scale)
{
    short whole = 0, fraction = 0;
    const char* c = text;
    while (*c == ' ')
        ++c;
    // An empty or blank text is valid, with precision and scale 0.
    bool valid = *c == '\0';
    if (!valid) {
        if (*c == '+' || *c == '-')
            ++c;
        c = ScanMantissa(c, whole, fraction);
        // At least one digit is required, so a lone sign or point fails.
        valid = whole + fraction > 0 && (*c == '\0' || IsExponentMark(*c));
    }
    short p = static_cast<short>(whole + fraction), s = fraction;
    if (valid && *c) {
        bool negative = false;
        long x = ScanExponent(c + 1, negative);
        ApplyExponent(x, negative, p, s);
    }
    if (precision)
        *precision = valid ? p : 0;
    if (scale)
        *scale = valid ? s : 0;
    return valid;
}

short ftor(double value, float* out)
{
    // NaN fails this comparison and ends, like an overflow, as the largest float with its sign and
    // status -6.
    if (std::fabs(value) <= FLT_MAX) {
        *out = static_cast<float>(value);
        return 0;
    }
    *out = std::signbit(value) ? -FLT_MAX : FLT_MAX;
    return -6;
}

double ftof(double value, short precision, short scale)
{
    double factor = std::pow(10.0, scale);
    double x = value * factor;
    // The half is added away from zero before the cut: at scale 0, 2.5 becomes 3 and -2.5 becomes
    // -3.
    return std::trunc(x >= 0 ? x + 0.5 : x - 0.5) / factor;
}
