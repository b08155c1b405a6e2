// INTEGER: the 32-bit signed column type.
#include "DulApproximateData.h"
#include "DulIntegerData.h"
#include "DulNumberText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

using Status = DulData::DataErrorStatus;

// The cell width of 6 is the 2 indicator bytes plus the 4 value bytes, and GetActualLength
// subtracts those 2 again. The display size of 11 fits -2147483648, a sign and ten digits.
DulIntegerData::DulIntegerData(int nullCapable, int ownBuffer)
    : DulFixedColumn(0, 10, 4, 11, nullCapable, ownBuffer, 6)
{
}

Status DulIntegerData::AppendData(const DulData& source, long firstRow, long, long count)
{
    return AppendRows(source, firstRow, count, *this);
}

Status DulIntegerData::SetValueAt(const char* text, long row)
{
    long value = 0;
    if (!text || !*text)
        return StoreEmptyText(row);
    if (atdl(text, 10, 0, &value) != 0)
        return DataInvalid;
    return StoreValue(static_cast<int32_t>(value), row);
}

// The whole part is stored; one outside the 32-bit range (or NaN) is refused
// as a long past 32 bits is, never stored as something else.
Status DulIntegerData::SetValueAt(const double& value, long row)
{
    // Truncating before the test lets 2147483647.9 in as 2147483647, while 2147483648.0 is
    // refused.
    const double whole = std::trunc(value);
    // Written as a negated "inside the range" test because comparisons with NaN are false; testing
    // for "outside" would let NaN through to the cast.
    if (!(whole >= -2147483648.0 && whole <= 2147483647.0))
        return DataInvalid;
    return StoreValue(static_cast<int32_t>(whole), row);
}

// A long wider than 32 bits does not fit and is refused, never cut.
Status DulIntegerData::SetValueAt(const long& value, long row)
{
    // Where long itself has 32 bits this test cannot be true; it matters on platforms with a
    // 64-bit long.
    if (value < INT32_MIN || value > INT32_MAX)
        return DataInvalid;
    return StoreValue(static_cast<int32_t>(value), row);
}

Status DulIntegerData::SetValueAt(const short& value, long row)
{
    return StoreValue(static_cast<int32_t>(value), row);
}

Status DulIntegerData::GetCData(char* buffer, short bufferSize, int& isNull, long row) const
{
    int32_t value = 0;
    isNull = !LoadValue(value, row);
    char text[24];
    // snprintf cuts a text that is too long and still terminates it; the status stays DataOk, so
    // the caller is not told of the cut.
    if (!isNull && bufferSize > 0)
        std::snprintf(buffer, bufferSize, "%s", ltda(value, GetScale(), text));
    return DataOk;
}

Status DulIntegerData::GetCData(double& value, int& isNull, long row) const
{
    int32_t stored = 0;
    // LoadValue zeroes its target first, so a null cell gives 0 here with isNull set.
    isNull = !LoadValue(stored, row);
    ltof(stored, GetScale(), &value);
    return DataOk;
}

Status DulIntegerData::GetCData(long& value, int& isNull, long row) const
{
    int32_t stored = 0;
    isNull = !LoadValue(stored, row);
    value = stored;
    return DataOk;
}

Status DulIntegerData::GetCData(short& value, int& isNull, long row) const
{
    double number = 0.0;
    value = 0;
    // Goes through the double reading, which holds any 32-bit integer exactly. A null returns
    // early with value 0; otherwise a nonzero result from ftds becomes DataInvalid.
    GetCData(number, isNull, row);
    if (isNull)
        return DataOk;
    return ftds(number, GetPrecision(), GetScale(), &value) == 0 ? DataOk : DataInvalid;
}

Status DulIntegerData::GetData(DulFloatData& target, long row) const
{
    return SetDoubleInto(target, row);
}

Status DulIntegerData::GetData(DulRealData& target, long row) const
{
    return SetDoubleInto(target, row);
}

Status DulIntegerData::GetData(DulIntegerData& target, long row) const
{
    int32_t value = 0;
    bool present = LoadValue(value, row);
    // For a null cell the flag makes SetData ignore the zero passed in value.
    return target.SetData(&value, sizeof value, !present, -1);
}

Status DulIntegerData::GetData(DulSmallIntData& target, long row) const
{
    return SetShortInto(target, row);
}

Status DulIntegerData::GetData(DulTinyIntData& target, long row) const
{
    // 127 is the highest value in the TINYINT type's own ValueRange.
    return SetShortInto(target, row, 127);
}

// Both rows must hold a value, since a null would compare as 0; DataCellsEqual and FindExtremes
// filter nulls out beforehand. Comparing instead of subtracting avoids overflow, for example with
// -2147483648 and 1.
int DulIntegerData::CompareValues(long row1, long row2) const
{
    int32_t a = 0, b = 0;
    LoadValue(a, row1);
    LoadValue(b, row2);
    return CompareOrdered(a, b);
}

void DulIntegerData::CalculateColumnSummaries(long firstRow, long endRow, DulData*& minimum,
                                              DulData*& maximum, long& nullCount,
                                              DulDoubleData*& sum) const
{
    // The two new columns reach the caller through minimum and maximum. They must allow nulls,
    // because a range without values stores a null in row 0. The sum column is not created here:
    // it is filled if the caller supplied one.
    SummarizeInto<int32_t>(new DulIntegerData(TRUE, TRUE), new DulIntegerData(TRUE, TRUE), firstRow,
                           endRow, minimum, maximum, nullCount, sum);
}
