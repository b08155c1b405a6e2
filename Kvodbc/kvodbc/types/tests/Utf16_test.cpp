// UTF-16 to and from UTF-8: characters beyond the first plane as surrogate
// pairs, and ill-formed input as U+FFFD.
#include "yutf16.h"

#include <gtest/gtest.h>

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
    const uint16_t lone[] = {0xD83C, 'x', 0};
    EXPECT_EQ(YUtf16ToUtf8(lone, 2), "\xEF\xBF\xBDx");
    EXPECT_EQ(YUtf16Length(lone, 10), 2u);
}
