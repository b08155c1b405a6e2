/*
 * Runs FormatText over a table of coded texts and checks both the number it returns and the text
 * it leaves. A coded text is a five-character count followed by messages, each led by its length
 * in five characters. The count is only an upper limit: with 99999 and two messages present, the
 * result is 2.
 */
#include "KvlQueryObjectMessages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case
{
    const char* name;
    std::string coded;
    int decoded;
    std::string text;
};

} // namespace

TEST(KvlQueryObjectMessages, DecodesCountedMessagesUpToTheFirstThatDoesNotFit)
{
    const Case cases[] = {
        {"two messages", "0000200005Hello00003Bye", 2, "Hello\n\nBye"},
        {"count zero", "0000000005Hello", 0, ""},
        {"empty", "", 0, ""},
        {"count cut short", "0001", 0, ""},
        {"count not a number", "0x00100005Hello", 0, ""},
        {"negative count", "-000100005Hello", 0, ""},
        {"blank-padded numbers", "    1    5Hello", 1, "Hello"},
        {"empty message", "000020000000003Bye", 2, "\n\nBye"},
        {"text after the last message", "0000100002Hi00003Bye", 1, "Hi"},
        {"count 99999", "9999900005Hello00003Bye", 2, "Hello\n\nBye"},
        {"length past the end", "0000200005Hello00010Bye", 1, "Hello"},
        {"length field cut short", "0000200005Hello000", 1, "Hello"},
        {"length not a number", "0000200005Hello0x003Bye", 1, "Hello"},
        {"negative length", "00001-0001Hello", 0, ""},
        {"length longer than the whole text", "0000199999Hello", 0, ""},
        {"two-byte character", "0000100002\xC3\xA9", 1, "\xC3\xA9"},
        {"length ending inside a character", "0000200001\xC3\xA9" "00001x", 0, ""},
    };
    for (const Case& c : cases) {
        // Starts non-empty so that the cases expecting an empty text also prove that FormatText
        // replaces what the caller's string held.
        CString text = "left over";
        EXPECT_EQ(c.decoded, KvlQueryObjectMessages::FormatText(
                                 CString(c.coded.data(), static_cast<int>(c.coded.size())), text))
            << c.name;
        EXPECT_EQ(c.text, std::string(text, text.GetLength())) << c.name;
    }
}
