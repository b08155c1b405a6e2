// The run history's texts and the checks of values read back from it.
#include "RunHistoryTexts.h"

#include <gtest/gtest.h>

namespace {

TEST(RunHistoryTexts, ElapsedTimeIsReadOnlyFromTwentyDigits) {
  const struct {
    const char* digits;
    const char* shown;
  } cases[] = {
      {"00000001020304000000", "1 2:3:4"}, {"00000000000500000000", " 0:5:0"},
      {"00000000000000500000", " 0:0:0"},  {"00020310235959999999", "2-3-10 23:59:59"},
      {"00000310000000000000", "3-10 0:0:0"}, {"0000000102030400000", ""},
      {"000000010203040000000", ""},        {"0000000102030400000x", ""},
      {"", ""},
  };
  // The digits are four for years, two each for months, days, hours, minutes and seconds, and six
  // for the fraction: 0002 03 10 23 59 59 999999 gives "2-3-10 23:59:59". Leading zero date parts
  // are left out but the blank before the time stays, and the fraction is dropped, not rounded.
  for (const auto& c : cases) EXPECT_EQ(ElapsedText(c.digits), CString(c.shown)) << c.digits;
}

TEST(RunHistoryTexts, OnlyWellFormedValuesGoBackIntoAStatement) {
  const struct {
    const char* text;
    bool instance;
    bool startTime;
  } cases[] = {
      {"00112233445566778899AABBCCDDEEFF", true, false},
      {"abcd", true, false},
      {"ABC", false, false},
      {"", false, false},
      {"AB'); DELETE FROM TRACE1; --", false, false},
      {"2026-06-01 10:00:00.000000", false, true},
      {"2026-06-01 10:00:00", false, true},
      {"2026-06-01 10:00:00.", false, false},
      {"2028-02-29 23:59:59.5", false, true},
      {"2027-02-29 10:00:00", false, false},
      {"2026-06-01 24:00:00", false, false},
      {"2026-06-01-10.00.00.000000", false, false},
      {"2026-06-01 10:00:00' OR '1' = '1", false, false},
      {"2026-06-01 10:00:00.1234567", false, false},
  };
  // An instance needs an even, non-zero number of hex digits in either letter case. A start time
  // needs a real date and time, so 29 February passes in 2028 and fails in 2027. Its fraction may
  // be absent, but a point needs one to six digits after it.
  for (const auto& c : cases) {
    EXPECT_EQ(IsJobInstance(c.text), c.instance) << c.text;
    EXPECT_EQ(IsStartTime(c.text), c.startTime) << c.text;
  }
}

TEST(RunHistoryTexts, StatusWordsFollowTheEndTimeThenTheStatus) {
  EXPECT_EQ(StatusTextId(false, 0), 16972u);
  EXPECT_EQ(StatusTextId(true, 0), 16973u);
  EXPECT_EQ(StatusTextId(true, 1), 16974u);
  EXPECT_EQ(StatusTextId(true, 2), 16975u);
  // Statuses other than 0, 1 and 2 share one text, negative ones included.
  EXPECT_EQ(StatusTextId(true, -1), 16976u);
  EXPECT_EQ(StatusTextId(true, 3), 16976u);
}

}  // namespace
