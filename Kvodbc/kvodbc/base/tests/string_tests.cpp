/*
 * Pins down the observable results of YString and YLoadString: the text left behind, and the
 * lengths, counts and flags returned. Each test builds its own strings, so nothing is shared
 * between them. Within a test the steps often continue on the same object, so their order matters.
 */
#include "ystring.h"

#include <gtest/gtest.h>

namespace {

struct ReplaceCase {
    const char* text;
    const char* search;
    const char* replacement;
    int maxCount;
    bool inQuotes;
    const char* expected;
    int count;
};

TEST(YStringTest, ReplaceHonoursQuotesAndLimits)
{
    // With inQuotes false, text between single quotes is left alone: in x'a'a only the last a
    // changes. A maxCount of 0 replaces nothing.
    const ReplaceCase cases[] = {
        {"x'a'a", "a", "b", 10, false, "x'a'b", 1},
        {"aaa", "a", "b", 1, true, "baa", 1},
        {"aaa", "a", "bb", 10, true, "bbbbbb", 3},
        {"select ? from t where c = '?'", "?", ":p", 5, false, "select :p from t where c = '?'", 1},
        {"abc", "x", "y", 5, false, "abc", 0},
        {"abc", "a", "y", 0, false, "abc", 0},
        {"abab", "ab", "", 5, false, "", 2},
    };
    for (const auto& c : cases) {
        YString s(c.text);
        EXPECT_EQ(s.Replace(c.search, c.replacement, c.maxCount, c.inQuotes), c.count) << c.text;
        EXPECT_STREQ(s.Text(), c.expected) << c.text;
    }
    YString s("abc");
    EXPECT_EQ(s.Replace("", "y", 5, false), 0);
    EXPECT_EQ(s.Replace(nullptr, "y", 5, false), 0);
}

TEST(YStringTest, QuoteAndUnquote)
{
    YString s("O'Hara");
    // Six characters, one more for the doubled inner quote and two for the outer pair make 9.
    EXPECT_EQ(s.Quote('\''), 9);
    EXPECT_STREQ(s.Text(), "'O''Hara'");
    EXPECT_EQ(s.Unquote('\''), 6);
    EXPECT_STREQ(s.Text(), "O'Hara");

    YString open("'ab");
    EXPECT_EQ(open.Unquote('\''), 3);
    EXPECT_STREQ(open.Text(), "'ab");

    YString empty("");
    EXPECT_EQ(empty.Quote('"'), 0);
    EXPECT_STREQ(empty.Text(), "");
}

TEST(YStringTest, GetTextCutsToTheBuffer)
{
    YString s("abcdef");
    char buffer[4];
    int32_t copied = 0;
    s.GetText(buffer, sizeof buffer, &copied);
    EXPECT_STREQ(buffer, "abc");
    // When the text is cut, copied is the whole buffer size, 4 with the NUL; when it fits, it is
    // the text length alone, 6.
    EXPECT_EQ(copied, 4);
    char big[16];
    s.GetText(big, sizeof big, &copied);
    EXPECT_STREQ(big, "abcdef");
    EXPECT_EQ(copied, 6);
}

TEST(YStringTest, AssignAppendAndMemory)
{
    YString s(2, 4);
    // The last Append reads from the string being extended, so growing must not lose the source
    // text.
    s.Append("abc").Append('d').Append(s);
    EXPECT_STREQ(s.Text(), "abcdabcd");
    s.Assign("xyz", 5); // counted copy stops at the NUL, length is the count
    EXPECT_EQ(s.Length(), 5);
    EXPECT_STREQ(s.Text(), "xyz");
    s.Assign(static_cast<const char*>(nullptr));
    EXPECT_EQ(s.Length(), 0);
    EXPECT_FALSE(s.Failed());
    EXPECT_FALSE(s.Truncate(s.Capacity()));
    EXPECT_TRUE(s.Truncate(0));
    s.Release();
    EXPECT_EQ(s.Capacity(), 0);
    s.Append("back");
    EXPECT_STREQ(s.Text(), "back");
    YString t("Select é");
    t.ToUpper();
    EXPECT_STREQ(t.Text(), "SELECT é");
    EXPECT_EQ(YString("hello").FindFirstOf("lo"), 2);
    EXPECT_EQ(YString("hello").FindFirstOf("xyz"), -1);
}

TEST(YStringTest, OrderingIsByUnsignedBytes)
{
    EXPECT_TRUE(YString("ab").isLess(YString("abc")));
    // The byte 0xC3 is 195 and sorts after z, 122; compared as signed char it would be negative
    // and sort first.
    EXPECT_TRUE(YString("z").isLess(YString("\xC3\xA9")));
    EXPECT_FALSE(YString("abc").isLess(YString("abc")));
    EXPECT_TRUE(YString("abc").isEqual(YString("abc")));
}

TEST(YStringTest, LoadStringReadsTheCatalogue)
{
    YString s;
    EXPECT_EQ(YLoadString(s, 2095, 5), 5);
    EXPECT_STREQ(s.Text(), "S1000");
    EXPECT_EQ(YLoadString(s, 2094, 3), 3); // cut to the maximum
    // An id with no entry also empties the string, which still held the previous text.
    EXPECT_EQ(YLoadString(s, 9999, 50), 0);
    EXPECT_STREQ(s.Text(), "");
}

} // namespace
