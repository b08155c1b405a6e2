// 64-bit integers: the SQL_C_SBIGINT and SQL_C_UBIGINT getters of every
// field, and the field that holds such a value for a parameter. Values past
// the 53 bits of a double are read from their digits, never through one.
#include "ynumeric.h"
#include "yfieldkind.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr double kExactInDouble = 9007199254740992.0;  // 2^53

// The whole digits of a field's text, with the warning for digits after the
// point; false when the text is not plain digits (an exponent, a date).
template <typename T>
bool ReadDigits(const YField& field, T* out, int* result)
{
    char text[80] = {};
    field.GetText(text, sizeof text);
    const char* p = text + std::strspn(text, " ");
    const char* end = p + std::strlen(p);
    while (end > p && end[-1] == ' ')
        --end;
    T value{};
    auto [rest, error] = std::from_chars(*p == '+' ? p + 1 : p, end, value);
    if (error == std::errc::result_out_of_range) {
        *result = kGetOutOfRange;
        return true;
    }
    if (error != std::errc() || (rest != end && *rest != '.'))
        return false;
    bool fraction = rest != end && std::strspn(rest + 1, "0") < size_t(end - rest - 1);
    if (rest != end && std::strspn(rest + 1, "0123456789") != size_t(end - rest - 1))
        return false;
    *out = value;
    *result = fraction ? kGetFractionTruncated : kGetOk;
    return true;
}

template <typename T>
int GetWide(const YField& field, T* out)
{
    double number = 0;
    int result = field.GetCNumber(&number);
    if (result != kGetOk)
        return result;
    T value{};
    double whole = std::trunc(number);
    if (std::fabs(number) >= kExactInDouble && ReadDigits(field, &value, &result)) {
        if (out && result != kGetOutOfRange)
            *out = value;
        return result;
    }
    double low = std::is_signed_v<T> ? -9223372036854775808.0 : 0.0;
    double high = std::is_signed_v<T> ? 9223372036854775808.0 : 18446744073709551616.0;
    if (!(whole >= low && whole < high))
        return kGetOutOfRange;
    if (out)
        *out = static_cast<T>(whole);
    return whole == number ? kGetOk : kGetFractionTruncated;
}

} // namespace

int YField::GetCSBigInt(int64_t* value) const { return GetWide(*this, value); }
int YField::GetCUBigInt(uint64_t* value) const { return GetWide(*this, value); }

// An unscaled binary integer is its own value; an unsigned 64-bit one above
// the signed range reads as negative from Value.
int YIntegerField::GetCSBigInt(int64_t* value) const
{
    if (scale_ != 0)
        return YField::GetCSBigInt(value);
    int64_t v = Value();
    if (Size() == 8 && IsUnsigned() && v < 0)
        return kGetOutOfRange;
    if (value)
        *value = v;
    return kGetOk;
}

int YIntegerField::GetCUBigInt(uint64_t* value) const
{
    if (scale_ != 0)
        return YField::GetCUBigInt(value);
    int64_t v = Value();
    if (v < 0 && !(Size() == 8 && IsUnsigned()))
        return kGetOutOfRange;
    if (value)
        *value = uint64_t(v);
    return kGetOk;
}

YBigInt::YBigInt(uint32_t flags, void* data, bool nullCapable, int32_t* lengthPointer)
    : YIntegerField(8, flags, (flags & kUnsigned) ? 20 : 19, 0, data, nullCapable, lengthPointer)
{
}
Y_DEFINE_CLASS(YBigInt, "YSortable", yfieldkind::kBigInt)
