// The calendar routines of DulTimeStampData: leap years, day counts, week
// days, time_t and the spreadsheet serial dates.
#include "DulDateTimeData.h"

#include <cmath>
#include <ctime>

namespace {

constexpr unsigned short kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// DayAD gives 693960 for that day: 365 * 1899 + 1, plus 460 leap days, plus day 364 of the year.
constexpr long kSerialBase = 693960; // DayAD of 30 Dec 1899

} // namespace

BOOL DulTimeStampData::IsLeapYear(short year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

unsigned short DulTimeStampData::DaysInMonth(short year, unsigned short month)
{
    if (month < 1 || month > 12)
        return 0;
    // The table holds 28 for February, so the leap day is added here; 1900 keeps 28 and 2000 gets
    // 29.
    return kMonthDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

unsigned short DulTimeStampData::DayOfYear(short year, unsigned short month, unsigned short day)
{
    unsigned short days = day;
    // Adds the full months before the given one: 1 March 2000 is 31 + 29 + 1 = 61. The day itself
    // is not checked.
    for (unsigned short m = 1; m < month && m <= 12; ++m)
        days += DaysInMonth(year, m);
    return days;
}

unsigned long DulTimeStampData::DayAD(short year, unsigned short month, unsigned short day)
{
    // The leap days added are those of the years before this one; DayOfYear counts this year's
    // own. 1 January 2000 gives 730001 + 484 + 1 = 730486.
    long days = 365L * year + 1;
    if (year > 0)
        days += (year - 1) / 4 - (year - 1) / 100 + (year - 1) / 400;
    return static_cast<unsigned long>(days + DayOfYear(year, month, day));
}

BOOL DulTimeStampData::IsValidDate(short year, unsigned short month, unsigned short day)
{
    return year >= 0 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

unsigned short DulTimeStampData::DayOfWeek(unsigned long dayAD)
{
    // Sunday is 0 and Saturday 6: for 1 January 2000, (730486 + 5) % 7 is 6, a Saturday.
    return static_cast<unsigned short>((dayAD + 5) % 7);
}

BOOL DulTimeStampData::IsValidTime(unsigned short hour, unsigned short minute,
                                   unsigned short second)
{
    return hour < 24 && minute < 60 && second < 60;
}

unsigned long DulTimeStampData::SecondsPastMidnight(unsigned short hour, unsigned short minute,
                                                    unsigned short second)
{
    return (hour * 60UL + minute) * 60UL + second;
}

void DulTimeStampData::ConvertTimeT(long t, TIMESTAMP_STRUCT& value)
{
    std::time_t time = static_cast<std::time_t>(t);
    std::tm local{};
    // Cleared before the conversion, so a time that localtime_r cannot convert yields the zero
    // structure, and the fraction stays 0 otherwise. The fields are local time.
    value = TIMESTAMP_STRUCT{};
    if (!localtime_r(&time, &local))
        return;
    value.year = static_cast<SQLSMALLINT>(local.tm_year + 1900);
    value.month = static_cast<SQLUSMALLINT>(local.tm_mon + 1);
    value.day = static_cast<SQLUSMALLINT>(local.tm_mday);
    value.hour = static_cast<SQLUSMALLINT>(local.tm_hour);
    value.minute = static_cast<SQLUSMALLINT>(local.tm_min);
    value.second = static_cast<SQLUSMALLINT>(local.tm_sec);
}

long DulTimeStampData::TimeT(const TIMESTAMP_STRUCT& value)
{
    std::tm local{};
    local.tm_year = value.year - 1900;
    local.tm_mon = value.month - 1;
    local.tm_mday = value.day;
    local.tm_hour = value.hour;
    local.tm_min = value.minute;
    local.tm_sec = value.second;
    // A negative value lets mktime find out whether daylight saving time applies; 0 would shift
    // summer times by the saving. mktime returns -1 for a time it cannot represent.
    local.tm_isdst = -1;
    return static_cast<long>(std::mktime(&local));
}

double DulTimeStampData::ExcelSerialDateTime(short year, unsigned short month, unsigned short day,
                                             unsigned short hour, unsigned short minute,
                                             unsigned short second)
{
    long d = static_cast<long>(DayAD(year, month, day)) - kSerialBase;
    // Spreadsheets count a 29 February 1900 that did not exist, as serial 60. Dates before 1 March
    // 1900 therefore move down by one: 1 January 1900 is 2 days after the base but has serial 1.
    if (d < 61)
        --d;
    return d + SecondsPastMidnight(hour, minute, second) / 86400.0;
}

double DulTimeStampData::ExcelSerialDateTime(const TIMESTAMP_STRUCT& v)
{
    return ExcelSerialDateTime(v.year, v.month, v.day, v.hour, v.minute, v.second);
}

void DulTimeStampData::ConvertExcelSerialDateTime(const double& serial, TIMESTAMP_STRUCT& value)
{
    // The range test below is a negated conjunction so that a NaN, for which both comparisons are
    // false, also ends with the zero structure.
    value = TIMESTAMP_STRUCT{};
    // Beyond 31 Dec 9999 or before the count starts there is no date: the
    // zero structure, which no column takes as valid.
    if (!(serial >= 0.0 && serial < 2958466.0))
        return;
    double whole = std::trunc(serial);
    long seconds = static_cast<long>((serial - whole) * 86400.0);
    value.second = static_cast<SQLUSMALLINT>(seconds % 60);
    value.minute = static_cast<SQLUSMALLINT>((seconds / 60) % 60);
    value.hour = static_cast<SQLUSMALLINT>(seconds / 3600);
    // Undoes the shift that ExcelSerialDateTime makes for early dates. Serials 59 and 60 both
    // become 28 February 1900.
    long n = static_cast<long>(whole) + kSerialBase + (serial < 60.0 ? 1 : 0);
    // Dividing by 365 ignores leap days and so guesses the year too high or right; the loop steps
    // back. For 730486 it starts at 2001 and stops at 2000, leaving r = 1.
    short year = static_cast<short>(n / 365);
    while (year > 0 && static_cast<long>(DayAD(year, 1, 1)) - 1 >= n)
        --year;
    long r = n - (static_cast<long>(DayAD(year, 1, 1)) - 1);
    unsigned short month = 1;
    while (month < 12 && r > DaysInMonth(year, month))
        r -= DaysInMonth(year, month++);
    value.year = year;
    value.month = month;
    value.day = static_cast<SQLUSMALLINT>(r);
}
