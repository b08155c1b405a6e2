/*
 * Tests the path from edit codes and edit words to number masks, the checking and splitting of
 * masks, and the formatting and rounding of number texts. Most tests run a table of cases through
 * calls that write into buffers sized by dbq.h. Where separators matter, a DbqTestLocale object
 * sets the locale; the tests run under both locales keep their numbers with a decimal point and
 * turn it into a comma for the German pass. A mask has up to three sections divided by semicolons,
 * for positive, negative and zero values.
 */
#include "DbqTestLocale.h"
#include "dbq.h"

#include <mfc/KvHooks.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The code goes through unsigned char, so a character above 127 does not arrive as a negative
// number. The result is copied into a string before the local buffer ends.
std::string Code(char code, int length, int decimals)
{
    char mask[DBQ_MASK_MAX];
    return DbqEditCodeToMask(static_cast<unsigned char>(code), length, decimals, mask);
}

std::string Word(const char* word, int decimals)
{
    char mask[DBQ_MASK_MAX];
    return DbqEditWordToMask(word, decimals, mask);
}

// A negative result of the call means failure. Width 0 asks for no filling.
std::string Format(const char* mask, const char* number, int width = 0)
{
    char out[DBQ_NUMBER_MAX];
    EXPECT_GE(DbqFormatWithMask(mask, number, 0, width, out), 0);
    return out;
}

TEST(DbqEditCodes, GiveTheirMasksByDecimals)
{
    // The masks keep the comma for grouping and the point for decimals even under the German
    // locale; the local separators appear only when a number is formatted.
    DbqTestLocale locale("de_DE.UTF-8");
    struct Case {
        char code;
        int length, decimals;
        const char* mask;
    } cases[] = {
        {'1', 7, 2, "#,###.00;#,###.00;00"},  {'1', 7, 0, "#,###;#;00"},
        {'C', 7, 2, "#.00;#.00\"CR\";.00"},     {'J', 5, 1, "#,###.0;#,###.0-;.0"},
        {'M', 5, 0, "#;#-;"},                  {'N', 5, 0, "#,##0.00;-#,##0.00"},
        {'Y', 6, 0, "00\".\"00\".\"00"},        {'Y', 3, 0, "00\".\"0"},
        {'W', 6, 0, "Date"},                   {'*', 9, 2, "**#,##0.00;**#,##0.00-"},
        {'x', 5, 0, "General"},                {'1', 5, 40, ""},
    };
    // Decimals do not always count: N gives two places although its case passes 0. The length
    // matters for Y, where 6 and 3 digits give different date masks. Forty decimals give an empty
    // mask.
    for (const Case& c : cases)
        EXPECT_EQ(Code(c.code, c.length, c.decimals), c.mask) << c.code << " " << c.decimals;
}

TEST(DbqEditWords, BecomeMasksWithTheirSignSections)
{
    // A zero in the word ends the suppression of leading zeros: in "  0 ,   .  " the places up to
    // and including it become # and those behind it 0. A sign at the end moves to the negative
    // section, and the positive one gets blanks of the same width.
    struct Case {
        const char* word;
        int decimals;
        const char* mask;
    } cases[] = {
        {"   ,   .  -", 2, "###,###.## ;###,###.##-"},
        {"  0 ,   .  ", 2, "###0,000.00"},
        {"$   0.  CR", 2, "$???#.00  ;$???#.00\"CR\""},
        {"*  0.  ", 2, "**#00\"0\".00"},
        {"  .  ", 1, "##\".\"##"},
        {"0   ", 0, " 000"},
        {"   .   ", 3, "###.###"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Word(c.word, c.decimals), c.mask) << c.word;
    // The comparison with an empty string shows that a word that is too long gives no mask at all,
    // not a shortened one.
    EXPECT_EQ(Word(std::string(300, ' ').c_str(), 0), "") << "longer than a mask can be";
}

TEST(DbqCheckMask, ReportsEachFaultWithItsPositionAndMessage)
{
    struct Case {
        const char* mask;
        int code, position;
    } cases[] = {
        {"#,##0.00;-#,##0.00;0", 0, 0},
        {"#,##0.00;-#,##0.00;0;0", 14, 20},
        {"#.#,#", 11, 3},
        {"#*x", 10, 1},
        {"*;#;#", 0, 0},
        {"#\"\"#", 12, 1},
        {"#A", 13, 1},
        {"#_", 13, 1},
        {"#$", 15, 1},
        {"($#);*x$#", 0, 0},
        {"#\"abc", 16, 4},
    };
    char out[DBQ_MASK_MAX];
    for (const Case& c : cases) {
        int32_t result = DbqCheckMask(c.mask, nullptr, nullptr, out);
        // The result packs two values: the code in the upper 16 bits and the zero-based position
        // in the lower. In "#.#,#" the comma at index 3 gives code 11 and position 3; a valid mask
        // gives 0.
        EXPECT_EQ(result >> 16, c.code) << c.mask;
        EXPECT_EQ(result & 0xFFFF, c.position) << c.mask;
    }
    EXPECT_EQ(DbqCheckMask("#_x#", nullptr, nullptr, out), 0);
    // An underscore and the character behind it become one blank in the mask that is written out.
    EXPECT_STREQ(out, "# #");
}

std::string g_shown;
// Keeps the text and answers OK, so the test does not wait for a dialog.
int Shown(LPCTSTR text, UINT, UINT)
{
    g_shown = text;
    return IDOK;
}

TEST(DbqCheckMask, ShowsItsMessageOnlyWithAWindow)
{
    KvMessageBoxHandler previous = KvSetMessageBoxHandler(Shown);
    g_shown.clear();
    // The address of a plain int is enough as the window here; the handler is not given it.
    int window = 0;
    DbqCheckMask("#.#,#", nullptr, nullptr, nullptr);
    EXPECT_EQ(g_shown, "");
    DbqCheckMask("#.#,#", &window, "Mask", nullptr);
    EXPECT_EQ(g_shown, "A thousand separator is not valid in the decimal region.");
    KvSetMessageBoxHandler(previous);
}

// The number is written with a decimal point, which the German pass replaces by a comma before
// formatting.
struct FormatCase {
    const char* mask;
    const char* number;
    const char* us;
    const char* german;
};

TEST(DbqFormatWithMask, PlacesDigitsSignsAndSeparatorsOfTheLocale)
{
    // The percent sign multiplies by 100, so 0.125 gives 12.50%. The section is chosen before
    // rounding: -0.004 shows as zero but keeps its negative ending. The euro literal is split
    // because the digit 1 would otherwise be read as part of the hex escape.
    const FormatCase cases[] = {
        {"#,##0.00;-#,##0.00", "1234567.891", "1,234,567.89", "1.234.567,89"},
        {"#,##0.00;-#,##0.00", "-1234.5", "-1,234.50", "-1.234,50"},
        {"#,###.00;#,###.00\"CR\";.00", "0", ".00", ",00"},
        {"#,###;#;", "0", " ", " "},
        {"#.00;-#.00", "9.995", "10.00", "10,00"},
        {"0.00%", "0.125", "12.50%", "12,50%"},
        {"$#,##0", "1234", "$1,234", "\xE2\x82\xAC" "1.234"},
        {"#", "123456", "123456", "123456"},
        {"00000", "42", "00042", "00042"},
        {"#,##0.00;#,##0.00\"<>\"", "-0.004", "0.00<>", "0,00<>"},
    };
    for (const char* name : {"en_US.UTF-8", "de_DE.UTF-8"}) {
        DbqTestLocale locale(name);
        bool german = name[0] == 'd';
        for (const FormatCase& c : cases) {
            std::string number = c.number;
            if (german)
                std::replace(number.begin(), number.end(), '.', ',');
            EXPECT_EQ(Format(c.mask, number.c_str()), german ? c.german : c.us) << name << " " << c.mask;
        }
    }
    DbqTestLocale locale("en_US.UTF-8");
    // The number takes five characters, so five asterisks fill it up to the width of 10.
    EXPECT_EQ(Format("**#,##0.00", "12.5", 10), "*****12.50") << "filled to the width";
}

// Rounding works in place and returns the new length. The text can grow, from "12" to "12.00" with
// padding, so the buffer needs room beyond the input. Quotes around a number stay where they are.
TEST(DbqRoundNumberText, CarriesThroughNinesAndDropsTheSignOfZero)
{
    DbqTestLocale locale("en_US.UTF-8");
    struct Case {
        const char* text;
        int decimals, pad;
        const char* rounded;
    } cases[] = {
        {"9.995", 2, 0, "10.00"}, {"-0.004", 2, 0, "0.00"}, {"12", 2, 1, "12.00"}, {"12", 2, 0, "12"},
        {"1.25", 1, 0, "1.3"},    {"-99.5", 0, 0, "-100"},  {"\"9.9\"", 0, 0, "\"10\""}, {"1.5", 3, 1, "1.500"},
    };
    for (const Case& c : cases) {
        char text[DBQ_NUMBER_MAX];
        std::strcpy(text, c.text);
        int32_t length = DbqRoundNumberText(text, c.decimals, static_cast<int32_t>(std::strlen(text)), c.pad);
        EXPECT_STREQ(text, c.rounded) << c.text;
        EXPECT_EQ(length, static_cast<int32_t>(std::strlen(c.rounded)));
    }
    char text[DBQ_NUMBER_MAX] = "1.5";
    EXPECT_EQ(DbqRoundNumberText(text, 40, 3, 1), -1) << "more decimals than the buffer allows";
    EXPECT_EQ(DbqIsZeroText("-0.00", 5), 1);
    // Only the digits before the exponent decide, so "0e5" counts as zero.
    EXPECT_EQ(DbqIsZeroText("0e5", 3), 1);
    EXPECT_EQ(DbqIsZeroText("0.01", 4), 0);
}

// The date form differs from 0 only in the cases of type 15.
struct FieldCase {
    const char* value;
    int type, dateForm;
    const char* us;
    const char* german;
};

TEST(DbqFormatFieldValue, RoundsGroupsShowsCurrencyAndDatesUnderBothLocales)
{
    // A result that contains the separator passed to the call, here a comma, is put in quotes:
    // "1,235" needs them and the German 1.235 does not. Date form 7 reads year and day of the
    // year, so 2005015 is 15 January, and form 5 reads a day number. Dates that do not exist or
    // lie outside the accepted range stay unchanged.
    const FieldCase cases[] = {
        {"1234.5", 2, 0, "1235", "1235"},
        {"1234.5", 4, 0, "\"1,235\"", "1.235"},
        {"1234.5", 3, 0, "1234.50", "\"1234,50\""},
        {"1234.5", 5, 0, "\"1,234.50\"", "\"1.234,50\""},
        {"-1234.5", 8, 0, "\"($1,234.50)\"", "\"(1.234,50 \xE2\x82\xAC)\""},
        {"970115", 15, 6, "01/15/97", "01.15.97"},
        {"20050115", 15, 8, "01/15/05", "01.15.05"},
        {"2005015", 15, 7, "01/15/05", "01.15.05"},
        {"2", 15, 5, "01/01/00", "01.01.00"},
        {"49310", 15, 5, "49310", "49310"},
        {"20050230", 15, 8, "20050230", "20050230"},
        {"18991231", 15, 8, "18991231", "18991231"},
        {"abc", 9, 0, "abc", "abc"},
    };
    for (const char* name : {"en_US.UTF-8", "de_DE.UTF-8"}) {
        DbqTestLocale locale(name);
        bool german = name[0] == 'd';
        for (const FieldCase& c : cases) {
            char value[DBQ_NUMBER_MAX];
            // The value is replaced in place by a text that may be longer, so it is copied into a
            // full-size buffer first.
            std::strcpy(value, c.value);
            if (german)
                std::replace(value, value + std::strlen(value), '.', ',');
            DbqFormatFieldValue(value, static_cast<int32_t>(std::strlen(value)), c.type, 1, c.dateForm, ',', 0);
            EXPECT_STREQ(value, german ? c.german : c.us) << name << " " << c.value << " type " << c.type;
        }
    }
    DbqTestLocale locale("en_US.UTF-8");
    char value[DBQ_NUMBER_MAX] = "-1234.5";
    // With a tab as separator the commas in the amount no longer call for quotes.
    DbqFormatFieldValue(value, 7, 8, 1, 0, '\t', 0);
    EXPECT_STREQ(value, "($1,234.50)");
    std::strcpy(value, "-1234.5");
    DbqFormatFieldValue(value, 7, 8, 7, 0, '\t', 0);
    EXPECT_STREQ(value, "-1234.5") << "format flag 7 leaves the text";
}

// Each section is cut behind its decimal point, so "#,##0.00" gives "#,##0." and "00". A quoted
// semicolon does not end a section and does not count as a decimal place, which leaves one place
// in the second section.
TEST(DbqSplitMask, CutsSectionsAndCountsDecimalPlaces)
{
    char p[DBQ_MASK_MAX], n[DBQ_MASK_MAX], z[DBQ_MASK_MAX], pd[DBQ_MASK_MAX], nd[DBQ_MASK_MAX], zd[DBQ_MASK_MAX];
    int32_t pc, nc, zc;
    EXPECT_EQ(DbqSplitMask("#,##0.00;-#.0\";\";", p, n, z, pd, nd, zd, &pc, &nc, &zc), 0);
    EXPECT_STREQ(p, "#,##0.");
    EXPECT_STREQ(pd, "00");
    EXPECT_STREQ(n, "-#.");
    EXPECT_STREQ(nd, "0\";\"");
    // An empty section that is present becomes a blank, while a missing one is filled from the
    // first section, as the last call shows.
    EXPECT_STREQ(z, " ");
    EXPECT_EQ(pc, 2);
    EXPECT_EQ(nc, 1);
    EXPECT_EQ(DbqSplitMask("0.0", p, n, z, pd, nd, zd, &pc, &nc, &zc), 1) << "missing sections repeat the first";
    EXPECT_STREQ(z, "0.");
}

} // namespace
