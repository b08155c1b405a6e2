/*
 * Checks the behaviour that character, byte and numeric fields share: how an area is filled,
 * translated, padded, cut, marked null, viewed, read in pieces, compared and dumped. A field
 * either allocates its area or works on memory handed to it, and its length may live in a variable
 * of the caller. Storing translates from the source's code to the field's own, and the outcome is
 * read from Status and Length afterwards.
 */
#include "ynumeric.h"
#include "ytext.h"
#include "yxlate.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Takes the whole area by Size, not by Length, so that padding is compared as well.
Bytes Area(const YField& f) { return Bytes(f.Data(), f.Data() + f.Size()); }

TEST(YFieldTest, OwnedAreasStartFilled)
{
    // Each class fills with its own blank: 0x40 is the EBCDIC space, 0x20 the ASCII one, and raw
    // bytes get zeros.
    EXPECT_EQ(Area(YEbcdic(4)), Bytes(4, 0x40));
    EXPECT_EQ(Area(YAscii(3)), Bytes(3, 0x20));
    EXPECT_EQ(Area(YByte(2)), Bytes(2, 0x00));
    EXPECT_EQ(YEbcdic(4).Length(), 4);
}

TEST(YFieldTest, StoreTranslatesAndPadsEbcdic)
{
    YEbcdic field(10);
    field.SetString("AB1");
    EXPECT_EQ(Area(field), (Bytes{0xC1, 0xC2, 0xF1, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40}));
    // A fixed-length field reports its full size, padding included, whereas GetText below drops
    // the trailing blanks and returns 3.
    EXPECT_EQ(field.Length(), 10);
    EXPECT_EQ(field.Status(), 0u);

    YEbcdic variable(10, nullptr, true, true);
    variable.SetString("é!"); // two bytes of UTF-8 become one host byte
    EXPECT_EQ(variable.Length(), 2);
    EXPECT_EQ(variable.Data()[0], 0x51);

    char text[16];
    EXPECT_EQ(field.GetText(text, sizeof text), 3);
    EXPECT_STREQ(text, "AB1");
}

TEST(YFieldTest, AsciiStoreKeepsRoomForTheTerminator)
{
    YAscii field(10);
    const char twelve[] = "abcdefghijkl";
    // One of the ten bytes is kept for the terminator, so nine of the twelve characters stay and
    // the status tells of the cut.
    field.Store(12, twelve, kTypeAscii, false, 0);
    EXPECT_EQ(field.Status(), kStatusTruncated);
    EXPECT_STREQ(reinterpret_cast<char*>(field.Data()), "abcdefghi");

    YAscii fromHost(10, nullptr, false, true);
    const uint8_t host[] = {0xC8, 0x89}; // "Hi"
    // The type given to Store names the code of the source, which is what makes these bytes be
    // translated instead of copied.
    fromHost.Store(2, host, kTypeEbcdic, false, 0);
    EXPECT_STREQ(reinterpret_cast<char*>(fromHost.Data()), "Hi");
    EXPECT_EQ(fromHost.Length(), 2);
}

TEST(YFieldTest, FailedTranslationIsAnError)
{
    YEbcdic field(6, nullptr, false, true);
    // 0xFF cannot occur in UTF-8. SetString still returns true, so the failure shows only in the
    // status, and not even the good "ok" before it is kept.
    EXPECT_TRUE(field.SetString("ok\xFF"));
    EXPECT_EQ(field.Status() & kStatusOutOfRange, kStatusOutOfRange);
    EXPECT_EQ(field.Length(), 0);
}

TEST(YFieldTest, NullStates)
{
    YShort notNullable;
    notNullable.SetShort(7);
    // A field that is not null-capable refuses the null: it keeps its 7 and reports the refusal in
    // its status.
    notNullable.SetNull(true);
    EXPECT_FALSE(notNullable.IsNull());
    EXPECT_EQ(notNullable.Status(), kStatusUnsupported);
    EXPECT_EQ(notNullable.AsDouble(), 7);

    YAscii nullable(8, nullptr, true, true);
    nullable.SetNull(true);
    EXPECT_TRUE(nullable.IsNull());
    EXPECT_EQ(nullable.Length(), 0);
    // Clearing the null does not bring back a length; the field is then an empty text.
    nullable.SetNull(false);
    EXPECT_FALSE(nullable.IsNull());
    EXPECT_EQ(nullable.Length(), 0);

    int32_t callerLength = 0;
    char buffer[8] = "";
    YAscii bound(8, buffer, true, true, &callerLength);
    bound.SetString("abc");
    EXPECT_EQ(callerLength, 3);
    bound.SetNull(true);
    // The caller's length doubles as the ODBC indicator, where -1 stands for null.
    EXPECT_EQ(callerLength, -1);
}

// A view of row bytes: the length goes where the field keeps it, a null
// shows as null, and an area of the field's own is given up.
TEST(YFieldTest, AViewOfRowBytesSetsLengthAndNullWhereTheFieldKeepsThem)
{
    uint8_t row[] = {0xC1, 0xC2, 0xC3};
    YEbcdic plain(3, nullptr, true, true);
    plain.AttachView(row, 2, false);
    EXPECT_EQ(plain.Data(), row);
    EXPECT_EQ(plain.Length(), 2);
    EXPECT_FALSE(plain.HasFlag(kOwnsData));
    plain.AttachView(row, 3, true);
    EXPECT_TRUE(plain.IsNull());

    int32_t callerLength = 0;
    char buffer[3] = {};
    YEbcdic bound(3, buffer, true, true, &callerLength);
    bound.AttachView(row, 2, false);
    // The data pointer moves from the bound buffer to the row, but lengths and nulls still go to
    // the caller's variable. The row's bytes have to outlive the view.
    EXPECT_EQ(bound.Data(), row);
    EXPECT_EQ(callerLength, 2);
    bound.AttachView(row, 3, true);
    EXPECT_EQ(callerLength, -1);
    EXPECT_TRUE(bound.IsNull());
}

TEST(YFieldTest, PiecesOfDataAndNames)
{
    YByte field(6);
    field.SetData(6, "abcdef", false);
    char piece[4];
    // The offset counts from 1 and moves on with each piece. The length goes in as the room and
    // comes out as what was left before the call: 6 with room for 4 is truncated and leaves offset
    // 5, then 2 fit.
    int32_t offset = 1, length = 4;
    EXPECT_EQ(field.GetChars(piece, &offset, &length, 0), kGetTruncated);
    EXPECT_EQ(length, 6);
    EXPECT_EQ(offset, 5);
    length = 4;
    EXPECT_EQ(field.GetChars(piece, &offset, &length, 0), kGetOk);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(std::string(piece, 2), "ef");
    // Offset 0 means that everything has been fetched.
    offset = 0;
    EXPECT_EQ(field.GetChars(piece, &offset, &length, 0), kGetNoMoreData);

    field.SetName("AMOUNT   ");
    char name[16];
    EXPECT_EQ(field.GetName(name, sizeof name), 6);
    EXPECT_STREQ(name, "AMOUNT");
    EXPECT_EQ(field.GetLabel(name, sizeof name), 0);
}

TEST(YFieldTest, EqualityAndOrdering)
{
    YShort a, b;
    a.SetShort(5);
    b.SetShort(7);
    EXPECT_TRUE(a.isLess(b));
    EXPECT_FALSE(a.isEqual(b));
    YLong c;
    c.SetLong(5);
    EXPECT_FALSE(a.isEqual(c)); // different classes never compare equal
    YByte x(3), y(3);
    x.SetData(2, "ab", false);
    y.SetData(3, "abc", false);
    EXPECT_TRUE(x.isLess(y));
    EXPECT_FALSE(y.isLess(x));
}

TEST(YFieldTest, DumpShowsLayoutAndData)
{
    YEbcdic field(3, nullptr, false, true);
    field.SetString("AB");
    std::ostringstream hex;
    // The stream's number base picks the form of the dump: hex gives byte values, the default
    // gives characters. Both cover the 2 bytes in use, not the 3 allocated.
    hex << std::hex;
    field.printOn(hex);
    EXPECT_NE(hex.str().find("\tData area: 2 bytes, Host Byte Order, NOT Null-capable, Auto alloc.\n"),
              std::string::npos);
    EXPECT_NE(hex.str().find("\tThis is a variable-length field.\n HEX dump of data area:\n C1 C2\n"),
              std::string::npos);
    std::ostringstream chars;
    field.printOn(chars);
    EXPECT_NE(chars.str().find(" CHARACTER dump of data area:\nAB\n"), std::string::npos);
}

TEST(YFieldTest, MixedTextPaddingStaysWellFormed)
{
    YXlate japanese;
    // 1208 is UTF-8 and 939 a Japanese EBCDIC code page, in which shift-out 0x0E and shift-in 0x0F
    // enclose double-byte text.
    ASSERT_TRUE(japanese.CreateConverters(1208, 939));
    // Six bytes to fill: the shift-in moves to the end behind three
    // double-byte spaces.
    YEbcdic even(11);
    even.SetXlate(&japanese);
    even.SetString("A\xE6\x97\xA5");
    ASSERT_EQ(even.Length(), 11);
    EXPECT_EQ(Area(even)[1], 0x0E);
    EXPECT_EQ(Area(even)[4], 0x40);
    EXPECT_EQ(Area(even)[10], 0x0F);
    char text[32];
    // The double-byte spaces are not trimmed as blanks, so the text is longer than the 4 bytes
    // that were stored.
    EXPECT_GT(even.GetText(text, sizeof text), 4);
    EXPECT_EQ(std::string(text, 4), "A\xE6\x97\xA5");
    // Five bytes would split a double-byte space: single-byte blanks follow the shift-in.
    YEbcdic odd(10);
    odd.SetXlate(&japanese);
    odd.SetString("A\xE6\x97\xA5");
    // The letter, shift-out, one double-byte character and shift-in fill bytes 0 to 4; the five
    // blanks after them are trimmed on reading, which gives 4 again.
    EXPECT_EQ(Area(odd)[4], 0x0F);
    EXPECT_EQ(Area(odd)[9], 0x40);
    EXPECT_EQ(odd.GetText(text, sizeof text), 4);
    EXPECT_STREQ(text, "A\xE6\x97\xA5");
}

} // namespace
