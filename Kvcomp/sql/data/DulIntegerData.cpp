/*
 * BIT, TINYINT and SMALLINT columns keep their cells in one, one and two bytes but exchange them
 * with callers as a short. Text and long setters check or parse their input, narrow it to a short
 * and end in StoreShort, which writes the cell; the double setters pass their limits to
 * StoreInRange instead. ReadShort is the way back, widening the stored cell and telling whether it
 * holds a value. Summaries are collected in new columns of the same type as the source.
 */
#include "DulIntegerData.h"

#include "DulApproximateData.h"
#include "DulNumberText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

IMPLEMENT_SERIAL(DulBitData, DulData, 1)
IMPLEMENT_SERIAL(DulTinyIntData, DulData, 1)
IMPLEMENT_SERIAL(DulSmallIntData, DulData, 1)
IMPLEMENT_SERIAL(DulIntegerData, DulData, 1)

using Status = DulData::DataErrorStatus;

namespace {

// A text that reads as a whole number of at most precision digits.
bool ReadShortText(const char* text, short precision, short& value)
{
    // atds reports success as 0, so value is to be used only when this returns true.
    return atds(text, precision, 0, &value) == 0;
}

} // namespace

// BIT: 0 or 1 only.

DulBitData::DulBitData(int nullCapable, int ownBuffer)
    : DulShortValuedColumn(0, 1, 1, 1, nullCapable, ownBuffer, 3)
{
}

Status DulBitData::AppendData(const DulData& source, long firstRow, long, long count)
{
    return AppendRows(source, firstRow, count, *this);
}

// The result is false for a null cell, which GetCData and GetData turn into their null flags;
// value is assigned in both cases.
bool DulBitData::ReadShort(short& value, long row) const
{
    unsigned char byte = 0;
    bool present = LoadValue(byte, row);
    value = byte;
    return present;
}

Status DulBitData::StoreShort(short value, long row)
{
    // The check comes before StoreValue, so a refused value leaves the cell as it was.
    if (value != 0 && value != 1)
        return DataInvalid;
    return StoreValue(static_cast<unsigned char>(value), row);
}

Status DulBitData::SetValueAt(const char* text, long row)
{
    short value = 0;
    // Null and empty text take the path for empty input and never reach the number parser.
    // Otherwise two checks apply: "10" has too many digits for precision 1, while "2" parses and
    // is then refused by StoreShort.
    if (!text || !*text)
        return StoreEmptyText(row);
    return ReadShortText(text, 1, value) ? StoreShort(value, row) : DataInvalid;
}

Status DulBitData::SetValueAt(const double& value, long row)
{
    return StoreInRange(value, 0, 1, row);
}

Status DulBitData::SetValueAt(const long& value, long row)
{
    // The range is tested on the long, before the cast: 65537 narrowed to 16 bits would become 1
    // and pass the check in StoreShort.
    return value == 0 || value == 1 ? StoreShort(static_cast<short>(value), row) : DataInvalid;
}

Status DulBitData::SetValueAt(const short& value, long row)
{
    return StoreShort(value, row);
}

// A null cell also returns DataOk, so callers must look at isNull. A stored byte above 0 reads as
// 1.
Status DulBitData::GetCData(int& value, int& isNull, long row) const
{
    short stored = 0;
    isNull = !ReadShort(stored, row);
    value = stored > 0 ? 1 : 0;
    return DataOk;
}

// The cell travels as its raw byte with the null flag beside it, and the status returned is the
// one the target gives.
Status DulBitData::GetData(DulBitData& target, long row) const
{
    short value = 0;
    bool present = ReadShort(value, row);
    unsigned char byte = static_cast<unsigned char>(value);
    return target.SetData(&byte, 1, !present, -1);
}

void DulBitData::CalculateColumnSummaries(long firstRow, long endRow, DulData*& minimum,
                                          DulData*& maximum, long& nullCount,
                                          DulDoubleData*& sum) const
{
    MakeSummaries(new DulBitData(TRUE, TRUE), new DulBitData(TRUE, TRUE), firstRow, endRow,
                  minimum, maximum, nullCount, sum);
}

// TINYINT: -127 to 127, one signed byte.

DulTinyIntData::DulTinyIntData(int nullCapable, int ownBuffer)
    : DulShortValuedColumn(0, 3, 1, 4, nullCapable, ownBuffer, 3)
{
}

Status DulTinyIntData::AppendData(const DulData& source, long firstRow, long, long count)
{
    return AppendRows(source, firstRow, count, *this);
}

// The byte has to be signed here: a stored 0xFF widens to -1, where an unsigned byte would give
// 255.
bool DulTinyIntData::ReadShort(short& value, long row) const
{
    signed char byte = 0;
    bool present = LoadValue(byte, row);
    value = byte;
    return present;
}

Status DulTinyIntData::StoreShort(short value, long row)
{
    // The range is symmetric, so -128 is refused although a signed byte could hold it.
    if (value < -127 || value > 127)
        return DataInvalid;
    return StoreValue(static_cast<signed char>(value), row);
}

Status DulTinyIntData::SetValueAt(const char* text, long row)
{
    short value = 0;
    if (!text || !*text)
        return StoreEmptyText(row);
    // Three digits admit numbers up to 999, so StoreShort still has to judge the range: "200"
    // parses and comes back as DataInvalid.
    return ReadShortText(text, 3, value) ? StoreShort(value, row) : DataInvalid;
}

Status DulTinyIntData::SetValueAt(const double& value, long row)
{
    return StoreInRange(value, -127, 127, row);
}

Status DulTinyIntData::SetValueAt(const long& value, long row)
{
    // Tested before the cast, since 65541 narrowed to 16 bits would be 5 and look valid.
    return value >= -127 && value <= 127 ? StoreShort(static_cast<short>(value), row)
                                         : DataInvalid;
}

Status DulTinyIntData::SetValueAt(const short& value, long row)
{
    return StoreShort(value, row);
}

void DulTinyIntData::CalculateColumnSummaries(long firstRow, long endRow, DulData*& minimum,
                                              DulData*& maximum, long& nullCount,
                                              DulDoubleData*& sum) const
{
    MakeSummaries(new DulTinyIntData(TRUE, TRUE), new DulTinyIntData(TRUE, TRUE), firstRow,
                  endRow, minimum, maximum, nullCount, sum);
}

// SMALLINT: 16-bit signed.

DulSmallIntData::DulSmallIntData(int nullCapable, int ownBuffer)
    : DulShortValuedColumn(0, 5, 2, 6, nullCapable, ownBuffer, 4)
{
}

Status DulSmallIntData::AppendData(const DulData& source, long firstRow, long, long count)
{
    return AppendRows(source, firstRow, count, *this);
}

bool DulSmallIntData::ReadShort(short& value, long row) const
{
    return LoadValue(value, row);
}

// Every short is a valid SMALLINT, so there is no check here; setters that take a wider type must
// check before they narrow.
Status DulSmallIntData::StoreShort(short value, long row)
{
    return StoreValue(value, row);
}

// Values from 255 up are held at 255, so 300 gives 255; lower ones keep their low eight bits, so
// 100 stays 100 and -1 gives 255.
unsigned char DulSmallIntData::TinyIntByte(short value) const
{
    return value >= 255 ? 255 : static_cast<unsigned char>(value & 0xFF);
}

Status DulSmallIntData::SetValueAt(const char* text, long row)
{
    short value = 0;
    if (!text || !*text)
        return StoreEmptyText(row);
    return ReadShortText(text, 5, value) ? StoreShort(value, row) : DataInvalid;
}

Status DulSmallIntData::SetValueAt(const double& value, long row)
{
    return StoreInRange(value, -32768, 32767, row);
}

Status DulSmallIntData::SetValueAt(const long& value, long row)
{
    // Without this test the cast would turn 40000 into -25536.
    return value >= -32768 && value <= 32767 ? StoreShort(static_cast<short>(value), row)
                                             : DataInvalid;
}

Status DulSmallIntData::SetValueAt(const short& value, long row)
{
    return StoreShort(value, row);
}

void DulSmallIntData::CalculateColumnSummaries(long firstRow, long endRow, DulData*& minimum,
                                               DulData*& maximum, long& nullCount,
                                               DulDoubleData*& sum) const
{
    MakeSummaries(new DulSmallIntData(TRUE, TRUE), new DulSmallIntData(TRUE, TRUE), firstRow,
                  endRow, minimum, maximum, nullCount, sum);
}
