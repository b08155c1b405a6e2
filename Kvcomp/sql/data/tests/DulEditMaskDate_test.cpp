/*
 * Checks date, time and timestamp edit masks in both directions: a value formatted into text, and
 * typed text parsed back into a column cell. Formatting cases go through Show, which puts the
 * value into a timestamp cell first; most parsing cases go through Parse, which also returns what
 * the cell holds afterwards. The fixture pins the clock and the regional settings, because default
 * formats, missing date parts and literal separators depend on them. Later tests compare against
 * strftime, send random values there and back, and load a damaged archive.
 */
#include "DulEditMaskDate.h"

#include "DulDateTimeData.h"
#include "MaskArchive.h"
#include "SpillFolder.h"
#include "TestLocale.h"

#include <KvProfile.h>
#include <mfc/CArchive.h>
#include <mfc/CArchiveException.h>
#include <mfc/CMemFile.h>
#include <mfc/KvHooks.h>

#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

// The fraction counts billionths of a second, so 500000000 is half a second and prints as .5. The
// other fields are narrowed by cast without a range check, so callers must pass values that fit.
TIMESTAMP_STRUCT Stamp(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                       unsigned fraction = 0)
{
    TIMESTAMP_STRUCT value{};
    value.year = static_cast<SQLSMALLINT>(year);
    value.month = static_cast<SQLUSMALLINT>(month);
    value.day = static_cast<SQLUSMALLINT>(day);
    value.hour = static_cast<SQLUSMALLINT>(hour);
    value.minute = static_cast<SQLUSMALLINT>(minute);
    value.second = static_cast<SQLUSMALLINT>(second);
    value.fraction = fraction;
    return value;
}

// Date and time masks also get a full timestamp cell here, so each mask has to pick out the fields
// it shows. The checks inside are EXPECTs: a failure is recorded and the text is still returned
// for comparison.
std::string Show(DulEditMask& mask, const TIMESTAMP_STRUCT& value, short width = 60)
{
    DulTimeStampData cell(9, 29, TRUE, TRUE);
    EXPECT_EQ(DulData::DataOk, cell.SetValueAt(value, 0));
    CString text;
    EXPECT_EQ(DulEditMask::Done, mask.ApplyEditMask(text, cell, 0, width));
    return std::string(text);
}

// Gives 15 June 2002, 09:41:27 local time; tm_mon counts from 0, so 5 is June. Tests below depend
// on the year 2002 and the minute 41, so changing this moment changes their expected values.
std::time_t FixedToday()
{
    std::tm today{};
    today.tm_year = 2002 - 1900;
    today.tm_mon = 5;
    today.tm_mday = 15;
    today.tm_hour = 9;
    today.tm_min = 41;
    today.tm_sec = 27;
    // A negative value makes mktime work out for itself whether daylight saving applies on that
    // day.
    today.tm_isdst = -1;
    return std::mktime(&today);
}

// Supplies the era texts by resource id in place of the installed string loader. An id not in the
// table returns FALSE and leaves the text untouched. The fifth era has its three forms together at
// 10051 to 10053, apart from the groups of four before it.
BOOL EraNames(UINT id, CString& text)
{
    static const std::map<UINT, const char*> names = {
        {10039, "\xe6\x98\x8e\xe6\xb2\xbb"}, {10040, "\xe5\xa4\xa7\xe6\xad\xa3"},
        {10041, "\xe6\x98\xad\xe5\x92\x8c"}, {10042, "\xe5\xb9\xb3\xe6\x88\x90"},
        {10043, "M"}, {10044, "T"}, {10045, "S"}, {10046, "H"},
        {10047, "\xe6\x98\x8e"}, {10048, "\xe5\xa4\xa7"}, {10049, "\xe6\x98\xad"}, {10050, "\xe5\xb9\xb3"},
        {10051, "\xe4\xbb\xa4\xe5\x92\x8c"}, {10052, "R"}, {10053, "\xe4\xbb\xa4"},
    };
    auto it = names.find(id);
    if (it == names.end())
        return FALSE;
    text = it->second;
    return TRUE;
}

// The clock is a static setting of the mask class, so TearDown puts back nullptr; otherwise the
// fixed day would stay in force for tests that run later in the same process. The folder is built
// before the locale and destroyed after it.
class DateMask : public ::testing::Test {
protected:
    void SetUp() override { DulEditMaskDateTime::SetClock(FixedToday); }
    void TearDown() override { DulEditMaskDateTime::SetClock(nullptr); }

    SpillFolder fFolder;
    TestLocale fLocale{UnitedStatesItems()};
};

// An empty mask takes the regional format. Half an hour past midnight shows as 0:30 AM, not 12:30,
// while noon shows as 12:00 PM. A plain dot before the fraction vanishes with a zero fraction, but
// an escaped dot is a literal and stays, giving "13:05:00.".
TEST_F(DateMask, WritesThePictureLetters)
{
    struct Case {
        const char* mask;
        DulEditMask::Type type;
        TIMESTAMP_STRUCT value;
        const char* expected;
    } cases[] = {
        {"yy", DulEditMask::Date, Stamp(2002, 12, 23), "02"},
        {"yyyy", DulEditMask::Date, Stamp(2002, 12, 23), "2002"},
        {"M", DulEditMask::Date, Stamp(2002, 1, 5), "1"},
        {"MM", DulEditMask::Date, Stamp(2002, 1, 5), "01"},
        {"M/dd/yy", DulEditMask::Date, Stamp(2002, 1, 5), "1/05/02"},
        {"d-MM-yy", DulEditMask::Date, Stamp(2002, 1, 5), "5/01/02"},
        {"", DulEditMask::Date, Stamp(2002, 1, 5, 13), "1/5/02"},
        {"yyyy\\-MM\\-dd", DulEditMask::Date, Stamp(987, 3, 4), "0987-03-04"},
        {"h:mm AM/PM", DulEditMask::Time, Stamp(2002, 1, 1, 0, 30), "0:30 AM"},
        {"h:mm AM/PM", DulEditMask::Time, Stamp(2002, 1, 1, 13, 5), "1:05 PM"},
        {"h:mm AM/PM", DulEditMask::Time, Stamp(2002, 1, 1, 12, 0), "12:00 PM"},
        {"hh\\.mm\\.ss", DulEditMask::Time, Stamp(2002, 1, 1, 13, 5, 9), "13.05.09"},
        {"", DulEditMask::Time, Stamp(2002, 1, 1, 13, 5, 9), "1:05:09 PM"},
        {"yyyy\\-MM\\-dd hh\\:mm\\:ss.nnn", DulEditMask::TimeStamp, Stamp(2002, 12, 23, 13, 5), "2002-12-23 13:05:00"},
        {"yyyy\\-MM\\-dd hh\\:mm\\:ss.nnn", DulEditMask::TimeStamp, Stamp(2002, 12, 23, 13, 5, 0, 500000000),
         "2002-12-23 13:05:00.5"},
        {"yyyy\\-MM\\-dd hh\\:mm\\:ss\\.nnn", DulEditMask::TimeStamp, Stamp(2002, 12, 23, 13, 5), "2002-12-23 13:05:00."},
        {"ss.nnn", DulEditMask::TimeStamp, Stamp(2002, 1, 1, 0, 0, 7, 999999999), "07.999"},
        {"ss.nnnnnn", DulEditMask::TimeStamp, Stamp(2002, 1, 1, 0, 0, 7, 123456789), "07.123457"},
        {"", DulEditMask::TimeStamp, Stamp(2002, 1, 5, 13, 5, 9), "1/5/02 13:5:9.000000009"},
    };
    // Two rows fix how fractions are shortened: 123456789 in six places rounds up to .123457, but
    // 999999999 in three places stays .999 and is not carried into the seconds, which remain 07.
    for (const Case& c : cases) {
        std::unique_ptr<DulEditMask> mask;
        if (c.type == DulEditMask::Date)
            mask = std::make_unique<DulEditMaskDate>(c.mask, TRUE);
        else if (c.type == DulEditMask::Time)
            mask = std::make_unique<DulEditMaskTime>(c.mask, TRUE);
        else
            mask = std::make_unique<DulEditMaskTimeStamp>(c.mask, TRUE);
        TIMESTAMP_STRUCT value = c.value;
        // The default timestamp row gets its fraction here, since its table entry leaves it at 0.
        // Nine billionths must appear as .000000009, which proves that the default format shows
        // all nine places.
        if (std::string(c.mask).empty() && c.type == DulEditMask::TimeStamp)
            value.fraction = 9;
        EXPECT_EQ(c.expected, Show(*mask, value)) << c.mask;
    }
}

// The width passed in must not shorten the result: neither -1 nor a width of 4 cuts a text of 26
// characters.
TEST_F(DateMask, TheColumnsOwnWidthNeverCutsWhatIsShown)
{
    DulTimeData time(TRUE, TRUE);
    TIME_STRUCT late{23, 59, 59};
    ASSERT_EQ(DulData::DataOk, time.SetValueAt(late, 0));
    // The empty mask takes the regional time format, so 23:59:59 is expected on the 12-hour clock.
    DulEditMaskTime locale("", TRUE);
    CString text;
    EXPECT_EQ(DulEditMask::Done, locale.ApplyEditMask(text, time, 0, -1));
    EXPECT_EQ("11:59:59 PM", std::string(text));
    DulEditMaskTimeStamp stamp("yyyy\\-MM\\-dd hh\\:mm\\:ss.nnnnnn", TRUE);
    EXPECT_EQ("2002-12-23 13:05:00.123456", Show(stamp, Stamp(2002, 12, 23, 13, 5, 0, 123456000), -1));
    EXPECT_EQ("2002-12-23 13:05:00.123456", Show(stamp, Stamp(2002, 12, 23, 13, 5, 0, 123456000), 4));
}

// With FALSE as the second argument a mask is read as a user types it: separators come from the
// profile and letter case is corrected by field. The internal form uses fixed separators, so
// "dd.mm.YYYY" becomes "dd-MM-yyyy", and the German dots return only when a value or the mask
// itself is displayed.
TEST_F(DateMask, TypedMasksFollowTheProfile)
{
    // Takes the place of the fixture's United States settings until the end of the test.
    TestLocale german(GermanItems());
    DulEditMaskDate date("dd.mm.YYYY", FALSE);
    EXPECT_EQ("dd-MM-yyyy", std::string(date.InternalEditMask()));
    EXPECT_EQ("05.01.2002", Show(date, Stamp(2002, 1, 5)));
    DulEditMaskTime time("HH:MM AM/PM", FALSE);
    EXPECT_EQ("hh:mm AM/PM", std::string(time.InternalEditMask()));
    EXPECT_EQ("01:05 PM", Show(time, Stamp(2002, 1, 1, 13, 5)));
    DulEditMaskTimeStamp stamp("dd.MM.yyyy hh:mm:ss,nnn", FALSE);
    EXPECT_EQ("dd-MM-yyyy hh:mm:ss.nnn", std::string(stamp.InternalEditMask()));
    // A quarter of a second fills two of the three fraction places; the trailing zero is dropped,
    // so ",25" is expected and not ",250".
    EXPECT_EQ("05.01.2002 13:05:00,25", Show(stamp, Stamp(2002, 1, 5, 13, 5, 0, 250000000)));
    CString shown;
    stamp.GetEditMaskForDisplay(shown, 1);
    EXPECT_EQ("dd.MM.yyyy hh:mm:ss,nnn", std::string(shown));
}

// A field may not be too long or occur twice: "y-M-y" repeats the year and "dd\-d" the day. The
// escaped y in "y\yy" does no such harm, and a timestamp mask accepts twelve n letters with a lone
// backslash at the end.
TEST_F(DateMask, MasksOfBrokenFieldsAreInvalid)
{
    const char* dates[] = {"yyyyy", "MMM", "y-M-y", "dd\\-d"};
    for (const char* text : dates)
        EXPECT_EQ(DulEditMask::Invalid, DulEditMaskDate(text, TRUE).GetStatus()) << text;
    EXPECT_EQ(DulEditMask::Done, DulEditMaskDate("y\\yy", TRUE).GetStatus());
    const char* times[] = {"hhh", "h:h", "hh AM/PM AM/PM"};
    for (const char* text : times)
        EXPECT_EQ(DulEditMask::Invalid, DulEditMaskTime(text, FALSE).GetStatus()) << text;
    EXPECT_EQ(DulEditMask::Invalid, DulEditMaskTimeStamp("yyyy mm yyyy", TRUE).GetStatus());
    EXPECT_EQ(DulEditMask::Done, DulEditMaskTimeStamp("nnnnnnnnnnnn\\", TRUE).GetStatus());
}

// Each era change is tested on the day itself or on both sides of it: 7 January 1989 is year 64 of
// one era, 8 January is year 1 of the next. In these masks a single e prints the year as it is, ee
// pads it to two digits, and rr prints the era name followed by the two-digit year.
TEST_F(DateMask, JapaneseErasChangeOnTheirFirstDay)
{
    KvStringLoader previous = KvSetStringLoader(EraNames);
    TestLocale japanese(JapaneseItems());
    DulEditMaskDate full("ggge\"\xe5\xb9\xb4\"M\"\xe6\x9c\x88\"d\"\xe6\x97\xa5\"", TRUE);
    DulEditMaskDate initial("gee", TRUE);
    DulEditMaskDate kanji("gg rr", TRUE);
    // The expected strings are split after the escapes because a hex escape takes in every hex
    // digit that follows; "\x8c64" would not be a byte followed by 64. The 1899 row lies before
    // the first era, so the four-digit year replaces both the era name and the era year, giving
    // 18991899.
    struct Case {
        TIMESTAMP_STRUCT value;
        const char* full;
        const char* initial;
        const char* kanji;
    } cases[] = {
        {Stamp(1989, 1, 7), "\xe6\x98\xad\xe5\x92\x8c" "64\xe5\xb9\xb4" "1\xe6\x9c\x88" "7\xe6\x97\xa5", "S64",
         "\xe6\x98\xad \xe6\x98\xad\xe5\x92\x8c" "64"},
        {Stamp(1989, 1, 8), "\xe5\xb9\xb3\xe6\x88\x90" "1\xe5\xb9\xb4" "1\xe6\x9c\x88" "8\xe6\x97\xa5", "H01",
         "\xe5\xb9\xb3 \xe5\xb9\xb3\xe6\x88\x90" "01"},
        {Stamp(2019, 4, 30), "\xe5\xb9\xb3\xe6\x88\x90" "31\xe5\xb9\xb4" "4\xe6\x9c\x88" "30\xe6\x97\xa5", "H31",
         "\xe5\xb9\xb3 \xe5\xb9\xb3\xe6\x88\x90" "31"},
        {Stamp(2019, 5, 1), "\xe4\xbb\xa4\xe5\x92\x8c" "1\xe5\xb9\xb4" "5\xe6\x9c\x88" "1\xe6\x97\xa5", "R01",
         "\xe4\xbb\xa4 \xe4\xbb\xa4\xe5\x92\x8c" "01"},
        {Stamp(1912, 7, 30), "\xe5\xa4\xa7\xe6\xad\xa3" "1\xe5\xb9\xb4" "7\xe6\x9c\x88" "30\xe6\x97\xa5", "T01",
         "\xe5\xa4\xa7 \xe5\xa4\xa7\xe6\xad\xa3" "01"},
        {Stamp(1899, 12, 31), "1899" "1899\xe5\xb9\xb4" "12\xe6\x9c\x88" "31\xe6\x97\xa5", "18991899", "1899 1899"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.full, Show(full, c.value)) << c.value.year;
        EXPECT_EQ(c.initial, Show(initial, c.value)) << c.value.year;
        EXPECT_EQ(c.kanji, Show(kanji, c.value)) << c.value.year;
    }
    // The loader is global to the process. The checks above are EXPECTs, which do not leave the
    // test on failure, so this line is still reached.
    KvSetStringLoader(previous);
}

// With United States settings g and e are copied to the output as plain letters, and only yy is
// filled from the value.
TEST_F(DateMask, ErasAreLiteralsOutsideAJapaneseLocale)
{
    DulEditMaskDate era("ge yy", FALSE);
    EXPECT_EQ("ge 89", Show(era, Stamp(1989, 1, 8)));
}

// Parses text through mask into a column of type; the status and the value.
template <class Mask, class Column>
DulEditMask::Status Parse(Mask& mask, Column& column, const char* text, TIMESTAMP_STRUCT& value)
{
    // The cell is read back whatever the status was, so after refused text the caller sees what
    // the cell held before.
    DulEditMask::Status status = mask.RemoveEditMask(text, column, 0);
    int isNull = 0;
    value = {};
    column.GetCData(value, isNull, 0);
    return status;
}

// With the setting on, 45 means 1945 and 40 means 2040, so the dividing year lies between them.
// With it off, 45 means 2045. A year typed with three digits, such as 101, is stored as it stands.
TEST_F(DateMask, TwoDigitYearsFollowTheWatershed)
{
    DulEditMaskDate mask("M/d/yy", FALSE);
    DulDateData column(TRUE, TRUE);
    TIMESTAMP_STRUCT value{};
    ASSERT_EQ(DulEditMask::Done, Parse(mask, column, "1/2/45", value));
    EXPECT_EQ(1945, value.year);
    EXPECT_EQ(DulEditMask::Done, Parse(mask, column, "1/2/40", value));
    EXPECT_EQ(2040, value.year);
    // The setting belongs to the "Global" profile, so the profile name is switched for the write
    // and then put back. The mask made earlier follows the new value without being built again.
    QString previous = KvProfile::ProfileName();
    KvProfile::SetProfileName("Global");
    KvProfile::WriteString("Default Date Formats", "Year2000WatershedDateEnabled", "no");
    KvProfile::SetProfileName(previous);
    EXPECT_EQ(DulEditMask::Done, Parse(mask, column, "1/2/45", value));
    EXPECT_EQ(2045, value.year);
    EXPECT_EQ(1, value.month);
    EXPECT_EQ(2, value.day);
    EXPECT_EQ(DulEditMask::Done, Parse(mask, column, "1/2/101", value));
    EXPECT_EQ(101, value.year);
}

// Refused text must leave the cell as it was, hence the check that the year is still 2001 after
// each one. The list covers too few parts, a year above 9999, a number too long for an integer, a
// month written with four digits and month 13.
TEST_F(DateMask, ParsingRefusesWhatItCannotStore)
{
    DulEditMaskDate date("M/d/yyyy", FALSE);
    DulDateData column(TRUE, TRUE);
    TIMESTAMP_STRUCT value{};
    ASSERT_EQ(DulEditMask::Done, Parse(date, column, "3/4/2001", value));
    const char* refused[] = {"3", "", "3/4/10000", "3/4/99999999999999999999", "0003/4/2001", "13/4/2001"};
    for (const char* text : refused) {
        EXPECT_EQ(DulEditMask::Failed, Parse(date, column, text, value)) << text;
        EXPECT_EQ(2001, value.year) << text;
    }
    // The word null is recognised in mixed case and sets the cell to null.
    ASSERT_EQ(DulEditMask::Done, Parse(date, column, "nuLL", value));
    EXPECT_TRUE(column.IsNull(0));
    // Month and day are enough; the missing year comes from the fixed clock.
    ASSERT_EQ(DulEditMask::Done, Parse(date, column, "4/5", value));
    EXPECT_EQ(2002, value.year);
}

// Every field the mask shows must be typed, so "2 PM" fails for a mask with minutes. Twelve in the
// morning half becomes hour 0, and the half may be typed in lower case.
TEST_F(DateMask, TimesReadTheirHalfOfTheDayAndEveryFieldTheyShow)
{
    DulEditMaskTime mask("h:mm AM/PM", TRUE);
    DulTimeData column(TRUE, TRUE);
    TIMESTAMP_STRUCT value{};
    ASSERT_EQ(DulEditMask::Done, Parse(mask, column, "2:30 PM", value));
    EXPECT_EQ(14, value.hour);
    EXPECT_EQ(30, value.minute);
    EXPECT_EQ(0, value.second);
    ASSERT_EQ(DulEditMask::Done, Parse(mask, column, "12:15 am", value));
    EXPECT_EQ(0, value.hour);
    EXPECT_EQ(DulEditMask::Failed, Parse(mask, column, "2 PM", value));
    EXPECT_EQ(15, value.minute) << "the cell is left as it was";
    EXPECT_EQ(DulEditMask::Failed, Parse(mask, column, "2:70000", value));
    DulEditMaskTime hours("h", TRUE);
    ASSERT_EQ(DulEditMask::Done, Parse(hours, column, "7", value));
    EXPECT_EQ(7, value.hour);
    // Seconds are not taken from the clock: it stands at 27 seconds, yet 0 is expected below.
    EXPECT_EQ(41, value.minute) << "the current minute where the mask shows none";
    EXPECT_EQ(0, value.second);
}

// The digits count from the left, so ".5" is 500000000 billionths. Nine digits is the finest the
// fraction can hold, and a tenth makes the text fail.
TEST_F(DateMask, TimeStampsReadFractionsOfASecond)
{
    DulEditMaskTimeStamp mask("yyyy\\-MM\\-dd hh\\:mm\\:ss.nnn", TRUE);
    DulTimeStampData column(9, 29, TRUE, TRUE);
    TIMESTAMP_STRUCT value{};
    ASSERT_EQ(DulEditMask::Done, Parse(mask, column, "2002-12-23 13:05:07.5", value));
    EXPECT_EQ(500000000u, value.fraction);
    EXPECT_EQ(7, value.second);
    EXPECT_EQ(DulEditMask::Failed, Parse(mask, column, "2002-12-23 13:05:07.1234567891", value));
}

// The replacement is found by the calendar day alone, so 13:05 on 5 January still matches
// "1/5/02", while the next day is formatted by the mask.
TEST_F(DateMask, ALiteralDateShowsItsReplacementWhateverTheTime)
{
    DulEditMaskDate mask("yyyy\\-MM\\-dd", TRUE);
    mask.SetStringLiteralReplacementText("1/5/02", "New Year");
    EXPECT_EQ("New Year", Show(mask, Stamp(2002, 1, 5, 13, 5)));
    EXPECT_EQ("2002-01-06", Show(mask, Stamp(2002, 1, 6, 13, 5)));
    TIMESTAMP_STRUCT value{};
    // Blanks around the text are ignored, and the result is 1 on success and 0 for a type that is
    // not a date or time.
    EXPECT_EQ(1, DulEditMask::ConvertStringToTimeStamp(" 13:05:00 ", DulEditMask::Time, value, 0, 0, 0));
    EXPECT_EQ(13, value.hour);
    EXPECT_EQ(0, DulEditMask::ConvertStringToTimeStamp("x", DulEditMask::Numeric, value, 0, 0, 0));
}

TEST_F(DateMask, RandomValuesReadBackAsShown)
{
    // A fixed seed makes a failure repeat in the same build. C++ leaves open in which order the
    // arguments of Stamp are evaluated, so another compiler may draw other dates from it.
    std::mt19937 random(11);
    DulEditMaskTimeStamp stamp("yyyy\\-MM\\-dd hh\\:mm\\:ss.nnnnnnnnn", TRUE);
    DulEditMaskDate date("dd-MM-yyyy", TRUE);
    DulEditMaskTime time("hh:mm:ss AM/PM", TRUE);
    for (int i = 0; i < 20000; ++i) {
        // Days stop at 28 so that each one exists in every month, February included.
        TIMESTAMP_STRUCT value = Stamp(1 + static_cast<int>(random() % 9999), 1 + static_cast<int>(random() % 12),
                                       1 + static_cast<int>(random() % 28), static_cast<int>(random() % 24),
                                       static_cast<int>(random() % 60), static_cast<int>(random() % 60),
                                       static_cast<unsigned>(random() % 1000000000));
        DulTimeStampData stamps(9, 29, TRUE, TRUE);
        DulDateData dates(TRUE, TRUE);
        DulTimeData times(TRUE, TRUE);
        std::pair<DulEditMask*, DulData*> pairs[] = {{&stamp, &stamps}, {&date, &dates}, {&time, &times}};
        // The texts are compared, not the values, because a date mask drops the time and a time
        // mask drops the date.
        for (auto [mask, back] : pairs) {
            std::string shown = Show(*mask, value);
            ASSERT_EQ(DulEditMask::Done, mask->RemoveEditMask(shown.c_str(), *back, 0)) << shown;
            CString again;
            mask->ApplyEditMask(again, *back, 0, 60);
            ASSERT_EQ(shown, std::string(again));
        }
    }
}

TEST_F(DateMask, AgreesWithStrftime)
{
    std::mt19937 random(5);
    DulEditMaskTimeStamp mask("yyyy\\-MM\\-dd hh\\:mm\\:ss", TRUE);
    for (int i = 0; i < 2000; ++i) {
        // The upper limit reaches into the year 2096. UTC is used for the parts, so the time zone
        // of the machine plays no role.
        std::time_t when = static_cast<std::time_t>(random() % 4000000000u);
        std::tm parts{};
        gmtime_r(&when, &parts);
        char expected[64];
        std::strftime(expected, sizeof expected, "%Y-%m-%d %H:%M:%S", &parts);
        EXPECT_EQ(expected, Show(mask, Stamp(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                                             parts.tm_hour, parts.tm_min, parts.tm_sec)));
    }
}

TEST_F(DateMask, ArchivesKeepTheCountsAndRefuseDamage)
{
    DulEditMaskTime mask("h:mm AM/PM", TRUE);
    // The copy has to format as the original does, which shows that the state needed for
    // formatting went through the archive.
    const auto copy = RoundTrip(mask);
    ASSERT_TRUE(copy);
    EXPECT_EQ("1:05 PM", Show(*copy, Stamp(2002, 1, 1, 13, 5)));
    DulEditMaskDate date("yyyy", TRUE);
    CMemFile damaged;
    {
        // The archive sits in its own block because its destructor flushes the buffer; only then
        // is the file length below complete.
        CArchive store(&damaged, CArchive::store);
        date.Serialize(store);
        store << static_cast<WORD>(0);
    }
    std::vector<unsigned char> bytes(damaged.GetLength());
    damaged.SeekToBegin();
    damaged.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    // The last two bytes are the extra WORD, so this index hits the second last byte written by
    // the mask itself.
    bytes[bytes.size() - 4] = 9; // the month digits
    CMemFile source(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive load(&source, CArchive::load);
    DulEditMaskDate loaded;
    EXPECT_THROW(
        {
            try {
                loaded.Serialize(load);
            } catch (CArchiveException* error) {
                // MFC throws this exception by pointer, so the handler has to free it with Delete.
                // A standard exception is thrown in its place for EXPECT_THROW to match by type.
                error->Delete();
                throw std::runtime_error("refused");
            }
        },
        std::runtime_error);
}

} // namespace
