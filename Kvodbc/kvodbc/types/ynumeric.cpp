/*
 * Moves numeric values between host and PC fields: integers, floats, packed and zoned decimals,
 * and money kept as whole ten-thousandths. Assign on the target picks one of the source's
 * ConvertTo... methods by the target's width or class. That method passes a null on first, then
 * either hands the value to a setter of the target or builds the bytes itself; both ways end in
 * the target's Store. Results that don't fit are stored with kStatusOutOfRange, mostly as zero, so
 * a caller learns of them from the status. Decimals and 64-bit values travel as digits or integers
 * where a double would lose some, and through AsDouble where a scale or a floating type is
 * involved.
 */
#include "ynumeric.h"
#include "yfieldkind.h"

#include "ynumconv.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {
// Bounds for a signed four-byte target, tested on the double before it goes to ftdl, whose result
// is an int32_t.
constexpr double kMax32 = 2147483647.0;
constexpr double kMin32 = -2147483648.0;

// The cast is unchecked, so a field given as the target of a numeric conversion must really be a
// YNumericField; its precision and scale are read through this reference.
const YNumericField& AsNumeric(const YField& f) { return static_cast<const YNumericField&>(f); }

int16_t TargetPrecision(const YField& target) { return AsNumeric(target).Precision(); }
int16_t TargetScale(const YField& target) { return AsNumeric(target).Scale(); }

// 10 to the power s, from a table for the scales a field can have.
double PowerOfTen(int s)
{
    // Index s holds 10 to the power s for 0 to 31, which covers the 31 digits a decimal field is
    // held to; other exponents fall through to pow.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10,
                                         1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21,
                                         1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28, 1e29, 1e30, 1e31};
    return s >= 0 && s < 32 ? kPowers[s] : std::pow(10.0, s);
}

uint16_t ByteSwap(uint16_t w) { return __builtin_bswap16(w); }
uint32_t ByteSwap(uint32_t w) { return __builtin_bswap32(w); }
uint64_t ByteSwap(uint64_t w) { return __builtin_bswap64(w); }

// A whole word in host (big-endian) or PC order; fixed sizes keep it to a
// load and a byte swap.
template <typename T>
uint64_t ReadWord(const uint8_t* p, bool intelOrder)
{
    // Copied rather than read through a cast pointer, because a column may start at any address in
    // a row.
    T w;
    std::memcpy(&w, p, sizeof w);
    bool little = std::endian::native == std::endian::little;
    // Bytes are swapped only when the data's order and the machine's differ: on a little-endian
    // machine host data is swapped and PC data is not.
    return little == intelOrder ? uint64_t(w) : uint64_t(ByteSwap(w));
}

// Replaces whatever the target held, so that a refused value leaves no old number behind; the
// status tells a real zero from a refusal.
void StoreZero(YField& target, uint32_t status)
{
    YStoreInteger(target, 0, status);
}
} // namespace

// Writes the low bytes of the value without a range check, so callers test the range first. The
// type code tells Store that the bytes are in PC order, whatever order the target keeps. For
// example, -2 into two bytes is passed as FE FF.
void YStoreInteger(YField& target, int64_t value, uint32_t status)
{
    int width = target.Size();
    // An odd size falls back to four bytes, which also keeps the loop inside the eight-byte
    // buffer.
    if (width != 1 && width != 2 && width != 4 && width != 8)
        width = 4;
    uint8_t bytes[8];
    uint64_t v = uint64_t(value);
    for (int i = 0; i < width; ++i)
        bytes[i] = uint8_t(v >> (8 * i)); // PC (little-endian) order
    target.Store(width, bytes, kTypePcNumber, false, status);
}

// Stores a real value as the integer a scaled field keeps: with scale 2, 12.34 is held as 1234.
// The target's width and sign choose the path and the range; a value that fails becomes zero with
// kStatusOutOfRange.
void YStoreScaledInteger(YField& target, double value)
{
    int16_t precision = TargetPrecision(target);
    int16_t scale = TargetScale(target);
    bool isUnsigned = target.HasFlag(kUnsigned);
    int width = target.Size();
    if (width == 4) {
        // Unsigned four-byte values need their own path, since ftdl delivers an int32_t and would
        // stop at 2147483647, while this target goes up to 4294967295.
        if (isUnsigned) {
            double scaled = ftof(value * std::pow(10.0, scale), precision, 0);
            // Written as a negated comparison so that a NaN, which compares false with everything,
            // is refused too.
            if (!(scaled <= 4294967295.0)) {
                StoreZero(target, kStatusOutOfRange);
                return;
            }
            // A negative value becomes zero with no status, as in the other unsigned paths.
            YStoreInteger(target, scaled > 0 ? int64_t(scaled) : 0);
            return;
        }
        // This tests the value before scaling and keeps NaN out; the code from ftdl below then
        // covers the scaled result.
        if (!(value >= kMin32 && value <= kMax32)) {
            StoreZero(target, kStatusOutOfRange);
            return;
        }
        int32_t out = 0;
        if (ftdl(value, precision, scale, &out) != kNumOk) {
            StoreZero(target, kStatusOutOfRange);
            return;
        }
        YStoreInteger(target, out);
        return;
    }
    int32_t out = 0;
    int result = ftdl(value, precision, scale, &out);
    int64_t low = width == 1 ? (isUnsigned ? 0 : -128) : (isUnsigned ? 0 : -32768);
    int64_t high = width == 1 ? (isUnsigned ? 255 : 127) : (isUnsigned ? 65535 : 32767);
    // Must come before the range test: a negative number for an unsigned target, say -5, is stored
    // as zero with a clear status, while 300 into one unsigned byte falls through and is marked
    // out of range.
    if (isUnsigned && value < 1 && result == kNumOk && out < 1) {
        YStoreInteger(target, 0);
        return;
    }
    if (result != kNumOk || out < low || out > high) {
        StoreZero(target, kStatusOutOfRange);
        return;
    }
    YStoreInteger(target, out);
}

// The bytes must already have the target's own precision, scale and packed or zoned form; only the
// conversion's result code is turned into a status here.
void YStoreDecimal(YField& target, const uint8_t* bytes, int result)
{
    target.Store(target.Size(), bytes, kTypeDecimalBytes, false, result == kNumOk ? 0 : kStatusOutOfRange);
}

int YDecimalToMoney(const uint8_t* data, bool packed, int precision, int scale, int64_t* money)
{
    *money = 0;
    if (!data || precision <= 0)
        return -1;
    // Nineteen digits less 4 decimals leave 15 before the point. The declared size decides, not
    // the value: a field of 20 digits with 2 decimals is refused even when it holds 1.
    if (precision - scale > 15)
        return kNumOutOfRange;
    uint8_t zoned[19];
    int result = packed ? ptoz(data, precision, scale, zoned, 19, 4) : ztoz(data, precision, scale, zoned, 19, 4);
    if (result != kNumOk)
        return result;
    // The sum can't wrap before the check below, as the largest 19-digit number,
    // 9999999999999999999, is still under 2 to the power 64.
    uint64_t value = 0;
    for (uint8_t b : zoned)
        value = value * 10 + (b & 0x0F);
    // The sign sits in the high half of the last byte; D and B mean negative, and the low half is
    // still a digit.
    uint8_t zone = zoned[18] & 0xF0;
    bool negative = zone == 0xD0 || zone == 0xB0;
    // Nineteen digits can pass the 64-bit range: that is out of range, not a wrap.
    if (value > (negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX)))
        return kNumOutOfRange;
    *money = negative ? int64_t(0 - value) : int64_t(value);
    return kNumOk;
}

// The reverse of YDecimalToMoney: it writes the amount as 19 zoned digits with 4 decimals, then
// lets ztop or ztoz fit them to the wanted form and report what doesn't fit.
int YMoneyToDecimal(int64_t money, bool packed, int precision, int scale, uint8_t* out)
{
    // Negated as unsigned, because the lowest int64_t has no positive counterpart and negating it
    // as signed would overflow.
    uint64_t magnitude = money < 0 ? uint64_t(0) - uint64_t(money) : uint64_t(money);
    uint8_t zoned[19];
    for (int i = 18; i >= 0; --i) {
        zoned[i] = uint8_t(0xF0 | (magnitude % 10));
        magnitude /= 10;
    }
    // Only the last byte carries the sign, so its zone goes from F to D and the digit stays: -12.5
    // is -125000 and ends in D0.
    if (money < 0)
        zoned[18] = uint8_t(0xD0 | (zoned[18] & 0x0F));
    return packed ? ztop(zoned, 19, 4, out, precision, scale) : ztoz(zoned, 19, 4, out, precision, scale);
}

// ---- integers ---------------------------------------------------------------

YIntegerField::YIntegerField(int width, uint32_t flags, int16_t precision, int16_t scale, void* data,
                             bool nullCapable, int32_t* lengthPointer)
    : YNumericField(precision, scale, flags, width, data, nullCapable, lengthPointer), width_(width)
{
    // Lets the inline GetLong read the four bytes itself. A scaled field must not have it set,
    // since its stored integer is not its value.
    wholeLong_ = width == 4 && scale_ == 0;
}

// The stored integer with the scale left out; zero for a null or for a field without data. An
// unsigned eight-byte value above INT64_MAX comes back negative, so callers that care about it
// look at the width and sign again, as AsDouble and FitsLong do.
int64_t YIntegerField::Value() const
{
    if (!Area() || IsNull())
        return 0;
    uint64_t v = 0;
    switch (width_) {
    case 1: v = Area()[0]; break;
    case 2: v = ReadWord<uint16_t>(Area(), HasFlag(kIntelOrder)); break;
    case 4: v = ReadWord<uint32_t>(Area(), HasFlag(kIntelOrder)); break;
    default: v = ReadWord<uint64_t>(Area(), HasFlag(kIntelOrder)); break;
    }
    if (IsUnsigned())
        return int64_t(v);
    // Sign extension: the value's top bit is moved to bit 63 and shifted back down. Two bytes FFFE
    // are shifted by 48 and become -2 rather than 65534.
    int shift = 64 - 8 * width_;
    return int64_t(v << shift) >> shift;
}

double YIntegerField::AsDouble() const
{
    int64_t v = Value();
    // Undoes the wrap of Value for large unsigned eight-byte numbers, which would otherwise turn
    // into negative doubles.
    double whole = width_ == 8 && IsUnsigned() ? double(uint64_t(v)) : double(v);
    return scale_ == 0 ? whole : whole / PowerOfTen(scale_);
}

// Unscaled values never pass through a double.
int16_t YIntegerField::GetShort() const
{
    // Holds the value to the range instead of refusing it: 40000 in a four-byte field gives 32767,
    // where GetCSShort returns kGetOutOfRange.
    return scale_ == 0 ? int16_t(std::clamp<int64_t>(Value(), INT16_MIN, INT16_MAX)) : YField::GetShort();
}

int32_t YIntegerField::LongValue() const
{
    return scale_ == 0 ? int32_t(std::clamp<int64_t>(Value(), INT32_MIN, INT32_MAX)) : YField::LongValue();
}

void YIntegerField::Assign(const YField& source)
{
    // Converting a field into itself would read the area while it is being written.
    if (&source == this)
        return;
    if (width_ == 1)
        source.ConvertToTiny(*this);
    else if (width_ == 2)
        source.ConvertToShort(*this);
    else
        source.ConvertToLong(*this);
}

// Stores the whole part of a value if this width can hold it. The return is true even for a
// refused value, so the caller has to look at the status. The scale is not applied here; scaled
// targets are filled through YStoreScaledInteger in the conversions.
bool YIntegerField::StoreChecked(double value)
{
    // The limits follow from the width: two signed bytes give 2 to the power 15 less 1, or 32767,
    // and two unsigned bytes give 65535.
    double high = IsUnsigned() ? std::ldexp(1.0, 8 * width_) - 1 : std::ldexp(1.0, 8 * width_ - 1) - 1;
    double low = IsUnsigned() ? 0 : -std::ldexp(1.0, 8 * width_ - 1);
    // Tested before the range, or a negative number would get kStatusOutOfRange instead of a plain
    // zero.
    if (IsUnsigned() && value < 0) {
        YStoreInteger(*this, 0);
        return true;
    }
    if (!(value >= low && value <= high)) {
        YStoreInteger(*this, 0, kStatusOutOfRange);
        return true;
    }
    // Cuts towards zero and doesn't round: 3.9 is stored as 3 and -3.9 as -3.
    YStoreInteger(*this, int64_t(std::trunc(value)));
    return true;
}

bool YIntegerField::SetString(const char* text)
{
    // strtod reads the leading number and ignores what follows, so "12abc" gives 12; text with no
    // number, like a null pointer, gives zero.
    return StoreChecked(text ? std::strtod(text, nullptr) : 0);
}
bool YIntegerField::SetDouble(double value) { return StoreChecked(value); }
bool YIntegerField::SetLong(int32_t value) { return StoreChecked(value); }
bool YIntegerField::SetShort(int16_t value) { return StoreChecked(value); }

// Takes one of three ways: a scaled value goes through a double, one that fits 32 bits through
// SetLong, and a larger one as digits. The last two are exact, which a double would not be beyond
// 53 bits.
void YIntegerField::ToDecimal(YField& target, bool packed) const
{
    // When NullTo returns true the target has already been written as null, so nothing may be
    // stored after it.
    if (NullTo(target))
        return;
    if (scale_ != 0) {
        // Large enough for either form: 31 digits, the most a decimal field has, take 31 bytes
        // zoned and 16 packed.
        uint8_t bytes[32];
        int16_t p = TargetPrecision(target), s = TargetScale(target);
        int result = packed ? ftop(AsDouble(), p, s, bytes) : ftoz(AsDouble(), p, s, bytes);
        YStoreDecimal(target, bytes, result);
        return;
    }
    if (FitsLong()) {
        target.SetLong(int32_t(Value()));
        return;
    }
    char text[48];
    WholeText(text, sizeof text);
    target.SetString(text);
}

void YIntegerField::ConvertToPacked(YField& target) const { ToDecimal(target, true); }
void YIntegerField::ConvertToZoned(YField& target) const { ToDecimal(target, false); }

// The two setters leave the range check to the target, which knows its own width and sign; the
// scaled path checks inside YStoreScaledInteger.
void YIntegerField::ToInteger(YField& target) const
{
    if (NullTo(target))
        return;
    // Unscaled to unscaled is exact; anything scaled goes through the value.
    if (scale_ == 0 && TargetScale(target) == 0) {
        // A value outside 32 bits goes on as a double. For a two-byte target 5000000000 then fails
        // in StoreChecked and becomes zero with kStatusOutOfRange.
        if (FitsLong())
            target.SetLong(int32_t(Value()));
        else
            target.SetDouble(AsDouble());
        return;
    }
    YStoreScaledInteger(target, AsDouble());
}

void YIntegerField::ConvertToFloat(YField& target) const
{
    if (!NullTo(target))
        target.SetDouble(AsDouble());
}
void YIntegerField::ConvertToDouble(YField& target) const { ConvertToFloat(target); }
void YIntegerField::ConvertToMoney(YField& target) const { ConvertToFloat(target); }
void YIntegerField::ConvertToMoney4(YField& target) const { ConvertToFloat(target); }

void YIntegerField::ToText(YField& target) const
{
    if (IsNull()) {
        StoreText(target, nullptr, true);
        return;
    }
    char text[48];
    // The order of the tests matters: whole eight-byte values need exact digits, other unsigned
    // ones need the double because 4000000000 would turn negative as an int32_t, and what is left
    // goes to ltda with its scale.
    if (width_ == 8 && scale_ == 0)
        WholeText(text, sizeof text);
    else if (IsUnsigned())
        ftoa(AsDouble(), precision_, text, sizeof text);
    else
        ltda(int32_t(Value()), scale_, text, sizeof text);
    StoreText(target, text);
}

// A 64-bit integer's digits: a double would lose those past its 53 bits.
void YIntegerField::WholeText(char* text, size_t size) const
{
    if (IsUnsigned())
        std::snprintf(text, size, "%llu", static_cast<unsigned long long>(uint64_t(Value())));
    else
        std::snprintf(text, size, "%lld", static_cast<long long>(Value()));
}

// Whether the value can pass through SetLong unchanged.
bool YIntegerField::FitsLong() const
{
    int64_t v = Value();
    // An unsigned 18446744073709551615 reads as -1 from Value and would seem to fit, so a negative
    // result of an unsigned eight-byte field counts as too large.
    bool wrapped = width_ == 8 && IsUnsigned() && v < 0;
    return !wrapped && v >= INT32_MIN && v <= INT32_MAX;
}

// Refuses a value outside the bounds and leaves the output untouched, unlike GetShort, which
// clamps. The output pointer may be null, and then only the range is reported. The bounds are
// 64-bit so that UINT32_MAX compares correctly.
template <typename T>
int YIntegerField::GetRange(int64_t low, int64_t high, T* out) const
{
    int64_t v = Value();
    if (v < low || v > high)
        return kGetOutOfRange;
    if (out)
        *out = static_cast<T>(v);
    return kGetOk;
}

// Scaled values go through the shared path, which warns of lost digits.
int YIntegerField::GetCSTinyInt(int8_t* value) const
{
    return scale_ ? YField::GetCSTinyInt(value) : GetRange(-128, 127, value);
}
int YIntegerField::GetCUTinyInt(uint8_t* value) const
{
    return scale_ ? YField::GetCUTinyInt(value) : GetRange(0, 255, value);
}
int YIntegerField::GetCSShort(int16_t* value) const
{
    return scale_ ? YField::GetCSShort(value) : GetRange(-32768, 32767, value);
}
int YIntegerField::GetCUShort(uint16_t* value) const
{
    return scale_ ? YField::GetCUShort(value) : GetRange(0, 65535, value);
}
int YIntegerField::GetCSLong(int32_t* value) const
{
    return scale_ ? YField::GetCSLong(value) : GetRange(INT32_MIN, INT32_MAX, value);
}
int YIntegerField::GetCULong(uint32_t* value) const
{
    return scale_ ? YField::GetCULong(value) : GetRange(0, UINT32_MAX, value);
}

YTiny::YTiny(uint32_t flags, int16_t precision, int16_t scale, void* data, bool nullCapable, int32_t* lengthPointer)
    : YIntegerField(1, flags, precision, scale, data, nullCapable, lengthPointer)
{
}
// The class number is what the tests in yfieldkind are asked about, so each class here must keep
// the number listed for it there.
Y_DEFINE_CLASS(YTiny, "YSortable", yfieldkind::kTiny)

YShort::YShort(uint32_t flags, int16_t precision, int16_t scale, void* data, bool nullCapable,
               int32_t* lengthPointer)
    : YIntegerField(2, flags, precision, scale, data, nullCapable, lengthPointer)
{
}
Y_DEFINE_CLASS(YShort, "YSortable", yfieldkind::kShort)

YLong::YLong(uint32_t flags, int16_t precision, int16_t scale, void* data, bool nullCapable, int32_t* lengthPointer)
    : YIntegerField(4, flags, precision, scale, data, nullCapable, lengthPointer)
{
}
Y_DEFINE_CLASS(YLong, "YSortable", yfieldkind::kLong)

// ---- floating point -----------------------------------------------------------

YFloatingField::YFloatingField(int width, uint32_t flags, int16_t precision, void* data, bool nullCapable,
                               int32_t* lengthPointer)
    : YNumericField(precision, 0, flags, width, data, nullCapable, lengthPointer), width_(width)
{
}

// Puts the bytes in little-endian order, reversing those of a host field, and copies them into a
// float or double. This relies on a little-endian machine, as do the setters below, which hand
// over their native bytes as a PC number. Null or missing data reads as zero.
double YFloatingField::AsDouble() const
{
    if (!Area() || IsNull())
        return 0;
    uint8_t bytes[8];
    for (int i = 0; i < width_; ++i)
        bytes[i] = HasFlag(kIntelOrder) ? Area()[i] : Area()[width_ - 1 - i];
    if (width_ == 4) {
        float f;
        std::memcpy(&f, bytes, 4);
        return f;
    }
    double d;
    std::memcpy(&d, bytes, 8);
    return d;
}

void YFloatingField::Assign(const YField& source)
{
    if (&source == this)
        return;
    if (width_ == 4)
        source.ConvertToFloat(*this);
    else
        source.ConvertToDouble(*this);
}

bool YFloatingField::SetDouble(double value)
{
    if (width_ == 4) {
        // A finite value beyond the float range is out of range, not infinity.
        // Those short of the halfway point to the next power of two round to
        // FLT_MAX, as its own text 3.4028235e+038 read as a double does.
        constexpr double kRoundsToInfinity = 0x1.ffffffp127;
        // Infinity and NaN are not finite and pass on as they are; a finite 1e39 becomes zero with
        // kStatusOutOfRange.
        if (std::isfinite(value) && std::fabs(value) >= kRoundsToInfinity) {
            float zero = 0;
            return Store(4, &zero, kTypePcNumber, false, kStatusOutOfRange);
        }
        float f = float(value);
        return Store(4, &f, kTypePcNumber, false, 0);
    }
    return Store(8, &value, kTypePcNumber, false, 0);
}

bool YFloatingField::SetString(const char* text)
{
    double v = 0;
    atod(text, &v);
    return SetDouble(v);
}

void YFloatingField::ConvertToPacked(YField& target) const
{
    if (NullTo(target))
        return;
    uint8_t bytes[32];
    YStoreDecimal(target, bytes, ftop(AsDouble(), TargetPrecision(target), TargetScale(target), bytes));
}

void YFloatingField::ConvertToZoned(YField& target) const
{
    if (NullTo(target))
        return;
    uint8_t bytes[32];
    YStoreDecimal(target, bytes, ftoz(AsDouble(), TargetPrecision(target), TargetScale(target), bytes));
}

// Serves the two-byte and four-byte targets as well, since YStoreScaledInteger takes width, sign
// and scale from the target itself.
void YFloatingField::ConvertToTiny(YField& target) const
{
    if (!NullTo(target))
        YStoreScaledInteger(target, AsDouble());
}
void YFloatingField::ConvertToShort(YField& target) const { ConvertToTiny(target); }
void YFloatingField::ConvertToLong(YField& target) const { ConvertToTiny(target); }

void YFloatingField::ConvertToFloat(YField& target) const
{
    if (!NullTo(target))
        target.SetDouble(AsDouble());
}
void YFloatingField::ConvertToDouble(YField& target) const { ConvertToFloat(target); }
void YFloatingField::ConvertToMoney(YField& target) const { ConvertToFloat(target); }
void YFloatingField::ConvertToMoney4(YField& target) const { ConvertToFloat(target); }

// To the application, the shortest text that reads back as the same value,
// with the locale's point as decimals have it. Host text keeps the form it
// always had: a double's shortest text with a '.', a real's significant
// digits as printf writes them.
void YFloatingField::StoreValueText(YField& target, bool forHost) const
{
    if (IsNull()) {
        StoreText(target, nullptr, true);
        return;
    }
    char text[48];
    // A four-byte value widened by AsDouble comes back unchanged when cast to float, so its
    // shortest text is sought at float precision: the float nearest 0.1 gives 0.1 and not the
    // longer digits of its double.
    if (width_ == 8)
        dtoa_roundtrip(AsDouble(), text, sizeof text);
    else if (forHost)
        ftoa(AsDouble(), precision_, text, sizeof text);
    else
        ftoa_roundtrip(float(AsDouble()), text, sizeof text);
    StoreText(target, forHost ? text : YUseLocalePoint(text));
}

void YFloatingField::ConvertToAscii(YField& target) const { StoreValueText(target, false); }
void YFloatingField::ConvertToEbcdic(YField& target) const { StoreValueText(target, true); }

YFloat::YFloat(uint32_t flags, void* data, bool nullCapable, int32_t* lengthPointer)
    : YFloatingField(4, flags, 7, data, nullCapable, lengthPointer)
{
}
Y_DEFINE_CLASS(YFloat, "YSortable", yfieldkind::kFloat)

YDouble::YDouble(uint32_t flags, void* data, bool nullCapable, int32_t* lengthPointer)
    : YFloatingField(8, flags, 15, data, nullCapable, lengthPointer)
{
}
Y_DEFINE_CLASS(YDouble, "YSortable", yfieldkind::kDouble)

// ---- packed and zoned -----------------------------------------------------------

YDecimalField::YDecimalField(bool packed, int16_t precision, int16_t scale, uint32_t flags, void* data,
                             bool nullCapable, int32_t* lengthPointer)
    : YNumericField(std::clamp<int16_t>(precision, 1, 31), 0, flags,
                    packed ? std::clamp<int16_t>(precision, 1, 31) / 2 + 1 : std::clamp<int16_t>(precision, 1, 31),
                    data, nullCapable, lengthPointer),
      packed_(packed)
{
    // Set here and not through the base constructor, because the scale is bounded by the precision
    // after that was held to 1 to 31. A packed area takes precision / 2 + 1 bytes, as the sign
    // uses half a byte: 5 digits need 3 bytes.
    scale_ = scale < 0 ? 0 : (scale > precision_ ? precision_ : scale);
    // Only an area the field owns is filled; bytes attached from outside already hold a value.
    // Zero with 5 digits is 00 00 0F packed and five F0 bytes zoned, the packed form needing its
    // sign in the last half byte.
    if (HasFlag(kOwnsData) && Area()) {
        // A new owned area holds zero, not blanks.
        std::memset(Area(), packed_ ? 0 : 0xF0, size_t(size_));
        if (packed_)
            Area()[size_ - 1] = 0x0F;
    }
}

// Tests the digits and sign by a trial conversion to text. A null also counts as not valid, so
// callers that treat the two differently must ask for the null first.
bool YDecimalField::IsValid() const
{
    if (!Area() || IsNull())
        return false;
    char text[40];
    return (packed_ ? ptoa(Area(), precision_, scale_, text, sizeof text)
                    : ztoa(Area(), precision_, scale_, text, sizeof text)) == kNumOk;
}

void YDecimalField::Assign(const YField& source)
{
    if (&source == this)
        return;
    if (packed_)
        source.ConvertToPacked(*this);
    else
        source.ConvertToZoned(*this);
}

// The bytes are already in this field's own precision, scale and form; a failed conversion is
// reported by the status, not by the return value.
bool YDecimalField::StoreResult(const uint8_t* bytes, int result)
{
    return Store(size_, bytes, kTypeHostDecimal, false, result == kNumOk ? 0 : kStatusOutOfRange);
}

bool YDecimalField::SetString(const char* text)
{
    uint8_t bytes[32];
    int r = packed_ ? atop(text, precision_, scale_, bytes) : atoz(text, precision_, scale_, bytes);
    return StoreResult(bytes, r);
}

bool YDecimalField::SetDouble(double value)
{
    uint8_t bytes[32];
    int r = packed_ ? ftop(value, precision_, scale_, bytes) : ftoz(value, precision_, scale_, bytes);
    return StoreResult(bytes, r);
}

bool YDecimalField::SetLong(int32_t value)
{
    uint8_t bytes[32];
    int r = packed_ ? ltop(value, precision_, scale_, bytes) : ltoz(value, precision_, scale_, bytes);
    return StoreResult(bytes, r);
}

bool YDecimalField::SetShort(int16_t value) { return SetLong(value); }

// The codes of ptof and ztof are dropped here, so the conversions below first go through
// NullOrInvalidTo to keep bad digits from passing as a number.
double YDecimalField::AsDouble() const
{
    if (!Area() || IsNull())
        return 0;
    double v = 0;
    if (packed_)
        ptof(Area(), precision_, scale_, &v);
    else
        ztof(Area(), precision_, scale_, &v);
    return v;
}

// True means the target is finished, either null or zero with a status, and the caller must return
// without storing anything.
bool YDecimalField::NullOrInvalidTo(YField& target) const
{
    if (NullTo(target))
        return true;
    if (!IsValid()) {
        // Bad digits or sign never pass as a number.
        target.SetShort(0);
        // Added after the zero is stored, because a store brings a status of its own.
        target.AddStatus(kStatusOutOfRange);
        return true;
    }
    return false;
}

void YDecimalField::ToDecimal(YField& target, bool packed) const
{
    if (NullOrInvalidTo(target))
        return;
    uint8_t bytes[32];
    int16_t p = TargetPrecision(target), s = TargetScale(target);
    int r;
    if (packed) {
        // A packed target is reached in two steps, first the source's digits in zoned form at
        // their own size, then ztop to the target's size. So 123.45 with 5 digits and 2 decimals
        // becomes 12345, then the digits 0123450 for a target of 7 and 3.
        uint8_t zoned[32];
        r = packed_ ? ptoz(Area(), precision_, scale_, zoned, precision_, scale_)
                    : ztoz(Area(), precision_, scale_, zoned, precision_, scale_);
        // The second step runs only on good digits, and r keeps the code of whichever step failed.
        if (r == kNumOk)
            r = ztop(zoned, precision_, scale_, bytes, p, s);
    } else {
        r = packed_ ? ptoz(Area(), precision_, scale_, bytes, p, s) : ztoz(Area(), precision_, scale_, bytes, p, s);
    }
    target.Store(target.Size(), bytes, kTypeHostDecimal, false, r == kNumOk ? 0 : kStatusOutOfRange);
}

void YDecimalField::ToInteger(YField& target) const
{
    if (NullOrInvalidTo(target))
        return;
    // A scaled target needs its own power of ten, and an unsigned four-byte one can exceed the
    // int32_t that ptol and ztol deliver, so both take the route through a double.
    if (TargetScale(target) != 0 || (target.Size() == 4 && target.HasFlag(kUnsigned))) {
        YStoreScaledInteger(target, AsDouble());
        return;
    }
    // The integer part with the source's own digits, then the target's range.
    int32_t v = 0;
    int r = packed_ ? ptol(Area(), precision_, scale_, &v) : ztol(Area(), precision_, scale_, &v);
    if (r != kNumOk) {
        StoreZero(target, kStatusOutOfRange);
        return;
    }
    int width = target.Size();
    bool isUnsigned = target.HasFlag(kUnsigned);
    // For a signed four-byte target these limits are those of v itself, so the test below only
    // ever refuses values for narrower ones.
    int64_t low = isUnsigned ? 0 : (width == 1 ? -128 : width == 2 ? -32768 : INT32_MIN);
    int64_t high = width == 1 ? (isUnsigned ? 255 : 127) : width == 2 ? (isUnsigned ? 65535 : 32767) : INT32_MAX;
    // Everything under 1, such as -7, becomes zero with no status when the target is unsigned.
    if (isUnsigned && v < 1)
        StoreZero(target, 0);
    else if (v < low || v > high)
        StoreZero(target, kStatusOutOfRange);
    else
        YStoreInteger(target, v);
}

void YDecimalField::ConvertToFloat(YField& target) const
{
    if (!NullOrInvalidTo(target))
        target.SetDouble(AsDouble());
}
void YDecimalField::ConvertToDouble(YField& target) const { ConvertToFloat(target); }
void YDecimalField::ConvertToMoney4(YField& target) const { ConvertToFloat(target); }

// Goes from digits to ten-thousandths without a double, so 123.45 arrives as exactly 1234500.
void YDecimalField::ConvertToMoney(YField& target) const
{
    if (NullOrInvalidTo(target))
        return;
    int64_t money = 0;
    int r = YDecimalToMoney(Area(), packed_, precision_, scale_, &money);
    // The cast relies on YMoneyField::Assign, which asks for this conversion only when the
    // target's class number is 120, that of YMoney.
    static_cast<YMoney&>(target).SetValue(r == kNumOk ? money : 0, r == kNumOk ? 0 : kStatusOutOfRange);
}

void YDecimalField::ToText(YField& target) const
{
    if (IsNull()) {
        StoreText(target, nullptr, true);
        return;
    }
    char text[40];
    // Unlike the numeric conversions, digits that don't convert are not replaced by zero here; the
    // status on the stored text reports them.
    int r = packed_ ? ptoa(Area(), precision_, scale_, text, sizeof text)
                    : ztoa(Area(), precision_, scale_, text, sizeof text);
    StoreText(target, text, false, r == kNumOk ? 0 : kStatusOutOfRange);
}

YPacked::YPacked(int16_t precision, int16_t scale, uint32_t flags, void* data, bool nullCapable,
                 int32_t* lengthPointer)
    : YDecimalField(true, precision, scale, flags, data, nullCapable, lengthPointer)
{
}
Y_DEFINE_CLASS(YPacked, "YSortable", yfieldkind::kPacked)

YZoned::YZoned(int16_t precision, int16_t scale, uint32_t flags, void* data, bool nullCapable,
               int32_t* lengthPointer)
    : YDecimalField(false, precision, scale, flags, data, nullCapable, lengthPointer)
{
}
Y_DEFINE_CLASS(YZoned, "YSortable", yfieldkind::kZoned)

// ---- money ------------------------------------------------------------------------

void YMoneyField::Assign(const YField& source)
{
    if (&source == this)
        return;
    // 120 is the number YMoney is defined with below. The other money class, YMoney4 with 119, has
    // a smaller range and its own conversion.
    if (ClassNumber() == 120)
        source.ConvertToMoney(*this);
    else
        source.ConvertToMoney4(*this);
}

// Serves all three integer widths through the double value, with YStoreScaledInteger reading the
// width from the target.
void YMoneyField::ConvertToTiny(YField& target) const
{
    if (!NullTo(target))
        YStoreScaledInteger(target, AsDouble());
}
void YMoneyField::ConvertToShort(YField& target) const { ConvertToTiny(target); }
void YMoneyField::ConvertToLong(YField& target) const { ConvertToTiny(target); }
void YMoneyField::ConvertToFloat(YField& target) const
{
    if (!NullTo(target))
        target.SetDouble(AsDouble());
}
void YMoneyField::ConvertToDouble(YField& target) const { ConvertToFloat(target); }
void YMoneyField::ConvertToMoney(YField& target) const { ConvertToFloat(target); }
void YMoneyField::ConvertToMoney4(YField& target) const { ConvertToFloat(target); }

YMoney::YMoney(void* data, bool nullCapable, int32_t* lengthPointer)
    : YMoneyField(19, 4, kTypePcNumber, 8, data, nullCapable, lengthPointer)
{
}
Y_DEFINE_CLASS(YMoney, "YField", 120)

int64_t YMoney::Value() const
{
    if (!Area() || IsNull())
        return 0;
    // The eight bytes are two little-endian words with the high word first. An amount of 1 is
    // 10000, or hex 2710, and lies as 00 00 00 00 10 27 00 00. SetValue writes the same layout, so
    // the two must change together.
    uint32_t high = 0, low = 0;
    for (int i = 3; i >= 0; --i) {
        high = high << 8 | Area()[i];
        low = low << 8 | Area()[4 + i];
    }
    return int64_t(uint64_t(high) << 32 | low);
}

bool YMoney::SetValue(int64_t money, uint32_t status)
{
    uint8_t bytes[8];
    uint64_t v = uint64_t(money);
    uint32_t high = uint32_t(v >> 32), low = uint32_t(v);
    for (int i = 0; i < 4; ++i) {
        bytes[i] = uint8_t(high >> (8 * i));
        bytes[4 + i] = uint8_t(low >> (8 * i));
    }
    return Store(8, bytes, kTypePcNumber, false, status);
}

// Takes the code of the conversion that made the digits and reads them only if it succeeded; any
// failure, there or here, stores zero with kStatusOutOfRange.
bool YMoney::StoreZoned(const uint8_t* zoned, int result)
{
    int64_t money = 0;
    if (result == kNumOk)
        result = YDecimalToMoney(zoned, false, 19, 4, &money);
    return SetValue(result == kNumOk ? money : 0, result == kNumOk ? 0 : kStatusOutOfRange);
}

bool YMoney::SetDouble(double value)
{
    uint8_t zoned[19];
    int r = ftoz(value, 19, 4, zoned);
    // 19 digits with 4 decimals leave 15 integer digits for money.
    if (r == kNumOk && std::fabs(value) >= 1e15)
        r = kNumOverflow;
    return StoreZoned(zoned, r);
}

bool YMoney::SetString(const char* text)
{
    // Text goes straight to digits, so 922337203685477.5807 keeps its last decimals, which a
    // double of that size could not hold.
    uint8_t zoned[19];
    int r = atoz(text, 19, 4, zoned);
    return StoreZoned(zoned, r);
}

double YMoney::AsDouble() const
{
    uint8_t zoned[19];
    // The digits have the same 19 and 4 as the money itself, so every value fits and the result
    // code needs no look.
    YMoneyToDecimal(Value(), false, 19, 4, zoned);
    double v = 0;
    ztof(zoned, 19, 4, &v);
    return v;
}

int16_t YMoney::GetText(char* buffer, int32_t size) const
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = '\0';
    // The longest text, -922337203685477.5808, has 21 characters and needs 22 bytes with its
    // terminator. A smaller buffer gets an empty string, never a cut number.
    if (size <= 21)
        return 0;
    // Nineteen digits packed take 19 / 2 + 1 = 10 bytes.
    uint8_t packed[10];
    YMoneyToDecimal(Value(), true, 19, 4, packed);
    ptoa(packed, 19, 4, buffer, size_t(size));
    return int16_t(std::strlen(buffer));
}

void YMoney::ToDecimal(YField& target, bool packed) const
{
    if (NullTo(target))
        return;
    uint8_t bytes[32];
    int r = YMoneyToDecimal(Value(), packed, TargetPrecision(target), TargetScale(target), bytes);
    target.Store(target.Size(), bytes, kTypeDecimalBytes, false, r == kNumOk ? 0 : kStatusOutOfRange);
}

void YMoney::ToInteger(YField& target) const
{
    if (NullTo(target))
        return;
    if (TargetScale(target) != 0) {
        YStoreScaledInteger(target, AsDouble());
        return;
    }
    // Integer division cuts towards zero: -1.9999 is held as -19999 and gives -1.
    int64_t whole = Value() / 10000; // the integer part, as the decimal forms give it
    int width = target.Size();
    bool isUnsigned = target.HasFlag(kUnsigned);
    int64_t low = isUnsigned ? 0 : (width == 1 ? -128 : -32768);
    int64_t high = width == 1 ? (isUnsigned ? 255 : 127) : (isUnsigned ? 65535 : 32767);
    // Zero and negative amounts both end as zero with no status in an unsigned target, so this
    // test comes before the range test.
    if (isUnsigned && whole < 1)
        StoreZero(target, 0);
    else if (whole < low || whole > high)
        StoreZero(target, kStatusOutOfRange);
    else
        YStoreInteger(target, whole);
}

void YMoney::ToText(YField& target) const
{
    if (IsNull()) {
        StoreText(target, nullptr, true);
        return;
    }
    char text[32];
    GetText(text, sizeof text);
    StoreText(target, text);
}

YMoney4::YMoney4(void* data, bool nullCapable, int32_t* lengthPointer)
    : YMoneyField(9, 4, kTypePcNumber, 4, data, nullCapable, lengthPointer)
{
}
Y_DEFINE_CLASS(YMoney4, "YField", 119)

int32_t YMoney4::Value() const
{
    if (!Area() || IsNull())
        return 0;
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | Area()[i];
    return int32_t(v);
}

bool YMoney4::SetValue(int32_t money, uint32_t status)
{
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t(uint32_t(money) >> (8 * i));
    return Store(4, bytes, kTypePcNumber, false, status);
}

// An amount has at most ten digits, well within the 15 a double keeps, so this class can convert
// through doubles where YMoney works on digits.
double YMoney4::AsDouble() const { return Value() * 0.0001; }

// Needs no range check, as 32767 * 10000 is 327670000 and fits 32 bits.
bool YMoney4::SetShort(int16_t value) { return SetValue(int32_t(value) * 10000, 0); }

bool YMoney4::SetLong(int32_t value)
{
    // The largest whole amount whose ten-thousandths fit: 214748 gives 2147480000, while 214749
    // would overflow the multiplication below.
    if (value < -214748 || value > 214748)
        return SetValue(0, kStatusOutOfRange);
    return SetValue(value * 10000, 0);
}

bool YMoney4::SetDouble(double value)
{
    // Refuses NaN as well as amounts beyond the range, and must come first, because casting a
    // double outside 32 bits to int32_t is undefined.
    if (!(value >= -214748.3648 && value <= 214748.3647))
        return SetValue(0, kStatusOutOfRange);
    double scaled = value * 10000;
    // Rounds halves away from zero on both sides: 0.03125 scales to 312.5 and is stored as 313,
    // and -0.03125 as -313.
    scaled = scaled < 0 ? std::ceil(scaled - 0.5) : std::floor(scaled + 0.5);
    return SetValue(int32_t(scaled), 0);
}

bool YMoney4::SetString(const char* text)
{
    int32_t m = 0;
    // Text that atdl refuses becomes zero with no status.
    if (atdl(text, 10, 4, &m) != kNumOk)
        return SetValue(0, 0);
    // The text is read again as a double because m has only 32 bits and can't show by itself that
    // the amount was beyond them.
    double check = 0;
    atod(text, &check);
    if (!(check >= -214748.3648 && check <= 214748.3647))
        return SetValue(0, kStatusOutOfRange);
    return SetValue(m, 0);
}

int16_t YMoney4::GetText(char* buffer, int32_t size) const
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = '\0';
    // The longest text, -214748.3648, has 12 characters, so 13 bytes are needed with the
    // terminator; a smaller buffer gets an empty string.
    if (size <= 12)
        return 0;
    // Ten significant digits cover six before the point and four after it, and hide the small
    // error of multiplying by 0.0001.
    ftoa(AsDouble(), 10, buffer, size_t(size));
    return int16_t(std::strlen(buffer));
}

void YMoney4::ConvertToPacked(YField& target) const
{
    if (NullTo(target))
        return;
    uint8_t bytes[32];
    YStoreDecimal(target, bytes, ftop(AsDouble(), TargetPrecision(target), TargetScale(target), bytes));
}

void YMoney4::ConvertToZoned(YField& target) const
{
    if (NullTo(target))
        return;
    uint8_t bytes[32];
    YStoreDecimal(target, bytes, ftoz(AsDouble(), TargetPrecision(target), TargetScale(target), bytes));
}

void YMoney4::ToText(YField& target) const
{
    if (IsNull()) {
        StoreText(target, nullptr, true);
        return;
    }
    char text[32];
    StoreText(target, ftoa(AsDouble(), 10, text, sizeof text));
}
