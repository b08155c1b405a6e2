/*
 * Checks the text, password and host ciphers and the character conversions through their public
 * functions. Most tests encipher a text, check its length against the unit formula and decipher it
 * again. Others build cipher text straight from chosen bytes, to reach plain forms the public
 * functions do not produce. The settings tests run in a fixture that points XDG_CONFIG_HOME at a
 * temporary folder, so the registry file they write is the one in force.
 */
#include "KvlCipher.h"
#include "KvlDesEngine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Skips the UTF-16 and EBCDIC conversions, so a test decides each plain byte itself.
CString Enciphered(const std::vector<unsigned char>& plain)
{
    KvlDes3Key key;
    KvlDesMakeEncryptKey(nullptr, key);
    return CString(KvlDesEncryptToHex(key, plain.data(), static_cast<int>(plain.size())).c_str());
}

// Takes the length from the CString, so a zero byte inside the text would not cut the comparison
// short.
std::string Str(const CString& s)
{
    return std::string(s, s.GetLength());
}

} // namespace

TEST(KvlCipher, TextCipherRoundTripsAndLengthFollowsTheUtf16Form)
{
    struct Case { std::string text; int utf16Units; };
    // The last two cases separate UTF-8 bytes from UTF-16 units: the accented text has 11 bytes
    // but 7 units, and the final character has 4 bytes but needs a surrogate pair.
    const std::vector<Case> cases = {
        {"", 0}, {"a", 1}, {std::string(15, 'q'), 15}, {std::string(16, 'r'), 16},
        {std::string(17, 's'), 17}, {std::string(1000, 't'), 1000}, {"Gr\xC3\xBC\xC3\x9F\x65 \xE2\x82\xAC", 7}, {"\xF0\x9F\x98\x80", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CString text(c.text.c_str());
        ASSERT_EQ(1, KvlEncrypt(text));
        // Two bytes per unit, with one more unit for the terminator, plus two bytes of mark.
        // Fifteen units make 34 bytes, and (34 + 16) / 16 = 3 gives 96 characters.
        const int plainBytes = 2 * (c.utf16Units + 1) + 2;
        EXPECT_EQ((plainBytes + 16) / 16 * 32, text.GetLength());
        EXPECT_NE(c.text, Str(text));
        ASSERT_EQ(1, KvlDecrypt(text));
        EXPECT_EQ(c.text, Str(text));
    }
}

TEST(KvlCipher, DecryptReadsEitherByteOrderAndUnmarkedText)
{
    // The first three spell AB as little-endian with a mark, big-endian with a mark, and unmarked,
    // which counts as little-endian.
    const std::vector<std::vector<unsigned char>> plains = {
        {0xFF, 0xFE, 'A', 0, 'B', 0, 0, 0},
        {0xFE, 0xFF, 0, 'A', 0, 'B', 0, 0},
        {'A', 0, 'B', 0, 0, 0},
        {'A', 0, 'B', 0},             // no terminator
        {'A', 0, 'B', 0, 0, 0, 'C', 0}, // text ends at the terminator
    };
    for (const auto& plain : plains) {
        CString text = Enciphered(plain);
        ASSERT_EQ(1, KvlDecrypt(text));
        EXPECT_EQ("AB", Str(text));
    }
}

TEST(KvlCipher, DecryptRefusesMalformedCipherTextAndKeepsIt)
{
    CString valid("x");
    KvlEncrypt(valid);
    // Lengths of 3, 31, 31 and 34 are no multiple of 32. The last text has the right length but
    // starts with a character that is no digit.
    for (CString bad : {CString("ABC"), CString("0123456789ABCDEF0123456789ABCDE"), valid.Left(31),
                        valid + "00", CString("Z") + valid.Mid(1)}) {
        const CString before = bad;
        EXPECT_EQ(0, KvlDecrypt(bad));
        EXPECT_EQ(before, bad);
        // The same body behind the tag must fail too, and the tag must still be there afterwards.
        CString tagged = CString("KVLPWDEN") + before;
        EXPECT_EQ(0, KvlPwdDecrypt(tagged));
        EXPECT_EQ(CString("KVLPWDEN") + before, tagged);
    }
}

TEST(KvlCipher, PasswordCipherIsTheTextCipherBehindTheTag)
{
    CString password("s3cret pass");
    CString plainCipher = password;
    ASSERT_EQ(1, KvlPwdEncrypt(password));
    ASSERT_EQ(1, KvlEncrypt(plainCipher));
    EXPECT_EQ(CString("KVLPWDEN") + plainCipher, password);
    ASSERT_EQ(1, KvlPwdDecrypt(password));
    EXPECT_EQ("s3cret pass", Str(password));

    // Passwords kept in clear, and the tag anywhere but at the start.
    for (const char* clear : {"s3cret", "", "KVLPWDE", "xKVLPWDEN00"}) {
        // "KVLPWDE" is one character short of the tag, so the comparison must not accept a mere
        // prefix.
        CString text(clear);
        EXPECT_EQ(1, KvlPwdDecrypt(text));
        EXPECT_EQ(clear, Str(text));
    }
}

TEST(KvlCipher, HostCipherTakesOnlyLettersAndDigits)
{
    for (const char* host : {"", "A", "PASSWORD1", "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"}) {
        SCOPED_TRACE(host);
        CString text(host);
        ASSERT_EQ(1, KvlAS400Encrypt(text));
        // One byte per character: the 62-character text gives (62 + 16) / 16 = 4 units, so 128
        // characters.
        EXPECT_EQ((static_cast<int>(strlen(host)) + 16) / 16 * 32, text.GetLength());
        ASSERT_EQ(1, KvlAS400Decrypt(text));
        EXPECT_EQ(host, Str(text));
    }
    // Sixteen bytes fill a whole unit, and a final unit still follows to carry the count, hence 64
    // characters.
    CString sixteen("ABCDEFGHIJKLMNOP");
    KvlAS400Encrypt(sixteen);
    EXPECT_EQ(64, sixteen.GetLength());

    // A blank, a punctuation mark and a non-ASCII letter. The partly converted result is
    // discarded, so the text keeps its old value.
    for (const char* bad : {"pass word", "pass!", "caf\xC3\xA9"}) {
        CString text(bad);
        EXPECT_EQ(0, KvlAS400Encrypt(text));
        EXPECT_EQ(bad, Str(text));
    }
}

TEST(KvlCipher, HostDecryptStopsAtTheFirstNonInvariantCode)
{
    // 0xC1 0xC2 are A and B; 0x40 is an EBCDIC blank.
    CString text = Enciphered({0xC1, 0xC2, 0x40, 0xC3});
    EXPECT_EQ(0, KvlAS400Decrypt(text));
    // 0xC3 would translate to C, but it stays a raw code because nothing after the first refused
    // byte is converted.
    EXPECT_EQ(std::string("AB\x40\xC3"), Str(text));

    // This fails before any byte is deciphered, so unlike the case above the text is not rewritten
    // at all.
    CString malformed("XYZ");
    EXPECT_EQ(0, KvlAS400Decrypt(malformed));
    EXPECT_EQ("XYZ", Str(malformed));
}

TEST(KvlCipher, InvariantConversions)
{
    CString out;
    // The letters i, J, r, s and Z sit at the edges of the EBCDIC runs, where a shifted table
    // would show.
    EXPECT_EQ(1, KvlGetInvariantAtoE("aiJrsZ09", out));
    EXPECT_EQ(std::string("\x81\x89\xD1\x99\xA2\xE9\xF0\xF9"), Str(out));
    CString back;
    EXPECT_EQ(1, KvlGetInvariantEtoA(out, back));
    EXPECT_EQ("aiJrsZ09", Str(back));

    // out still holds the eight codes from above, so this also shows that an empty input clears
    // it.
    EXPECT_EQ(1, KvlGetInvariantAtoE("", out));
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(0, KvlGetInvariantAtoE("ab-c", out));
    EXPECT_EQ(std::string("\x81\x82"), Str(out));
    EXPECT_EQ(0, KvlGetInvariantEtoA(CString("\xC1\x4B"), out));
    EXPECT_EQ("A", Str(out));
}

// Gives each test an empty configuration folder of its own and puts the environment back
// afterwards.
class KvlCipherSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable
        // array.
        char pattern[] = "/tmp/kvcipherXXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        m_dir = pattern;
        std::filesystem::create_directories(m_dir / "Kestrova");
        // Copied before setenv, which may invalidate the pointer that getenv returned.
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            m_old = old;
        setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
    }
    void TearDown() override
    {
        // An empty m_old stands for a variable that was unset or empty.
        if (m_old.empty())
            unsetenv("XDG_CONFIG_HOME");
        else
            setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
        std::filesystem::remove_all(m_dir);
    }
    // Opening truncates the file, so each call replaces the earlier settings. The temporary stream
    // closes at the end of the statement, so the text is on file before the next cipher call.
    void WriteRegistry(const std::string& text)
    {
        std::ofstream(m_dir / "Kestrova" / "Registry.ini") << text;
    }

    std::filesystem::path m_dir;
    std::string m_old;
};

TEST_F(KvlCipherSettings, BuiltInKeyGivesTheSameCipherTextInEveryBuild)
{
    // No Registry.ini has been written in this folder, so the built-in values apply. Eight
    // characters fit one unit of 32 digits.
    CString text("KESTROVA");
    ASSERT_EQ(1, KvlAS400Encrypt(text));
    EXPECT_EQ("03C51BC79296CDE80D2B37EBF0C1647C", Str(text));
}

TEST_F(KvlCipherSettings, RegistryValuesReplaceTheBuiltInKeyMaterial)
{
    // Taken before any settings file exists, as the baseline for the comparisons below. They
    // expect a changed file to take effect within the same process.
    CString builtIn("Secret1");
    KvlAS400Encrypt(builtIn);

    WriteRegistry("[Software]\n"
                  "Kestrova\\Cipher\\DesKey=00112233445566778899AABBCCDDEEFF0011223344556677\n");
    CString otherKey("Secret1");
    KvlAS400Encrypt(otherKey);
    EXPECT_NE(builtIn, otherKey);

    // The DesKey line is gone from the file now, so the difference from both earlier results comes
    // from the passphrase alone.
    WriteRegistry("[Software]\n"
                  "Kestrova\\Cipher\\Passphrase=\" a,b\\\"c\"\n");
    CString otherPhrase("Secret1");
    KvlAS400Encrypt(otherPhrase);
    EXPECT_NE(builtIn, otherPhrase);
    EXPECT_NE(otherKey, otherPhrase);
    // Deciphering has to derive its key from the same setting for this to come back.
    ASSERT_EQ(1, KvlAS400Decrypt(otherPhrase));
    EXPECT_EQ("Secret1", Str(otherPhrase));

    // A malformed key, or one under another section, leaves the default.
    WriteRegistry("[Software]\nKestrova\\Cipher\\DesKey=0011\n"
                  "[Other]\nKestrova\\Cipher\\Passphrase=x\n");
    // The DesKey above has 2 bytes where 24 are needed, and the passphrase is not under
    // [Software], so neither may count.
    CString fallback("Secret1");
    KvlAS400Encrypt(fallback);
    EXPECT_EQ(builtIn, fallback);
}
