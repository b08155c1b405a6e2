// The statement audit's texts: server timestamps and clock read at their
// places only where digits stand, the end timestamp of a start, the numbers.
#include <PelAuditTexts.h>

#include <gtest/gtest.h>

namespace {

// Checks the audit helpers against literal inputs and results, from parsing a timestamp to
// formatting an elapsed time. Unreadable input comes back as an empty optional, which the text
// helpers show as "--" and the number table writes as 0. Each table row is labelled with its
// input, so a failure names the case that broke.
TEST(AuditTexts, TimestampsAreReadWhereDigitsStandAndOtherwiseShowDashes) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"2002-12-23-14.15.00.000000", "Mon Dec 23 2002 2:15 PM"},
      {"2002-12-23-14.15", "Mon Dec 23 2002 2:15 PM"},
      {"1900-01-01-00.00.00.000000", "--"},  // the server's "none"
      {"1969-12-31-23.59.00.000000", "--"},
      {"2002-13-23-14.15.00.000000", "--"},
      {"2002-12-23-14.1", "--"},             // short: nothing past the end is read
      {"20O2-12-23-14.15.00.000000", "--"},
      {"2002-12-23-1a.15.00.000000", "--"},
      {"", "--"},
      {"\x01\x02", "--"},
  };
  for (const auto& c : cases) EXPECT_EQ(QString(c.shown), PelAuditTimeText(PelAuditTimestamp(c.text))) << c.text;
}

TEST(AuditTexts, TheServerClockTakesItsCenturyDigitAndTheEndTimestampAddsTheChosenUnit) {
  // The leading 1 adds a century to 1900, so 1 and 02 give 2002, while 0 and 99 below give 1999.
  const auto clock = PelAuditServerClock("1021223", "141500");
  ASSERT_TRUE(clock.has_value());
  // The second argument is the unit, 1 for minutes, 2 for hours and 3 for days; ten days from
  // December 23 also cross the year.
  EXPECT_EQ("2002-12-23-16.15.00.000000", PelAuditEndTimestamp(*clock, 2, 2));
  EXPECT_EQ("2002-12-23-14.45.00.000000", PelAuditEndTimestamp(*clock, 1, 30));
  EXPECT_EQ("2003-01-02-14.15.00.000000", PelAuditEndTimestamp(*clock, 3, 10));
  EXPECT_EQ(QDate(1999, 12, 31), PelAuditServerClock("0991231", "2359")->date());
  // Rejected in turn: century digit 7, a six-digit date, a time without minutes, month 13, a
  // letter, hour 25 and empty text.
  for (const auto& [date, time] : std::initializer_list<std::pair<const char*, const char*>>{
           {"7021223", "1415"}, {"102122", "1415"}, {"1021223", "14"}, {"1021323", "1415"}, {"10212x3", "1415"},
           {"1021223", "2515"}, {"", ""}})
    EXPECT_FALSE(PelAuditServerClock(date, time).has_value()) << date << " " << time;
  const auto start = PelAuditTimestamp("2002-12-23-14.15.00.000000");
  EXPECT_EQ("1 days, 02 hrs 05 mins", PelAuditElapsedText(start, PelAuditTimestamp("2002-12-24-16.20.00.000000")));
  EXPECT_EQ("--", PelAuditElapsedText(start, std::nullopt));
}

// Length alone does not decide: 1000000000 passes with ten digits, 0000000012 does not.
TEST(AuditTexts, NumbersAreWholeFromOneToOneThousandMillion) {
  const struct {
    const char* text;
    qint64 value;  // 0: rejected
  } cases[] = {{"500", 500},       {" 7 ", 7},         {"1000000000", 1000000000}, {"1000000001", 0},
               {"0", 0},           {"abc", 0},         {"99999999999", 0},         {"2000000000", 0},
               {"-5", 0},          {"1e3", 0},         {"", 0},                    {"0000000012", 0}, {"000012", 12}};
  for (const auto& c : cases) EXPECT_EQ(c.value, PelAuditNumber(c.text).value_or(0)) << c.text;
}

}  // namespace
