// What DATE, TIME and TIMESTAMP share: texts, serial numbers, conversions
// into text columns, comparison and summaries.
#include "DulCharacterData.h"
#include "DulDateTimeData.h"
#include "DulNumberText.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

using Status = DulData::DataErrorStatus;

// Returns false for a null cell. The value starts two bytes into the cell. The date and time
// structures have the same layout as the year to day and hour to second parts of TIMESTAMP_STRUCT,
// so six bytes can be copied straight onto either part.
bool DulDateTimeColumn::ReadStamp(TIMESTAMP_STRUCT& value, long row) const
{
    // Cleared before the cell is looked at, so the parts a type lacks are 0 and a null cell yields
    // an all-zero stamp.
    value = TIMESTAMP_STRUCT{};
    const unsigned char* cell = ReadCell(row);
    if (!cell)
        return false;
    switch (GetSqlDataType()) {
    case SqlDate:
        std::memcpy(&value.year, cell + 2, 6);
        break;
    case SqlTime:
        std::memcpy(&value.hour, cell + 2, 6);
        break;
    default:
        std::memcpy(&value, cell + 2, 16);
    }
    return true;
}

// Parsing and range checking are separate steps: "2024-13-01" parses as three numbers, and
// StoreStamp then tests whether they make a date.
Status DulDateTimeColumn::SetValueAt(const char* text, long row)
{
    if (!text || !*text)
        return StoreEmptyText(row);
    TIMESTAMP_STRUCT value{};
    return ParseText(text, value) ? StoreStamp(value, row) : DataInvalid;
}

// The serial is turned into a full stamp, and StoreStamp keeps the part that belongs to this type.
Status DulDateTimeColumn::SetValueAt(const double& serial, long row)
{
    TIMESTAMP_STRUCT value{};
    DulTimeStampData::ConvertExcelSerialDateTime(serial, value);
    return StoreStamp(value, row);
}

Status DulDateTimeColumn::SetValueAt(const TIMESTAMP_STRUCT& value, long row)
{
    return StoreStamp(value, row);
}

Status DulDateTimeColumn::GetCData(TIMESTAMP_STRUCT& value, int& isNull, long row) const
{
    // A null is reported through the flag, not the status, which stays DataOk.
    isNull = !ReadStamp(value, row);
    return DataOk;
}

Status DulDateTimeColumn::GetCData(char* buffer, short bufferSize, int& isNull, long row) const
{
    TIMESTAMP_STRUCT value;
    // Emptied before the read so that a null cell gives an empty text. With a size of 0 the buffer
    // is not touched at all.
    if (bufferSize > 0)
        buffer[0] = '\0';
    isNull = !ReadStamp(value, row);
    if (!isNull && bufferSize > 0)
        FormatStamp(value, buffer, static_cast<size_t>(bufferSize));
    return DataOk;
}

// A null reads as 0.0, so the flag must be looked at first. Half a second adds 500000000 /
// 86400e9, about 0.0000058 of a day.
Status DulDateTimeColumn::GetCData(double& value, int& isNull, long row) const
{
    TIMESTAMP_STRUCT stamp;
    isNull = !ReadStamp(stamp, row);
    // The fraction of a second (nanoseconds) goes into the day's fraction too.
    value = isNull ? 0.0 : SerialOf(stamp) + stamp.fraction / 86400e9;
    return DataOk;
}

double DulDateTimeColumn::SerialOf(const TIMESTAMP_STRUCT& value) const
{
    return DulTimeStampData::ExcelSerialDateTime(value);
}

// Both cells must hold a value, because what ReadCell returns is used here without the null test
// ReadStamp makes.
int DulDateTimeColumn::CompareValues(long row1, long row2) const
{
    // The first cell is copied out: reading the second may move the window.
    unsigned char a[sizeof(TIMESTAMP_STRUCT)];
    size_t size = std::min(sizeof a, static_cast<size_t>(GetActualLength(row1)));
    std::memcpy(a, ReadCell(row1) + 2, size);
    int order = std::memcmp(a, ReadCell(row2) + 2, size);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// Converts by handing the whole stamp to the target's SetValueAt, whose StoreStamp keeps and
// checks its own part. A DATE put into a TIMESTAMP column therefore becomes midnight of that day.
template <class T>
Status DulDateTimeColumn::AppendStampTo(T& target, long row) const
{
    TIMESTAMP_STRUCT value;
    if (!ReadStamp(value, row))
        return target.SetNullValueAt(1, -1);
    return target.SetValueAt(value, -1);
}

static Status AppendText(const DulDateTimeColumn& source, DulData& target, long row)
{
    // The longest regular text, a timestamp with nine fraction digits, takes 29 characters and the
    // terminator.
    char text[40];
    int isNull = 0;
    source.GetCData(text, sizeof text, isNull, row);
    // A null is passed on as an empty text, which leaves it to the text column how to store it.
    return target.SetValueAt(isNull ? "" : text, -1);
}

Status DulDateTimeColumn::GetData(DulCharData& target, long row) const
{
    return AppendText(*this, target, row);
}

Status DulDateTimeColumn::GetData(DulVarCharData& target, long row) const
{
    return AppendText(*this, target, row);
}

Status DulDateTimeColumn::GetData(DulLongVarCharData& target, long row) const
{
    return AppendText(*this, target, row);
}

// Takes two new columns, fills row 0 of each and hands them out through minimum and maximum. Rows
// run from firstRow up to but not including endRow.
template <class T>
void DulDateTimeColumn::MakeSummaries(T* lowest, T* highest, long firstRow, long endRow,
                                      DulData*& minimum, DulData*& maximum,
                                      long& nullCount) const
{
    // Row numbers are kept beside the serials so that the exact stamp can be read again at the
    // end, instead of being rebuilt from a double. -1 means no value has been found yet.
    long low = -1, high = -1;
    double lowValue = 0, highValue = 0;
    nullCount = 0;
    for (long row = firstRow; row < endRow; ++row) {
        double value = 0;
        int isNull = 0;
        GetCData(value, isNull, row);
        if (isNull) {
            ++nullCount;
            continue;
        }
        // The strict comparisons keep the first of several equal rows.
        if (low < 0 || value < lowValue)
            low = row, lowValue = value;
        if (high < 0 || value > highValue)
            high = row, highValue = value;
    }
    // When all rows are null, or the range is empty, low and high are still -1 and both results
    // become null.
    for (auto [target, row] : {std::pair<T*, long>{lowest, low}, {highest, high}}) {
        TIMESTAMP_STRUCT value;
        if (row >= 0 && ReadStamp(value, row))
            target->SetValueAt(value, 0);
        else
            target->SetNullValueAt(1, 0);
    }
    minimum = lowest;
    maximum = highest;
}

// The template bodies are in this file while their callers are in DulDateTimeData.cpp, so each
// column type used needs its line here or the link fails.
template void DulDateTimeColumn::MakeSummaries(DulDateData*, DulDateData*, long, long,
                                               DulData*&, DulData*&, long&) const;
template void DulDateTimeColumn::MakeSummaries(DulTimeData*, DulTimeData*, long, long,
                                               DulData*&, DulData*&, long&) const;
template void DulDateTimeColumn::MakeSummaries(DulTimeStampData*, DulTimeStampData*, long, long,
                                               DulData*&, DulData*&, long&) const;
template Status DulDateTimeColumn::AppendStampTo(DulDateData&, long) const;
template Status DulDateTimeColumn::AppendStampTo(DulTimeData&, long) const;
template Status DulDateTimeColumn::AppendStampTo(DulTimeStampData&, long) const;
