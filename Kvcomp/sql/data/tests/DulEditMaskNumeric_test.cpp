/*
 * Numeric edit masks are exercised in both directions here: column values become masked text, and
 * masked text becomes stored values again. Format and FormatDecimal place one value in row 0 of a
 * double or decimal column and return what the mask shows, while Parse runs the way back and
 * returns the stored double. The NumericMask fixture supplies United States locale items, and some
 * tests lay German or Japanese items over them for their own scope. Besides tables of fixed cases,
 * seeded random values are shown, read back and compared, and one test checks grouping against
 * printf.
 */
#include "DulEditMaskNumeric.h"

#include "DulApproximateData.h"
#include "DulCharacterData.h"
#include "DulDecimalData.h"
#include "DulIntegerData.h"
#include "TestLocale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace {

// The mask is given in internal form, so callers write a comma for grouping and a point for
// decimals even while German or Japanese items are in force. The status of ApplyEditMask is
// dropped; a failure shows only as unexpected text in the caller's comparison.
std::string Format(const char* mask, double value, short width = 60)
{
    DulDoubleData cell(TRUE, TRUE);
    cell.SetValueAt(value, 0);
    DulEditMaskNumeric numeric(mask, TRUE);
    CString text;
    numeric.ApplyEditMask(text, cell, 0, width);
    return std::string(text);
}

// The value travels as text so that digits beyond the precision of a double reach the mask. Each
// caller's scale is at least the number of decimals in its text, so storing the value rounds
// nothing before the mask does.
std::string FormatDecimal(const char* mask, const char* value, unsigned short scale)
{
    DulDecimalData cell(scale, 31, TRUE, TRUE);
    // EXPECT is needed here because gtest's ASSERT macros return without a value, which does not
    // compile in a function that returns a string.
    EXPECT_EQ(DulData::DataOk, cell.SetValueAt(value, 0)) << value;
    DulEditMaskNumeric numeric(mask, TRUE);
    CString text;
    numeric.ApplyEditMask(text, cell, 0, 60);
    return std::string(text);
}

class NumericMask : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so these items are in place before the body
    // starts. A TestLocale declared in a body is destroyed before this one, which keeps the two
    // nested.
    TestLocale fLocale{UnitedStatesItems()};
};

TEST_F(NumericMask, FormatsDoublesThroughEachPartOfTheLanguage)
{
    // A trailing comma divides by 1000: 1234567 through "#,##0," is 1234.567 and rounds to 1,235,
    // and two commas turn 2500000 into 2.5. A percent sign multiplies by 100, so 0.0125 shows as
    // 1.25%. In a scientific mask rounding can carry into the exponent: 19999 is 1.9999E4 and
    // becomes 2.00E+04. Exact halves go up, 2.5 to 3 and 0.125 to 0.13, but 1.005 gives $1.00
    // because the nearest double lies just below the half.
    struct Case {
        const char* mask;
        double value;
        const char* expected;
    } cases[] = {
        {"#,##0.00", 1234.5, "1,234.50"},
        {"#,##0.00", -1234.5, "-1,234.50"},
        {"#,##0.00", 0, "0.00"},
        {"#,##0.00", 0.004, "0.00"},
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0", 123, "123"},
        {"0,000", 5, "0,005"},
        {"$#,##0.00_);($#,##0.00)", -5, "($5.00)"},
        {"$#,##0.00_);($#,##0.00)", 5, "$5.00 "},
        {"0%", 0.25, "25%"},
        {"0.00%", 0.0125, "1.25%"},
        {"#,##0,", 1234567, "1,235"},
        {"0.0,,", 2500000, "2.5"},
        {"0.0#", 1.5, "1.5"},
        {"0.0#", 1.25, "1.25"},
        {"0.00", 0.05, "0.05"},
        {"#.##", 0.5, ".5"},
        {"0.", 5.25, "5.25"},
        {"0.00E+00", 12345.678, "1.23E+04"},
        {"0.00E+00", 0.000123, "1.23E-04"},
        {"0.00E-00", 12345.678, "1.23E04"},
        {"0.00E+00", 0, "0.00E+00"},
        {"0.00E+00", 19999, "2.00E+04"},
        {"#;(#);\"zero\"", -3, "(3)"},
        {"#;(#);\"zero\"", 0, "zero"},
        {"0.00;0.00\\C\\R", -2, "2.00CR"},
        {"??0.0", 1.5, "  1.5"},
        {"0\" kg#\"", 5, "5 kg#"},
        {"0*.", 5, "5....."},
        {"$0.00", 1.005, "$1.00"},
        {"0", 2.5, "3"},
        {"0.00", 0.125, "0.13"},
        {"000-00-0000", 123456789, "123-45-6789"},
        {"#,##0.00", 1e20, "100,000,000,000,000,000,000.00"},
    };
    // The profile decides the separators; a decimal comma in the process's
    // locale changes nothing (it showed 1.5 through 0.00 as 150.00).
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    for (const char* locale : {"C", "de_DE.utf8"}) {
        // setlocale returns null for a locale the system has not installed, so such a machine
        // skips this pass instead of failing it.
        if (!std::setlocale(LC_NUMERIC, locale))
            continue;
        for (const Case& c : cases) {
            // Only the fill mask depends on the width: one digit in a width of 6 leaves five
            // places for the fill character. The other masks have no "*", so 60 adds nothing to
            // their text.
            short width = std::string(c.mask) == "0*." ? 6 : 60;
            EXPECT_EQ(c.expected, Format(c.mask, c.value, width)) << locale << " " << c.mask << " " << c.value;
        }
    }
    // The C locale belongs to the whole process, so it must be restored for later tests. Its name
    // was copied into a std::string because a later setlocale call may overwrite the text that the
    // first one returned.
    std::setlocale(LC_NUMERIC, before.c_str());
}

TEST_F(NumericMask, FormatsDecimalTextsWithExactRounding)
{
    // Rounding is done on decimal digits, so 1.555 is a true half and becomes 1.56. It can also
    // lengthen the number: 99999.5 becomes 100000, and the comma has to be placed after that
    // carry. The 29-digit value would lose its tail if it passed through a double on the way, and
    // an empty mask returns the stored text as it is.
    struct Case {
        const char* mask;
        const char* value;
        unsigned short scale;
        const char* expected;
    } cases[] = {
        {"0.0#", "1.555", 3, "1.56"},
        {"#,##0.00", "-1234.5", 2, "-1,234.50"},
        {"0.", "1.23456789", 8, "1.23457"},
        {"#,##0", "99999.5", 1, "100,000"},
        {"#,##0.00", "123456789012345678901234567.89", 2, "123,456,789,012,345,678,901,234,567.89"},
        {"0%", "0.125", 3, "13%"},
        {"#;#;\"none\"", "0.000", 3, "none"},
        {"", "1234.5", 1, "1234.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, FormatDecimal(c.mask, c.value, c.scale)) << c.mask << " " << c.value;
}

TEST_F(NumericMask, SeparatorsAndCurrencyFollowTheProfile)
{
    TestLocale german(GermanItems());
    // FALSE marks the mask as typed by a user, in the notation of the profile. The German point
    // and comma are exchanged for the internal ones, the euro sign becomes "$", and the blank is
    // escaped so that it counts as a literal.
    DulEditMaskNumeric typed("#.##0,00 \xe2\x82\xac", FALSE);
    EXPECT_EQ("#,##0.00\\ $", std::string(typed.InternalEditMask()));
    EXPECT_EQ("1.234,50 \xe2\x82\xac", Format("#,##0.00 $", 1234.5));
    CString shown;
    // The display form reverses the conversion: the separators and the currency sign of the
    // profile return, and the backslash before the blank goes away.
    typed.GetEditMaskForDisplay(shown, 1);
    EXPECT_EQ("#.##0,00 \xe2\x82\xac", std::string(shown));
    EXPECT_EQ("1234,5", Format("", 1234.5));
    // An empty mask is not displayed as empty text but as a zero followed by the decimal separator
    // of the profile, here a comma.
    DulEditMaskNumeric empty("", TRUE);
    empty.GetEditMaskForDisplay(shown, 1);
    EXPECT_EQ("0,", std::string(shown));
}

TEST_F(NumericMask, AJapaneseLocaleQuotesItsCurrencyWhereTheDisplayIsNotPlain)
{
    TestLocale japanese(JapaneseItems());
    DulEditMaskNumeric mask("$#,###", TRUE);
    CString shown;
    // The second argument selects the form of the display: with 0 the yen sign is put in quotes,
    // with 1 it stands plain. The quotes belong to the displayed mask only and do not appear in a
    // formatted value.
    mask.GetEditMaskForDisplay(shown, 0);
    EXPECT_EQ("\"\xc2\xa5\"#,###", std::string(shown));
    mask.GetEditMaskForDisplay(shown, 1);
    EXPECT_EQ("\xc2\xa5#,###", std::string(shown));
    // The literal is split because a hex escape takes in every hex digit that follows it, so the 1
    // would otherwise become part of \xa5.
    EXPECT_EQ("\xc2\xa5" "1,235", Format("$#,###", 1234.5));
}

TEST_F(NumericMask, TypedMasksBecomeInternalAndInvalidOnesHaveNoSections)
{
    // Typed letters, blanks and parentheses gain a backslash and so become literals, except the
    // ")" after "_", which belongs to the underscore. A semicolon inside quotes does not open a
    // section, so "a;b"0;0 has two. Four sections keep their text but count as three. An invalid
    // mask ends with empty internal text, no parts and the status Invalid.
    struct Case {
        const char* typed;
        const char* internal;
        int parts;
    } cases[] = {
        {"#,##0.00", "#,##0.00", 1},
        {"$0.00_);($0.00)", "$0.00_);\\($0.00\\)", 2},
        {"0.0e+0", "0.0E+0", 1},
        {"0 kg", "0\\ \\k\\g", 1},
        {"\"a;b\"0;0", "\"a;b\"0;0", 2},
        {"$0%", "", 0},
        {"0.0.0", "", 0},
        {"0;0;0;0", "0;0;0;0", 3},
        {"0\\", "0\\", 1},
    };
    for (const Case& c : cases) {
        DulEditMaskNumeric mask(c.typed, FALSE);
        EXPECT_EQ(c.internal, std::string(mask.InternalEditMask())) << c.typed;
        EXPECT_EQ(c.parts, mask.PartCount()) << c.typed;
        EXPECT_EQ(c.parts == 0 ? DulEditMask::Invalid : DulEditMask::Done, mask.GetStatus()) << c.typed;
    }
}

TEST_F(NumericMask, NonNumericColumnsNullsAndWidth)
{
    DulVarCharData text(10, TRUE, TRUE);
    text.SetValueAt("a#b  ", 0);
    text.SetNullValueAt(1, 1);
    DulEditMaskNumeric mask("0.00", TRUE);
    CString out;
    // Text in a character column bypasses the number layout even under a numeric mask: it is shown
    // as stored, without its trailing blanks.
    EXPECT_EQ(DulEditMask::Done, mask.ApplyEditMask(out, text, 0, 20));
    EXPECT_EQ("a#b", std::string(out));
    EXPECT_EQ(DulEditMask::Done, mask.ApplyEditMask(out, text, 1, 20));
    EXPECT_EQ("NULL", std::string(out));
    // Width 0 is a case of its own and yields empty text. A width of 2 is shorter than the five
    // characters of 12.50, yet all of them are kept.
    EXPECT_EQ("", Format("0.00", 12.5, 0));
    EXPECT_EQ("12.50", Format("0.00", 12.5, 2)) << "a width never cuts";
    DulIntegerData integer(TRUE, TRUE);
    integer.SetValueAt(-42L, 0);
    // A negative width sets no limit and adds no fill; the integer still gets the two decimals of
    // the mask.
    EXPECT_EQ(DulEditMask::Done, mask.ApplyEditMask(out, integer, 0, -1));
    EXPECT_EQ("-42.00", std::string(out));
}

TEST_F(NumericMask, LargeValuesNeverOverrunABuffer)
{
    EXPECT_EQ(Format("0.00", 1e300, 32767), Format("0.00", 1e300, -1)) << "the column's own width cuts nothing";
    std::string shown = Format("#,##0.00", 1e308, 32767);
    // Printed with two decimals, 1e308 takes 309 digits, a point and 2 more digits, 312 characters
    // in all, so 400 bytes leave room for the terminator.
    char expected[400];
    std::snprintf(expected, sizeof expected, "%.2f", 1e308);
    // "%.2f" writes no grouping, so the commas are taken out before the digits are compared one by
    // one.
    shown.erase(std::remove(shown.begin(), shown.end(), ','), shown.end());
    EXPECT_EQ(expected, shown);
}

// Reads text through mask into a double column; returns the stored value.
double Parse(const char* mask, const char* text, DulEditMask::Status expected = DulEditMask::Done)
{
    DulDoubleData cell(TRUE, TRUE);
    DulEditMaskNumeric numeric(mask, TRUE);
    EXPECT_EQ(expected, numeric.RemoveEditMask(text, cell, 0)) << mask << " " << text;
    // No parsing case expects this start value, so if the read leaves it untouched the comparison
    // fails instead of passing by chance.
    double value = -999;
    int isNull = 0;
    cell.GetCData(value, isNull, 0);
    return value;
}

TEST_F(NumericMask, ParsingKeepsTheSignOfTheNegativeSection)
{
    // The sign comes from the section whose literals match the text: parentheses, a trailing minus
    // or "CR" all make the number negative. A percent sign divides by 100 on the way in, so 25% is
    // stored as 0.25, and blanks around the number are ignored.
    struct Case {
        const char* mask;
        const char* text;
        double expected;
    } cases[] = {
        {"$#,##0.00_);($#,##0.00)", "($1,234.50)", -1234.5},
        {"$#,##0.00_);($#,##0.00)", "$1,234.50 ", 1234.5},
        {"#,##0.00", "-1,234.50", -1234.5},
        {"#,###.00;#,###.00-", "1,234.00-", -1234},
        {"0.00;0.00\\C\\R", "2.00CR", -2},
        {"0%", "25%", 0.25},
        {"0.00E+00", "1.23E-04", 0.000123},
        {"0.00", "   7  ", 7},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(c.expected, Parse(c.mask, c.text)) << c.mask << " " << c.text;
}

TEST_F(NumericMask, ParsingNullGarbageAndLongNumbers)
{
    DulDoubleData cell(TRUE, TRUE);
    DulEditMaskNumeric mask("0", TRUE);
    // The word is recognised whatever the case of its letters, and the cell becomes null instead
    // of the call failing for lack of digits.
    EXPECT_EQ(DulEditMask::Done, mask.RemoveEditMask("nULl", cell, 0));
    EXPECT_TRUE(cell.IsNull(0));
    Parse("0", "no digits", DulEditMask::Failed);
    // Forty digits are far more than a double can hold, so the result is compared with what
    // std::stod makes of the same text.
    std::string longNumber(40, '1');
    EXPECT_DOUBLE_EQ(std::stod(longNumber), Parse("0", longNumber.c_str()));

    DulDecimalData exact(2, 31, TRUE, TRUE);
    DulEditMaskNumeric grouped("#,##0.00", TRUE);
    // These 25 digits exceed the precision of a double, so the exact result below shows that a
    // decimal column receives the digits themselves.
    const char* digits = "(12,345,678,901,234,567,890,123.45)";
    DulEditMaskNumeric negative("#,##0.00;(#,##0.00)", TRUE);
    EXPECT_EQ(DulEditMask::Done, negative.RemoveEditMask(digits, exact, 0));
    CString stored;
    int isNull = 0;
    exact.GetCData(stored, isNull, 0, nullptr, -1);
    EXPECT_EQ("-12345678901234567890123.45", std::string(stored));
}

TEST_F(NumericMask, RandomValuesReadBackAsShown)
{
    // A fixed seed makes each run use the same values, so a failure can be repeated.
    std::mt19937_64 random(20240607);
    // Within the fifteen digits a double holds, percent digits included.
    std::uniform_real_distribution<double> magnitude(-1.9, 10);
    const char* masks[] = {"#,##0.00", "0.000", "$#,##0.00_);($#,##0.00)", "0.0#%", "0.00E+00", "#,##0"};
    DulDoubleData cell(TRUE, TRUE);
    for (int i = 0; i < 100000; ++i) {
        // The exponent is drawn evenly, which spreads the values over sizes from about 0.013 up to
        // 10 billion instead of crowding them near the top.
        double value = std::pow(10.0, magnitude(random)) * (random() % 2 ? -1 : 1);
        DulEditMaskNumeric mask(masks[i % 6], TRUE);
        cell.SetValueAt(value, 0);
        CString shown;
        ASSERT_EQ(DulEditMask::Done, mask.ApplyEditMask(shown, cell, 0, 200));
        DulDoubleData back(TRUE, TRUE);
        ASSERT_EQ(DulEditMask::Done, mask.RemoveEditMask(shown, back, 0)) << shown;
        CString again;
        mask.ApplyEditMask(again, back, 0, 200);
        // A mask rounds, so the value read back may differ from the original; what must hold is
        // that showing it again gives the same text. For example, 1234.567 through "#,##0" shows
        // 1,235, reads as 1235 and shows 1,235 again.
        ASSERT_EQ(std::string(shown), std::string(again)) << masks[i % 6] << " " << value;
    }
}

TEST_F(NumericMask, RandomDecimalsReadBackExactly)
{
    std::mt19937_64 random(7);
    DulEditMaskNumeric mask("#,##0.00;(#,##0.00)", TRUE);
    for (int i = 0; i < 100000; ++i) {
        // Adding 10 guarantees two decimal digits, since to_string would write 5 and not 05. It
        // also keeps the number away from zero, so "-0.00", whose sign could not survive, is never
        // produced.
        std::string digits = std::to_string(random() % 1000000000000ULL) + "." +
                             std::to_string(10 + random() % 90);
        if (random() % 2)
            digits.insert(0, "-");
        DulDecimalData cell(2, 31, TRUE, TRUE), back(2, 31, TRUE, TRUE);
        ASSERT_EQ(DulData::DataOk, cell.SetValueAt(digits.c_str(), 0));
        CString shown, stored;
        mask.ApplyEditMask(shown, cell, 0, 100);
        ASSERT_EQ(DulEditMask::Done, mask.RemoveEditMask(shown, back, 0));
        int isNull = 0;
        back.GetCData(stored, isNull, 0, nullptr, -1);
        // The column and the mask both have two decimals, so nothing is rounded and the text must
        // return digit for digit.
        ASSERT_EQ(digits, std::string(stored)) << shown;
    }
}

// The same values through the C library's own grouping under a real locale.
TEST(NumericMaskReference, GroupingAgreesWithPrintfUnderARealLocale)
{
    // The mask takes its separators from the same system locale that printf uses below, so a
    // difference points to the layout and not to the locale data.
    TestLocale locale(DulPosixLocaleSource("en_US.UTF-8").Read());
    locale_t us = newlocale(LC_ALL_MASK, "en_US.UTF-8", nullptr);
    ASSERT_TRUE(us);
    // uselocale changes the locale of the calling thread only, unlike setlocale.
    locale_t previous = uselocale(us);
    std::mt19937_64 random(99);
    std::uniform_real_distribution<double> magnitude(-3, 15);
    for (int i = 0; i < 2000; ++i) {
        double value = std::pow(10.0, magnitude(random));
        if (std::fmod(value * 100, 1.0) == 0.5)
            continue; // an exact half: printf rounds it to even, a mask up
        char expected[512];
        // The apostrophe is the POSIX flag that asks printf for the thousands grouping of the
        // current locale.
        std::snprintf(expected, sizeof expected, "%'.2f", value);
        ASSERT_EQ(expected, Format("#,##0.00", value)) << value;
    }
    // The thread must leave the locale before it is freed, because freeing one that is still in
    // use is undefined.
    uselocale(previous);
    freelocale(us);
}

} // namespace
