/*
 * Checks calendar times and spans through their components, their formatted text and their
 * archived bytes. Times built from components are read back in the same local zone, while the raw
 * second count is formatted as GMT, so the expected texts do not name a zone.
 */
#include <mfc/afx.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Time, ComponentsRoundTripThroughLocalTime)
{
    CTime t(2024, 2, 29, 13, 45, 7);
    EXPECT_EQ(t.GetYear(), 2024);
    EXPECT_EQ(t.GetMonth(), 2);
    EXPECT_EQ(t.GetDay(), 29);
    EXPECT_EQ(t.GetHour(), 13);
    EXPECT_EQ(t.GetMinute(), 45);
    EXPECT_EQ(t.GetSecond(), 7);
    EXPECT_EQ(t.GetDayOfWeek(), 5); // a Thursday; Sunday is 1
    EXPECT_STREQ(t.Format("%Y-%m-%d %H:%M:%S"), "2024-02-29 13:45:07");

    // 2024 is a leap year, so one day after 29 February is 1 March.
    CTime later = t + CTimeSpan(1, 0, 0, 0);
    EXPECT_EQ(later.GetMonth(), 3);
    EXPECT_EQ((later - t).GetTotalHours(), 24);
    EXPECT_TRUE(later > t);

    CTime now = CTime::GetCurrentTime();
    EXPECT_GT(now.GetYear(), 2000);
}

TEST(Time, FormatHashFlagDropsLeadingZerosAndGivesTheLongDate)
{
    // This is day 31 + 28 + 4 = 63 of the year, which %#j prints without the leading zero of 063.
    const CTime t(2005, 3, 4, 9, 5, 7);
    // The last case shows that %% is consumed as a pair, which leaves the #d after it as plain
    // text.
    struct Case {
        const char* format;
        const char* text;
    } cases[] = {
        {"%#d.%#m.%#y", "4.3.5"},
        {"%a %b %#d %Y %#I:%M %p", "Fri Mar 4 2005 9:05 AM"},
        {"%#H:%#M:%#S %#j", "9:5:7 63"},
        {"%#c", "Friday, March 4, 2005, 09:05:07"},
        {"%#x", "Friday, March 4, 2005"},
        {"%#a %#B %#p %#%", "Fri March AM %"},
        {"%%#d %d", "%#d 04"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.text, t.Format(c.format)) << c.format;
}

TEST(Time, FormatGmtAndSpans)
{
    // One day after the epoch plus 3661 seconds, which is 1 hour, 1 minute and 1 second.
    CTime epochDay(86400 + 3661);
    EXPECT_STREQ(epochDay.FormatGmt("%d.%m.%Y %H:%M:%S %%"), "02.01.1970 01:01:01 %");
    EXPECT_STREQ(epochDay.FormatGmt(""), "");

    CTimeSpan span(2, 3, 4, 5);
    EXPECT_EQ(span.GetDays(), 2);
    EXPECT_EQ(span.GetHours(), 3);
    EXPECT_EQ(span.GetMinutes(), 4);
    EXPECT_EQ(span.GetSeconds(), 5);
    EXPECT_EQ(span.GetTotalSeconds(), 2 * 86400 + 3 * 3600 + 4 * 60 + 5);
    EXPECT_STREQ(span.Format("%D days %H:%M:%S (%%)"), "2 days 03:04:05 (%)");
}

TEST(Time, ArchivedAs32Bits)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // Each value takes four little-endian bytes. The span of -2 becomes FE FF FF FF, so
        // loading has to extend the sign to get it back.
        ar << CTime(0x01020304) << CTimeSpan(-2);
    }
    file.SeekToBegin();
    std::vector<BYTE> bytes(file.GetLength());
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    EXPECT_EQ(bytes, (std::vector<BYTE>{4, 3, 2, 1, 0xFE, 0xFF, 0xFF, 0xFF}));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CTime t;
    CTimeSpan s;
    ar >> t >> s;
    EXPECT_EQ(t.GetTime(), 0x01020304);
    EXPECT_EQ(s.GetTotalSeconds(), -2);
}

} // namespace
