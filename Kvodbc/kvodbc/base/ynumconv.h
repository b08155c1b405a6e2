// Numeric conversion routines of the driver: scaled binary integers,
// doubles, text, and the host's packed and zoned decimals.
//
// Packed decimal of precision p: p / 2 + 1 bytes, two digits a byte, the
// sign in the last low nibble (0xF or 0xD written; 0xB and 0xD read as
// negative; a pad nibble leads when p is even). Zoned decimal: p bytes of
// 0xF0 + digit, the sign in the last byte's zone (0xD0 negative).
//
// Results: 0 success, -4 digits do not fit, -6 out of range, -7 not a
// number (or a digit or sign nibble that is not one).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int kNumOk = 0;
constexpr int kNumOverflow = -4;
constexpr int kNumOutOfRange = -6;
constexpr int kNumInvalid = -7;
constexpr int kMaxDecimalDigits = 31;

inline int PackedSize(int precision) { return precision / 2 + 1; }

double stof(int16_t value, int scale, double* out);
double ltof(int32_t value, int scale, double* out);
double ftof(double value, int precision, int scale);
int ftds(double value, int precision, int scale, int16_t* out);
int ftdl(double value, int precision, int scale, int32_t* out);
int ftop(double value, int precision, int scale, uint8_t* packed);
int ftoz(double value, int precision, int scale, uint8_t* zoned);
char* ftoa(double value, int digits, char* out, size_t size);
// The shortest text (17 significant digits at most) that reads back as the
// same double; infinities and NaN as printf writes them.
char* dtoa_roundtrip(double value, char* out, size_t size);
// The same for a float: at most 9 significant digits.
char* ftoa_roundtrip(float value, char* out, size_t size);
char* stda(int16_t value, int scale, char* out, size_t size);
char* ltda(int32_t value, int scale, char* out, size_t size);
int stop(int16_t value, int precision, int scale, uint8_t* packed);
int ltop(int32_t value, int precision, int scale, uint8_t* packed);
int stoz(int16_t value, int precision, int scale, uint8_t* zoned);
int ltoz(int32_t value, int precision, int scale, uint8_t* zoned);
int atop(const char* text, int precision, int scale, uint8_t* packed);
int atoz(const char* text, int precision, int scale, uint8_t* zoned);
int atod(const char* text, double* out);
int atds(const char* text, int precision, int scale, int16_t* out);
int atdl(const char* text, int precision, int scale, int32_t* out);
int ptos(const uint8_t* packed, int precision, int scale, int16_t* out);
int ptol(const uint8_t* packed, int precision, int scale, int32_t* out);
int ztos(const uint8_t* zoned, int precision, int scale, int16_t* out);
int ztol(const uint8_t* zoned, int precision, int scale, int32_t* out);
// Text of at most precision + 3 characters; an empty text on a bad digit.
int ptoa(const uint8_t* packed, int precision, int scale, char* out, size_t size);
int ztoa(const uint8_t* zoned, int precision, int scale, char* out, size_t size);
int ptof(const uint8_t* packed, int precision, int scale, double* out);
int ztof(const uint8_t* zoned, int precision, int scale, double* out);
int ptoz(const uint8_t* packed, int precision, int scale, uint8_t* zoned, int toPrecision, int toScale);
int ztop(const uint8_t* zoned, int precision, int scale, uint8_t* packed, int toPrecision, int toScale);
int ztoz(const uint8_t* zoned, int precision, int scale, uint8_t* target, int toPrecision, int toScale);
void lmemrev(void* bytes, size_t count);
bool ScanFltStr(const char* text, int* digits, int* decimals);

// The decimal point of the current locale.
char YDecimalPoint();
// text with the locale's point written '.' and its thousands separators
// dropped; a text already in C form ("0.1" under a decimal comma) stays so.
std::string YPlainNumberText(const char* text);
// Writes the locale's decimal point in place of '.' in text, as decimals
// made text have it; the readers take either.
char* YUseLocalePoint(char* text);
