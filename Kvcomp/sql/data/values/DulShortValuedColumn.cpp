// Readings, conversions and summaries that BIT, TINYINT and SMALLINT share.
#include "DulApproximateData.h"
#include "DulIntegerData.h"
#include "DulNumberText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

using Status = DulData::DataErrorStatus;

// Any status but 0 from atds makes the text invalid, lost digits included. The digit count alone
// does not bound the value, as three digits admit 999, so the short overload called last checks
// the range.
Status DulShortValuedColumn::SetValueAt(const char* text, long row)
{
    short value = 0;
    if (!text || !*text)
        return StoreEmptyText(row);
    if (atds(text, ValueRange().digits, 0, &value) != 0)
        return DataInvalid;
    return SetValueAt(value, row);
}

Status DulShortValuedColumn::SetValueAt(const double& value, long row)
{
    // The fraction is cut before the range check, so with an upper limit of 32767 a value of
    // 32767.9 is stored as 32767.
    double whole = std::trunc(value);
    ShortRange range = ValueRange();
    // Written as a negated "inside" test so that NaN, for which both comparisons are false, is
    // refused too. The cast below relies on this check, as converting an out-of-range double to
    // short is undefined.
    if (!(whole >= range.low && whole <= range.high))
        return DataInvalid;
    return StoreShort(static_cast<short>(whole), row);
}

Status DulShortValuedColumn::SetValueAt(const long& value, long row)
{
    ShortRange range = ValueRange();
    // Compared while still a long; narrowed first, 65537 would turn into 1 and pass.
    if (value < range.low || value > range.high)
        return DataInvalid;
    return StoreShort(static_cast<short>(value), row);
}

Status DulShortValuedColumn::SetValueAt(const short& value, long row)
{
    ShortRange range = ValueRange();
    if (value < range.low || value > range.high)
        return DataInvalid;
    return StoreShort(value, row);
}

// Keeps the low eight bits: -1 gives 255 and 300 gives 44.
unsigned char DulShortValuedColumn::TinyIntByte(short value) const
{
    return static_cast<unsigned char>(value & 0xFF);
}

Status DulShortValuedColumn::GetCData(char* buffer, short bufferSize, int& isNull, long row) const
{
    short value = 0;
    isNull = !ReadShort(value, row);
    // stda asks for at least 24 bytes whatever the caller's buffer size; snprintf then cuts the
    // text to that buffer and terminates it. A null row gets a text as well, so callers must look
    // at isNull.
    char text[24];
    if (bufferSize > 0)
        std::snprintf(buffer, bufferSize, "%s", stda(value, GetScale(), text));
    return DataOk;
}

Status DulShortValuedColumn::GetCData(double& value, int& isNull, long row) const
{
    short stored = 0;
    isNull = !ReadShort(stored, row);
    // The scale is applied here and in the text reading, while the long and short readings return
    // the stored number as it is.
    stof(stored, GetScale(), &value);
    return DataOk;
}

Status DulShortValuedColumn::GetCData(long& value, int& isNull, long row) const
{
    short stored = 0;
    isNull = !ReadShort(stored, row);
    value = stored;
    return DataOk;
}

Status DulShortValuedColumn::GetCData(short& value, int& isNull, long row) const
{
    isNull = !ReadShort(value, row);
    return DataOk;
}

Status DulShortValuedColumn::GetData(DulFloatData& target, long row) const
{
    return SetDoubleInto(target, row);
}

Status DulShortValuedColumn::GetData(DulRealData& target, long row) const
{
    return SetDoubleInto(target, row);
}

Status DulShortValuedColumn::GetData(DulIntegerData& target, long row) const
{
    short value = 0;
    // SetData takes an address and a byte count, so the value is widened into a variable of
    // exactly 32 bits first.
    int32_t widened = ReadShort(value, row) ? value : 0;
    return target.SetData(&widened, sizeof widened, ReadCell(row) == nullptr, -1);
}

Status DulShortValuedColumn::GetData(DulSmallIntData& target, long row) const
{
    short value = 0;
    bool present = ReadShort(value, row);
    return target.SetData(&value, sizeof value, !present, -1);
}

Status DulShortValuedColumn::GetData(DulTinyIntData& target, long row) const
{
    short value = 0;
    bool present = ReadShort(value, row);
    unsigned char byte = TinyIntByte(value);
    return target.SetData(&byte, 1, !present, -1);
}

// The results of ReadShort are not looked at, so this comparison does not itself tell null rows
// from others.
int DulShortValuedColumn::CompareValues(long row1, long row2) const
{
    short a = 0, b = 0;
    ReadShort(a, row1);
    ReadShort(b, row2);
    return CompareOrdered(a, b);
}

// FindExtremes delivers the rows of the extremes, not their values, so each value is read again
// and put in row 0 of its target. With nothing found both targets become null. The caller supplies
// lowest and highest and gets the same objects back through minimum and maximum.
template <class T>
void DulShortValuedColumn::MakeSummaries(T* lowest, T* highest, long firstRow, long endRow,
                                         DulData*& minimum, DulData*& maximum, long& nullCount,
                                         DulDoubleData*& sum) const
{
    long low = -1, high = -1;
    double total = 0.0;
    bool found = FindExtremes(firstRow, endRow, low, high, nullCount, total);
    short value = 0;
    for (auto [target, row] : {std::pair<T*, long>{lowest, low}, {highest, high}}) {
        if (found && ReadShort(value, row))
            target->SetValueAt(value, 0);
        else
            target->SetNullValueAt(1, 0);
    }
    minimum = lowest;
    maximum = highest;
    SetSum(sum, found, total);
}

// The template's body is in this source file, so other files can link only to the types
// instantiated here; a further column type needs its own line.
template void DulShortValuedColumn::MakeSummaries(DulBitData*, DulBitData*, long, long, DulData*&,
                                                  DulData*&, long&, DulDoubleData*&) const;
template void DulShortValuedColumn::MakeSummaries(DulTinyIntData*, DulTinyIntData*, long, long,
                                                  DulData*&, DulData*&, long&,
                                                  DulDoubleData*&) const;
template void DulShortValuedColumn::MakeSummaries(DulSmallIntData*, DulSmallIntData*, long, long,
                                                  DulData*&, DulData*&, long&,
                                                  DulDoubleData*&) const;
