/*
 * Gives DATE, TIME and TIMESTAMP columns their own parts of the work the common base steers:
 * parsing a text, checking and storing a stamp, and formatting it. Values set as text, serial
 * number, time_t or ODBC structure become a TIMESTAMP_STRUCT and reach the cell through the type's
 * StoreStamp, which checks the ranges and drops what the type does not hold. The parsers read
 * fields at fixed positions and leave ranges to that step. Conversions to other date and time
 * columns send the full stamp to the target, and summaries are made by the base from new columns
 * supplied here.
 */
#include "DulDateTimeData.h"

#include "DulNumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// DulData is named as the base because DulDateTimeColumn declares no run-time class. The 1 is the
// MFC schema number written to archives; reading compares it, so changing it affects archives
// already stored.
IMPLEMENT_SERIAL(DulDateData, DulData, 1)
IMPLEMENT_SERIAL(DulTimeData, DulData, 1)
IMPLEMENT_SERIAL(DulTimeStampData, DulData, 1)

using Status = DulData::DataErrorStatus;

namespace {

// The field at 1-based position first, length characters, of text; false
// when it is not a whole number. A field past the end of text reads as 0.
bool ReadField(const char* text, size_t first, size_t length, long& value)
{
    size_t size = std::strlen(text);
    // The start is tested before the pointer is moved, so a short text is not read past its end.
    // In "2024-01" the field at 6 is "01" and the one at 9 is empty.
    std::string field = first - 1 < size ? std::string(text + first - 1, std::min(length, size - first + 1)) : "";
    value = std::atol(field.c_str());
    return ScanIntStr(field.c_str(), nullptr);
}

// The characters between the fields are not looked at, so "2024/05/06" reads the same as
// "2024-05-06".
bool ReadDate(const char* text, TIMESTAMP_STRUCT& v)
{
    long year = 0, month = 0, day = 0;
    bool ok = ReadField(text, 1, 4, year) && ReadField(text, 6, 2, month) &&
              ReadField(text, 9, 2, day);
    v.year = static_cast<SQLSMALLINT>(year);
    v.month = static_cast<SQLUSMALLINT>(month);
    v.day = static_cast<SQLUSMALLINT>(day);
    // The signs are tested on the long values, because in the unsigned month and day fields a -1
    // would have become 65535.
    return ok && year >= 0 && month >= 0 && day >= 0;
}

// The position first is 1 for a TIME text and 12 for the time within a TIMESTAMP text. Missing
// fields read as 0, so "12:30" gives 12:30:00.
bool ReadTime(const char* text, size_t first, TIMESTAMP_STRUCT& v)
{
    long hour = 0, minute = 0, second = 0;
    bool ok = ReadField(text, first, 2, hour) && ReadField(text, first + 3, 2, minute) &&
              ReadField(text, first + 6, 2, second);
    v.hour = static_cast<SQLUSMALLINT>(hour);
    v.minute = static_cast<SQLUSMALLINT>(minute);
    v.second = static_cast<SQLUSMALLINT>(second);
    return ok && hour >= 0 && minute >= 0 && second >= 0;
}

bool ValidDate(const TIMESTAMP_STRUCT& v)
{
    return DulTimeStampData::IsValidDate(v.year, v.month, v.day);
}

bool ValidTime(const TIMESTAMP_STRUCT& v)
{
    return DulTimeStampData::IsValidTime(v.hour, v.minute, v.second);
}

} // namespace

// DATE

DulDateData::DulDateData(int nullCapable, int ownBuffer)
    : DulDateTimeColumn(0, 0, 6, 10, nullCapable, ownBuffer, 8)
{
}

// The reserved argument is ignored; AppendRows gets the source range and this column as the
// target.
Status DulDateData::AppendData(const DulData& source, long firstRow, long, long count)
{
    return AppendRows(source, firstRow, count, *this);
}

// Widened to a stamp so that a DATE_STRUCT passes the same check in StoreStamp as the other
// inputs.
Status DulDateData::SetValueAt(const DATE_STRUCT& value, long row)
{
    TIMESTAMP_STRUCT stamp{};
    stamp.year = value.year;
    stamp.month = value.month;
    stamp.day = value.day;
    return StoreStamp(stamp, row);
}

// The time of day is neither checked nor kept, which is how a timestamp is cut down to its date.
// What is stored is the six-byte structure ReadStamp copies back.
Status DulDateData::StoreStamp(const TIMESTAMP_STRUCT& value, long row)
{
    if (!ValidDate(value))
        return DataInvalid;
    DATE_STRUCT date{value.year, value.month, value.day};
    return StoreValue(date, row);
}

void DulDateData::FormatStamp(const TIMESTAMP_STRUCT& v, char* text, size_t size) const
{
    std::snprintf(text, size, "%04u-%02u-%02u", unsigned(v.year), unsigned(v.month),
                  unsigned(v.day));
}

bool DulDateData::ParseText(const char* text, TIMESTAMP_STRUCT& value) const
{
    return ReadDate(text, value);
}

Status DulDateData::GetData(DulTimeStampData& target, long row) const
{
    return AppendStampTo(target, row);
}

// A date's time parts are 0, so a cell that is not null gives 00:00:00.
Status DulDateData::GetData(DulTimeData& target, long row) const
{
    return AppendStampTo(target, row);
}

Status DulDateData::GetData(DulDateData& target, long row) const
{
    return AppendStampTo(target, row);
}

void DulDateData::CalculateColumnSummaries(long firstRow, long endRow, DulData*& minimum,
                                           DulData*& maximum, long& nullCount,
                                           DulDoubleData*&) const
{
    // Both results are made null capable, whatever this column is, because a range without values
    // has null summaries. The sum argument is left untouched.
    MakeSummaries(new DulDateData(TRUE, TRUE), new DulDateData(TRUE, TRUE), firstRow, endRow,
                  minimum, maximum, nullCount);
}

// TIME

DulTimeData::DulTimeData(int nullCapable, int ownBuffer)
    : DulDateTimeColumn(0, 0, 6, 8, nullCapable, ownBuffer, 8)
{
}

Status DulTimeData::AppendData(const DulData& source, long firstRow, long, long count)
{
    return AppendRows(source, firstRow, count, *this);
}

Status DulTimeData::SetValueAt(const TIME_STRUCT& value, long row)
{
    TIMESTAMP_STRUCT stamp{};
    stamp.hour = value.hour;
    stamp.minute = value.minute;
    stamp.second = value.second;
    return StoreStamp(stamp, row);
}

// Drops the whole days first: 2.25 is stored as 06:00:00. Since floor rounds down, the fraction is
// not negative even for a negative serial: -0.25 gives 0.75, which is 18:00:00.
Status DulTimeData::SetValueAt(const double& serial, long row)
{
    // Infinity and NaN have no usable fraction; subtracting their floor would give NaN.
    if (!std::isfinite(serial))
        return DataInvalid;
    double fraction = serial - std::floor(serial);
    return DulDateTimeColumn::SetValueAt(fraction, row);
}

// The date part is ignored, so a full timestamp leaves just its time of day.
Status DulTimeData::StoreStamp(const TIMESTAMP_STRUCT& value, long row)
{
    if (!ValidTime(value))
        return DataInvalid;
    TIME_STRUCT time{value.hour, value.minute, value.second};
    return StoreValue(time, row);
}

void DulTimeData::FormatStamp(const TIMESTAMP_STRUCT& v, char* text, size_t size) const
{
    std::snprintf(text, size, "%02u:%02u:%02u", unsigned(v.hour), unsigned(v.minute),
                  unsigned(v.second));
}

bool DulTimeData::ParseText(const char* text, TIMESTAMP_STRUCT& value) const
{
    return ReadTime(text, 1, value);
}

// A time cell has zeros for its date, so the calendar form of the base does not fit. The serial is
// the fraction of the day alone: 06:00:00 is 21600 / 86400 = 0.25. Summaries order times by it.
double DulTimeData::SerialOf(const TIMESTAMP_STRUCT& v) const
{
    return DulTimeStampData::SecondsPastMidnight(v.hour, v.minute, v.second) / 86400.0;
}

Status DulTimeData::GetData(DulTimeData& target, long row) const
{
    return AppendStampTo(target, row);
}

void DulTimeData::CalculateColumnSummaries(long firstRow, long endRow, DulData*& minimum,
                                           DulData*& maximum, long& nullCount,
                                           DulDoubleData*&) const
{
    MakeSummaries(new DulTimeData(TRUE, TRUE), new DulTimeData(TRUE, TRUE), firstRow, endRow,
                  minimum, maximum, nullCount);
}

// TIMESTAMP

DulTimeStampData::DulTimeStampData(unsigned short scale, unsigned long precision,
                                   int nullCapable, int ownBuffer)
    : DulDateTimeColumn(scale, precision, 16, 20 + scale, nullCapable, ownBuffer, 18)
{
}

Status DulTimeStampData::AppendData(const DulData& source, long firstRow, long, long count)
{
    return AppendRows(source, firstRow, count, *this);
}

// Both halves must be valid or the cell is not written. The fraction is stored whole, without
// regard to the scale.
Status DulTimeStampData::StoreStamp(const TIMESTAMP_STRUCT& value, long row)
{
    if (!ValidDate(value) || !ValidTime(value))
        return DataInvalid;
    return StoreValue(value, row);
}

void DulTimeStampData::FormatStamp(const TIMESTAMP_STRUCT& v, char* text, size_t size) const
{
    char fraction[16] = "";
    int digits = std::min<int>(GetScale(), 9);
    if (digits > 0) {
        char nine[16];
        // All nine digits are written with leading zeros and then cut to the scale, not rounded:
        // 45000000 ns at scale 3 becomes "045000000" and then ".045".
        std::snprintf(nine, sizeof nine, "%09u", unsigned(v.fraction % 1000000000u));
        std::snprintf(fraction, sizeof fraction, ".%.*s", digits, nine);
    }
    std::snprintf(text, size, "%04u-%02u-%02u %02u:%02u:%02u%s", unsigned(v.year),
                  unsigned(v.month), unsigned(v.day), unsigned(v.hour), unsigned(v.minute),
                  unsigned(v.second), fraction);
}

bool DulTimeStampData::ParseText(const char* text, TIMESTAMP_STRUCT& value) const
{
    if (!ReadDate(text, value) || !ReadTime(text, 12, value))
        return false;
    int digits = std::min<int>(GetScale(), 9);
    value.fraction = 0;
    // The first 19 characters are the date and time, and the 20th is the separator, so a fraction
    // needs at least 21. Digits beyond the scale are ignored: at scale 3, ".1239" is read as 123.
    if (digits > 0 && std::strlen(text) > 20) {
        std::string field(text + 20, std::min<size_t>(digits, std::strlen(text) - 20));
        long fraction = std::atol(field.c_str());
        if (fraction < 0)
            return false;
        // A shorter fraction is tenths, hundredths, ...: .5 is 500000000 ns.
        value.fraction =
            static_cast<SQLUINTEGER>(fraction * std::pow(10.0, 9 - static_cast<int>(field.size())));
    }
    return true;
}

Status DulTimeStampData::SetValueAt(const long& value, long row)
{
    TIMESTAMP_STRUCT stamp;
    ConvertTimeT(value, stamp);
    return StoreStamp(stamp, row);
}

Status DulTimeStampData::GetCData(long& value, int& isNull, long row) const
{
    TIMESTAMP_STRUCT stamp;
    isNull = !ReadStamp(stamp, row);
    // A null gives 0, which is also a possible time, so only the flag tells the two apart.
    value = isNull ? 0 : TimeT(stamp);
    return DataOk;
}

// Between two timestamp columns the structure goes to SetData as it is, nanoseconds included,
// instead of through SetValueAt. For a null the bytes are the zeros ReadStamp left, and the flag
// is set.
Status DulTimeStampData::GetData(DulTimeStampData& target, long row) const
{
    TIMESTAMP_STRUCT value;
    bool present = ReadStamp(value, row);
    return target.SetData(&value, sizeof value, !present, -1);
}

Status DulTimeStampData::GetData(DulTimeData& target, long row) const
{
    return AppendStampTo(target, row);
}

Status DulTimeStampData::GetData(DulDateData& target, long row) const
{
    return AppendStampTo(target, row);
}

void DulTimeStampData::CalculateColumnSummaries(long firstRow, long endRow, DulData*& minimum,
                                                DulData*& maximum, long& nullCount,
                                                DulDoubleData*&) const
{
    // The results take this column's scale and precision, so a minimum or maximum shows as many
    // fraction digits as the column itself.
    MakeSummaries(new DulTimeStampData(GetScale(), GetPrecision(), TRUE, TRUE),
                  new DulTimeStampData(GetScale(), GetPrecision(), TRUE, TRUE), firstRow,
                  endRow, minimum, maximum, nullCount);
}
