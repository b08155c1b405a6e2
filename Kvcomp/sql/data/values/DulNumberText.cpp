/*
 * Converts numbers between scaled integers, doubles and decimal text. Text becomes an integer by
 * way of a double: atds and atdl parse with atod, then round and range-check through ftds or ftdl.
 * An integer becomes text straight from its digits, so no binary fraction can disturb the
 * decimals. Results go through caller-supplied pointers, and the status functions return 0 for a
 * clean conversion and a negative code otherwise, while atod returns 1 for success.
 */
#include "DulNumberText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

// With scale 2, 1234 gives 12.34.
double* stof(short value, short scale, double* out)
{
    *out = scale ? value / std::pow(10.0, scale) : value;
    return out;
}

double* ltof(long value, short scale, double* out)
{
    *out = scale ? value / std::pow(10.0, scale) : static_cast<double>(value);
    return out;
}

static double RoundedScaled(double value, short scale)
{
    double x = value * std::pow(10.0, scale);
    // Half a unit away from zero, so that the callers' truncation rounds: 1.25 at scale 1 becomes
    // 13.0, and -1.25 becomes -13.0.
    return x >= 0 ? x + 0.5 : x - 0.5;
}

// The rounded value when it lies in the type's range (the lowest value
// included) and has at most precision digits.
static bool FitsRange(double x, short precision, double low, double high)
{
    double whole = std::trunc(x);
    // NaN fails these comparisons and so counts as out of range.
    return whole >= low && whole <= high && std::fabs(whole) < std::pow(10.0, precision);
}

short ftds(double value, short precision, short scale, short* out)
{
    double x = RoundedScaled(value, scale);
    if (FitsRange(x, precision, -32768.0, 32767.0)) {
        *out = static_cast<short>(std::trunc(x));
        return 0;
    }
    // An out-of-range value still stores the nearest limit: 999 for precision 3, but 32767 for
    // precision 5, where the type is the tighter bound.
    double limit = std::fmin(std::pow(10.0, precision), 32768.0);
    *out = static_cast<short>(x >= 0 ? limit - 1 : 1 - limit);
    return -4;
}

short ftdl(double value, short precision, short scale, long* out)
{
    double x = RoundedScaled(value, scale);
    // The bounds are those of 32 bits even where long is wider.
    if (FitsRange(x, precision, -2147483648.0, 2147483647.0)) {
        *out = static_cast<long>(std::trunc(x));
        return 0;
    }
    double limit = std::fmin(std::pow(10.0, precision), 2147483648.0);
    *out = static_cast<long>(x >= 0 ? limit - 1 : 1 - limit);
    // -6 means the 32-bit limit was stored, as with precision 10; -4 means the precision was the
    // tighter bound, as with 9, which stores 999999999.
    return std::labs(*out) == 2147483647L ? -6 : -4;
}

// The most implied decimals a text of 24 bytes holds: a minus sign, the
// point, the decimals and the terminator.
constexpr short kMaxTextScale = 21;

// The decimal text of value with scale implied decimals into out; a scale
// out of 0..21 (only a damaged column has one) is brought into it.
static char* ScaledText(long value, short scale, char* out)
{
    scale = std::clamp<short>(scale, 0, kMaxTextScale);
    char digits[24];
    std::snprintf(digits, sizeof digits, "%ld", value);
    size_t length = std::strlen(digits);
    // The length includes a minus sign, so -5 at scale 1 is split here into "-.5"; 12345 at scale
    // 2 gives "123.45".
    if (length > static_cast<size_t>(scale)) {
        size_t whole = length - scale;
        std::memcpy(out, digits, whole);
        out[whole] = '\0';
        if (scale > 0) {
            out[whole] = '.';
            std::strcpy(out + whole + 1, digits + whole);
        }
        return out;
    }
    const char* magnitude = value < 0 ? digits + 1 : digits;
    std::string text = value < 0 ? "-." : ".";
    // The digits number at most scale here, so the count cannot go below zero: 5 at scale 2 gives
    // ".05".
    text.append(scale - std::strlen(magnitude), '0');
    text += magnitude;
    std::strcpy(out, text.c_str());
    return out;
}

char* stda(short value, short scale, char* out) { return ScaledText(value, scale, out); }
char* ltda(long value, short scale, char* out) { return ScaledText(value, scale, out); }

// The significant digits of |value| without trailing zeros, and the decimal
// exponent e with |value| = 0.digits x 10^e.
static std::string Mantissa(double value, short digits, int& exponent)
{
    exponent = 0;
    if (value == 0.0 || !std::isfinite(value))
        return std::string();
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", digits - 1, std::fabs(value));
    const char* mark = std::strchr(text, 'e');
    // printf puts one digit before the point, this form none, hence the 1 added: 1234.5 prints as
    // 1.2345e+03 and yields "12345" with exponent 4.
    exponent = std::atoi(mark + 1) + 1;
    std::string mantissa;
    for (const char* c = text; c < mark; ++c)
        if (std::isdigit(static_cast<unsigned char>(*c)))
            mantissa += *c;
    mantissa.erase(mantissa.find_last_not_of('0') + 1);
    return mantissa;
}

static std::string ScientificText(const std::string& mantissa, int e)
{
    std::string text = mantissa.substr(0, 1) + "." + mantissa.substr(std::min<size_t>(1, mantissa.size()));
    if (e < 0 || e > 1) {
        char exponent[16];
        std::snprintf(exponent, sizeof exponent, "e%c%03d", e - 1 < 0 ? '-' : '+', std::abs(e - 1));
        text += exponent;
    }
    return text;
}

static std::string FixedText(const std::string& mantissa, int e)
{
    if (e <= 0)
        return "0." + std::string(-e, '0') + mantissa;
    if (mantissa.size() < static_cast<size_t>(e))
        return mantissa + std::string(e - mantissa.size(), '0');
    return mantissa.substr(0, e) + "." + mantissa.substr(e);
}

char* ftoa(double value, short digits, char* out)
{
    if (!std::isfinite(value)) {
        std::strcpy(out, std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf");
        return out;
    }
    int e = 0;
    std::string mantissa = Mantissa(value, digits, e);
    // Fixed form serves exponents from 0 to digits: 0.5 stays "0.5", while 0.0123 has exponent -1
    // and becomes "1.23e-002".
    std::string text = (digits < e || e < 0) ? ScientificText(mantissa, e) : FixedText(mantissa, e);
    // 12 arrives as "12." and becomes "12.0"; 120 arrives without a point and stays "120".
    if (!text.empty() && text.back() == '.')
        text += '0';
    // Zero has an empty mantissa, which FixedText turns into "0.".
    if (text == "0.0")
        text = "0";
    if (value < 0)
        text.insert(0, 1, '-');
    std::strcpy(out, text.c_str());
    return out;
}

// Accepts leading spaces, one sign, digits with commas and a final point: "1,234." is valid with 4
// digits. Text without digits also passes, with a count of 0.
bool ScanIntStr(const char* text, short* digits)
{
    short count = 0;
    const char* c = text;
    while (*c == ' ')
        ++c;
    if (*c == '+' || *c == '-')
        ++c;
    for (; std::isdigit(static_cast<unsigned char>(*c)) || *c == ','; ++c)
        count += *c != ',';
    bool valid = *c == '\0' || (*c == '.' && c[1] == '\0');
    if (digits)
        *digits = valid ? count : 0;
    return valid;
}

int atod(const char* text, double* out)
{
    std::string copy;
    for (const char* c = text; *c && copy.size() < kNumberTextMax; ++c)
        if (*c != ',' && *c != ' ')
            copy += *c;
    *out = 0.0;
    // This also keeps out the "inf", "nan" and hexadecimal forms strtod accepts; out is already 0
    // by then.
    if (copy.find_first_not_of("0123456789+-.Ee") != std::string::npos)
        return 0;
    // Read in the C locale: the text's point is the decimal point whatever
    // the process's locale says.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    *out = strtod_l(copy.c_str(), nullptr, cLocale);
    return std::isfinite(*out) ? 1 : 0; // 1e999 is too large, not infinity
}

std::string PrintedInC(const char* format, int precision, double value)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    // Switches the locale of this thread only; it must be put back before returning.
    const locale_t previous = uselocale(cLocale);
    char small[128];
    const int size = std::snprintf(small, sizeof small, format, precision, value);
    std::string text;
    // snprintf returns the full length even when it cuts the text, so a second pass can allocate
    // exactly enough.
    if (size < static_cast<int>(sizeof small)) {
        text.assign(small, static_cast<size_t>(std::max(size, 0)));
    } else {
        text.assign(static_cast<size_t>(size) + 1, '\0');
        std::snprintf(text.data(), text.size(), format, precision, value);
        text.resize(static_cast<size_t>(size));
    }
    uselocale(previous);
    return text;
}

short atds(const char* text, short precision, short scale, short* out)
{
    if (!text)
        return -1;
    double value = 0.0;
    atod(text, &value);
    short status = ftds(value, precision, scale, out);
    // -7 replaces the range status when the text is not a plain whole number, yet out is already
    // set: "12.5" at scale 1 stores 125 and returns -7.
    return ScanIntStr(text, nullptr) ? status : -7;
}

short atdl(const char* text, short precision, short scale, long* out)
{
    if (!text)
        return -1;
    double value = 0.0;
    atod(text, &value);
    short status = ftdl(value, precision, scale, out);
    return ScanIntStr(text, nullptr) ? status : -7;
}
