// The typed operations of DulData that a column type does not support, and
// those the base does itself: text read-out, comparison and equality.
#include "DulData.h"
#include "DulEditMask.h"

#include "DulApproximateData.h"
#include "DulIntegerData.h"

#include <algorithm>
#include <cstring>

using Status = DulData::DataErrorStatus;

BOOL DulData::ValueFitsInDouble(long) const { return TRUE; }

// The base refuses each typed write, so a column type overrides just the forms it can store and
// the rest answer DataInvalid.
Status DulData::SetValueAt(const DATE_STRUCT&, long) { return DataInvalid; }
Status DulData::SetValueAt(const TIME_STRUCT&, long) { return DataInvalid; }
Status DulData::SetValueAt(const TIMESTAMP_STRUCT&, long) { return DataInvalid; }
Status DulData::SetValueAt(const char*, long) { return DataInvalid; }
Status DulData::SetValueAt(const double&, long) { return DataInvalid; }
Status DulData::SetValueAt(const long&, long) { return DataInvalid; }
Status DulData::SetValueAt(const short&, long) { return DataInvalid; }

// These readers return without touching value or isNull. A caller that goes on after DataInvalid
// must have set both beforehand, as the helpers at the end of this file do.
Status DulData::GetCData(TIMESTAMP_STRUCT&, int&, long) const { return DataInvalid; }
Status DulData::GetCData(char*, short, int&, long) const { return DataInvalid; }
Status DulData::GetCData(int&, int&, long) const { return DataInvalid; }
Status DulData::GetCData(double&, int&, long) const { return DataInvalid; }
Status DulData::GetCData(long&, int&, long) const { return DataInvalid; }
Status DulData::GetCData(short&, int&, long) const { return DataInvalid; }

// A conversion the source type does not override ends here, with nothing written to the target
// column.
Status DulData::GetData(DulTimeStampData&, long) const { return DataInvalid; }
Status DulData::GetData(DulTimeData&, long) const { return DataInvalid; }
Status DulData::GetData(DulDateData&, long) const { return DataInvalid; }
Status DulData::GetData(DulFloatData&, long) const { return DataInvalid; }
Status DulData::GetData(DulRealData&, long) const { return DataInvalid; }
Status DulData::GetData(DulBigIntData&, long) const { return DataInvalid; }
Status DulData::GetData(DulIntegerData&, long) const { return DataInvalid; }
Status DulData::GetData(DulSmallIntData&, long) const { return DataInvalid; }
Status DulData::GetData(DulTinyIntData&, long) const { return DataInvalid; }
Status DulData::GetData(DulBitData&, long) const { return DataInvalid; }
Status DulData::GetData(DulDecimalData&, long) const { return DataInvalid; }
Status DulData::GetData(DulLongVarCharData&, long) const { return DataInvalid; }
Status DulData::GetData(DulVarCharData&, long) const { return DataInvalid; }
Status DulData::GetData(DulCharData&, long) const { return DataInvalid; }

// Leaves all its outputs as they were, so a caller must initialise the pointers and the count
// before asking a type that may not make summaries.
void DulData::CalculateColumnSummaries(long, long, DulData*&, DulData*&, long&,
                                       DulDoubleData*&) const
{
}

// Reads a cell as text through the type's own char buffer reader, or through the edit mask when
// one is given. Comparison and equality below call it with no mask.
Status DulData::GetCData(CString& text, int& isNull, long row, DulEditMask* mask, short maskWidth) const
{
    if (mask) {
        isNull = IsNull(row);
        return ApplyMaskToData(text, *this, row, mask, maskWidth);
    }
    // Wide enough for the stored text, or for the number text of the type.
    long width = std::max<long>(GetActualLength(row), static_cast<long>(GetDisplaySize()));
    // The width is capped so that, with the terminator, the size still fits the short the reader
    // takes: 0x7FFE + 1 = 32767. A DATE, 10 characters wide, gets a buffer of 11.
    int size = static_cast<int>(std::min<long>(width, 0x7FFE)) + 1;
    char* buffer = text.GetBuffer(size);
    // ReleaseBuffer finds the length by the terminator, and a reader that refuses may write
    // nothing, so the buffer has to start as an empty text.
    buffer[0] = '\0';
    Status status = GetCData(buffer, static_cast<short>(std::min(size, 0x7FFF)), isNull, row);
    text.ReleaseBuffer();
    return status;
}

// strcmp promises just the sign of its result; this brings it to -1, 0 or 1.
static int Sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// Returns an order, not a truth value: 0 when the cells are equal, -1 when row1 comes first, 1
// when row2 does. A null comes before any value and two nulls are equal. Values are ordered as
// texts, so "10" comes before "9" unless a type overrides this.
int DulData::DataCellsEqual(long row1, long row2) const
{
    CString first, second;
    int null1 = 0, null2 = 0;
    GetCData(first, null1, row1, nullptr, -1);
    GetCData(second, null2, row2, nullptr, -1);
    if (null1 || null2)
        return null1 == null2 ? 0 : (null1 ? -1 : 1);
    return Sign(std::strcmp(first, second));
}

// The row counts are part of the test, which lets IsEqual walk both columns with one count.
static bool SameAttributes(const DulData& a, const DulData& b)
{
    return a.GetSqlDataType() == b.GetSqlDataType() && a.GetScale() == b.GetScale() &&
           a.GetPrecision() == b.GetPrecision() && a.GetLength() == b.GetLength() &&
           a.GetStorageLength() == b.GetStorageLength() &&
           a.GetDisplaySize() == b.GetDisplaySize() && a.IsNullCapable() == b.IsNullCapable() &&
           a.IsLengthVariable() == b.IsLengthVariable() &&
           a.DataTypeCategory() == b.DataTypeCategory() && a.GetRowCount() == b.GetRowCount();
}

// Two columns are equal when their attributes match and each row reads back with the same status,
// null flag and text.
BOOL DulData::IsEqual(const DulData& other) const
{
    if (!SameAttributes(*this, other))
        return FALSE;
    for (long row = 0; row < GetRowCount(); ++row) {
        CString mine, theirs;
        int myNull = 0, theirNull = 0;
        Status myStatus = GetCData(mine, myNull, row, nullptr, -1);
        Status theirStatus = other.GetCData(theirs, theirNull, row, nullptr, -1);
        if (myStatus != theirStatus || myNull != theirNull)
            return FALSE;
        // The texts count only when the reads succeeded and the cells hold values; otherwise the
        // matching status and null flag settle the row.
        if (myStatus == DataOk && !myNull && std::strcmp(mine, theirs) != 0)
            return FALSE;
    }
    return TRUE;
}

// Here and in the helpers below, row picks the source cell, while the target is written at row -1.
// The value starts as 0.0 and the flag as 0, and that is what the target gets if the reader sets
// neither.
DulData::DataErrorStatus DulData::SetDoubleInto(DulFloatData& target, long row) const
{
    double value = 0.0;
    int isNull = 0;
    GetCData(value, isNull, row);
    return target.SetData(&value, sizeof value, isNull, -1);
}

DulData::DataErrorStatus DulData::SetDoubleInto(DulRealData& target, long row) const
{
    double value = 0.0;
    int isNull = 0;
    GetCData(value, isNull, row);
    // The value is narrowed to float first because SetData gets raw bytes and their size, which
    // must be those of the target's type.
    float narrowed = static_cast<float>(value);
    return target.SetData(&narrowed, sizeof narrowed, isNull, -1);
}

// Unlike the double forms, a failed read is returned at once and the target is left alone.
DulData::DataErrorStatus DulData::SetShortInto(DulSmallIntData& target, long row) const
{
    short value = 0;
    int isNull = 0;
    DataErrorStatus status = GetCData(value, isNull, row);
    return status != DataOk ? status : target.SetData(&value, sizeof value, isNull, -1);
}

DulData::DataErrorStatus DulData::SetShortInto(DulTinyIntData& target, long row,
                                               unsigned char ceiling) const
{
    short value = 0;
    int isNull = 0;
    DataErrorStatus status = GetCData(value, isNull, row);
    // Values from the ceiling upwards are stored as the ceiling: with a ceiling of 255, 300
    // becomes 255 and 200 stays 200.
    unsigned char byte = value >= ceiling ? ceiling : static_cast<unsigned char>(value & 0xFF);
    return status != DataOk ? status : target.SetData(&byte, 1, isNull, -1);
}
