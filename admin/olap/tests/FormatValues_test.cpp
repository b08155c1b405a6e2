// The number-format rules: what the divisor and decimal places accept in
// each locale, and the preview of the sample value.
#include <AdmOlapFormatValues.h>

#include <gtest/gtest.h>

namespace {

// The second argument's decimal separator follows the locale, and grouping marks are not read:
// "1,5" fails in en_US and passes in de_DE, while "1.5" does the reverse. Blank fields and a lone
// separator pass, since the check replaces them with defaults. Decimal places run from 0 to 9, and
// 1e400 fails because it exceeds the range of a double.
TEST(FormatValues, DivisorAndDecimalPlacesAreCheckedAsTheLocaleWritesNumbers) {
  const struct {
    const char* locale;
    const char* decimals;
    const char* divisor;
    AdmFormatCheck expected;
  } cases[] = {
      {"en_US", "2", "1000", AdmFormatCheck::kOk},
      {"en_US", "", "", AdmFormatCheck::kOk},
      {"en_US", "0", ".", AdmFormatCheck::kOk},
      {"en_US", "0", "0.5", AdmFormatCheck::kOk},
      {"en_US", "0", "-1", AdmFormatCheck::kBadDivisor},
      {"en_US", "0", "1e400", AdmFormatCheck::kBadDivisor},
      {"en_US", "0", "1 2", AdmFormatCheck::kBadDivisor},
      {"en_US", "0", "1,5", AdmFormatCheck::kBadDivisor},
      {"en_US", "0", "abc", AdmFormatCheck::kBadDivisor},
      {"de_DE", "0", "1,5", AdmFormatCheck::kOk},
      {"de_DE", "0", "1.5", AdmFormatCheck::kBadDivisor},
      {"en_US", "10", "1", AdmFormatCheck::kBadDecimals},
      {"en_US", "-1", "1", AdmFormatCheck::kBadDecimals},
      {"en_US", "x", "1", AdmFormatCheck::kBadDecimals},
      {"en_US", "9", "1", AdmFormatCheck::kOk},
  };
  for (const auto& c : cases) {
    // The check may rewrite both strings, so each case works on fresh copies and the table stays
    // usable for the failure text.
    QString decimals = c.decimals, divisor = c.divisor;
    EXPECT_EQ(AdmCheckFormat(decimals, divisor, QLocale(c.locale)), c.expected)
        << c.locale << " [" << c.decimals << "] [" << c.divisor << "]";
  }
  // A blank decimals field becomes "0" and a lone comma becomes the divisor "1".
  QString decimals, divisor = ",";
  AdmCheckFormat(decimals, divisor, QLocale("de_DE"));
  EXPECT_EQ(decimals, "0");
  EXPECT_EQ(divisor, "1");
  // The host gets a decimal point whatever the locale, so "1,5" typed in German form turns into
  // "1.5".
  EXPECT_EQ(AdmDivisorForHost("1,5", QLocale("de_DE")), "1.5");
}

TEST(FormatValues, ThePreviewShowsTheSampleValueInTheLocalesForm) {
  // The sample is 123456: divided by 1000 it is 123.456, which two decimals round to 123.46 and
  // one to 123.5. The percent form only appends the sign, without multiplying by 100. A divisor of
  // -1 gives an empty preview.
  const struct {
    const char* locale;
    AdmFormatChoice choice;
    const char* expected;
  } cases[] = {
      {"en_US", {false, false, false, "2", "1000"}, "123.46"},
      {"de_DE", {false, false, false, "2", "1000"}, "123,46"},
      {"en_US", {true, false, false, "2", "1000"}, "$123.46"},
      {"de_DE", {true, false, false, "2", "1000"}, "123,46\u00a0\u20ac"},
      {"en_US", {false, true, false, "0", "1"}, "123,456"},
      {"de_DE", {false, true, false, "0", "1"}, "123.456"},
      {"en_US", {false, false, false, "0", "1"}, "123456"},
      {"en_US", {false, false, true, "1", "1000"}, "123.5%"},
      // Below 0.001 the value is not divided.
      {"en_US", {false, false, false, "0", "0.0001"}, "123456"},
      {"en_US", {false, false, false, "0", "-1"}, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AdmFormatPreview(c.choice, QLocale(c.locale)).toStdString(), c.expected) << c.locale << " " << c.expected;
}

}  // namespace
