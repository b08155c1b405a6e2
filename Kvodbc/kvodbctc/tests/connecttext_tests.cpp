// The text rules of the program without a window: password masking in any
// key spelling, the wrapped connection-text line, the collection check, the
// limit that decides whether parked connections are shown, and where the
// list's counter columns stand.
#include "connecttext.h"
#include "tabstopdelegate.h"

#include <gtest/gtest.h>

namespace {

struct MaskCase {
    const char* in;
    const char* out;
};

TEST(MaskPasswords, HidesEveryPasswordValueKeepingItsLengthAndTheSemicolon)
{
    // In the braced case the value runs to the single closing brace: the semicolons inside do not
    // end it, the doubled brace belongs to it, and its 7 characters become 7 stars. In "APP=PWD=x"
    // the key is APP, so the value stays readable.
    const MaskCase cases[] = {
        {"DSN=A;UID=TESTER;PWD=SECRET1;", "DSN=A;UID=TESTER;PWD=*******;"},
        {"DSN=A;UID=TESTER;", "DSN=A;UID=TESTER;"},
        {"dsn=A;pwd=abc", "dsn=A;pwd=***"},
        {"DSN=A; Password=ab;NewPWD=xyz;", "DSN=A; Password=**;NewPWD=***;"},
        {"PWD={a;b}};c};UID=U", "PWD={*******};UID=U"},
        {"APP=PWD=x;UID=U;", "APP=PWD=x;UID=U;"},
        {"PWD=;UID=U", "PWD=;UID=U"},
    };
    for (const MaskCase& c : cases)
        EXPECT_EQ(tc::MaskPasswords(QString::fromUtf8(c.in)).toStdString(), c.out) << c.in;
}

TEST(WrapConnectText, CutsAfterSemicolonsWithinEightyCharactersAndIndentsTheRest)
{
    QString text = "Msg 05 - Connection string was 'DSN=Kestrova Host Demo;";
    // The twelve pieces bring the text to about 300 characters. After an indent of 24 a line has
    // room for 56, which is two pieces of 20, so several lines must result.
    for (int i = 0; i < 12; ++i)
        text += QString("KEY%1=value number %1;").arg(i);
    text += "'";
    const QStringList lines = tc::WrapConnectText(text);
    ASSERT_GT(lines.size(), 2);
    QString joined = lines.front();
    // Taking off exactly 24 blanks and joining the lines must give back the input, which shows
    // that wrapping neither loses nor adds a character.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        EXPECT_TRUE(lines[i].startsWith(QString(24, ' ')) && lines[i][24] != ' ') << lines[i].toStdString();
        joined += lines[i].mid(24);
    }
    for (const QString& line : lines)
        EXPECT_LE(line.size(), 80) << line.toStdString();
    EXPECT_EQ(joined, text);
}

TEST(WrapConnectText, PutsAPieceTooLongForAnyLineOnALineOfItsOwn)
{
    // With the indent this piece needs 125 columns; it is kept whole and goes past the limit
    // rather than being cut between semicolons.
    const QString longPiece = QString(100, 'x') + ";";
    const QStringList lines = tc::WrapConnectText("A=1;" + longPiece + "B=2;");
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "A=1;");
    EXPECT_EQ(lines[1], QString(24, ' ') + longPiece);
    EXPECT_EQ(lines[2], QString(24, ' ') + "B=2;");
    EXPECT_EQ(tc::WrapConnectText("DSN=A;"), QStringList{"DSN=A;"});
}

TEST(CollectionCheck, NoDefaultWordMatchesInAnyCaseWithTrailingBlanks)
{
    EXPECT_TRUE(tc::IsNoDefaultCollection("*crtdft   ", "*CRTDFT"));
    EXPECT_TRUE(tc::IsNoDefaultCollection("*CRTDFT", "*CRTDFT"));
    EXPECT_FALSE(tc::IsNoDefaultCollection("KVDEMO", "*CRTDFT"));
    // Blanks are ignored at the end but not at the front.
    EXPECT_FALSE(tc::IsNoDefaultCollection(" *CRTDFT", "*CRTDFT"));
}

TEST(OptimizedLimit, OnlyANumberAboveZeroCounts)
{
    // "2x" shows that the whole value has to be a number, not just its beginning.
    for (const char* value : {"", "0", "abc", "-1", "2x"})
        EXPECT_FALSE(tc::IsPositiveNumber(value)) << value;
    EXPECT_TRUE(tc::IsPositiveNumber("2"));
}

TEST(ColumnLefts, EachColumnStandsAtItsStopUnlessTheHeadingBeforeWouldTouchIt)
{
    // In the second case the third column's stop gives 228, but the heading before it starts at
    // 174 and is 60 wide, so with the gap the column moves to 240.
    struct Case {
        const char* name;
        QVector<int> headingWidths;
        QVector<int> lefts;
    } cases[] = {
        {"headings fit their columns", {60, 40, 40}, {174, 228}},
        {"a wide second heading pushes the third column", {60, 60, 40}, {174, 240}},
        {"a wide first heading pushes both", {200, 40, 40}, {206, 252}},
    };
    for (const Case& c : cases)  // stops 116 and 152 dialog units at 6 pixels a character, a gap of 6
        EXPECT_EQ(TabStopDelegate::ColumnLefts({116, 152}, 6, c.headingWidths, 6), c.lefts) << c.name;
}

} // namespace
