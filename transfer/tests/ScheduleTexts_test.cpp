// The texts of a set's job schedule, written as of a given day and read
// back from the host's answer into the same object.
#include "CCatalogObject.h"

#include <gtest/gtest.h>

namespace {

struct ScheduleCase {
  const char* name;
  int frequency, days, monthlyKind, dayOfMonth;
  CalendarDay today;
  const char* frequencyText;
  const char* dateText;
  const char* daysText;
};

// Days are bits from Monday upward: 1 is Monday, 16 Friday and 64 Sunday, so 0x7F is the whole
// week. Each named day fills ten characters, blanks included. For monthly kind 2 the date is the
// first one from today on that has the day: day 10 on 15 December moves to January, and day 31 on
// 15 April skips to May.
const ScheduleCase kCases[] = {
    {"weekly all", 1, 0x7F, 0, 0, {2026, 6, 1}, "*WEEKLY", "*NONE", "*ALL      "},
    {"weekly none", 1, 0, 0, 0, {2026, 6, 1}, "*WEEKLY", "*NONE", "*NONE"},
    {"weekly Monday, Friday, Sunday", 1, 1 | 16 | 64, 0, 0, {2026, 6, 1}, "*WEEKLY", "*NONE",
     "*MON      *FRI      *SUN      "},
    {"monthly first", 2, 0, 0, 0, {2026, 6, 1}, "*MONTHLY", "*MONTHSTR", "*NONE"},
    {"monthly last", 2, 0, 1, 0, {2026, 6, 1}, "*MONTHLY", "*MONTHEND", "*NONE"},
    {"day 10 on 15 December", 2, 0, 2, 10, {2026, 12, 15}, "*MONTHLY", "2027-01-10", "*NONE"},
    {"day 10 on the 10th", 2, 0, 2, 10, {2026, 12, 10}, "*MONTHLY", "2026-12-10", "*NONE"},
    {"day 31 on 15 April", 2, 0, 2, 31, {2027, 4, 15}, "*MONTHLY", "2027-05-31", "*NONE"},
    {"day 30 in February", 2, 0, 2, 30, {2027, 2, 1}, "*MONTHLY", "2027-03-30", "*NONE"},
    {"day 29 in a leap February", 2, 0, 2, 29, {2028, 2, 1}, "*MONTHLY", "2028-02-29", "*NONE"},
    {"day 31 on 31 December", 2, 0, 2, 31, {2026, 12, 31}, "*MONTHLY", "2026-12-31", "*NONE"},
};

TEST(ScheduleTexts, AreWrittenAsOfTheGivenDayAndReadBackAlike) {
  for (const ScheduleCase& c : kCases) {
    SCOPED_TRACE(c.name);
    CCatalogObject written;
    written.m_nFrequency = c.frequency;
    written.m_nDays = c.days;
    written.m_nMonthlyKind = c.monthlyKind;
    written.m_nDayOfMonth = c.dayOfMonth;
    CString frequency, date, days;
    // The day is passed in rather than taken from the clock, so the expected dates hold whenever
    // the test runs.
    ASSERT_TRUE(written.ScheduleTexts(c.today, frequency, date, days));
    EXPECT_EQ(frequency, c.frequencyText);
    EXPECT_EQ(date, c.dateText);
    EXPECT_EQ(days, c.daysText);
    CCatalogObject read;
    // The day of the month comes back from the date text, so 2027-05-31 must give 31. Month start
    // and month end carry no day and leave it at 0.
    read.ReadScheduleRow(frequency, date, days, "120000");
    EXPECT_EQ(read.m_nFrequency, c.frequency);
    EXPECT_EQ(read.m_nDays, c.days);
    EXPECT_EQ(read.m_nMonthlyKind, c.monthlyKind);
    EXPECT_EQ(read.m_nDayOfMonth, c.dayOfMonth);
    EXPECT_EQ(read.m_strTime, "120000");
  }
}

TEST(ScheduleTexts, OnceKeepsItsDateAndUnknownTextsChangeNothing) {
  CCatalogObject once;
  once.m_nFrequency = CCatalogObject::Once;
  once.m_strOnceDate = "2027-03-04";
  // The days are set on purpose: a schedule that runs once must ignore them and write *NONE.
  once.m_nDays = 0x7F;
  CString frequency, date, days;
  ASSERT_TRUE(once.ScheduleTexts({2026, 1, 1}, frequency, date, days));
  EXPECT_EQ(frequency + "|" + date + "|" + days, "*ONCE|2027-03-04|*NONE");

  CCatalogObject read;
  read.ReadScheduleRow("*once", "2027-03-04", "*NONE", "*CURRENT");
  EXPECT_EQ(read.m_nFrequency, CCatalogObject::Once);
  EXPECT_EQ(read.m_strOnceDate, "2027-03-04");
  // The unknown frequency leaves the earlier value in place. Among the days, the unknown name is
  // skipped while *TUE after it is still read and sets bit 2.
  read.ReadScheduleRow("*YEARLY", "*CURRENT", "*XYZ      *TUE      ", "*CURRENT");
  EXPECT_EQ(read.m_nFrequency, CCatalogObject::Once);
  EXPECT_EQ(read.m_nDays, 2);
}

TEST(ScheduleTexts, AnUnsentScheduleOrADayNoMonthHasGivesNoTexts) {
  CCatalogObject object;
  CString frequency, date, days;
  EXPECT_FALSE(object.ScheduleTexts({2026, 1, 1}, frequency, date, days));  // not scheduled
  object.m_nFrequency = CCatalogObject::Monthly;
  object.m_nMonthlyKind = 2;
  // No month has these days, so there is no next date to find and the call must report failure.
  for (int day : {0, 32, 99}) {
    object.m_nDayOfMonth = day;
    EXPECT_FALSE(object.ScheduleTexts({2026, 1, 1}, frequency, date, days)) << day;
  }
}

}  // namespace
