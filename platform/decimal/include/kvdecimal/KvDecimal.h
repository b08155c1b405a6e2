// The host's packed and zoned decimal fields and the decimal digit strings
// they are read into and written from: one encoding that both the driver
// and the SQL components convert their numbers with.
#pragma once

#include <cstdint>
#include <string>

namespace kvdec {

constexpr int kOk = 0;
constexpr int kNoField = -1;       // a null pointer or a precision of 0
constexpr int kDigitsLost = -4;    // significant digits did not fit
constexpr int kOutOfRange = -6;    // beyond the target's number type
constexpr int kNotANumber = -7;    // a digit or sign nibble that is not one
constexpr int kMaxDigits = 31;     // the longest decimal field the host has

// A decimal value: digits most significant first, the last `scale` of them
// after the implied point.
struct Decimal {
    bool negative = false;
    std::string digits;
    int scale = 0;
};

inline int PackedSize(int precision) { return precision / 2 + 1; }

// Read a field of `precision` digits. Packed: every digit nibble 0..9, a sign
// nibble of 0xA..0xF (0xB and 0xD negative), an even precision's pad nibble
// ignored. Zoned: every digit 0..9, every zone but the last 0xF (the last
// zone 0xB or 0xD negative). A field that breaks a rule gives -7.
int ReadPacked(const uint8_t* packed, int precision, int scale, Decimal& out);
int ReadZoned(const uint8_t* zoned, int precision, int scale, Decimal& out);

// Write d, whose digits are exactly `precision` long. Sign 0xF, or 0xD for a
// negative value other than zero; the pad nibble of an even precision is 0.
void WritePacked(const Decimal& d, int precision, uint8_t* packed);
void WriteZoned(const Decimal& d, int precision, uint8_t* zoned);

// Brings d to `scale` decimals: missing ones are 0, dropped ones round on the
// first dropped digit (5 or more rounds away from zero). True when the
// rounding carried into a new leading digit.
bool Rescale(Decimal& d, int scale);
// Leading zeros are dropped and d padded to exactly `precision` digits; when
// more significant digits remain only the last `precision` stay and the
// result is -4.
int FitPrecision(Decimal& d, int precision);

Decimal FromInteger(int64_t value);
// value x 10^scale rounded half away from zero, as a decimal of that scale;
// false for an infinite or NaN product.
bool FromDouble(double value, int scale, Decimal& out);

// The integer part (the digits before the point, with the sign) into *out
// when it lies within [low, high]; else *out = 0 and -6.
int IntegerPart(const Decimal& d, int64_t low, int64_t high, int64_t* out);

bool IsZero(const Decimal& d);

} // namespace kvdec
