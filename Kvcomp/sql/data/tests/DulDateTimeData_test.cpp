/*
 * Checks date, time and timestamp columns together with the calendar arithmetic behind them. The
 * static functions of DulTimeStampData convert between calendar fields, spreadsheet serial numbers
 * and time_t values, and are tested first. The column tests then store texts and numbers, read
 * them back as text, and convert between the column kinds. Tables of cases give a fresh column to
 * each text, so one result cannot affect the next.
 */
#include "DulCharacterData.h"
#include "DulDateTimeData.h"
#include "ValueText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Status = DulData::DataErrorStatus;
constexpr Status kOk = DulData::DataOk;
constexpr Status kInvalid = DulData::DataInvalid;

// Value initialisation leaves the fraction at zero, so two stamps made from the same fields agree
// in full.
TIMESTAMP_STRUCT Stamp(short y, unsigned short mo, unsigned short d, unsigned short h = 0,
                       unsigned short mi = 0, unsigned short s = 0)
{
    TIMESTAMP_STRUCT v{};
    v.year = y;
    v.month = mo;
    v.day = d;
    v.hour = h;
    v.minute = mi;
    v.second = s;
    return v;
}

TEST(DulTimeStampData, SerialDatesCountTheSpreadsheetsLeapDay)
{
    // Serial 1 is 1900-01-01 and 59 is 28 February. The next real day, 1 March, is 61, because 60
    // belongs to a 29 February 1900 that never existed. The time of day is the fraction: noon adds
    // 0.5 and six o'clock 0.25.
    struct Case {
        TIMESTAMP_STRUCT date;
        double serial;
    } cases[] = {
        {Stamp(1900, 1, 1), 1.0},          {Stamp(1900, 2, 28), 59.0},
        {Stamp(1900, 3, 1), 61.0},         {Stamp(1899, 12, 31), 0.0},
        {Stamp(2000, 1, 1, 12), 36526.5},  {Stamp(9999, 12, 31), 2958465.0},
        {Stamp(1900, 3, 1, 6), 61.25},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(c.serial, DulTimeStampData::ExcelSerialDateTime(c.date)) << c.serial;
        TIMESTAMP_STRUCT back{};
        DulTimeStampData::ConvertExcelSerialDateTime(c.serial, back);
        // Serial 0 is checked in one direction only; its way back to a date is not compared.
        if (c.serial >= 1.0) {
            EXPECT_EQ(c.date.year, back.year) << c.serial;
            EXPECT_EQ(c.date.month, back.month) << c.serial;
            EXPECT_EQ(c.date.day, back.day) << c.serial;
            EXPECT_EQ(c.date.hour, back.hour) << c.serial;
        }
    }
    // The day that never existed reads as 28 February, so serials 59 and 60 give the same date and
    // the conversion cannot be reversed there.
    TIMESTAMP_STRUCT day60{};
    DulTimeStampData::ConvertExcelSerialDateTime(60.0, day60);
    EXPECT_EQ(28, day60.day);
    EXPECT_EQ(2, day60.month);
    // 1 January 2000 was a Saturday, which is day 6 here.
    EXPECT_EQ(6, DulTimeStampData::DayOfWeek(DulTimeStampData::DayAD(2000, 1, 1)));
    // For this date the result is 366 above a count in which 0001-01-01 is day 1.
    EXPECT_EQ(693962u, DulTimeStampData::DayAD(1900, 1, 1));
}

// The structure forms give what the field forms give, for dates at the
// calendar's edges and for times split off a timestamp.
TEST(DulTimeStampData, StructureFormsAgreeWithTheFieldForms)
{
    using T = DulTimeStampData;
    // The list includes dates and times that do not exist, such as 29 February 2023 and month 13
    // with hour 24. Both forms must agree on these too, whatever they answer.
    for (TIMESTAMP_STRUCT s : {Stamp(1, 1, 1), Stamp(1900, 3, 1, 6), Stamp(2000, 2, 29, 23, 59, 59),
                               Stamp(2023, 2, 29), Stamp(9999, 12, 31, 12), Stamp(2024, 13, 1, 24)}) {
        const DATE_STRUCT d{s.year, s.month, s.day};
        const TIME_STRUCT t{s.hour, s.minute, s.second};
        SCOPED_TRACE(testing::Message() << s.year << "-" << s.month << "-" << s.day << " " << s.hour);
        EXPECT_EQ(T::IsLeapYear(s.year), T::IsLeapYear(d));
        EXPECT_EQ(T::IsLeapYear(s.year), T::IsLeapYear(s));
        EXPECT_EQ(T::DaysInMonth(s.year, s.month), T::DaysInMonth(d));
        EXPECT_EQ(T::DayOfYear(s.year, s.month, s.day), T::DayOfYear(s));
        EXPECT_EQ(T::DayAD(s.year, s.month, s.day), T::DayAD(d));
        EXPECT_EQ(T::IsValidDate(s.year, s.month, s.day), T::IsValidDate(d));
        EXPECT_EQ(T::DayOfWeek(T::DayAD(s)), T::DayOfWeek(d));
        EXPECT_EQ(T::IsValidTime(s.hour, s.minute, s.second), T::IsValidTime(t));
        EXPECT_EQ(T::SecondsPastMidnight(s), T::SecondsPastMidnight(t));
        // Serials are compared only for valid stamps from 1900 on. There the whole days of the
        // date and the fraction of the time must add up to the serial of the full stamp.
        if (T::IsValidDate(s) && T::IsValidTime(s) && s.year >= 1900) {
            EXPECT_DOUBLE_EQ(T::ExcelSerialDateTime(s), T::ExcelSerialDateTime(d) + T::ExcelSerialDateTime(t));
        }
    }
    DATE_STRUCT leap{};
    T::ConvertExcelSerialDateTime(60.0, leap);
    EXPECT_EQ(28, leap.day);
    TIME_STRUCT evening{};
    // Three quarters of a day is 18 hours; the whole days are ignored when only a time is wanted.
    T::ConvertExcelSerialDateTime(36526.75, evening);
    EXPECT_EQ(18, evening.hour);
    const DATE_STRUCT day{2024, 7, 1};
    DATE_STRUCT back{};
    T::ConvertTimeT(T::TimeT(day), back);
    EXPECT_EQ(day.year, back.year);
    EXPECT_EQ(day.month, back.month);
    EXPECT_EQ(day.day, back.day);
    // Starts with non-zero fields so that the zero sum shows the call wrote them. The fields are
    // unsigned, so a sum of zero means each one is zero.
    TIME_STRUCT midnight{1, 1, 1};
    T::ConvertTimeT(T::TimeT(day), midnight);
    EXPECT_EQ(0, midnight.hour + midnight.minute + midnight.second);
    // A time without a date names no moment, and the answer is -1.
    EXPECT_EQ(-1, T::TimeT(TIME_STRUCT{12, 0, 0}));
}

TEST(DulDateData, TextsAtFixedPositions)
{
    // Year, month and day are taken from set positions, so a one-digit month is refused, while a
    // slash is accepted and comes back as a hyphen. 2000 is a leap year and 2001 is not, which
    // decides the two 29 February cases. A null stored text marks a refused input.
    struct Case {
        const char* text;
        Status status;
        const char* stored;
    } cases[] = {
        {"2000-02-29", kOk, "2000-02-29"}, {"2001-02-29", kInvalid, nullptr},
        {"2001/02/28", kOk, "2001-02-28"}, {"2001-2-28", kInvalid, nullptr},
        {"0001-01-01", kOk, "0001-01-01"}, {"9999-12-31", kOk, "9999-12-31"},
        {"2001", kInvalid, nullptr},       {"2001-13-01", kInvalid, nullptr},
    };
    for (const Case& c : cases) {
        DulDateData date(TRUE, TRUE);
        EXPECT_EQ(c.status, date.SetValueAt(c.text, 0)) << c.text;
        if (c.stored) {
            EXPECT_EQ(c.stored, ValueText(date, 0)) << c.text;
        }
    }
}

TEST(DulTimeData, TextsAtFixedPositions)
{
    // Missing seconds count as zero, but hour 24 and minute 60 are out of range.
    struct Case {
        const char* text;
        Status status;
        const char* stored;
    } cases[] = {
        {"23:59:59", kOk, "23:59:59"},
        {"24:00:00", kInvalid, nullptr},
        {"12:30", kOk, "12:30:00"},
        {"12:60:00", kInvalid, nullptr},
    };
    for (const Case& c : cases) {
        DulTimeData time(TRUE, TRUE);
        EXPECT_EQ(c.status, time.SetValueAt(c.text, 0)) << c.text;
        if (c.stored) {
            EXPECT_EQ(c.stored, ValueText(time, 0)) << c.text;
        }
    }
    DulTimeData time(TRUE, TRUE);
    // Only the fraction of a serial number matters to a time column: 0.75 of a day is 18:00:00.
    EXPECT_EQ(kOk, time.SetValueAt(36526.75, 0));
    EXPECT_EQ("18:00:00", ValueText(time, 0));
}

TEST(DulTimeStampData, FractionsFollowTheScale)
{
    // The scale is the number of decimals kept, while the fraction field counts nanoseconds. With
    // scale 3, half a second is 500000000 and prints as .500; with scale 0 it is dropped and the
    // text still counts as valid.
    struct Case {
        unsigned short scale;
        const char* text;
        unsigned long nanoseconds;
        const char* stored;
    } cases[] = {
        {6, "2001-02-03 04:05:06.000001", 1000, "2001-02-03 04:05:06.000001"},
        {3, "2001-02-03 04:05:06.5", 500000000, "2001-02-03 04:05:06.500"},
        {0, "2001-02-03 04:05:06.5", 0, "2001-02-03 04:05:06"},
    };
    for (const Case& c : cases) {
        // The length covers 19 characters of date and time, a point and the decimals: 26 for scale
        // 6.
        DulTimeStampData stamp(c.scale, 20 + c.scale, TRUE, TRUE);
        EXPECT_EQ(kOk, stamp.SetValueAt(c.text, 0)) << c.text;
        TIMESTAMP_STRUCT value{};
        int isNull = 0;
        stamp.GetCData(value, isNull, 0);
        EXPECT_EQ(c.nanoseconds, value.fraction) << c.text;
        EXPECT_EQ(c.stored, ValueText(stamp, 0)) << c.text;
    }
    DulTimeStampData stamp(0, 19, TRUE, TRUE);
    EXPECT_EQ(kInvalid, stamp.SetValueAt("2001-02-03 25:00:00", 0));
    // A negative serial and one far beyond 2958465, the serial of 9999-12-31, are both refused.
    EXPECT_EQ(kInvalid, stamp.SetValueAt(-1.0, 0));
    EXPECT_EQ(kInvalid, stamp.SetValueAt(1e9, 0));
    EXPECT_EQ(kOk, stamp.SetValueAt(36526.5, 0));
    EXPECT_EQ("2000-01-01 12:00:00", ValueText(stamp, 0));
    long t = 0;
    int isNull = 0;
    // Read as a long, the stamp must give the same date and time when that long is written back.
    stamp.GetCData(t, isNull, 0);
    EXPECT_EQ(kOk, stamp.SetValueAt(t, 1));
    EXPECT_EQ("2000-01-01 12:00:00", ValueText(stamp, 1));
}

TEST(DulDateTimeData, ConversionsTakeTheirPart)
{
    DulTimeStampData stamps(0, 19, TRUE, TRUE);
    stamps.SetValueAt("2004-02-29 13:14:15", -1);
    // A null in the second row shows that nulls pass through each conversion below.
    stamps.SetNullValueAt(1, -1);
    DulDateData dates(TRUE, TRUE);
    DulTimeData times(TRUE, TRUE);
    DulVarCharData texts(30, TRUE, TRUE);
    EXPECT_EQ(kOk, dates.AppendData(stamps, 0, 0, 2));
    EXPECT_EQ(kOk, times.AppendData(stamps, 0, 0, 2));
    EXPECT_EQ(kOk, texts.AppendData(dates, 0, 0, 2));
    EXPECT_EQ("2004-02-29", ValueText(dates, 0));
    EXPECT_EQ("13:14:15", ValueText(times, 0));
    EXPECT_EQ("2004-02-29", ValueText(texts, 0));
    EXPECT_TRUE(dates.IsNull(1));
    EXPECT_TRUE(texts.IsNull(1));
    // A date has no time part, so it converts to midnight. The other direction, from a time to a
    // date, is refused.
    DulTimeData fromDate(TRUE, TRUE);
    fromDate.AppendData(dates, 0, 0, 1);
    EXPECT_EQ("00:00:00", ValueText(fromDate, 0));
    EXPECT_EQ(kInvalid, dates.AppendData(times, 0, 0, 1));
    double serial = 0;
    int isNull = 0;
    dates.GetCData(serial, isNull, 0);
    // 1 January 2000 is 36526. Four years add 1461 days, then January and 28 days of February add
    // 59, which gives 38046.
    EXPECT_EQ(38046.0, serial);
}

TEST(DulDateTimeData, SummariesByDate)
{
    DulDateData dates(TRUE, TRUE);
    for (const char* text : {"2001-05-01", "1999-12-31", "2010-01-01"})
        dates.SetValueAt(text, -1);
    dates.SetNullValueAt(1, -1);
    DulData* minimum = nullptr;
    DulData* maximum = nullptr;
    long nullCount = 0;
    // Stays null: no sum is asked for with dates.
    DulDoubleData* sum = nullptr;
    dates.CalculateColumnSummaries(0, 4, minimum, maximum, nullCount, sum);
    std::unique_ptr<DulData> low(minimum), high(maximum);
    EXPECT_EQ(1, nullCount);
    EXPECT_EQ("1999-12-31", ValueText(*low, 0));
    EXPECT_EQ("2010-01-01", ValueText(*high, 0));
    EXPECT_EQ(0, dates.DataCellsEqual(0, 0));
    EXPECT_NE(0, dates.DataCellsEqual(0, 1));
    // Row 3 is the null, and a row with a value compares as greater than it.
    EXPECT_EQ(1, dates.DataCellsEqual(0, 3));
}

} // namespace
