// UTF-16 to and from UTF-8: characters beyond the first plane as surrogate
// pairs, and ill-formed input as U+FFFD; text cut to a wide buffer.
#include <kvwide/Utf16.h>
#include <kvwide/WideText.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

TEST(Utf16, TextGoesBothWaysAndIllFormedInputIsReplaced)
{
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"plain", "ABC", u"ABC"},
        {"accents", "Crème brûlée", u"Crème brûlée"},
        {"beyond the first plane", "a\xF0\x9F\x8D\xB0z", u"a\U0001F370z"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(YUtf8ToUtf16(c.utf8), c.utf16) << c.name;
        EXPECT_EQ(YUtf16ToUtf8(reinterpret_cast<const uint16_t*>(c.utf16.data()), c.utf16.size()), c.utf8) << c.name;
    }
    EXPECT_EQ(YUtf8ToUtf16("a\xC3"), u"a\uFFFD");        // cut short at the end
    EXPECT_EQ(YUtf8ToUtf16("\xE2\x28\xA1"), u"\uFFFD(\uFFFD");
    EXPECT_EQ(YUtf8ToUtf16("\xF7\xBF\xBF\xBF"), u"\uFFFD");  // past the last code point
    // Overlong forms of '/', of a zero and of U+FFFF never read as those characters.
    EXPECT_EQ(YUtf8ToUtf16("a\xC0\xAF"), u"a\uFFFD");
    EXPECT_EQ(YUtf8ToUtf16("\xE0\x80\x80"), u"\uFFFD");
    EXPECT_EQ(YUtf8ToUtf16("\xF0\x8F\xBF\xBF"), u"\uFFFD");
    const uint16_t lone[] = {0xD83C, 'x', 0};
    EXPECT_EQ(YUtf16ToUtf8(lone, 2), "\xEF\xBF\xBDx");
    EXPECT_EQ(YUtf16Length(lone, 10), 2u);
}

TEST(Utf16, WideBufferCutKeepsSurrogatePairsWhole)
{
    const std::string text = "a\xF0\x9F\x8D\xB0z";  // a, U+1F370 (two units), z
    struct Case {
        SQLINTEGER units;
        std::u16string out;
        bool cut;
    } cases[] = {
        {5, u"a\U0001F370z", false},
        {4, u"a\U0001F370", true},
        {3, u"a", true},  // the pair does not fit: none of it goes
        {2, u"a", true},
        {1, u"", true},
    };
    for (const Case& c : cases) {
        SQLWCHAR buf[8];
        std::fill(std::begin(buf), std::end(buf), SQLWCHAR(0x7777));
        SQLINTEGER total = 0;
        EXPECT_EQ(CopyWide(text, buf, c.units, &total), c.cut) << c.units;
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(buf)), c.out) << c.units;
        EXPECT_EQ(total, 4) << c.units;
    }
}
