/*
 * Checks date and time fields from the calendar and clock arithmetic up to the conversions between
 * host text, conduit areas, ODBC structures and PC text. A field takes its value from text, a
 * number, another field or attached bytes, keeps it as a calendar day and a clock time, and writes
 * it out in the layout of its class. Most tests therefore set a value in one form and read it in
 * another. Fields placed over existing bytes get an AfterAttach call before their calendar and
 * clock are read.
 */
#include "ycdata.h"
#include "ydatetime.h"
#include "ynumeric.h"
#include "ytext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(YCalendarTest, DayNumbersAndLimits)
{
    // Day 693962 is 1 January 1900. Month() counts from 0, while SetDate takes months from 1, so
    // the two must not be passed to each other unchanged.
    YCalendar c(693962);
    EXPECT_EQ(c.Year(), 1900);
    EXPECT_EQ(c.Month(), 0);
    EXPECT_EQ(c.DayOfMonth(), 1);
    EXPECT_EQ(c.Weekday(), 1); // a Monday
    c.SetDayNumber(0);
    EXPECT_EQ(c.Year(), 0);
    EXPECT_EQ(c.DayOfMonth(), 1);
    // The Gregorian leap rule decides here: 2000 divides by 400 and has a 29 February, 1900
    // divides only by 100 and has none.
    EXPECT_TRUE(c.SetDate(2000, 2, 29));
    EXPECT_FALSE(c.SetDate(1900, 2, 29));
    EXPECT_FALSE(c.SetDate(1999, 13, 1));
    EXPECT_TRUE(c.SetDate(2024, 12, 31));
    YCalendar back(c.Day());
    EXPECT_TRUE(back.isEqual(c));
    EXPECT_EQ(back.DayOfYear(), 366);

    // TdsDays counts from 1900-01-01 and clamps instead of failing. The small form stays within 0
    // to 65535, so 2079-06-06 and the day after both give 65535. The large form stays within
    // -53690 (1753-01-01) and 2958463 (9999-12-31).
    struct Case {
        int year, month, day;
        bool small;
        int32_t days;
    } cases[] = {{1899, 12, 31, true, 0}, {1900, 1, 2, true, 1}, {2079, 6, 6, true, 65535},
                 {2079, 6, 7, true, 65535}, {10000, 1, 1, false, 2958463}, {1752, 1, 1, false, -53690},
                 {1753, 1, 1, false, -53690}};
    for (const auto& k : cases) {
        YCalendar day;
        ASSERT_TRUE(day.SetDate(k.year, k.month, k.day));
        EXPECT_EQ(day.TdsDays(k.small), k.days) << k.year;
    }
    YCalendar clamp;
    // A day number past the top is clamped too; 23920275 is the last day the calendar holds.
    clamp.SetDayNumber(0xFFFFFFFF);
    EXPECT_EQ(clamp.Day(), 23920275u);

    // Years past 32767 stay whole, with the right day of the year.
    struct Wide {
        uint32_t dayNumber;
        // Months are from 0 here as well, so the last row is 27 June 65491: 151 days up to the end
        // of May plus 27 make day 178.
        int year, month, day, dayOfYear;
    } wide[] = {{11968267, 32768, 0, 1, 1}, {23920275, 65491, 5, 27, 178}};
    for (const auto& w : wide) {
        YCalendar c(w.dayNumber);
        EXPECT_EQ(c.Year(), w.year) << w.dayNumber;
        EXPECT_EQ(c.Month(), w.month) << w.dayNumber;
        EXPECT_EQ(c.DayOfMonth(), w.day) << w.dayNumber;
        EXPECT_EQ(c.DayOfYear(), w.dayOfYear) << w.dayNumber;
    }
}

TEST(YClockTest, SplitAndValidate)
{
    // 90061 seconds are 86400 + 3600 + 60 + 1: one whole day, kept apart in DayCount, and then
    // 01:01:01.
    YClock clock(90061);
    EXPECT_EQ(clock.DayCount(), 1);
    EXPECT_EQ(clock.Hour(), 1);
    EXPECT_EQ(clock.Minute(), 1);
    EXPECT_EQ(clock.Second(), 1);
    EXPECT_FALSE(clock.SetTime(24, 0, 0, 0));
    EXPECT_TRUE(clock.SetTime(23, 59, 59, 999999));
    // The fraction is cut, not rounded: 999999 microseconds give 999 thousandths. An argument of 0
    // gives the microseconds as they are.
    EXPECT_EQ(clock.Fraction(1000), 999u);
    EXPECT_EQ(clock.Fraction(0), 999999u);
}

TEST(HostDateTimeTest, FormatsOfTheHostTextClasses)
{
    struct Case {
        const char* pcText; // what the field is set from
        int kind;            // 5 date, 6 time, 7 timestamp
        const char* host;    // the host text it holds
    } cases[] = {
        {"1999-01-05", 5, "1999-01-05"},
        {"13.07.09", 6, "13.07.09"},
        {"1999-01-05-13.07.09.000042", 7, "1999-01-05-13.07.09.000042"},
        {"2000-02-29-00.00.00.5", 7, "2000-02-29-00.00.00.500000"},
    };
    for (const auto& c : cases) {
        YDate date;
        YTime time;
        YTimeStamp stamp;
        // The reference lets one loop body drive all three classes through their common base.
        YDTime& f = c.kind == 5 ? static_cast<YDTime&>(date) : c.kind == 6 ? static_cast<YDTime&>(time)
                                                                            : static_cast<YDTime&>(stamp);
        ASSERT_TRUE(f.SetString(c.pcText)) << c.pcText;
        char text[40];
        f.GetText(text, sizeof text);
        EXPECT_STREQ(text, c.host);
        // Reading the host text back through a fresh field gives the same value.
        YTimeStamp copy;
        copy.Assign(f);
        YDTime& again = c.kind == 5 ? static_cast<YDTime&>(date) : f;
        EXPECT_DOUBLE_EQ(copy.AsDouble(), again.AsDouble()) << c.pcText;
    }
    YDate invalid;
    // The text has the right shape in both cases; it is the value that is refused, 30 February and
    // hour 24.
    EXPECT_FALSE(invalid.SetString("1999-02-30"));
    YTime late;
    EXPECT_FALSE(late.SetString("24.00.00"));
}

TEST(HostDateTimeTest, ParseDefaultAndDayOfYearFormats)
{
    // The first argument picks the format. Its month has no leading zero, so this text takes 18
    // characters, and 19 leaves room for months 10 to 12.
    YDTime field(0, 19, 0, 19);
    ASSERT_STREQ(field.Format(), "M/dd/yyyy hh:mm:ss");
    ASSERT_TRUE(field.ParseText("1/05/1999 13:07:09"));
    EXPECT_EQ(field.Calendar().Year(), 1999);
    EXPECT_EQ(field.Calendar().Month(), 0);
    EXPECT_EQ(field.Calendar().DayOfMonth(), 5);
    EXPECT_EQ(field.Clock().Seconds(), 13u * 3600 + 7 * 60 + 9);

    YDTime julian(8, 7, 0, 7); // yyyyjjj
    // Day 60 of 1999 is 1 March, since January and February take 31 + 28 = 59 days; Month() shows
    // March as 2.
    ASSERT_TRUE(julian.ParseText("1999060"));
    EXPECT_EQ(julian.Calendar().Month(), 2);
    EXPECT_EQ(julian.Calendar().DayOfMonth(), 1);
    EXPECT_STREQ(julian.FormatText().Text(), "1999060");

    YDTime named(9, 40, 0, 40); // dddd, MMMM dd, yyyy
    ASSERT_TRUE(named.ParseText("Tuesday, February 29, 2000"));
    EXPECT_STREQ(named.FormatText().Text(), "Tuesday, February 29, 2000");
    YDTime shortNamed(3, 12, 0, 12); // MMM dd, yyyy
    // Month names are read without regard to case and written back in the format's own spelling,
    // so "feb" returns as "Feb".
    ASSERT_TRUE(shortNamed.ParseText("feb 29, 2000"));
    EXPECT_STREQ(shortNamed.FormatText().Text(), "Feb 29, 2000");
}

namespace {

// Host text as the host's code holds it: digits, '-' and '.', and è, which
// is 0x54 there (the byte of 'T' in ASCII, so a row's check lets it pass).
Bytes HostText(const std::string& text)
{
    static const std::string kGrave = "è";
    Bytes host;
    for (size_t i = 0; i < text.size(); ++i) {
        // The accented letter takes more than one byte in UTF-8 but one in the host text, so it is
        // matched whole and its remaining bytes are skipped. That keeps a faulty text as long as a
        // sound one.
        if (text.compare(i, kGrave.size(), kGrave) == 0) {
            host.push_back(0x54);
            i += kGrave.size() - 1;
        } else if (text[i] >= '0' && text[i] <= '9') {
            host.push_back(uint8_t(0xF0 + (text[i] - '0')));
        } else {
            host.push_back(text[i] == '-' ? 0x60 : 0x4B);  // '-' or '.'
        }
    }
    return host;
}

// The field read as a C type: SQL_C_CHAR as its text, others as "ok"; a
// failed read as its message number.
std::string ReadAs(const YField& field, int16_t cType)
{
    char buffer[40] = {};
    // Offsets count from 1, so this asks for the text from its start.
    int32_t offset = 1, length = 0;
    int result = YGetCData(field, {cType, buffer, int32_t(sizeof buffer), &offset, 0}, &length);
    if (result != kGetOk)
        return std::to_string(YCDataMessage(result));
    return cType == kCChar ? std::string(buffer) : "ok";
}

} // namespace

// A date, time or timestamp text from the host that reads as no value of
// its type is an error (22007, message 2292) to every C type, never some
// other value (the calendar's 1900-01-01 or the last row's, or the digits
// before the stray character); the next row reads its own value.
TEST(HostDateTimeTest, HostTextThatReadsAsNoValueIsAnError)
{
    struct Case {
        int kind;  // 5 date, 6 time, 7 timestamp
        const char* host;
        const char* read;  // as SQL_C_CHAR, or the message
    } cases[] = {
        {5, "2024-03-14", "2024-03-14"},
        {5, "2024-03-è4", "2292"},
        {5, "20è4-03-14", "2292"},
        {5, "2024-03-1è", "2292"},
        {5, "2024-0è-14", "2292"},
        {5, "2024-13-14", "2292"},
        {5, "2024-02-30", "2292"},
        {6, "10.20.30", "10:20:30"},
        {6, "10.2è.30", "2292"},
        {7, "2024-03-14-10.20.30.000001", "2024-03-14 10:20:30.000001"},
        {7, "2024-03-14-10.20.30.00000è", "2292"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<YDTime> field(c.kind == 5   ? static_cast<YDTime*>(new YDate)
                                      : c.kind == 6 ? static_cast<YDTime*>(new YTime)
                                                    : static_cast<YDTime*>(new YTimeStamp));
        Bytes good = HostText(c.kind == 5 ? "1999-01-05" : c.kind == 6 ? "13.07.09" : "1999-01-05-13.07.09.000042");
        Bytes host = HostText(c.host);
        ASSERT_EQ(host.size(), good.size()) << c.host;
        // The sound row is attached first so that a value left over from it would show up if the
        // faulty row were read as the row before.
        field->AttachView(good.data(), int32_t(good.size()), false);
        field->AttachView(host.data(), int32_t(host.size()), false);
        EXPECT_EQ(ReadAs(*field, kCChar), c.read) << c.host;
        bool unreadable = std::string(c.read) == "2292";
        // The timestamp read goes to a structure rather than to text, so the error must be raised
        // on this way too. A lone time is also expected to convert.
        EXPECT_EQ(ReadAs(*field, kCTimeStamp), unreadable ? "2292" : "ok") << c.host;
        // An unreadable row must not leave its error behind: the same field reads a sound row
        // next.
        field->AttachView(good.data(), int32_t(good.size()), false);
        EXPECT_EQ(ReadAs(*field, kCTimeStamp), "ok") << c.host;
    }
}

TEST(ConduitDateTimeTest, AreasReadAndWrite)
{
    // Both numbers are little-endian: 0x2C, 0x01 is 300, and at 300 ticks to the second that is
    // one second past midnight.
    uint8_t eight[8] = {0, 0, 0, 0, 0x2C, 0x01, 0, 0}; // days 0, ticks 300
    YDateTime dt(eight);
    dt.AfterAttach();
    EXPECT_EQ(dt.Calendar().Year(), 1900);
    EXPECT_EQ(dt.Clock().Seconds(), 1u);

    // The short form has two bytes of days and two of minutes: day 1 is 2 January 1900, and 90
    // minutes are 5400 seconds.
    uint8_t four[4] = {1, 0, 90, 0}; // days 1, minutes 90
    YDateTim4 small(four);
    small.AfterAttach();
    EXPECT_EQ(small.Calendar().DayOfMonth(), 2);
    EXPECT_EQ(small.Clock().Seconds(), 5400u);

    YDateTime value;
    // The whole part is the day number and the fraction the part of a day. Noon is 43200 seconds,
    // or 12960000 ticks, which is 0x00C5C100 and is stored low byte first.
    value.SetDouble(693962.5);
    EXPECT_EQ(value.Clock().Hour(), 12);
    EXPECT_EQ(Bytes(value.Data(), value.Data() + 8), (Bytes{0, 0, 0, 0, 0x00, 0xC1, 0xC5, 0x00}));

    YDateTim4 early;
    early.SetLong(600000); // before 1900: clamped to day 0
    EXPECT_EQ(Bytes(early.Data(), early.Data() + 2), (Bytes{0, 0}));
}

TEST(OdbcStructureTest, StructuresAndConversions)
{
    YSqlTimestampStruct ts = {2024, 7, 14, 9, 30, 15, 250000000};
    YSqlTStamp field(&ts);
    field.AfterAttach();
    // The ODBC fraction is in billionths of a second and the clock keeps millionths, so 250000000
    // becomes 250000.
    EXPECT_EQ(field.Clock().Microseconds(), 250000u);
    YTimeStamp host;
    host.Assign(field);
    char text[40];
    host.GetText(text, sizeof text);
    EXPECT_STREQ(text, "2024-07-14-09.30.15.250000");
    YAscii pc(40, nullptr, false, true);
    pc.Assign(host);
    EXPECT_STREQ(reinterpret_cast<char*>(pc.Data()), "2024-07-14 09:30:15.250000");

    YSqlDateStruct d = {0, 0, 0};
    YSqlDate date(&d);
    // The field lies over the caller's structure, so assigning to it fills d directly, with the
    // month counted from 1.
    date.Assign(host);
    EXPECT_EQ(d.year, 2024);
    EXPECT_EQ(d.month, 7);
    EXPECT_EQ(d.day, 14);
    YSqlTimeStruct t;
    // The time structure has no place for a fraction; the call reports the loss but still fills in
    // hour, minute and second.
    EXPECT_EQ(host.GetCTime(&t), kGetFractionTruncated); // the 0.25 seconds
    EXPECT_EQ(t.minute, 30);
    YShort notDate;
    EXPECT_EQ(notDate.GetCDate(&d), kGetNotSupported);
    // A year the 16-bit ODBC year cannot hold is an overflow, not a wrapped date.
    YDate far;
    ASSERT_TRUE(far.SetDouble(11968267)); // 1 January 32768
    EXPECT_EQ(far.GetCDate(&d), kGetDateTimeOverflow);
    YSqlTimestampStruct farStamp;
    EXPECT_EQ(far.GetCTimeStamp(&farStamp), kGetDateTimeOverflow);

    YAscii textSource(20, nullptr, false, true);
    textSource.SetString("1999-12-31");
    YDate fromText;
    fromText.Assign(textSource);
    EXPECT_EQ(fromText.Calendar().Year(), 1999);
    YDouble days;
    // A number converts as days with a fraction: a quarter of a day is 06:00.
    days.SetDouble(693962.25);
    YTimeStamp fromNumber;
    fromNumber.Assign(days);
    EXPECT_EQ(fromNumber.Clock().Hour(), 6);
}


TEST(HostDateTimeTest, EveryFormatKindTheDriverUses)
{
    YTimeStamp value;
    ASSERT_TRUE(value.SetString("2003-04-07-08.09.10.012345"));
    // The kind is the format number, the same one the YDTime constructor takes first. Kind 8 is
    // year and day of year: 7 April 2003 is 31 + 28 + 31 + 7 = 97.
    struct Case {
        int kind;
        const char* text;
    } cases[] = {
        {0, "4/07/2003 08:09:10"},
        {1, "4/07/2003"},
        {2, "07.04.2003"},
        {3, "Apr 07, 2003"},
        {4, "08:09:10"},
        {5, "2003-04-07"},
        {6, "08.09.10"},
        {7, "2003-04-07-08.09.10.012345"},
        {8, "2003097"},
        {9, "Monday, April 07, 2003"},
        {10, "08:09"},
        {11, "2003-04-07 08:09"},
        {12, "2003-04-07 08:09:10.012345"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(value.FormatText(c.kind).Text(), c.text) << c.kind;
        // Each text reads back through a field of its own kind.
        const int16_t length = static_cast<int16_t>(std::strlen(c.text));
        // A kind may hold only part of the value, such as a date without a time, so the comparison
        // is with the text and not with the original timestamp.
        YDTime parsed(c.kind, length, 0, length);
        ASSERT_TRUE(parsed.ParseText(c.text)) << c.kind;
        EXPECT_STREQ(parsed.FormatText().Text(), c.text) << c.kind;
    }

    YDateTim4 small;
    // The four-byte form keeps whole minutes, so the 10 seconds are gone and its text ends at the
    // minute.
    small.Assign(value);
    YAscii pc(20, nullptr, false, true);
    pc.Assign(small);
    EXPECT_STREQ(reinterpret_cast<char*>(pc.Data()), "2003-04-07 08:09");
    YTime time;
    time.Assign(value);
    pc.Assign(time);
    EXPECT_STREQ(reinterpret_cast<char*>(pc.Data()), "08:09:10");
}

} // namespace
