/*
 * Stores approximate numbers as fixed-size float or double column values and converts them to and
 * from text, integers and other column types. The DulFloatingColumn template holds the shared
 * work: setters narrow the input and pass it to StoreValue, getters start from LoadValue, and the
 * GetData overloads read through a getter before appending to the target column. The concrete
 * classes supply digits and widths, row copying and summaries. DulRealData also replaces the
 * double getter, so that a float is read back as its seven-digit decimal value.
 */
#include "DulApproximateData.h"

#include "DulIntegerData.h"
#include "DulNumberText.h"

#include <cstdio>
#include <cstring>

// The runtime class chain names DulData directly and leaves out the template layer. DulDoubleData
// names DulFloatData, so a runtime type check for DulFloatData accepts it too.
IMPLEMENT_SERIAL(DulRealData, DulData, 1)
IMPLEMENT_SERIAL(DulFloatData, DulData, 1)
IMPLEMENT_SERIAL(DulDoubleData, DulFloatData, 1)

namespace {

constexpr long kRealCellWidth = 6;
constexpr long kFloatCellWidth = 10;

// Text of value with digits significant digits, cut to the caller's buffer.
void SignificantText(double value, unsigned long digits, char* buffer, short size)
{
    char text[40];
    // %g drops trailing zeros and changes to an exponent for large or tiny values: with 7 digits,
    // 0.5 gives 0.5 and 1234567890 gives 1.234568e+09.
    std::snprintf(text, sizeof text, "%.*g", static_cast<int>(digits), value);
    // The text is cut without notice but still ends in a zero byte: with size 5, 1.234568e+09
    // becomes 1.23. Size must be positive, because a negative short would convert to a huge
    // size_t.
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
    // Null and empty text never reach the parser; StoreEmptyText decides the result for the row.
    if (!text || !*text)
        return StoreEmptyText(row);
    double value = 0.0;
    // Text that does not parse returns before StoreValue, so this call stores nothing.
    if (!atod(text, &value))
        return DataInvalid;
    return StoreValue(static_cast<Value>(value), row);
}

template <class Value>
DulData::DataErrorStatus DulFloatingColumn<Value>::SetValueAt(const double& value, long row)
{
    return StoreValue(static_cast<Value>(value), row);
}

template <class Value>
DulData::DataErrorStatus DulFloatingColumn<Value>::SetValueAt(const long& value, long row)
{
    // A float holds whole numbers exactly only up to 16777216, so 16777217 is stored as 16777216
    // in a real column.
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
    // For a null row the buffer is left untouched, so callers must test isNull before reading it.
    // A bufferSize of zero or less still reports the null state.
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
    // Cleared first so that a null row or a failed read leaves 0 in value.
    value = 0;
    DataErrorStatus status = GetCData(number, isNull, row);
    if (status != DataOk || isNull)
        return status;
    // A nonzero result from ftdl means the number could not be converted, and it is reported as
    // DataInvalid.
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
    // The unnamed last parameter carries only a type: Read selects the GetCData overload and fixes
    // the size handed to SetData.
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
    // Narrowed before the call so that SetData receives a four-byte float, matching the target's
    // element size.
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
    // Compares the stored binary values, so two rows that print the same digits can still be
    // unequal.
    Value a, b;
    LoadValue(a, row1);
    LoadValue(b, row2);
    return CompareOrdered(a, b);
}

// The template's members are defined in this source file, so other sources link against these two
// instantiations. Another Value type would need its own line here.
template class DulFloatingColumn<float>;
template class DulFloatingColumn<double>;

// Seven digits need at most 13 characters, as in -1.234567e+38: sign, digit, point, six decimals
// and a four-character exponent.
DulRealData::DulRealData(int nullCapable, int ownBuffer)
    : DulFloatingColumn<float>(7, 13, nullCapable, ownBuffer)
{
}

DulData::DataErrorStatus DulRealData::AppendData(const DulData& source, long firstRow, long,
                                                 long count)
{
    return AppendRows(source, firstRow, count, *this);
}

DulData::DataErrorStatus DulRealData::GetCData(double& value, int& isNull, long row) const
{
    // Room for the 13 display characters and the closing zero byte; a smaller buffer would cut the
    // exponent and change the parsed number.
    char text[14];
    value = 0.0;
    // Going through text removes the binary noise of widening: a stored 0.1f prints as 0.1 and
    // parses to 0.1, where a plain cast would give about 0.10000000149.
    DulFloatingColumn<float>::GetCData(text, sizeof text, isNull, row);
    if (isNull)
        return DataOk;
    return atod(text, &value) ? DataOk : DataInvalid;
}

void DulRealData::CalculateColumnSummaries(long firstRow, long endRow, DulData*& minimum,
                                           DulData*& maximum, long& nullCount,
                                           DulDoubleData*& sum) const
{
    SummarizeInto<float>(new DulRealData(TRUE, TRUE), new DulRealData(TRUE, TRUE), firstRow,
                         endRow, minimum, maximum, nullCount, sum);
}

// Fifteen digits need at most 22 characters, as in -1.23456789012345e+308.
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
