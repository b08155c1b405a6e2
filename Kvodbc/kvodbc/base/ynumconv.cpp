/*
 * Converts numbers between scaled integers, doubles, text, and packed and zoned decimals.
 * Conversions that read or write a decimal field go through a Decimal: the source is unpacked or
 * parsed into it, Fit brings it to the target's scale and precision, and a writer stores it.
 * Doubles become binary integers by scaling with a power of ten, rounding and clamping. Text
 * readers first pass their input through YPlainNumberText, so they depend on the process locale
 * current at the call. Failures come back as result codes, mostly with a zero, clamped or empty
 * output beside them.
 */
#include "ynumconv.h"

#include <kvdecimal/KvDecimal.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <string>

namespace {

using kvdec::Decimal;

bool ValidPrecision(int precision) { return precision >= 1 && precision <= kMaxDecimalDigits; }

// Keeps the scale within 0 to precision: with precision 5, a scale of 7 becomes 5 and -1 becomes
// 0.
int ClampScale(int precision, int scale) { return scale < 0 ? 0 : (scale > precision ? precision : scale); }

// The driver reads a missing field like a malformed one.
int UnpackPacked(const uint8_t* packed, int precision, int scale, Decimal& d)
{
    return kvdec::ReadPacked(packed, precision, scale, d) == kNumOk ? kNumOk : kNumInvalid;
}

int UnpackZoned(const uint8_t* zoned, int precision, int scale, Decimal& d)
{
    return kvdec::ReadZoned(zoned, precision, scale, d) == kNumOk ? kNumOk : kNumInvalid;
}

// Brings d to the given scale (dropped digits round half up) and to exactly
// `precision` digits; -4 when significant digits do not fit.
int Fit(Decimal& d, int precision, int scale)
{
    // Rescaling must come first because rounding can add a digit: 99.95 at scale 1 becomes 100.0,
    // which no longer fits precision 3.
    kvdec::Rescale(d, scale);
    return kvdec::FitPrecision(d, precision);
}

int ToPacked(Decimal d, int precision, int scale, uint8_t* packed)
{
    if (!packed || !ValidPrecision(precision))
        return kNumInvalid;
    // The field is written even when Fit reports -4. Only a null target or a precision outside 1
    // to 31 leaves it untouched.
    int result = Fit(d, precision, ClampScale(precision, scale));
    kvdec::WritePacked(d, precision, packed);
    return result;
}

int ToZoned(Decimal d, int precision, int scale, uint8_t* zoned)
{
    if (!zoned || !ValidPrecision(precision))
        return kNumInvalid;
    int result = Fit(d, precision, ClampScale(precision, scale));
    kvdec::WriteZoned(d, precision, zoned);
    return result;
}

Decimal FromInteger(int64_t value, int scale)
{
    // Appending zeros multiplies the digits: 12 with scale 2 becomes 1200. A scale of zero or less
    // adds nothing.
    Decimal d = kvdec::FromInteger(value);
    d.digits.append(size_t(scale > 0 ? scale : 0), '0');
    return d;
}

char PointOf(const lconv* lc)
{
    // Only the first byte of the locale's point is used; a missing or empty one counts as '.'.
    return lc && lc->decimal_point && lc->decimal_point[0] ? lc->decimal_point[0] : '.';
}

// Characters written into a fixed buffer; those past its end are dropped.
struct BoundedText {
    char* at;
    // One past the last character that may be written. Callers set it to the buffer's last byte,
    // so the closing NUL still has room when the text is cut.
    char* end;
    void Put(char c)
    {
        if (at < end)
            *at++ = c;
    }
    void Put(const char* p, size_t n)
    {
        n = std::min(n, size_t(end - at));
        std::memcpy(at, p, n);
        at += n;
    }
};

// d as text, cut to size - 1 characters and ended by a NUL. Written in place:
// a decimal column becomes text on every fetch.
char* FormatDecimal(const Decimal& d, char* out, size_t size)
{
    if (!out || size == 0)
        return out;
    const std::string& digits = d.digits;
    // Limited to the number of digits, since otherwise wholeEnd would wrap below zero.
    const size_t scale = std::min(size_t(std::max(d.scale, 0)), digits.size());
    const size_t wholeEnd = digits.size() - scale;
    const size_t firstNonZero = digits.find_first_not_of('0');
    BoundedText text{out, out + size - 1};
    // A zero gets no minus sign, even if the decimal carries one.
    if (d.negative && firstNonZero != std::string::npos)
        text.Put('-');
    // Digits 00123 at scale 2 give 1.23. In 00045 the first nonzero digit lies behind the point,
    // so a single 0 is written and the result is 0.45. For an all-zero value find_first_not_of
    // returns npos, which takes this branch as well.
    if (firstNonZero >= wholeEnd)
        text.Put('0');
    else
        text.Put(digits.data() + firstNonZero, wholeEnd - firstNonZero);
    if (scale > 0) {
        text.Put(YDecimalPoint());
        text.Put(digits.data() + wholeEnd, scale);
    }
    *text.at = '\0';
    return out;
}

char* CopyOut(const std::string& text, char* out, size_t size)
{
    if (!out || size == 0)
        return out;
    BoundedText bounded{out, out + size - 1};
    bounded.Put(text.data(), text.size());
    *bounded.at = '\0';
    return out;
}

locale_t CLocale()
{
    // Created once, on first use, and kept for the life of the process. It lets atod parse '.' as
    // the point whatever locale the application has set.
    static locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    return c;
}

// True when text is written as the C library writes it under a locale whose
// point is not '.': no locale point, and one '.' at most, which is then the
// decimal point and not a thousands separator ("0.1" under de_DE).
bool WrittenInCForm(const char* text, char point)
{
    return point != '.' && !std::strchr(text, point) && std::count(text, text + std::strlen(text), '.') <= 1;
}

} // namespace

std::string YPlainNumberText(const char* text)
{
    // text must not be null; the callers in this file test that first.
    const lconv* lc = localeconv();
    const char point = PointOf(lc);
    const char* sep = lc && lc->thousands_sep ? lc->thousands_sep : "";
    const bool cForm = WrittenInCForm(text, point);
    std::string out;
    for (const char* p = text; *p; ++p) {
        // Only a one-byte separator that differs from the point is dropped. Under de_DE "1.234,5"
        // becomes 1234.5, but "1.234" has no comma and a single '.', so it counts as C form and
        // stays 1.234.
        if (*sep && !sep[1] && *p == *sep && *sep != point && !(cForm && *p == '.'))
            continue;
        out.push_back(*p == point ? '.' : *p);
    }
    return out;
}

namespace {

int ParseDecimalText(const char* text, Decimal& d)
{
    d = Decimal{};
    if (!text)
        return kNumInvalid;
    std::string t = YPlainNumberText(text);
    const char* p = t.c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p == '+' || *p == '-')
        d.negative = *p++ == '-';
    bool any = false;
    while (*p >= '0' && *p <= '9') {
        // Whole and fraction digits go into one string and scale counts the latter: "-12.50" gives
        // digits 1250, scale 2, negative.
        d.digits.push_back(*p++);
        any = true;
    }
    if (*p == '.') {
        ++p;
        while (*p >= '0' && *p <= '9') {
            d.digits.push_back(*p++);
            ++d.scale;
            any = true;
        }
    }
    if (*p == 'e' || *p == 'E') {
        // Exponent form: go through the double.
        double value = 0;
        // Starts again from the original text, since atod does its own locale handling; the digits
        // collected so far are not used.
        if (atod(text, &value) != kNumOk)
            return kNumInvalid;
        return kvdec::FromDouble(value, 15, d) ? kNumOk : kNumInvalid;
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    // At least one digit is required and nothing but blanks may follow. d can hold partial digits
    // on failure, so callers must go by the result.
    if (!any || *p)
        return kNumInvalid;
    return kNumOk;
}

int ClampedFromDouble(double value, int precision, int scale, double bitLimit, int64_t* out, double* limitOut)
{
    // Rounds half away from zero, then clamps to limit - 1 on either side. For 123.456 at scale 2
    // the scaled value is 12346: precision 5 accepts it, while precision 4 stores 9999 and returns
    // -4. NaN and infinities fail isfinite and also get the clamped value, with the sign of the
    // input.
    double scaled = value * std::pow(10.0, scale);
    scaled = scaled < 0 ? -std::floor(-scaled + 0.5) : std::floor(scaled + 0.5);
    double limit = std::min(std::pow(10.0, precision), bitLimit);
    *limitOut = limit;
    if (std::isfinite(scaled) && std::fabs(scaled) <= limit - 1) {
        *out = int64_t(scaled);
        return kNumOk;
    }
    *out = int64_t(limit - 1) * (std::signbit(value) ? -1 : 1);
    return kNumOverflow;
}

using Unpacker = int (*)(const uint8_t*, int, int, Decimal&);
using Packer = int (*)(Decimal, int, int, uint8_t*);

// Writes d, or zero when the source could not be read; a failure to read is
// then the result.
int PackOrZero(Packer pack, int readResult, const Decimal& d, int precision, int scale, uint8_t* out)
{
    if (readResult != kNumOk) {
        // The target gets a valid zero even when the source is bad, so atop on "abc" fills the
        // field and returns -7. The result of this pack call is dropped in favour of the read
        // failure.
        pack(Decimal{false, "0", 0}, precision, scale, out);
        return readResult;
    }
    return pack(d, precision, scale, out);
}

template <typename T>
int DecimalToInteger(Unpacker unpack, const uint8_t* bytes, int precision, int scale, T* out)
{
    Decimal d;
    // Stays 0 when the field cannot be unpacked, so the caller then gets 0 together with -7.
    int64_t v = 0;
    int result = unpack(bytes, precision, scale, d);
    if (result == kNumOk)
        result = kvdec::IntegerPart(d, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), &v);
    if (out)
        *out = T(v);
    return result;
}

int DecimalToText(Unpacker unpack, const uint8_t* bytes, int precision, int scale, char* out, size_t size)
{
    Decimal d;
    int result = unpack(bytes, precision, scale, d);
    if (result == kNumOk)
        FormatDecimal(d, out, size);
    else if (out && size > 0)
        *out = '\0';
    return result;
}

int DecimalToDouble(Unpacker unpack, const uint8_t* bytes, int precision, int scale, double* out)
{
    // Room for 31 digits, a sign, a leading 0, the point and the NUL. The text carries the
    // locale's point, which atod turns back into '.'.
    char text[kMaxDecimalDigits + 8];
    int result = DecimalToText(unpack, bytes, precision, scale, text, sizeof text);
    double value = 0;
    if (result == kNumOk)
        atod(text, &value);
    if (out)
        *out = value;
    return result;
}

} // namespace

char YDecimalPoint() { return PointOf(localeconv()); }

double stof(int16_t value, int scale, double* out) { return ltof(value, scale, out); }

double ltof(int32_t value, int scale, double* out)
{
    // The integer holds the digits without their point: 12345 at scale 2 is 123.45.
    double v = value / std::pow(10.0, scale);
    if (out)
        *out = v;
    return v;
}

double ftof(double value, int precision, int scale)
{
    double factor = std::pow(10.0, scale);
    double scaled = value * factor;
    // Adding or subtracting one half before trunc rounds half away from zero: 1.125 at scale 2
    // becomes 1.13 and -1.125 becomes -1.13.
    scaled = scaled < 0 ? std::trunc(scaled - 0.5) : std::trunc(scaled + 0.5);
    return scaled / factor;
}

int ftds(double value, int precision, int scale, int16_t* out)
{
    // The 16-bit output bounds the limit too, so nothing wraps.
    int64_t v = 0;
    double limit = 0;
    // 40000 with precision 5 and scale 0 meets the 32768 limit before 100000, so 32767 is stored
    // with -4.
    int result = ClampedFromDouble(value, precision, scale, 32768.0, &v, &limit);
    if (out)
        *out = int16_t(v);
    return result;
}

int ftdl(double value, int precision, int scale, int32_t* out)
{
    int64_t v = 0;
    double limit = 0;
    int result = ClampedFromDouble(value, precision, scale, 2147483648.0, &v, &limit);
    if (out)
        *out = int32_t(v);
    // Tells the two limits apart. With precision 10, 3000000000 is clamped to 2147483647 and
    // returns -6; with precision 5, 123456 is clamped by its digits to 99999 and returns -4.
    if (result != kNumOk && (v == 2147483647 || v == -2147483647))
        return kNumOutOfRange;
    return result;
}

int ftop(double value, int precision, int scale, uint8_t* packed)
{
    Decimal d;
    // A double that FromDouble refuses is reported as -4, not as -7 like unreadable text, and the
    // field is set to zero.
    int readResult = kvdec::FromDouble(value, ClampScale(precision, scale), d) ? kNumOk : kNumOverflow;
    return PackOrZero(ToPacked, readResult, d, precision, scale, packed);
}

int ftoz(double value, int precision, int scale, uint8_t* zoned)
{
    Decimal d;
    int readResult = kvdec::FromDouble(value, ClampScale(precision, scale), d) ? kNumOk : kNumOverflow;
    return PackOrZero(ToZoned, readResult, d, precision, scale, zoned);
}

namespace {

// Exponents are written with three digits.
std::string WidenExponent(std::string text)
{
    auto e = text.find('e');
    // e + 2 skips the letter and its sign, so "1e+20" becomes "1e+020". Texts without an 'e', such
    // as "inf" and "nan", pass unchanged.
    if (e != std::string::npos && e + 2 < text.size()) {
        std::string exponent = text.substr(e + 2);
        while (exponent.size() < 3)
            exponent.insert(exponent.begin(), '0');
        text = text.substr(0, e + 2) + exponent;
    }
    return text;
}

} // namespace

char* ftoa(double value, int digits, char* out, size_t size)
{
    if (!out || size == 0)
        return out;
    if (digits < 1)
        digits = 1;
    // 17 significant digits are enough for any double to read back unchanged.
    if (digits > 17)
        digits = 17;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    return CopyOut(WidenExponent(buffer), out, size);
}

namespace {

template <typename Floating>
char* ShortestText(Floating value, char* out, size_t size)
{
    if (!out || size == 0)
        return out;
    char buffer[64];
    if (!std::isfinite(value)) {
        std::snprintf(buffer, sizeof buffer, "%g", double(value));
        return CopyOut(buffer, out, size);
    }
    // The overload follows the type of value, so 0.1f gives "0.1" and not the longer digits of its
    // double. to_chars writes '.' in every locale; YUseLocalePoint can change it afterwards.
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return CopyOut(WidenExponent(std::string(buffer, written.ptr)), out, size);
}

} // namespace

char* dtoa_roundtrip(double value, char* out, size_t size) { return ShortestText(value, out, size); }

char* ftoa_roundtrip(float value, char* out, size_t size) { return ShortestText(value, out, size); }

char* YUseLocalePoint(char* text)
{
    const char point = YDecimalPoint();
    // One character replaces another, so the length stays the same and no buffer size is needed.
    if (text && point != '.')
        std::replace(text, text + std::strlen(text), '.', point);
    return text;
}

char* stda(int16_t value, int scale, char* out, size_t size) { return ltda(value, scale, out, size); }

char* ltda(int32_t value, int scale, char* out, size_t size)
{
    Decimal d = FromInteger(value, 0);
    d.scale = scale < 0 ? 0 : scale;
    // Pads to one digit more than the scale: 5 at scale 2 becomes 005 and prints as 0.05. Without
    // the zeros FormatDecimal would cut the scale to one digit and print 0.5.
    if (int(d.digits.size()) < d.scale + 1)
        d.digits.insert(0, size_t(d.scale + 1 - int(d.digits.size())), '0');
    return FormatDecimal(d, out, size);
}

int stop(int16_t value, int precision, int scale, uint8_t* packed) { return ltop(value, precision, scale, packed); }

int ltop(int32_t value, int precision, int scale, uint8_t* packed)
{
    int s = ClampScale(precision, scale);
    // Here value is a whole number and scale belongs to the target, unlike in ltda: 12 for
    // precision 5, scale 2 is stored as 01200, meaning 12.00. 1234 would need six digits and
    // returns -4.
    return ToPacked(FromInteger(value, 0), precision, s, packed);
}

int stoz(int16_t value, int precision, int scale, uint8_t* zoned) { return ltoz(value, precision, scale, zoned); }

int ltoz(int32_t value, int precision, int scale, uint8_t* zoned)
{
    int s = ClampScale(precision, scale);
    return ToZoned(FromInteger(value, 0), precision, s, zoned);
}

int atop(const char* text, int precision, int scale, uint8_t* packed)
{
    Decimal d;
    int readResult = ParseDecimalText(text, d) == kNumOk ? kNumOk : kNumInvalid;
    // "12.345" for precision 5, scale 2 is rounded to 12.35 and stored as 01235.
    return PackOrZero(ToPacked, readResult, d, precision, scale, packed);
}

int atoz(const char* text, int precision, int scale, uint8_t* zoned)
{
    Decimal d;
    int readResult = ParseDecimalText(text, d) == kNumOk ? kNumOk : kNumInvalid;
    return PackOrZero(ToZoned, readResult, d, precision, scale, zoned);
}

int atod(const char* text, double* out)
{
    double value = 0;
    int result = kNumInvalid;
    if (text) {
        std::string t = YPlainNumberText(text);
        char* end = nullptr;
        // strtod_l stops at the first character it cannot use, so "12abc" gives 12 with success.
        // Callers that need the whole text to be a number check it with ScanFltStr.
        value = strtod_l(t.c_str(), &end, CLocale());
        if (end == t.c_str())
            value = 0;
        else
            result = kNumOk;
    }
    if (out)
        *out = value;
    return result;
}

int atds(const char* text, int precision, int scale, int16_t* out)
{
    double value = 0;
    atod(text, &value);
    // Text that is not entirely a number still stores its leading value, at scale 0 and clamped to
    // the 16-bit range: "12abc" stores 12 and returns -7. Null text stores 0.
    if (!ScanFltStr(text, nullptr, nullptr)) {
        ftds(value, 5, 0, out);
        return kNumInvalid;
    }
    return ftds(value, precision, scale, out);
}

int atdl(const char* text, int precision, int scale, int32_t* out)
{
    double value = 0;
    atod(text, &value);
    // Same rule as in atds, with ten digits so that the 32-bit range is the limit that applies.
    if (!ScanFltStr(text, nullptr, nullptr)) {
        ftdl(value, 10, 0, out);
        return kNumInvalid;
    }
    return ftdl(value, precision, scale, out);
}

int ptos(const uint8_t* packed, int precision, int scale, int16_t* out)
{
    return DecimalToInteger(UnpackPacked, packed, precision, scale, out);
}

int ptol(const uint8_t* packed, int precision, int scale, int32_t* out)
{
    return DecimalToInteger(UnpackPacked, packed, precision, scale, out);
}

int ztos(const uint8_t* zoned, int precision, int scale, int16_t* out)
{
    return DecimalToInteger(UnpackZoned, zoned, precision, scale, out);
}

int ztol(const uint8_t* zoned, int precision, int scale, int32_t* out)
{
    return DecimalToInteger(UnpackZoned, zoned, precision, scale, out);
}

int ptoa(const uint8_t* packed, int precision, int scale, char* out, size_t size)
{
    return DecimalToText(UnpackPacked, packed, precision, scale, out, size);
}

int ztoa(const uint8_t* zoned, int precision, int scale, char* out, size_t size)
{
    return DecimalToText(UnpackZoned, zoned, precision, scale, out, size);
}

int ptof(const uint8_t* packed, int precision, int scale, double* out)
{
    return DecimalToDouble(UnpackPacked, packed, precision, scale, out);
}

int ztof(const uint8_t* zoned, int precision, int scale, double* out)
{
    return DecimalToDouble(UnpackZoned, zoned, precision, scale, out);
}

int ptoz(const uint8_t* packed, int precision, int scale, uint8_t* zoned, int toPrecision, int toScale)
{
    Decimal d;
    int readResult = UnpackPacked(packed, precision, scale, d);
    // The first precision and scale describe the source, the second pair the target: 123.45 from
    // (5,2) to (4,1) becomes 123.5, and to (3,1) it returns -4.
    return PackOrZero(ToZoned, readResult, d, toPrecision, toScale, zoned);
}

int ztop(const uint8_t* zoned, int precision, int scale, uint8_t* packed, int toPrecision, int toScale)
{
    Decimal d;
    int readResult = UnpackZoned(zoned, precision, scale, d);
    return PackOrZero(ToPacked, readResult, d, toPrecision, toScale, packed);
}

int ztoz(const uint8_t* zoned, int precision, int scale, uint8_t* target, int toPrecision, int toScale)
{
    Decimal d;
    // The source is read completely into d before target is written, so both may be the same
    // field.
    int readResult = UnpackZoned(zoned, precision, scale, d);
    return PackOrZero(ToZoned, readResult, d, toPrecision, toScale, target);
}

void lmemrev(void* bytes, size_t count)
{
    auto* p = static_cast<uint8_t*>(bytes);
    if (p)
        std::reverse(p, p + count);
}

bool ScanFltStr(const char* text, int* digits, int* decimals)
{
    // Both counts are cleared before any check, so they are 0 whenever the answer is false.
    if (digits)
        *digits = 0;
    if (decimals)
        *decimals = 0;
    if (!text)
        return false;
    std::string t = YPlainNumberText(text);
    const char* p = t.c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p == '+' || *p == '-')
        ++p;
    int whole = 0, fraction = 0;
    while (*p >= '0' && *p <= '9')
        ++p, ++whole;
    if (*p == '.') {
        ++p;
        while (*p >= '0' && *p <= '9')
            ++p, ++fraction;
    }
    // A sign or point alone is not a number, but "5." and ".5" are.
    if (whole + fraction == 0)
        return false;
    if (*p == 'e' || *p == 'E') {
        ++p;
        if (*p == '+' || *p == '-')
            ++p;
        // An exponent needs a digit of its own, so "1e+" is refused.
        if (!(*p >= '0' && *p <= '9'))
            return false;
        while (*p >= '0' && *p <= '9')
            ++p;
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p)
        return false;
    // Leading zeros count but exponent digits do not: "-012.50e3" gives 5 digits and 2 decimals.
    if (digits)
        *digits = whole + fraction;
    if (decimals)
        *decimals = fraction;
    return true;
}
