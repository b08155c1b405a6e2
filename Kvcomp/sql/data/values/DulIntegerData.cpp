/*
 * Converts the cells of BIT, TINYINT and SMALLINT columns to and from a short, the common form in
 * which these types are read and stored. ReadShort widens the stored bytes and reports whether the
 * cell holds a value, and StoreShort narrows a value that has already been range-checked. Each
 * type's summaries are built from two fresh columns of the same type. The types, INTEGER included,
 * are also registered here for MFC serialization.
 */
#include "DulIntegerData.h"

// DulData is named as the base because the classes between, DulFixedColumn and
// DulShortValuedColumn, declare no runtime class of their own.
IMPLEMENT_SERIAL(DulBitData, DulData, 1)
IMPLEMENT_SERIAL(DulTinyIntData, DulData, 1)
IMPLEMENT_SERIAL(DulSmallIntData, DulData, 1)
IMPLEMENT_SERIAL(DulIntegerData, DulData, 1)

using Status = DulData::DataErrorStatus;

// BIT: 0 or 1 only.

DulBitData::DulBitData(int nullCapable, int ownBuffer)
    : DulShortValuedColumn(0, 1, 1, 1, nullCapable, ownBuffer, 3)
{
}

Status DulBitData::AppendData(const DulData& source, long firstRow, long, long count)
{
    return AppendRows(source, firstRow, count, *this);
}

bool DulBitData::ReadShort(short& value, long row) const
{
    unsigned char byte = 0;
    // For a null cell LoadValue leaves the byte at 0, so value becomes 0 and the result is false.
    bool present = LoadValue(byte, row);
    value = byte;
    return present;
}

Status DulBitData::StoreShort(short value, long row)
{
    // The narrowing loses nothing, because ValueRange admits only 0 and 1.
    return StoreValue(static_cast<unsigned char>(value), row);
}

Status DulBitData::GetCData(int& value, int& isNull, long row) const
{
    short stored = 0;
    isNull = !ReadShort(stored, row);
    // Any positive stored byte reads as 1, so a cell filled through SetData with, say, 5 still
    // gives 1.
    value = stored > 0 ? 1 : 0;
    return DataOk;
}

Status DulBitData::GetData(DulBitData& target, long row) const
{
    short value = 0;
    bool present = ReadShort(value, row);
    // The BIT cell is one byte wide, so SetData needs the address of a single byte; which half of
    // a short comes first depends on the machine.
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

bool DulTinyIntData::ReadShort(short& value, long row) const
{
    // Must be signed char: the byte 0x81 is -127 here but would read as 129 if unsigned, and the
    // sign of plain char depends on the platform.
    signed char byte = 0;
    bool present = LoadValue(byte, row);
    value = byte;
    return present;
}

Status DulTinyIntData::StoreShort(short value, long row)
{
    return StoreValue(static_cast<signed char>(value), row);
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
    // The cell already holds a short, so no conversion is needed; a null still gives 0 and false.
    return LoadValue(value, row);
}

Status DulSmallIntData::StoreShort(short value, long row)
{
    return StoreValue(value, row);
}

unsigned char DulSmallIntData::TinyIntByte(short value) const
{
    // Values from 255 up give 255 and others their low byte: 300 gives 255, 200 gives 200, and -1,
    // which is 0xFFFF, gives 255.
    return value >= 255 ? 255 : static_cast<unsigned char>(value & 0xFF);
}

void DulSmallIntData::CalculateColumnSummaries(long firstRow, long endRow, DulData*& minimum,
                                               DulData*& maximum, long& nullCount,
                                               DulDoubleData*& sum) const
{
    // Both columns are created to allow nulls, so that a range without values can be reported as
    // null; the caller receives them through minimum and maximum.
    MakeSummaries(new DulSmallIntData(TRUE, TRUE), new DulSmallIntData(TRUE, TRUE), firstRow,
                  endRow, minimum, maximum, nullCount, sum);
}
