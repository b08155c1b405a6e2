/*
 * Checks the layout of CASE expressions, the helpers that space characters and track quotes, and
 * the switching of the program's profile. Layouts come from one table of input and expected text,
 * which is used twice: once for the result itself and once to show that formatting a finished
 * layout changes nothing. Quoted literals must pass through untouched in every case. The profile
 * test changes state shared by the whole program and therefore has to restore it.
 */
#include "DulCaseText.h"
#include "DulProfileName.h"

#include <KvProfile.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// FormatCaseStatement rewrites its argument in place, so it works on a copy of the text here.
std::string Formatted(const char* text)
{
    CString out = text;
    FormatCaseStatement(out);
    return std::string(out);
}

struct Case {
    const char* text;
    const char* expected;
    const char* name;
};

// WHEN and ELSE stand one tab deeper than their CASE, and END returns to the level of the CASE. A
// blank stays in front of each line break, so the expected texts have " \r\n" throughout.
const Case kLayouts[] = {
    {"CASE WHEN A=1 THEN 'X' ELSE 'Y' END", "CASE \r\n\tWHEN A=1 THEN 'X' \r\n\tELSE 'Y' \r\nEND", "one CASE"},
    {"case when x then y end", "CASE \r\n\tWHEN x THEN y \r\nEND", "keywords are upper-cased"},
    {"CASE WHEN A THEN CASE WHEN B THEN 1 ELSE 2 END ELSE 3 END",
     "CASE \r\n\tWHEN A THEN \r\n\tCASE \r\n\t\tWHEN B THEN 1 \r\n\t\tELSE 2 \r\n\tEND \r\n\tELSE 3 \r\nEND",
     "a nested CASE is indented"},
    {"CASE WHEN A IN ('A, B',C) THEN 1 END", "CASE \r\n\tWHEN A IN ( 'A, B', C) THEN 1 \r\nEND",
     "commas and parentheses outside literals"},
    {"CASE WHEN F(A) = 1 THEN 2 END", "CASE \r\n\tWHEN F ( A) = 1 THEN 2 \r\nEND", "blanks around a parenthesis"},
    {"CASE WHEN A THEN B", "CASE \r\n\tWHEN A THEN B", "an open CASE ending in another word"},
    {"SELECT A, CASE WHEN B THEN 1 END AS C FROM T", "SELECT A, CASE \r\n\tWHEN B THEN 1 \r\nEND AS C FROM T",
     "text after the END"},
    {"CASE\r\n\tWHEN A THEN 1\tEND", "CASE \r\n\tWHEN A THEN 1 \r\nEND", "an old layout leaves words apart"},
    {"CASE WHEN A = 'x when y' THEN 'end' END", "CASE \r\n\tWHEN A = 'x when y' THEN 'end' \r\nEND",
     "keywords inside literals stay"},
    {"CASE WHEN A = 'a\tb' THEN 1 END", "CASE \r\n\tWHEN A = 'a\tb' THEN 1 \r\nEND", "a tab inside a literal stays"},
    {"CASE WHEN A = 'x\\'end' THEN CASE WHEN B THEN 'case' END END",
     "CASE \r\n\tWHEN A = 'x\\'end' THEN \r\n\tCASE \r\n\t\tWHEN B THEN 'case' \r\n\tEND \r\nEND",
     "an escaped apostrophe before a nested CASE"},
};

// The first entry holds a comma, a tab, a parenthesis and a line break, each of which the layout
// would alter. In the others CASE is part of a longer word or inside a literal, so it does not
// start a layout.
const char* const kUnchanged[] = {
    "A,B\t(\r\nC",
    "XCASE WHEN A THEN B END",
    "'CASE WHEN A THEN B END'",
};

} // namespace

TEST(FormatCaseStatement, LaysCaseExpressionsOutOverIndentedLines)
{
    for (const Case& c : kLayouts)
        EXPECT_EQ(c.expected, Formatted(c.text)) << c.name;
}

TEST(FormatCaseStatement, TextWithoutAFreeCaseWordIsLeftCompletelyAlone)
{
    for (const char* text : kUnchanged)
        EXPECT_EQ(text, Formatted(text));
}

TEST(FormatCaseStatement, FormattingTwiceGivesTheSameLayout)
{
    for (const Case& c : kLayouts) {
        const std::string once = Formatted(c.text);
        // The second pass meets the tabs and line breaks of the first, and must replace them
        // instead of adding more.
        EXPECT_EQ(once, Formatted(once.c_str())) << c.name;
    }
}

// Each level is indented one tab deeper, so the text grows with the square
// of the depth; the layout must stay linear in that text.
TEST(FormatCaseStatement, ACaseNestedSixHundredDeepIsLaidOut)
{
    const int depth = 600;
    std::string text = "1";
    for (int i = 0; i < depth; ++i)
        text = "CASE WHEN A = 'when' THEN " + text + " END";
    const std::string laid = Formatted(text.c_str());
    // The outermost WHEN has one tab, so the innermost of 600 levels has exactly 600.
    EXPECT_NE(std::string::npos, laid.find("\r\n" + std::string(depth, '\t') + "WHEN A = 'when' THEN 1 \r\n"));
    // Keywords are upper-cased, but the literal 'when' must keep its case at every level.
    EXPECT_EQ(std::string::npos, laid.find("'WHEN'"));
    // The last END belongs to the outermost CASE and has no tab; the line break and END make up
    // the five characters.
    EXPECT_EQ("\r\nEND", laid.substr(laid.size() - 5));
    EXPECT_EQ(laid, Formatted(laid.c_str()));
}

TEST(CaseTextHelpers, CommasAreSpacedAndUnspacedOutsideLiteralsOnly)
{
    DulString text = ",a,'x,y',b,";
    AddSpaceToCharacter(text, ',');
    EXPECT_EQ(" , a , 'x,y' , b , ", std::string(text));
    // Only the blank before each comma is removed, so this does not undo the call above: the blank
    // after it stays.
    RemoveSpaceFromCharacter(text, ',');
    EXPECT_EQ(", a, 'x,y', b, ", std::string(text));
}

TEST(CaseTextHelpers, IsQuotedKeepsARunningCountOfApostrophes)
{
    // The count runs on from call to call, and an odd value means inside a literal. It goes 1, 3,
    // 4 here: the escaped apostrophe adds two, which leaves the parity as it was.
    int count = 0;
    EXPECT_TRUE(IsQuoted("A = 'x", count));
    EXPECT_TRUE(IsQuoted("it\\'s", count)) << "an escaped apostrophe keeps the parity";
    EXPECT_FALSE(IsQuoted("y'", count));
    EXPECT_EQ(4, count);
}

TEST(ProfileName, ChangeProfileAndRestoreProfileSwitchTheProgramsProfile)
{
    const QString original = KvProfile::ProfileName();
    // Returns the name of the profile that was active, which is what RestoreProfile needs. The
    // check between them is not fatal, so the profile is put back even when it fails.
    const CString previous = ChangeProfile("Global");
    EXPECT_EQ("Global", KvProfile::ProfileName().toStdString());
    RestoreProfile(previous);
    EXPECT_EQ(original, KvProfile::ProfileName());
}
