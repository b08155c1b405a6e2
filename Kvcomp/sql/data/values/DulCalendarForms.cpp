// The calendar routines of DulTimeStampData on DATE_STRUCT, TIME_STRUCT and
// TIMESTAMP_STRUCT: each takes its fields and calls the field form.
#include "DulDateTimeData.h"

namespace {

// The time fields stay zero from the initializer, so a date stands for its midnight.
TIMESTAMP_STRUCT StampOf(const DATE_STRUCT& d)
{
    TIMESTAMP_STRUCT t{};
    t.year = d.year;
    t.month = d.month;
    t.day = d.day;
    return t;
}

} // namespace

BOOL DulTimeStampData::IsLeapYear(const DATE_STRUCT& v) { return IsLeapYear(v.year); }
BOOL DulTimeStampData::IsLeapYear(const TIMESTAMP_STRUCT& v) { return IsLeapYear(v.year); }
unsigned short DulTimeStampData::DaysInMonth(const DATE_STRUCT& v) { return DaysInMonth(v.year, v.month); }
unsigned short DulTimeStampData::DaysInMonth(const TIMESTAMP_STRUCT& v) { return DaysInMonth(v.year, v.month); }

unsigned short DulTimeStampData::DayOfYear(const DATE_STRUCT& v) { return DayOfYear(v.year, v.month, v.day); }

unsigned short DulTimeStampData::DayOfYear(const TIMESTAMP_STRUCT& v)
{
    return DayOfYear(v.year, v.month, v.day);
}

unsigned long DulTimeStampData::DayAD(const DATE_STRUCT& v) { return DayAD(v.year, v.month, v.day); }
unsigned long DulTimeStampData::DayAD(const TIMESTAMP_STRUCT& v) { return DayAD(v.year, v.month, v.day); }
BOOL DulTimeStampData::IsValidDate(const DATE_STRUCT& v) { return IsValidDate(v.year, v.month, v.day); }
// Looks at the date fields alone; a timestamp needs the IsValidTime form as well to have its time
// checked.
BOOL DulTimeStampData::IsValidDate(const TIMESTAMP_STRUCT& v) { return IsValidDate(v.year, v.month, v.day); }
// The basic form takes a day count and not a date, hence the step through DayAD.
unsigned short DulTimeStampData::DayOfWeek(const DATE_STRUCT& v) { return DayOfWeek(DayAD(v)); }
unsigned short DulTimeStampData::DayOfWeek(const TIMESTAMP_STRUCT& v) { return DayOfWeek(DayAD(v)); }
BOOL DulTimeStampData::IsValidTime(const TIME_STRUCT& v) { return IsValidTime(v.hour, v.minute, v.second); }

// The fraction field takes no part in the check.
BOOL DulTimeStampData::IsValidTime(const TIMESTAMP_STRUCT& v)
{
    return IsValidTime(v.hour, v.minute, v.second);
}

unsigned long DulTimeStampData::SecondsPastMidnight(const TIME_STRUCT& v)
{
    return SecondsPastMidnight(v.hour, v.minute, v.second);
}

unsigned long DulTimeStampData::SecondsPastMidnight(const TIMESTAMP_STRUCT& v)
{
    // Whole seconds only: the fraction of the timestamp is not counted.
    return SecondsPastMidnight(v.hour, v.minute, v.second);
}

void DulTimeStampData::ConvertTimeT(long t, DATE_STRUCT& value)
{
    // Needs no initializer, because the timestamp form clears it before anything else. A failed
    // conversion thus gives a date of zeros, which IsValidDate refuses.
    TIMESTAMP_STRUCT stamp;
    ConvertTimeT(t, stamp);
    value = DATE_STRUCT{stamp.year, stamp.month, stamp.day};
}

void DulTimeStampData::ConvertTimeT(long t, TIME_STRUCT& value)
{
    TIMESTAMP_STRUCT stamp;
    ConvertTimeT(t, stamp);
    // After a failed conversion this is 00:00:00, which cannot be told from a real midnight.
    value = TIME_STRUCT{stamp.hour, stamp.minute, stamp.second};
}

// Gives the time_t of local midnight at the start of that date.
long DulTimeStampData::TimeT(const DATE_STRUCT& value) { return TimeT(StampOf(value)); }
// A time without a date names no point in time, so the answer is -1, the value mktime also uses
// for failure.
long DulTimeStampData::TimeT(const TIME_STRUCT&) { return -1; }

double DulTimeStampData::ExcelSerialDateTime(const DATE_STRUCT& v)
{
    // With no time of day the result is a whole number: 1 January 2000 is 36526.
    return ExcelSerialDateTime(v.year, v.month, v.day, 0, 0, 0);
}

double DulTimeStampData::ExcelSerialDateTime(const TIME_STRUCT& v)
{
    // Just the day fraction, without a day count or the early-date shift: 18:00:00 is 64800 /
    // 86400 = 0.75.
    return SecondsPastMidnight(v) / 86400.0;
}

void DulTimeStampData::ConvertExcelSerialDateTime(const double& serial, DATE_STRUCT& value)
{
    TIMESTAMP_STRUCT stamp;
    ConvertExcelSerialDateTime(serial, stamp);
    // The time of day is dropped, so 36526.75 gives 1 January 2000. A serial out of range gives a
    // date of zeros.
    value = DATE_STRUCT{stamp.year, stamp.month, stamp.day};
}

void DulTimeStampData::ConvertExcelSerialDateTime(const double& serial, TIME_STRUCT& value)
{
    TIMESTAMP_STRUCT stamp;
    ConvertExcelSerialDateTime(serial, stamp);
    // The day part is dropped, so 0.75 and 36526.75 both give 18:00:00; a serial out of range
    // gives 00:00:00.
    value = TIME_STRUCT{stamp.hour, stamp.minute, stamp.second};
}
