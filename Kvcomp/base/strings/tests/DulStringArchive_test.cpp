/*
 * Checks the stored form of a DulString byte by byte, then loads it again. The form is a length
 * prefix, the text and one last byte that tells a null string from an empty one.
 */
#include "ArchiveBytes.h"
#include "DulString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DulStringArchive, BytesAndRoundTrips)
{
    // 300 is 0x012C, too long for the one-byte prefix, so 0xFF comes first and the length follows
    // as the bytes 2C 01.
    std::string long300(300, 'q');
    struct Case {
        DulString value;
        std::vector<BYTE> prefix; // the length prefix
    } cases[] = {
        {DulString(), {0x00}},
        {DulString(""), {0x00}},
        {DulString("ab"), {0x02}},
        {DulString(long300.c_str()), {0xFF, 0x2C, 0x01}},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> bytes = StoreToBytes([&](CArchive& ar) { ar << c.value; });
        std::vector<BYTE> expected = c.prefix;
        expected.insert(expected.end(), static_cast<const char*>(c.value),
                        static_cast<const char*>(c.value) + c.value.GetLength());
        // Both empty cases share the prefix 0, so only this byte differs.
        expected.push_back(c.value.IsNull() ? 1 : 0);
        EXPECT_EQ(expected, bytes) << c.value.GetLength();

        // Loading into a string of the other state gives back the stored one.
        DulString back = c.value.IsNull() ? DulString("") : DulString();
        LoadFromBytes(bytes, [&](CArchive& ar) { ar >> back; });
        EXPECT_EQ(c.value.IsNull(), back.IsNull());
        EXPECT_STREQ(c.value, back);
    }
}

} // namespace
