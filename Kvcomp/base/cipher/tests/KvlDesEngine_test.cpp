/*
 * Checks the DES engine below the text ciphers, from one block up to whole hexadecimal texts. A
 * known answer fixes the single-block step, and round trips cover the unit layout around its
 * borders. The remaining tests show that equal units encipher alike, that the passphrase changes
 * the result and that malformed texts are refused with the output left alone.
 */
#include "KvlDesEngine.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

#include <string>
#include <vector>

namespace {

// Null selects the configured passphrase, as in DecryptKey, so the two keys belong together.
KvlDes3Key EncryptKey()
{
    KvlDes3Key key;
    KvlDesMakeEncryptKey(nullptr, key);
    return key;
}

KvlDes3Key DecryptKey()
{
    KvlDes3Key key;
    KvlDesMakeDecryptKey(nullptr, key);
    return key;
}

// Gives 11, 48, 85 and so on modulo 256. As 37 is odd, no value repeats within 256 bytes, so
// swapped or lost bytes show up.
std::vector<unsigned char> Bytes(size_t n)
{
    std::vector<unsigned char> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<unsigned char>(i * 37 + 11);
    return bytes;
}

} // namespace

TEST(KvlDesEngine, SingleBlockMatchesTheStandardsKnownAnswer)
{
    const unsigned char key[8] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
    unsigned char block[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    const unsigned char expected[8] = {0x85, 0xE8, 0x13, 0x54, 0x0F, 0x0A, 0xB4, 0x05};

    KvlDesSchedule encipher;
    KvlDesKey(key, kvlDesEncipher, encipher);
    KvlDesBlock(block, encipher);
    EXPECT_EQ(0, memcmp(block, expected, 8));

    // block holds the cipher text by now, so this step must lead back to the starting bytes.
    KvlDesSchedule decipher;
    KvlDesKey(key, kvlDesDecipher, decipher);
    KvlDesBlock(block, decipher);
    const unsigned char plain[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    EXPECT_EQ(0, memcmp(block, plain, 8));
}

TEST(KvlDesEngine, CipherTextLengthAndRoundTrip)
{
    // The sizes lie on both sides of the 16-byte borders: 15 bytes give 32 characters, while 16
    // give 64.
    for (size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 1000u}) {
        SCOPED_TRACE(n);
        const std::vector<unsigned char> plain = Bytes(n);
        const std::string hex = KvlDesEncryptToHex(EncryptKey(), plain.data(), static_cast<int>(n));
        EXPECT_EQ((n + 16) / 16 * 32, hex.size());
        EXPECT_EQ(std::string::npos, hex.find_first_not_of("0123456789ABCDEF"));

        std::vector<unsigned char> back;
        ASSERT_TRUE(KvlDesDecryptFromHex(DecryptKey(), hex.data(), static_cast<int>(hex.size()), back));
        EXPECT_EQ(plain, back);
    }
}

TEST(KvlDesEngine, UnitsAreIndependent)
{
    // Two equal full units and then a final unit without plain bytes: (32 + 16) / 16 = 3, so 96
    // characters.
    std::vector<unsigned char> plain(32, 'x');
    const std::string hex = KvlDesEncryptToHex(EncryptKey(), plain.data(), 32);
    ASSERT_EQ(96u, hex.size());
    EXPECT_EQ(hex.substr(0, 32), hex.substr(32, 32));
    // The final unit carries the count, here 0, so it differs from the units full of x.
    EXPECT_NE(hex.substr(0, 32), hex.substr(64, 32));
}

TEST(KvlDesEngine, KeyFollowsThePassphrase)
{
    KvlDes3Key other;
    KvlDesMakeEncryptKey("another passphrase that is longer than twenty-four", other);
    const std::vector<unsigned char> plain = Bytes(5);
    // The plain bytes are the same on both sides, so only the key can make the results differ.
    EXPECT_NE(KvlDesEncryptToHex(EncryptKey(), plain.data(), 5), KvlDesEncryptToHex(other, plain.data(), 5));
}

TEST(KvlDesEngine, RejectsTextsTheCipherCannotHaveMade)
{
    // A lone full unit read as a final unit has its first plain byte as the
    // count: 0x20 is above 15.
    std::vector<unsigned char> plain(16, 0);
    plain[0] = 0x20;
    // Sixteen bytes encipher to 64 characters; keeping 32 drops the real final unit and leaves the
    // full one in its place.
    const std::string fullUnit = KvlDesEncryptToHex(EncryptKey(), plain.data(), 16).substr(0, 32);
    // Three bytes fit one final unit, so badDigit has a valid length and fails on its digit alone.
    std::string lowerCase = KvlDesEncryptToHex(EncryptKey(), plain.data(), 3);
    std::string badDigit = lowerCase;
    badDigit[7] = 'G';
    for (char& c : lowerCase)
        c = static_cast<char>(tolower(c));

    // Filled beforehand, so that a refused text which cleared or changed out would be noticed.
    std::vector<unsigned char> out{1, 2, 3};
    // Lengths 31 and 33 lie just below and just above one unit.
    for (const std::string& text : {std::string(), std::string(31, 'A'), std::string(33, 'A'), badDigit, fullUnit}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(KvlDesDecryptFromHex(DecryptKey(), text.data(), static_cast<int>(text.size()), out));
        EXPECT_EQ((std::vector<unsigned char>{1, 2, 3}), out);
    }
    EXPECT_TRUE(KvlDesDecryptFromHex(DecryptKey(), lowerCase.data(), static_cast<int>(lowerCase.size()), out));
    EXPECT_EQ(3u, out.size());
}
