#include "values.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace kvhost {

namespace {

// The digits of |d| at `scale` places without making its text, when they are
// a whole number below 2^52 that reads back as d: no other number of `scale`
// places lies within d's rounding interval then, so it is the shortest text's
// value, which needs no rounding. False when the text must be made.
bool wholeScaledDigits(double d, int scale, std::string& digits, bool& negative)
{
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (scale < 0 || scale > 15 || !std::isfinite(d))
        return false;
    const double magnitude = std::fabs(d), power = kPowers[scale], scaled = std::nearbyint(magnitude * power);
    if (!(scaled < 0x1p52) || scaled / power != magnitude)
        return false;
    negative = std::signbit(d);
    char buf[24];
    const uint64_t whole = static_cast<uint64_t>(scaled);
    digits.assign(buf, whole == 0 ? buf : std::to_chars(buf, buf + sizeof buf, whole).ptr);
    return true;
}

// Digits of |d| rounded half up at `scale` places (0 to 31), leading zeros
// dropped; empty for zero or a value that is no number.
std::string roundedDigits(double d, int scale, bool& negative)
{
    std::string whole;
    if (wholeScaledDigits(d, scale, whole, negative))
        return whole;
    // A double stands for the decimal its shortest exact text shows, rounded
    // at the scale: its binary digits past that (-1234.56 as -1234.5599...,
    // an average at 22 places) are no part of the value, and a difference
    // such as 1234580.38 - 0.1 (1234580.2799999998) lands on its decimal.
    char buf[400];
    auto [end, error] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
    negative = false;
    if (error != std::errc() || !std::isfinite(d))
        return {};
    const char* p = buf;
    negative = *p == '-';
    p += negative;
    const char* point = std::find(p, static_cast<const char*>(end), '.');
    const char* fraction = point == end ? end : point + 1;
    size_t have = size_t(end - fraction), keep = std::min(have, size_t(scale));
    std::string digits(p, point);
    digits.append(fraction, keep).append(size_t(scale) - keep, '0');
    if (keep < have && fraction[keep] >= '5') {
        size_t i = digits.size();
        for (; i-- > 0 && digits[i] == '9';)
            digits[i] = '0';
        if (i == size_t(-1))
            digits.insert(digits.begin(), '1');
        else
            ++digits[i];
    }
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    return digits;
}

// Digits of |v| scaled by 10^s, most significant first, and the sign.
std::string scaledDigits(const Value& v, int scale, bool& negative)
{
    if (auto* d = std::get_if<double>(&v)) {
        int rounding = std::clamp(scale, 0, 31);
        std::string digits = roundedDigits(*d, rounding, negative);
        if (digits.empty()) {
            negative = false;
            return "0";
        }
        return digits.append(size_t(std::max(scale - rounding, 0)), '0');
    }
    char buf[32];
    std::string made;
    std::string_view text;
    if (auto* n = std::get_if<int64_t>(&v)) {
        text = std::string_view(buf, size_t(std::to_chars(buf, buf + sizeof buf, *n).ptr - buf));
    } else {
        made = valueText(v);
        text = made;
    }
    negative = false;
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    std::string digits;
    auto isDigit = [&](size_t at) { return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); };
    for (; isDigit(i); ++i)
        if (!digits.empty() || text[i] != '0')
            digits += text[i];
    int fraction = 0;
    if (i < text.size() && text[i] == '.')
        for (++i; isDigit(i) && fraction < scale; ++i, ++fraction)
            if (!digits.empty() || text[i] != '0')
                digits += text[i];
    if (digits.empty()) {
        negative = false;
        return "0";
    }
    digits.append(static_cast<size_t>(std::max(scale - fraction, 0)), '0');
    return digits;
}

// The digits cut or padded with zeros in front to `precision` of them.
std::string fitDigits(std::string digits, int precision)
{
    const size_t wanted = static_cast<size_t>(precision);
    if (digits.size() > wanted)
        digits.erase(0, digits.size() - wanted);
    else
        digits.insert(0, wanted - digits.size(), '0');
    return digits;
}

// Packed decimal digits of `v`, precision / 2 + 1 bytes written at `out`.
void packDigits(const Value& v, int precision, int scale, uint8_t* out)
{
    bool negative;
    std::string digits = fitDigits(scaledDigits(v, scale, negative), precision);
    // An even precision starts with a pad nibble.
    if (precision % 2 == 0)
        digits.insert(digits.begin(), '0');
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        *out++ = static_cast<uint8_t>((digits[i] - '0') << 4 | (digits[i + 1] - '0'));
    *out = static_cast<uint8_t>((digits.back() - '0') << 4 | (negative ? 0xD : 0xF));
}

// Zoned decimal digits of `v`, `precision` bytes written at `out`.
void zoneDigits(const Value& v, int precision, int scale, uint8_t* out)
{
    bool negative;
    const std::string digits = fitDigits(scaledDigits(v, scale, negative), precision);
    for (char c : digits)
        *out++ = static_cast<uint8_t>(0xF0 | (c - '0'));
    if (negative && !digits.empty())
        out[-1] = static_cast<uint8_t>(0xD0 | (out[-1] & 0x0F));
}

std::string timestampText(std::string_view s, size_t width)
{
    // SQLite keeps "YYYY-MM-DD HH:MM:SS.ffffff"; the host writes
    // "YYYY-MM-DD-HH.MM.SS.ffffff" and "HH.MM.SS".
    std::string out(s);
    if (width == 26) {
        if (out.size() > 10 && (out[10] == ' ' || out[10] == 'T'))
            out[10] = '-';
        for (size_t i = 11; i < out.size() && i < 19; ++i)
            if (out[i] == ':')
                out[i] = '.';
        if (out.size() < 19)
            out.resize(19, '0');
        if (out.size() == 19)
            out += '.';
        out.resize(26, '0');
    } else if (width == 8) {
        for (char& c : out)
            if (c == ':')
                c = '.';
    }
    out.resize(width, ' ');
    return out;
}

std::string sqliteTimestamp(std::string s)
{
    if (s.size() >= 19 && s[10] == '-') {
        s[10] = ' ';
        s[13] = ':';
        s[16] = ':';
    } else if (s.size() == 8 && s[2] == '.') {
        s[2] = ':';
        s[5] = ':';
    }
    return s;
}

} // namespace

bool Column::variable() const
{
    uint16_t t = baseType();
    return t == kVarchar || t == kLongVarchar || t == 464 || t == 472;
}

bool Column::decimal() const { return baseType() == kDecimal || baseType() == kNumeric; }

size_t Column::fixedSize() const
{
    switch (baseType()) {
    case kDate: return 10;
    case kTime: return 8;
    case kTimestamp: return 26;
    case kFloat: return length < 5 ? 4 : 8;
    case kDecimal: return length / 2 + 1;
    case kNumeric: return length;
    case kInteger: return 4;
    case kSmallint: return 2;
    default: return length;
    }
}

bool isNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

std::string valueText(const Value& v)
{
    if (auto* i = std::get_if<int64_t>(&v))
        return std::to_string(*i);
    if (auto* d = std::get_if<double>(&v)) {
        // The shortest text that reads back as the same double: a decimal
        // held as one (1234580.38) comes back as written, not 1234580.3799999999.
        char buf[64];
        auto [end, error] = std::to_chars(buf, buf + sizeof buf, *d);
        return std::string(buf, error == std::errc() ? end : buf);
    }
    if (auto* s = std::get_if<std::string>(&v))
        return *s;
    return {};
}

namespace {

// A number as a double, without a round trip through text where it is one.
double numberOf(const Value& v)
{
    if (auto* d = std::get_if<double>(&v))
        return *d;
    if (auto* i = std::get_if<int64_t>(&v))
        return static_cast<double>(*i);
    return std::atof(valueText(v).c_str());
}

// A number as the host assigns it to a whole-number column: cut, not rounded.
int64_t wholePart(const Value& v) { return static_cast<int64_t>(std::trunc(numberOf(v))); }

bool integerFits(const Value& v, int64_t low, int64_t high)
{
    if (auto* i = std::get_if<int64_t>(&v))
        return *i >= low && *i <= high;
    double d = std::trunc(numberOf(v));
    return d >= static_cast<double>(low) && d <= static_cast<double>(high);
}

// Host bytes of a text: a single-byte code page needs no more than the
// UTF-8 bytes, a mixed one at most twice as many, so only a text near the
// column's length is converted to be measured.
bool textFits(const Column& c, const Value& v, const HostText& text)
{
    auto* held = std::get_if<std::string>(&v);
    std::string made = held ? std::string() : valueText(v);
    const std::string& s = held ? *held : made;
    if (s.size() * 2 <= c.length)
        return true;
    size_t bytes = held && c.ccsid == 65535 ? s.size() : text.toHost(s).size();
    return bytes <= c.length;
}

// A time of day the client can read back: hours up to 23, minutes and
// seconds up to 59. The host's 24.00.00 would reach the client changed.
bool clockFits(const std::string& s, size_t at)
{
    const int limits[] = {23, 59, 59};
    for (int part = 0; part < 3; ++part, at += 3) {
        if (s.size() < at + 2 || !std::isdigit(static_cast<unsigned char>(s[at])) ||
            !std::isdigit(static_cast<unsigned char>(s[at + 1])))
            return true;
        if ((s[at] - '0') * 10 + (s[at + 1] - '0') > limits[part])
            return false;
    }
    return true;
}

bool timeFits(const Column& c, const Value& v)
{
    auto* held = std::get_if<std::string>(&v);
    std::string made = held ? std::string() : valueText(v);
    const std::string& s = held ? *held : made;
    if (c.baseType() == kTime)
        return clockFits(s, 0);
    return s.size() <= 10 || clockFits(s, 11);
}

} // namespace

bool valueFits(const Column& c, const Value& v, const HostText& text)
{
    if (isNull(v))
        return true;
    bool negative = false;
    switch (c.baseType()) {
    case kInteger: return integerFits(v, INT32_MIN, INT32_MAX);
    case kSmallint: return integerFits(v, INT16_MIN, INT16_MAX);
    case kDecimal:
    case kNumeric: return scaledDigits(v, c.scale, negative).size() <= c.length;
    case kTime:
    case kTimestamp: return timeFits(c, v);
    case kFloat:
    case kDate: return true;
    default: return textFits(c, v, text);
    }
}

std::vector<uint8_t> packDecimal(const Value& v, int precision, int scale)
{
    std::vector<uint8_t> out(static_cast<size_t>(precision) / 2 + 1);
    packDigits(v, precision, scale, out.data());
    return out;
}

std::vector<uint8_t> zoneDecimal(const Value& v, int precision, int scale)
{
    std::vector<uint8_t> out(static_cast<size_t>(precision));
    zoneDigits(v, precision, scale, out.data());
    return out;
}

std::string unpackDecimal(const uint8_t* p, size_t n, int scale, bool zoned)
{
    std::string digits;
    bool negative = false;
    if (zoned) {
        for (size_t i = 0; i < n; ++i)
            digits += static_cast<char>('0' + (p[i] & 0x0F) % 10);
        negative = n > 0 && ((p[n - 1] & 0xF0) == 0xD0 || (p[n - 1] & 0xF0) == 0xB0);
    } else {
        for (size_t i = 0; i < n; ++i) {
            digits += static_cast<char>('0' + (p[i] >> 4) % 10);
            if (i + 1 < n)
                digits += static_cast<char>('0' + (p[i] & 0x0F) % 10);
        }
        negative = n > 0 && ((p[n - 1] & 0x0F) == 0xD || (p[n - 1] & 0x0F) == 0xB);
    }
    if (scale > 0) {
        if (static_cast<int>(digits.size()) <= scale)
            digits.insert(0, static_cast<size_t>(scale) + 1 - digits.size(), '0');
        digits.insert(digits.size() - static_cast<size_t>(scale), ".");
    }
    size_t nz = digits.find_first_not_of('0');
    if (nz == std::string::npos)
        digits = "0";
    else if (digits[nz] == '.')
        digits = digits.substr(nz - 1);
    else
        digits = digits.substr(nz);
    return negative ? "-" + digits : digits;
}

namespace {

// The text of a value: the held string itself, or one made into `made`.
std::string_view textOf(const Value& v, std::string& made)
{
    if (auto* s = std::get_if<std::string>(&v))
        return *s;
    made = valueText(v);
    return made;
}

// Text in host bytes, cut to `width`: counted when `variable`, else padded
// with `pad`. Binary text goes as it is; plain ASCII by table, in place.
void writeText(WireWriter& w, std::string_view s, size_t width, bool variable, const HostText& text,
               bool binary = false, uint8_t pad = 0x40)
{
    std::vector<uint8_t> converted;
    bool direct = binary || text.plainAscii(s);
    if (!direct)
        converted = text.toHost(std::string(s));
    size_t size = direct ? s.size() : converted.size(), n = std::min(size, width);
    if (variable)
        w.length16(n);
    uint8_t* out = w.extend(n);
    if (!direct)
        std::copy_n(converted.begin(), n, out);
    else if (binary)
        std::copy_n(s.begin(), n, out);
    else
        text.asciiToHost(s.substr(0, n), out);
    if (!variable)
        w.fill(width - n, pad);
}

} // namespace

void writeValue(WireWriter& w, const Column& c, const Value& v, const HostText& text)
{
    bool null = isNull(v);
    std::string made;
    switch (c.baseType()) {
    case kInteger:
        w.i32(null ? 0 : static_cast<int32_t>(std::get_if<int64_t>(&v) ? std::get<int64_t>(v) : wholePart(v)));
        return;
    case kSmallint:
        w.i16(null ? 0 : static_cast<int16_t>(std::get_if<int64_t>(&v) ? std::get<int64_t>(v) : wholePart(v)));
        return;
    case kFloat: {
        double d = null ? 0 : numberOf(v);
        if (c.fixedSize() == 4) {
            float f = static_cast<float>(d);
            uint32_t bits;
            std::memcpy(&bits, &f, 4);
            w.u32(bits);
        } else {
            w.f64(d);
        }
        return;
    }
    case kDecimal:
        if (null)
            w.fill(c.fixedSize(), 0);
        else
            packDigits(v, c.length, c.scale, w.extend(c.fixedSize()));
        return;
    case kNumeric:
        if (null)
            w.fill(c.fixedSize(), 0);
        else
            zoneDigits(v, c.length, c.scale, w.extend(c.fixedSize()));
        return;
    case kDate:
    case kTime:
    case kTimestamp:
        if (null)
            w.fill(c.fixedSize(), 0);
        else
            writeText(w, timestampText(textOf(v, made), c.fixedSize()), c.fixedSize(), false, text);
        return;
    default:
        break;
    }
    bool binary = std::holds_alternative<std::string>(v) && c.ccsid == 65535;
    writeText(w, null ? std::string_view() : textOf(v, made), c.length, c.variable(), text, binary,
              c.ccsid == 65535 ? 0 : 0x40);
}

namespace {

// A binary integer of any width up to 8 bytes, most significant byte first.
int64_t signedBigEndian(const uint8_t* b, size_t n)
{
    if (n == 0 || n > 8)
        return 0;
    uint64_t v = (b[0] & 0x80) ? ~uint64_t(0) : 0;
    for (size_t i = 0; i < n; ++i)
        v = v << 8 | b[i];
    return static_cast<int64_t>(v);
}

} // namespace

bool readValue(WireReader& r, const Column& c, bool isNullValue, const HostText& text, Value& out)
{
    size_t n = c.fixedSize();
    if (c.variable())
        n = r.u16();
    // Read where it lies in the request.
    const uint8_t* b = r.current();
    r.skip(n);
    if (r.failed())
        return false;
    if (isNullValue) {
        out = std::monostate{};
        return true;
    }
    switch (c.baseType()) {
    case kInteger:
        out = static_cast<int64_t>(static_cast<int32_t>(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 |
                                                        uint32_t(b[2]) << 8 | b[3]));
        return true;
    case kSmallint:
        out = static_cast<int64_t>(static_cast<int16_t>(getU16(b)));
        return true;
    case kFloat: {
        WireReader fr(b, n);
        if (n == 4) {
            uint32_t bits = fr.u32();
            float f;
            std::memcpy(&f, &bits, 4);
            out = static_cast<double>(f);
        } else {
            out = fr.f64();
        }
        return true;
    }
    case kDecimal:
    case kNumeric: {
        std::string s = unpackDecimal(b, n, c.scale, c.baseType() == kNumeric);
        // A whole number past 64 bits stays its digits, never a saturated integer.
        int64_t whole = 0;
        auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), whole);
        if (c.scale == 0 && error == std::errc() && end == s.data() + s.size())
            out = whole;
        else
            out = s;
        return true;
    }
    case kDate:
    case kTime:
    case kTimestamp:
        out = sqliteTimestamp(trimRight(text.toPc(b, n)));
        return true;
    case kUntypedInteger:
        out = signedBigEndian(b, n);
        return true;
    default:
        if (c.ccsid == 65535)
            out = std::string(reinterpret_cast<const char*>(b), n);
        else
            out = c.variable() ? text.toPc(b, n) : trimRight(text.toPc(b, n));
        return true;
    }
}

} // namespace kvhost
