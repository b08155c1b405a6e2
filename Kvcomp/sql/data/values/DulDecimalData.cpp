/*
 * Checks numbers before they enter a text column and computes the column's minimum, maximum, null
 * count and sum. A DECIMAL number is first printed with the column's scale and then takes the same
 * path as a text, so one check decides for both. BIGINT tests its texts and doubles separately
 * against the 64-bit range. The summaries read the rows twice: the first pass finds the extreme
 * rows and counts nulls, the second adds up the values. DECIMAL adds as text and converts once at
 * the end, while BIGINT adds doubles.
 */
#include "DulDecimalData.h"

#include "DulApproximateData.h"
#include "DulNumberText.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

IMPLEMENT_SERIAL(DulDecimalData, DulData, 1)
IMPLEMENT_SERIAL(DulNumericData, DulDecimalData, 1)
IMPLEMENT_SERIAL(DulBigIntData, DulData, 1)

using Status = DulData::DataErrorStatus;

namespace {

// Room for the sign, the point and, when all digits are decimals, a leading zero: DECIMAL(5, 2)
// needs 7 for -123.45, DECIMAL(2, 2) needs 5 for -0.25.
unsigned long DecimalLength(unsigned short scale, unsigned long precision)
{
    if (scale == 0)
        return precision + 1;
    return scale == precision ? precision + 3 : precision + 2;
}

// Rows of the smallest and largest values read with atof (first kept on
// ties), with the null count; false when the range holds no value.
bool FindTextExtremes(const DulData& column, long firstRow, long endRow, long& low, long& high,
                      long& nullCount)
{
    double lowest = 0, highest = 0;
    nullCount = 0;
    // -1 marks that no value has been seen yet, so row numbers must not be negative.
    low = high = -1;
    for (long row = firstRow; row < endRow; ++row) {
        CString text;
        int isNull = 0;
        column.GetCData(text, isNull, row, nullptr, -1);
        if (isNull) {
            ++nullCount;
            continue;
        }
        double value = std::atof(text);
        if (low < 0 || value < lowest)
            low = row, lowest = value;
        if (high < 0 || value > highest)
            high = row, highest = value;
    }
    return low >= 0;
}

// The type of target selects the GetData overload. A failed read ends as null too, just like a
// range without values.
template <class T>
void FillExtreme(const DulData& column, T& target, bool found, long row)
{
    if (!found || column.GetData(target, row) != DulData::DataOk)
        target.SetNullValueAt(1, 0);
}

} // namespace

DulDecimalData::DulDecimalData(unsigned short scale, unsigned long precision, int nullCapable,
                               int ownBuffer)
    : DulTextColumn(precision, nullCapable, ownBuffer)
{
    SetScale(scale);
    // The base constructor was given the bare precision; the length must also cover sign and
    // point.
    SetLength(DecimalLength(scale, precision));
    SetDisplaySize(DecimalLength(scale, precision));
}

Status DulDecimalData::AppendData(const DulData& source, long firstRow, long, long count)
{
    return AppendRows(source, firstRow, count, *this);
}

Status DulDecimalData::CheckDecimalText(const char* start, size_t& length) const
{
    const char* text = start;
    if (*text == '+' || *text == '-')
        ++text;
    // Leading zeros count as digits: 0001.50 has six and is refused by DECIMAL(5, 2).
    unsigned long whole = 0, fraction = 0;
    bool point = false;
    for (; *text; ++text) {
        if (*text == '.' && !point)
            point = true;
        else if (std::isdigit(static_cast<unsigned char>(*text)))
            ++(point ? fraction : whole);
        else
            return DataInvalid;
    }
    // Set before the digit counts are judged, so a text with too many digits still reports its
    // length, while a stray character leaves length untouched.
    length = static_cast<size_t>(text - start);
    // A lone sign or point gets this far without a digit.
    if (whole + fraction == 0)
        return DataInvalid;
    // The scale's places are reserved: 1234.5 does not fit DECIMAL(5, 2).
    if (whole + fraction > GetPrecision() || whole + GetScale() > GetPrecision())
        return DataTooManyDigits;
    // Reached only when the digits fit: in DECIMAL(5, 2), 12.345 has too many decimals, but
    // 123.456 already failed above for its six digits.
    return fraction > GetScale() ? DataTooManyDecimals : DataOk;
}

Status DulDecimalData::SetValueAt(const char* text, long row)
{
    // Null and empty texts bypass the check, which would call an empty text invalid.
    if (!text || !*text)
        return SetTextValue(text, row);
    size_t length = 0;
    Status status = CheckDecimalText(text, length);
    return status == DataOk ? SetData(text, length, 0, row) : status;
}

Status DulDecimalData::SetValueAt(const double& value, long row)
{
    if (!std::isfinite(value))
        return DataInvalid;
    // Rounding can add a digit: 999.996 in DECIMAL(5, 2) prints as 1000.00 and is refused for too
    // many digits. Surplus decimals cannot occur here.
    const std::string text = PrintedInC("%.*f", static_cast<int>(GetScale()), value);
    return SetValueAt(text.c_str(), row);
}

Status DulDecimalData::SetValueAt(const long& value, long row)
{
    return SetValueAt(static_cast<double>(value), row);
}

Status DulDecimalData::SetValueAt(const short& value, long row)
{
    return SetValueAt(static_cast<double>(value), row);
}

Status DulDecimalData::GetData(DulDecimalData& target, long row) const
{
    return CopyActualData(target, row);
}

// The caller receives two new one-row objects through minimum and maximum, whose old pointers are
// overwritten, not deleted. Without any value both are null, and so is sum. A null sum pointer
// means that no sum is delivered.
void DulDecimalData::CalculateColumnSummaries(long firstRow, long endRow, DulData*& minimum,
                                              DulData*& maximum, long& nullCount,
                                              DulDoubleData*& sum) const
{
    long low = -1, high = -1;
    bool found = FindTextExtremes(*this, firstRow, endRow, low, high, nullCount);
    auto* lowest = new DulDecimalData(GetScale(), GetPrecision(), TRUE, TRUE);
    auto* highest = new DulDecimalData(GetScale(), GetPrecision(), TRUE, TRUE);
    FillExtreme(*this, *lowest, found, low);
    FillExtreme(*this, *highest, found, high);
    minimum = lowest;
    maximum = highest;
    // Adding as text keeps rounding out of the steps: ten rows of 0.1 total exactly 1, and only
    // the final atof can round.
    CString total = "0";
    for (long row = firstRow; found && row < endRow; ++row) {
        CString text;
        int isNull = 0;
        GetCData(text, isNull, row, nullptr, -1);
        if (!isNull)
            SumDecimals(total, text);
    }
    if (sum && found)
        sum->SetValueAt(std::atof(total), 0);
    else if (sum)
        sum->SetNullValueAt(1, 0);
}

DulNumericData::DulNumericData(unsigned short scale, unsigned long precision, int nullCapable,
                               int ownBuffer)
    : DulDecimalData(scale, precision, nullCapable, ownBuffer)
{
}

// The longest signed 64-bit text, a minus and 19 digits, takes 20 characters.
DulBigIntData::DulBigIntData(int nullCapable, int ownBuffer)
    : DulTextColumn(20, nullCapable, ownBuffer)
{
}

Status DulBigIntData::AppendData(const DulData& source, long firstRow, long, long count)
{
    return AppendRows(source, firstRow, count, *this);
}

Status DulBigIntData::SetValueAt(const char* text, long row)
{
    if (!text || !*text)
        return SetTextValue(text, row);
    const char* digits = (*text == '+' || *text == '-') ? text + 1 : text;
    // from_chars stops at the first character it cannot use and would accept 12x as 12, so every
    // character is tested first.
    for (const char* c = digits; *c; ++c)
        if (!std::isdigit(static_cast<unsigned char>(*c)))
            return DataInvalid;
    // A value past the signed 64-bit range is refused, never kept as text
    // that no reader of the column can take.
    long long value = 0;
    // from_chars reads a minus but not a plus, so only the plus is skipped.
    const char* start = *text == '+' ? text + 1 : text;
    const char* end = text + std::strlen(text);
    if (!*digits || std::from_chars(start, end, value).ec != std::errc())
        return DataInvalid;
    return SetData(text, std::strlen(text), 0, row);
}

Status DulBigIntData::SetValueAt(const double& value, long row)
{
    double whole = std::trunc(value);
    // Written as a negation so that NaN, which fails both comparisons, is refused as well. The
    // cast below is undefined outside this range.
    if (!(whole > -9223372036854775808.0 && whole < 9223372036854775808.0))
        return DataInvalid;
    char text[24];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(whole));
    return SetData(text, std::strlen(text), 0, row);
}

Status DulBigIntData::GetData(DulBigIntData& target, long row) const
{
    return CopyActualData(target, row);
}

void DulBigIntData::CalculateColumnSummaries(long firstRow, long endRow, DulData*& minimum,
                                             DulData*& maximum, long& nullCount,
                                             DulDoubleData*& sum) const
{
    long low = -1, high = -1;
    bool found = FindTextExtremes(*this, firstRow, endRow, low, high, nullCount);
    auto* lowest = new DulBigIntData(TRUE, TRUE);
    auto* highest = new DulBigIntData(TRUE, TRUE);
    // Each object is filled from the row found above, so the extreme keeps the digits of its text
    // and not those of the double used to compare.
    FillExtreme(*this, *lowest, found, low);
    FillExtreme(*this, *highest, found, high);
    minimum = lowest;
    maximum = highest;
    double total = 0.0;
    for (long row = firstRow; found && row < endRow; ++row) {
        CString text;
        int isNull = 0;
        GetCData(text, isNull, row, nullptr, -1);
        if (!isNull)
            total += std::atof(text);
    }
    if (sum && found)
        sum->SetValueAt(total, 0);
    else if (sum)
        sum->SetNullValueAt(1, 0);
}
