/*
 * Converts between packed or zoned fields, C++ numbers and the digit string of a Decimal. The
 * readers, FromInteger and FromDouble start from an empty Decimal. Rescale, then FitPrecision,
 * shape it for the writers, which index the digits without checking their count; in that order,
 * because Rescale can lengthen or shorten the string. Nothing is kept between calls.
 */
#include "kvdecimal/KvDecimal.h"

#include <cmath>
#include <cstdio>

namespace kvdec {
namespace {

bool ValidPrecision(int precision) { return precision >= 1 && precision <= kMaxDigits; }

// Keeps the scale in 0..precision, so a field read here never has its point outside its digits.
int ClampScale(int precision, int scale) { return scale < 0 ? 0 : (scale > precision ? precision : scale); }

int Nibble(const uint8_t* bytes, int i) { return i % 2 == 0 ? bytes[i / 2] >> 4 : bytes[i / 2] & 0x0F; }

void PutNibble(uint8_t* bytes, int i, int v)
{
    if (i % 2 == 0)
        bytes[i / 2] = uint8_t((bytes[i / 2] & 0x0F) | (v << 4));
    else
        bytes[i / 2] = uint8_t((bytes[i / 2] & 0xF0) | v);
}

bool IsNegativeSign(int sign) { return sign == 0x0B || sign == 0x0D; }

} // namespace

int ReadPacked(const uint8_t* packed, int precision, int scale, Decimal& out)
{
    out = Decimal{};
    if (!packed || !ValidPrecision(precision))
        return precision == 0 || !packed ? kNoField : kNotANumber;
    int nibbles = PackedSize(precision) * 2;
    int sign = Nibble(packed, nibbles - 1);
    if (sign < 0x0A)
        return kNotANumber;
    // The digits sit directly before the sign: precision 4 has 6 nibbles, so digits are 1..4 and
    // pad nibble 0 is skipped; precision 5 starts at 0. After a bad digit, out keeps those already
    // read.
    for (int i = nibbles - 1 - precision; i < nibbles - 1; ++i) {
        int digit = Nibble(packed, i);
        if (digit > 9)
            return kNotANumber;
        out.digits.push_back(char('0' + digit));
    }
    out.negative = IsNegativeSign(sign);
    out.scale = ClampScale(precision, scale);
    return kOk;
}

int ReadZoned(const uint8_t* zoned, int precision, int scale, Decimal& out)
{
    out = Decimal{};
    if (!zoned || !ValidPrecision(precision))
        return precision == 0 || !zoned ? kNoField : kNotANumber;
    for (int i = 0; i < precision; ++i) {
        int digit = zoned[i] & 0x0F;
        // The last zone is exempt because it holds the sign; anything there but 0xB or 0xD reads
        // as positive.
        if (digit > 9 || (i < precision - 1 && (zoned[i] & 0xF0) != 0xF0))
            return kNotANumber;
        out.digits.push_back(char('0' + digit));
    }
    out.negative = IsNegativeSign(zoned[precision - 1] >> 4);
    out.scale = ClampScale(precision, scale);
    return kOk;
}

void WritePacked(const Decimal& d, int precision, uint8_t* packed)
{
    int bytes = PackedSize(precision);
    // PutNibble preserves the other half of its byte, so the block must start at zero; this also
    // sets the pad nibble.
    for (int i = 0; i < bytes; ++i)
        packed[i] = 0;
    int nibbles = bytes * 2;
    int start = nibbles - 1 - precision;
    for (int i = 0; i < precision; ++i)
        PutNibble(packed, start + i, d.digits[size_t(i)] - '0');
    PutNibble(packed, nibbles - 1, d.negative && !IsZero(d) ? 0x0D : 0x0F);
}

void WriteZoned(const Decimal& d, int precision, uint8_t* zoned)
{
    for (int i = 0; i < precision; ++i)
        zoned[i] = uint8_t(0xF0 | (d.digits[size_t(i)] - '0'));
    if (d.negative && !IsZero(d))
        zoned[precision - 1] = uint8_t(0xD0 | (zoned[precision - 1] & 0x0F));
}

bool Rescale(Decimal& d, int scale)
{
    if (scale >= d.scale) {
        d.digits.append(size_t(scale - d.scale), '0');
        d.scale = scale;
        return false;
    }
    size_t drop = size_t(d.scale - scale);
    // When more digits are dropped than exist, the first dropped one is an implied 0, so 0.05 held
    // as "5" becomes an empty string at scale 0, which IsZero accepts.
    bool roundUp = d.digits.size() >= drop && d.digits[d.digits.size() - drop] >= '5';
    d.digits.resize(d.digits.size() > drop ? d.digits.size() - drop : 0);
    d.scale = scale;
    if (!roundUp)
        return false;
    size_t i = d.digits.size();
    // The carry turns trailing nines to zeros: 9.95 at scale 1 goes from "99" to "00", then gains
    // a leading 1, giving "100", or 10.0.
    while (i > 0 && d.digits[i - 1] == '9')
        d.digits[--i] = '0';
    if (i > 0) {
        ++d.digits[i - 1];
        return false;
    }
    d.digits.insert(d.digits.begin(), '1');
    return true;
}

int FitPrecision(Decimal& d, int precision)
{
    // An all-zero or empty value has no significant digits and becomes `precision` zeros.
    size_t first = d.digits.find_first_not_of('0');
    std::string significant = first == std::string::npos ? std::string() : d.digits.substr(first);
    int result = kOk;
    if (significant.size() > size_t(precision)) {
        result = kDigitsLost;
        significant.erase(0, significant.size() - size_t(precision));
    }
    d.digits = std::string(size_t(precision) - significant.size(), '0') + significant;
    return result;
}

Decimal FromInteger(int64_t value)
{
    Decimal d;
    d.negative = value < 0;
    // Negating as unsigned also works for the smallest int64_t, whose magnitude no int64_t can
    // hold.
    uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    d.digits = std::to_string(magnitude);
    return d;
}

bool FromDouble(double value, int scale, Decimal& out)
{
    out = Decimal{};
    double scaled = value * std::pow(10.0, scale);
    if (!std::isfinite(scaled))
        return false;
    // Rounding the magnitude makes halves go away from zero on both sides; the sign is set
    // afterwards and dropped if the result is 0. A finite double has at most 309 integer digits,
    // so the buffer holds it.
    double rounded = std::floor(std::fabs(scaled) + 0.5);
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.0f", rounded);
    out.digits = buffer;
    out.negative = scaled < 0 && rounded != 0;
    out.scale = scale;
    return true;
}

int IntegerPart(const Decimal& d, int64_t low, int64_t high, int64_t* out)
{
    *out = 0;
    int wholeDigits = int(d.digits.size()) - d.scale;
    int64_t value = 0;
    for (int i = 0; i < wholeDigits; ++i) {
        value = value * 10 + (d.digits[size_t(i)] - '0');
        // The sign is not applied yet, so both limits must be passed: for -128..127, 128 goes on
        // and the final check accepts it only as -128.
        if (value > high + 1 && value > -(low + 1)) // stops long before int64 overflows
            return kOutOfRange;
    }
    if (d.negative)
        value = -value;
    if (value < low || value > high)
        return kOutOfRange;
    *out = value;
    return kOk;
}

bool IsZero(const Decimal& d) { return d.digits.find_first_not_of('0') == std::string::npos; }

} // namespace kvdec
