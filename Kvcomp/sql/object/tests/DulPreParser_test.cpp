/*
 * Checks the conversion between regional and SQL separators in both directions, under locale items
 * chosen by each test. The tables pair a regional text with its SQL form, and two small helpers
 * build a fresh converter for each call. A converter takes its separators from the locale in force
 * when it is built, so the TestLocale has to be alive before a helper runs. One table is checked
 * both ways, the other only from regional to SQL.
 */
#include "DulPreParser.h"

#include "TestLocale.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* regional;
    const char* sql;
    const char* name;
};

// Regional settings of a decimal comma and a list semicolon.
const Case kGermanCases[] = {
    {"1,5;2,25", "1.5,2.25", "numbers and a list"},
    {"A IN (1,5; 2,5) AND T1.B = 3", "A IN (1.5, 2.5) AND T1.B = 3", "a qualified name keeps its point"},
    {"C = 'a,b;c'", "C = 'a,b;c'", "a string literal is left alone"},
    {"\"A;B,C\" = 1,5", "\"A;B,C\" = 1.5", "a quoted name is left alone"},
    {"X = 3,", "X = 3.", "a separator at the very end"},
    {"T1.\"B\" = 1", "T1.\"B\" = 1", "a point before a quoted name"},
    {"T1.@X + A.#B + A.$C + A._D", "T1.@X + A.#B + A.$C + A._D", "points before name characters"},
    {"1,[", "1.[", "a bracket does not continue a name"},
    {"1,'x;y'", "1.'x;y'", "a string right after a number"},
};

// What the conversion leaves unconverted right after a decimal separator.
const Case kGermanRemoveOnly[] = {
    {"A,B", "A,B", "a comma before a letter stays"},
    {"1,;2", "1.;2", "a list separator right after a decimal one"},
    {"1,,2", "1.,2", "a second decimal separator right after one"},
};

// The result is copied into a std::string before the temporary converter goes away, so the caller
// holds nothing that depends on it.
std::string Remove(const char* text)
{
    return std::string(DulPreParser().RemoveInternationalSeparators(text, 0));
}

std::string Add(const char* text)
{
    return std::string(DulPreParser().AddInternationalSeparators(text));
}

} // namespace

TEST(DulPreParser, RegionalSeparatorsBecomeSqlSeparatorsAndBack)
{
    TestLocale locale(GermanItems());
    for (const Case& c : kGermanCases) {
        // For 1,5;2,25 the commas become points and the semicolon becomes a comma, giving
        // 1.5,2.25; the next check takes that text back to the start.
        EXPECT_EQ(c.sql, Remove(c.regional)) << c.name;
        EXPECT_EQ(c.regional, Add(c.sql)) << c.name;
    }
}

TEST(DulPreParser, TheCharacterAfterADecimalSeparatorIsNotConverted)
{
    TestLocale locale(GermanItems());
    for (const Case& c : kGermanRemoveOnly)
        EXPECT_EQ(c.sql, Remove(c.regional)) << c.name;
}

TEST(DulPreParser, SqlSeparatorsLeaveTheTextAsGiven)
{
    TestLocale locale(UnitedStatesItems());
    for (const char* text : {"1,5;2,25", "A IN (1.5, 2.5)", "X = 3,"}) {
        EXPECT_EQ(text, Remove(text));
        EXPECT_EQ(text, Add(text));
    }
}

TEST(DulPreParser, KeepsTheSeparatorsOfTheProfileItWasBuiltUnder)
{
    DulPreParser german = [] {
        // The German items are in force only inside the lambda: the returned converter is built
        // first, then the locale object is destroyed.
        TestLocale locale(GermanItems());
        return DulPreParser();
    }();
    TestLocale locale(UnitedStatesItems());
    DulPreParser copy;
    // The copy was built under United States items, so the German output below shows that
    // assignment carries the separators along.
    copy = german;
    EXPECT_EQ("1,5; 2", std::string(copy.AddInternationalSeparators("1.5, 2")));
}

TEST(DulPreParser, ASeparatorBothFormsShareLeavesTheTextUncopied)
{
    DulLocaleItems items = UnitedStatesItems();
    items.listSeparator = ";";
    TestLocale locale(items);
    EXPECT_EQ("1.5; T1.A", Add("1.5, T1.A"));
    const CString text("T1.A + 1.5");
    // Both sides are char pointers, so this compares addresses, not contents: with no comma to
    // convert, the result must share the buffer of the text passed in.
    EXPECT_EQ(static_cast<const char*>(DulPreParser().AddInternationalSeparators(text)),
              static_cast<const char*>(text));
}
