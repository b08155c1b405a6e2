#include "KvlCharsetConversions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(KvlUtf8Units, DecodeOneToThreeBytesOnly)
{
    struct Case {
        const char* bytes;
        unsigned long units;
    } sizes[] = {
        {"A", 1},
        {"\xC3\xA9", 1},
        {"\xE2\x82\xAC", 1},
        {"a\xC3\xA9\xE2\x82\xAC", 3},
        {"\xF0\x9F\x98\x80", 0}, // four bytes
        {"\x80", 0},             // stray continuation
        {"\xC3", 0},             // cut by the end
        {"\xE2\x82", 0},
        {"\xC0\xAF", 1}, // overlong, accepted as it decodes
        {"", 0},
    };
    for (const Case& c : sizes)
        EXPECT_EQ(c.units, UTF8toUNICODESize(c.bytes, c.bytes + std::strlen(c.bytes))) << c.bytes;

    const char* e = "\xC3\xA9";
    unsigned short unit = 0;
    EXPECT_EQ(1, UTF8toUNICODE(e, e + 2, &unit, &unit + 1));
    EXPECT_EQ(0xE9, unit);
    const char* bad = "a\x80";
    unsigned short units[2] = {};
    EXPECT_EQ(0, UTF8toUNICODE(bad, bad + 2, units, units + 2));
    // A full output ends the decoding successfully.
    const char* two = "ab";
    EXPECT_EQ(1, UTF8toUNICODE(two, two + 2, units, units + 1));
    EXPECT_EQ('a', units[0]);
}

TEST(KvlUtf8Units, EncodeUnitByUnit)
{
    const unsigned short units[] = {0x41, 0xE9, 0x20AC};
    EXPECT_EQ(6u, UNICODEtoUTF8Size(units, units + 3));
    char out[6];
    EXPECT_EQ(1, UNICODEtoUTF8(units, units + 3, out, out + 6));
    EXPECT_EQ(std::string("A\xC3\xA9\xE2\x82\xAC"), std::string(out, 6));

    // Output full before a character: done; a character cut in two: failure.
    EXPECT_EQ(1, UNICODEtoUTF8(units, units + 3, out, out + 3));
    EXPECT_EQ(0, UNICODEtoUTF8(units, units + 3, out, out + 2));

    const unsigned short pair[] = {0xD83D, 0xDE00};
    EXPECT_EQ(6u, UNICODEtoUTF8Size(pair, pair + 2));
}

TEST(KvlLocalConversions, LocalAndWideRoundTrip)
{
    const char* local = "a\xC3\xA9\xF0\x9F\x98\x80";
    EXPECT_EQ(5u, SizeOfWideFromLocal(local)); // a, e-acute, a surrogate pair, terminator
    std::vector<unsigned short> wide(5);
    EXPECT_EQ(5u, LocalToWideChar(wide.data(), local, 5));
    EXPECT_EQ(0xD83D, wide[2]);
    EXPECT_EQ(0, wide[4]);

    EXPECT_EQ(std::strlen(local) + 1, SizeOfLocalFromWide(wide.data()));
    char back[16] = "junk";
    EXPECT_EQ(std::strlen(local) + 1, WideCharToLocal(back, wide.data(), sizeof back));
    EXPECT_STREQ(local, back);

    // Too small an output fails and leaves the empty text.
    char small[4] = "xyz";
    EXPECT_EQ(0u, WideCharToLocal(small, wide.data(), sizeof small));
    EXPECT_STREQ("", small);
    unsigned short tiny[2] = {1, 1};
    EXPECT_EQ(0u, LocalToWideChar(tiny, local, 2));
    EXPECT_EQ(0, tiny[0]);

    // Ill-formed local bytes and lone surrogates become U+FFFD.
    unsigned short replaced[3];
    EXPECT_EQ(3u, LocalToWideChar(replaced, "\xFFx", 3));
    EXPECT_EQ(0xFFFD, replaced[0]);
    const unsigned short lone[] = {0xDC00, 0};
    char loneOut[8];
    EXPECT_EQ(4u, WideCharToLocal(loneOut, lone, sizeof loneOut));
    EXPECT_STREQ("\xEF\xBF\xBD", loneOut);
}

TEST(KvlLocalConversions, Utf8StringsOfLocalText)
{
    CString empty = MBCStoUTF8("");
    EXPECT_EQ(1, empty.GetLength());

    CString utf8 = MBCStoUTF8("caf\xC3\xA9");
    ASSERT_EQ(6, utf8.GetLength());
    EXPECT_EQ('\0', static_cast<const char*>(utf8)[5]);
    EXPECT_STREQ("caf\xC3\xA9", UTF8toMBCS(utf8));

    EXPECT_STREQ("", UTF8toMBCS("\xF0\x9F\x98\x80"));
    EXPECT_STREQ("", UTF8toMBCS("bad\x80"));
    EXPECT_STREQ("", UTF8toMBCS(""));

    // A character beyond the 16-bit range leaves as two three-byte surrogates
    // and comes back whole.
    CString smiley = MBCStoUTF8("\xF0\x9F\x98\x80");
    EXPECT_EQ(7, smiley.GetLength());
    EXPECT_STREQ("\xF0\x9F\x98\x80", UTF8toMBCS(smiley));
}

} // namespace
