/*
 * Checks how character and byte fields convert to and from PC text, numbers and one another. The
 * tests fill a field through SetString, SetData or SetLong, then read it with GetText, in pieces
 * with GetCChar, or by assigning it to a field of another type. Failed conversions are looked for
 * in the target's Status.
 */
#include "ynumeric.h"
#include "ytext.h"
#include "yxlate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(YByteTest, HexTextBothWays)
{
    // A lone last digit fills the high half of its byte, so "1" gives 0x10, and characters that
    // are not hex digits count as zero, so "zz" gives 0x00.
    struct Case {
        const char* text;
        Bytes bytes;
    } cases[] = {{"0AFF", {0x0A, 0xFF}}, {"1", {0x10}}, {"zz12", {0x00, 0x12}}};
    for (const auto& c : cases) {
        YByte field(4, nullptr, false, true);
        field.SetString(c.text);
        EXPECT_EQ(Bytes(field.Data(), field.Data() + field.Length()), c.bytes) << c.text;
    }
    YByte two(2);
    two.SetData(2, "\x01\xAB", false);
    char buffer[9];
    EXPECT_EQ(two.GetText(buffer, 9), 6);
    EXPECT_STREQ(buffer, "0x01AB");
    // Six bytes would hold the prefix, three digits and the terminator, but half a byte is not
    // written, so the text stops after 01.
    EXPECT_EQ(two.GetText(buffer, 6), 4);
    EXPECT_STREQ(buffer, "0x01");
    // Four bytes cannot take the prefix, one byte's two digits and the terminator, so the result
    // is 0.
    EXPECT_EQ(two.GetText(buffer, 4), 0);
    YAscii text(10, nullptr, false, true);
    text.Assign(two);
    EXPECT_STREQ(reinterpret_cast<char*>(text.Data()), "01AB");
    EXPECT_EQ(two.DisplaySize(), 4);
}

TEST(YAsciiTest, TextStripsBlanksAndConvertsNumbers)
{
    YAscii fixed(8);
    fixed.SetData(8, "AB      ", false);
    char buffer[16];
    EXPECT_EQ(fixed.GetText(buffer, sizeof buffer), 2);
    EXPECT_STREQ(buffer, "AB");

    struct Case {
        const char* text;
        int64_t value;
        uint32_t status;
    } cases[] = {{"123", 123, 0}, {" -45 ", -45, 0}, {"40000", 0, kStatusOutOfRange}, {"x1", 0, kStatusOutOfRange}};
    // 40000 is above the 32767 a short can hold; like "x1", it leaves the value 0 and sets the
    // status.
    for (const auto& c : cases) {
        YAscii source(10, nullptr, false, true);
        source.SetString(c.text);
        YShort target;
        target.Assign(source);
        EXPECT_EQ(target.Value(), c.value) << c.text;
        EXPECT_EQ(target.Status(), c.status) << c.text;
    }
    YAscii amount(10, nullptr, false, true);
    amount.SetString("12.345");
    YPacked packed(5, 2);
    packed.Assign(amount);
    // Storing at scale 2 rounds rather than cuts: 12.345 becomes 12.35.
    EXPECT_DOUBLE_EQ(packed.AsDouble(), 12.35);
    EXPECT_DOUBLE_EQ(amount.AsDouble(), 12.345);
}

TEST(YEbcdicTest, GetCCharInPieces)
{
    YEbcdic field(10);
    field.SetString("ABCDEFGHIJ");
    char buffer[4];
    int32_t offset = 1;
    std::string all;
    for (int i = 0; i < 3; ++i) {
        int32_t length = sizeof buffer;
        EXPECT_EQ(field.GetCChar(buffer, &offset, &length), kGetTruncated);
        // The length is what was left before this piece. Three characters and a terminator fill
        // the buffer, so it reads 10, 7, then 4.
        EXPECT_EQ(length, 10 - 3 * i);
        all += buffer;
    }
    int32_t length = sizeof buffer;
    EXPECT_EQ(field.GetCChar(buffer, &offset, &length), kGetOk);
    EXPECT_EQ(length, 1);
    all += buffer;
    EXPECT_EQ(all, "ABCDEFGHIJ");
    // GetCChar overwrites the length, so it is set to the buffer size again before each call.
    length = sizeof buffer;
    EXPECT_EQ(field.GetCChar(buffer, &offset, &length), kGetNoMoreData);
}

// "aé" in the host's code page: the é needs two bytes of PC text, so a
// buffer with room for one byte gets nothing until a larger one comes.
TEST(YEbcdicTest, ACharacterThatDoesNotFitThePieceIsKeptForTheNext)
{
    YEbcdic field(2);
    field.SetString("a\xC3\xA9");
    char buffer[3];
    int32_t offset = 1;
    int32_t length = 2;
    EXPECT_EQ(field.GetCChar(buffer, &offset, &length), kGetTruncated);
    EXPECT_STREQ(buffer, "a");
    // The é still lacks room for its two bytes and the terminator, so the piece is empty and still
    // counts as truncated.
    length = 2;
    EXPECT_EQ(field.GetCChar(buffer, &offset, &length), kGetTruncated);
    EXPECT_STREQ(buffer, "");
    length = 3;
    EXPECT_EQ(field.GetCChar(buffer, &offset, &length), kGetOk);
    EXPECT_STREQ(buffer, "\xC3\xA9");
}

TEST(YEbcdicTest, NumbersAsHostTextAndBack)
{
    YEbcdic field(6, nullptr, false, true);
    field.SetLong(-42);
    // In EBCDIC the minus sign is 0x60 and the digits 4 and 2 are 0xF4 and 0xF2.
    EXPECT_EQ(Bytes(field.Data(), field.Data() + field.Length()), (Bytes{0x60, 0xF4, 0xF2}));
    YLong target;
    target.Assign(field);
    EXPECT_EQ(target.Value(), -42);
    YAscii pc(10, nullptr, false, true);
    pc.Assign(field);
    EXPECT_STREQ(reinterpret_cast<char*>(pc.Data()), "-42");
}

TEST(YGraphicTest, DoubleByteTextAndUnsupportedNumbers)
{
    YXlate japanese;
    ASSERT_TRUE(japanese.CreateConverters(1208, 939));
    YGraphic field(8, nullptr, false, true);
    field.SetXlate(&japanese);
    field.SetString("\xE6\x97\xA5\xE6\x9C\xAC"); // two kanji, four host bytes
    EXPECT_EQ(field.Length(), 4);
    char buffer[16];
    EXPECT_EQ(field.GetText(buffer, sizeof buffer), 6);
    EXPECT_STREQ(buffer, "\xE6\x97\xA5\xE6\x9C\xAC");
    EXPECT_EQ(field.HostSqlType(), 468);
    YShort number;
    number.Assign(field);
    EXPECT_EQ(number.Status(), kStatusUnsupported);
    field.SetShort(1);
    // The mask tests this one flag and lets other status bits be set beside it.
    EXPECT_EQ(field.Status() & kStatusUnsupported, kStatusUnsupported);
}

} // namespace
