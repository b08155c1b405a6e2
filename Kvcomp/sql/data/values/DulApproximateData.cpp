#include "DulApproximateData.h"

#include "DulIntegerData.h"
#include "DulNumberText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

IMPLEMENT_SERIAL(DulRealData, DulData, 1)
IMPLEMENT_SERIAL(DulFloatData, DulData, 1)
IMPLEMENT_SERIAL(DulDoubleData, DulFloatData, 1)

namespace {

constexpr long kRealCellWidth = 6;
constexpr long kFloatCellWidth = 10;

// Text of value with digits significant digits, cut to the caller's buffer.
// Its point is '.' whatever the locale, as the column's text reader takes it.
void SignificantText(double value, unsigned long digits, char* buffer, short size)
{
    // Digits past 17 add nothing a double holds.
    const int shown = static_cast<int>(std::min<unsigned long>(digits, 17));
    char text[40];
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof text - 1, value, std::chars_format::general, shown);
    *written.ptr = '\0';
    std::snprintf(buffer, static_cast<size_t>(size), "%s", text);
}

} // namespace

template <class Value>
DulFloatingColumn<Value>::DulFloatingColumn(unsigned long precision, unsigned long displaySize,
                                            int nullCapable, int ownBuffer)
    : DulFixedColumn(0, precision, sizeof(Value), displaySize, nullCapable, ownBuffer,
                     sizeof(Value) == 4 ? kRealCellWidth : kFloatCellWidth)
{
}

template <class Value>
DulData::DataErrorStatus DulFloatingColumn<Value>::SetValueAt(const char* text, long row)
{
    if (!text || !*text)
        return StoreEmptyText(row);
    double value = 0.0;
    if (!atod(text, &value))
        return DataInvalid;
    return SetValueAt(value, row);
}

template <class Value>
DulData::DataErrorStatus DulFloatingColumn<Value>::SetValueAt(const double& value, long row)
{
    // A finite value the type cannot hold is refused; infinities and NaN
    // stay what they are.
    if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<Value>::max())
        return DataInvalid;
    return StoreValue(static_cast<Value>(value), row);
}

template <class Value>
DulData::DataErrorStatus DulFloatingColumn<Value>::SetValueAt(const long& value, long row)
{
    return StoreValue(static_cast<Value>(value), row);
}

template <class Value>
DulData::DataErrorStatus DulFloatingColumn<Value>::SetValueAt(const short& value, long row)
{
    return StoreValue(static_cast<Value>(value), row);
}

template <class Value>
DulData::DataErrorStatus DulFloatingColumn<Value>::GetCData(char* buffer, short bufferSize,
                                                            int& isNull, long row) const
{
    Value value;
    isNull = !LoadValue(value, row);
    if (!isNull && bufferSize > 0)
        SignificantText(value, GetPrecision(), buffer, bufferSize);
    return DataOk;
}

template <class Value>
DulData::DataErrorStatus DulFloatingColumn<Value>::GetCData(double& value, int& isNull,
                                                            long row) const
{
    Value stored;
    isNull = !LoadValue(stored, row);
    value = stored;
    return DataOk;
}

template <class Value>
DulData::DataErrorStatus DulFloatingColumn<Value>::GetCData(long& value, int& isNull,
                                                            long row) const
{
    double number = 0.0;
    value = 0;
    DataErrorStatus status = GetCData(number, isNull, row);
    if (status != DataOk || isNull)
        return status;
    return ftdl(number, GetPrecision(), GetScale(), &value) == 0 ? DataOk : DataInvalid;
}

template <class Value>
DulData::DataErrorStatus DulFloatingColumn<Value>::GetCData(short& value, int& isNull,
                                                            long row) const
{
    double number = 0.0;
    value = 0;
    DataErrorStatus status = GetCData(number, isNull, row);
    if (status != DataOk || isNull)
        return status;
    return ftds(number, GetPrecision(), GetScale(), &value) == 0 ? DataOk : DataInvalid;
}

// Converts row with reader and appends the result, or a null, to target.
template <class Target, class Read, class Source>
static DulData::DataErrorStatus AppendConverted(const Source& source, Target& target, long row,
                                                Read)
{
    Read value{};
    int isNull = 0;
    DulData::DataErrorStatus status = source.GetCData(value, isNull, row);
    if (status != DulData::DataOk)
        return status;
    return target.SetData(&value, sizeof value, isNull, -1);
}

template <class Value>
DulData::DataErrorStatus DulFloatingColumn<Value>::GetData(DulFloatData& target, long row) const
{
    return AppendConverted(*this, target, row, double());
}

template <class Value>
DulData::DataErrorStatus DulFloatingColumn<Value>::GetData(DulRealData& target, long row) const
{
    double value = 0.0;
    int isNull = 0;
    DataErrorStatus status = GetCData(value, isNull, row);
    float narrowed = static_cast<float>(value);
    return status != DataOk ? status : target.SetData(&narrowed, sizeof narrowed, isNull, -1);
}

template <class Value>
DulData::DataErrorStatus DulFloatingColumn<Value>::GetData(DulIntegerData& target,
                                                           long row) const
{
    long value = 0;
    int isNull = 0;
    DataErrorStatus status = GetCData(value, isNull, row);
    int32_t stored = static_cast<int32_t>(value);
    return status != DataOk ? status : target.SetData(&stored, sizeof stored, isNull, -1);
}

template <class Value>
DulData::DataErrorStatus DulFloatingColumn<Value>::GetData(DulSmallIntData& target,
                                                           long row) const
{
    return SetShortInto(target, row);
}

template <class Value>
DulData::DataErrorStatus DulFloatingColumn<Value>::GetData(DulTinyIntData& target,
                                                           long row) const
{
    return SetShortInto(target, row, 255);
}

template <class Value>
int DulFloatingColumn<Value>::CompareValues(long row1, long row2) const
{
    Value a, b;
    LoadValue(a, row1);
    LoadValue(b, row2);
    return CompareOrdered(a, b);
}

template class DulFloatingColumn<float>;
template class DulFloatingColumn<double>;

DulRealData::DulRealData(int nullCapable, int ownBuffer)
    : DulFloatingColumn<float>(7, 13, nullCapable, ownBuffer)
{
}

DulData::DataErrorStatus DulRealData::AppendData(const DulData& source, long firstRow, long,
                                                 long count)
{
    return AppendRows(source, firstRow, count, *this);
}

namespace {

using Wide = unsigned __int128;

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

Wide WidePower(unsigned base, int exponent)
{
    Wide power = 1;
    while (exponent-- > 0)
        power *= base;
    return power;
}

// n / divisor rounded to nearest, ties to even, as printf rounds digits.
Wide RoundedQuotient(Wide n, Wide divisor, Wide& truncated)
{
    truncated = n / divisor;
    const Wide twice = 2 * (n % divisor);
    return truncated + (twice > divisor || (twice == divisor && (truncated & 1)));
}

// |value| = mantissa * 2^twos exactly, the mantissa's top bit at 2^23, as
// frexp and ldexp give them; read from the bits, as most values allow.
void Decompose(float value, uint32_t& mantissa, int& twos)
{
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    const int biased = static_cast<int>(bits >> 23 & 0xFF);
    if (biased == 0) { // subnormal: frexp normalises it
        int binary = 0;
        mantissa = static_cast<uint32_t>(std::ldexp(std::frexp(std::fabs(value), &binary), 24));
        twos = binary - 24;
        return;
    }
    mantissa = (bits & 0x7FFFFF) | 0x800000;
    twos = biased - 150;
}

// The significant digits of |value| at decimal exponent `exponent`, as an
// integer M with |value| ~ M * 10^(exponent + 1 - digits); 0 when the
// estimate of the exponent is off (the caller moves it) or out of reach.
Wide ScaledDigits(float value, int digits, int exponent, int& move)
{
    uint32_t mantissa = 0;
    int binary = 0;
    Decompose(value, mantissa, binary);
    const int scale = digits - 1 - exponent;
    Wide n = mantissa, divisor = 1;
    if (scale >= 0)
        n *= WidePower(5, scale);
    else
        divisor = WidePower(5, -scale);
    const int twos = binary + scale; // of 2^binary * 2^scale
    if (twos >= 0)
        n <<= twos;
    else if (-twos < 100)
        divisor <<= -twos;
    else
        return 0;
    Wide truncated = 0;
    const Wide rounded = RoundedQuotient(n, divisor, truncated);
    move = truncated < WidePower(10, digits - 1) ? -1 : truncated >= WidePower(10, digits) ? 1 : 0;
    return move == 0 ? rounded : 0;
}

// 5^0 to 5^22: each exact as a double.
constexpr std::array<double, 23> kPowersOfFive = [] {
    std::array<double, 23> powers{};
    double power = 1;
    for (double& p : powers) {
        p = power;
        power *= 5;
    }
    return powers;
}();

// Whether the exact decimal expansion of |value| (not zero) has at most
// `digits` (to 15) significant digits: printed with them it shows exactly,
// and reads back as itself. m * 2^-k is m * 5^k / 10^k, whose digits are
// those of m * 5^k; a product below 10^15 is exact as a double, and a larger
// one stays larger.
bool ShowsExactly(float value, int digits)
{
    if (digits < 1 || digits > 15)
        return false;
    uint32_t mantissa = 0;
    int twos = 0;
    Decompose(value, mantissa, twos);
    const int zeros = std::countr_zero(mantissa);
    twos += zeros;
    if (twos >= 0)
        return double(std::fabs(value)) < kPowersOfTen[digits];
    const int fives = -twos;
    return fives <= 22 && double(mantissa >> zeros) * kPowersOfFive[fives] < kPowersOfTen[digits];
}

// The double that `value` printed with `digits` significant digits reads
// back as, computed in integers; false where that needs more than they hold.
bool ShownAsDouble(float value, int digits, double& out)
{
    // From the binary exponent: at most one below the decimal one.
    uint32_t mantissa = 0;
    int twos = 0;
    Decompose(value, mantissa, twos);
    const int binary = twos + 24; // frexp's exponent
    int exponent = static_cast<int>(std::floor((binary - 1) * 0.30102999566398120));
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int scale = digits - 1 - exponent;
        if (scale > 22 || scale < -22)
            return false;
        int move = 0;
        const Wide m = ScaledDigits(value, digits, exponent, move);
        if (move != 0) {
            exponent += move;
            continue;
        }
        if (m == 0)
            return false;
        // M and the power of ten are exact doubles: one rounding, as strtod's.
        const double shown = scale >= 0 ? double(m) / kPowersOfTen[scale] : double(m) * kPowersOfTen[-scale];
        out = value < 0 ? -shown : shown;
        return true;
    }
    return false;
}

// The double `value` printed with `digits` significant digits reads back as,
// for a value that does not show exactly; kept apart from the short path.
[[gnu::noinline]] bool ReadAsShown(float value, int digits, double& out)
{
    if (ShownAsDouble(value, digits, out))
        return true;
    char text[32];
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits);
    return std::from_chars(text, written.ptr, out).ec == std::errc();
}

} // namespace

// A real reads as the double its significant digits show (0.1f as 0.1),
// worked out without printf and strtod: no locale can change it, and the
// text was most of the cost of reading a real column.
DulData::DataErrorStatus DulRealData::GetCData(double& value, int& isNull, long row) const
{
    float stored = 0;
    value = 0.0;
    isNull = !LoadValue(stored, row);
    if (isNull)
        return DataOk;
    if (!std::isfinite(stored))
        return DataInvalid;
    const int digits = static_cast<int>(GetPrecision());
    if (stored == 0 || ShowsExactly(stored, digits)) {
        value = stored;
        return DataOk;
    }
    return ReadAsShown(stored, digits, value) ? DataOk : DataInvalid;
}

void DulRealData::CalculateColumnSummaries(long firstRow, long endRow, DulData*& minimum,
                                           DulData*& maximum, long& nullCount,
                                           DulDoubleData*& sum) const
{
    SummarizeInto<float>(new DulRealData(TRUE, TRUE), new DulRealData(TRUE, TRUE), firstRow,
                         endRow, minimum, maximum, nullCount, sum);
}

DulFloatData::DulFloatData(int nullCapable, int ownBuffer)
    : DulFloatingColumn<double>(15, 22, nullCapable, ownBuffer)
{
}

DulData::DataErrorStatus DulFloatData::AppendData(const DulData& source, long firstRow, long,
                                                  long count)
{
    return AppendRows(source, firstRow, count, *this);
}

void DulFloatData::CalculateColumnSummaries(long firstRow, long endRow, DulData*& minimum,
                                            DulData*& maximum, long& nullCount,
                                            DulDoubleData*& sum) const
{
    SummarizeInto<double>(new DulFloatData(TRUE, TRUE), new DulFloatData(TRUE, TRUE), firstRow,
                          endRow, minimum, maximum, nullCount, sum);
}

DulDoubleData::DulDoubleData(int nullCapable, int ownBuffer) : DulFloatData(nullCapable, ownBuffer)
{
}
