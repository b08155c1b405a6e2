/*
 * Checks YXlate in both directions between PC and host text: through converters, through the
 * 256-byte tables and with a translation library joined in. ToHost and ToPc wrap the converter
 * calls and cut their buffer to the returned length, so that a comparison covers the content and
 * the length together. Where room or input is bad, a YXlateResult brings back the status, the
 * length required and a message. Tests of the tables run under the SingleByteSystem fixture,
 * because the choice between tables and converters is a static setting that outlives each YXlate.
 */
#include "yxlate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ToHost(YXlate& x, const std::string& pc, int32_t room, bool noShift = false, YXlateResult* r = nullptr)
{
    // The spare byte lies beyond the room passed on, and gives a buffer to point at even when room
    // is 0. The returned count must not be negative: as a size_t it would be huge and resize would
    // throw.
    Bytes out(size_t(room) + 1, 0xAA);
    int32_t n = x.PcToHost(pc.data(), out.data(), int32_t(pc.size()), room, noShift, r);
    out.resize(size_t(n));
    return out;
}

std::string ToPc(YXlate& x, const Bytes& host, int32_t room, bool noShift = false, YXlateResult* r = nullptr)
{
    std::string out(size_t(room) + 1, '\xAA');
    int32_t n = x.HostToPc(host.data(), out.data(), int32_t(host.size()), room, noShift, r);
    out.resize(size_t(n));
    return out;
}

TEST(YXlateTest, SingleByteCcsidsThroughTheConverters)
{
    // The same text goes through two CCSIDs whose brackets differ: 0x5A is the exclamation mark in
    // 37 but the closing bracket in 500. A converter left over from the previous case would
    // therefore show up as a mismatch.
    struct Case {
        int32_t ccsid;
        std::string pc;
        Bytes host;
    } cases[] = {
        {37, "A[!]é", {0xC1, 0xBA, 0x5A, 0xBB, 0x51}},
        {500, "A[!]é", {0xC1, 0x4A, 0x4F, 0x5A, 0x51}},
        {37, "12.5", {0xF1, 0xF2, 0x4B, 0xF5}},
    };
    YXlate x;
    for (const auto& c : cases) {
        ASSERT_TRUE(x.CreateConverters(1208, c.ccsid)) << c.ccsid;
        EXPECT_EQ(ToHost(x, c.pc, 32), c.host) << c.ccsid;
        EXPECT_EQ(ToPc(x, c.host, 32), c.pc) << c.ccsid;
    }
    // Too little room for text of ASCII characters only: cut, and the whole length said.
    YXlateResult r;
    EXPECT_EQ(ToPc(x, {0xF1, 0xF2, 0x4B, 0xF5}, 2, false, &r), "12");
    EXPECT_EQ(r.status, YXlateStatus::Truncated);
    EXPECT_EQ(r.required, 4);
}

TEST(YXlateTest, MixedDoubleByteCcsidKeepsShiftsWhole)
{
    YXlate x;
    ASSERT_TRUE(x.CreateConverters(1208, 939));
    const std::string pc = "A\xE6\x97\xA5\xE6\x9C\xAC"; // "A" and two kanji
    Bytes host = ToHost(x, pc, 32);
    // One byte for "A", a shift-out, two bytes for each kanji and a shift-in: 1 + 1 + 4 + 1 = 7.
    // An assertion that stops the test is needed because host[6] is read below.
    ASSERT_EQ(host.size(), 7u);
    EXPECT_EQ(host[0], 0xC1);
    EXPECT_EQ(host[1], 0x0E);
    EXPECT_EQ(host[6], 0x0F);
    EXPECT_EQ(ToPc(x, host, 32), pc);

    // Without shifts (graphic data) the double bytes stand alone.
    Bytes graphic = ToHost(x, "\xE6\x97\xA5\xE6\x9C\xAC", 32, true);
    // Skipping "A" and the shift-out at the front and the shift-in at the end leaves the four
    // kanji bytes.
    EXPECT_EQ(graphic, Bytes(host.begin() + 2, host.end() - 1));
    EXPECT_EQ(ToPc(x, graphic, 32, true), "\xE6\x97\xA5\xE6\x9C\xAC");

    // Too little room: whole characters and a closing shift-in.
    YXlateResult r;
    // Five bytes hold "A", shift-out, one kanji and shift-in exactly; the second kanji would need
    // two more.
    Bytes cut = ToHost(x, pc, 5, false, &r);
    EXPECT_EQ(r.status, YXlateStatus::Truncated);
    EXPECT_EQ(r.required, 7);
    EXPECT_FALSE(r.message.Length() == 0);
    ASSERT_EQ(cut.size(), 5u);
    EXPECT_EQ(cut.back(), 0x0F);
    EXPECT_EQ(ToPc(x, cut, 32), "A\xE6\x97\xA5");

    // The full text is 1 + 3 + 3 = 7 bytes of UTF-8. With room for 5, the second kanji does not
    // fit, so 4 bytes come back and the fifth stays unused.
    std::string pcCut = ToPc(x, host, 5, false, &r); // UTF-8 cut at a character boundary
    EXPECT_EQ(r.status, YXlateStatus::Truncated);
    EXPECT_EQ(pcCut, "A\xE6\x97\xA5");
}

TEST(YXlateTest, FailedConversionIsAnErrorNotRawBytes)
{
    YXlate x;
    ASSERT_TRUE(x.CreateConverters(1208, 37));
    YXlateResult r;
    // The byte 0xFF cannot occur in UTF-8. Although "ab" before it is convertible, the result must
    // be empty, not the part that succeeded.
    Bytes out = ToHost(x, "ab\xFF", 16, false, &r); // not UTF-8
    EXPECT_EQ(r.status, YXlateStatus::Failed);
    EXPECT_TRUE(out.empty());
    EXPECT_GT(r.message.Length(), 0);

    ASSERT_TRUE(x.CreateConverters(1208, 939));
    // A shift-out opens double-byte text, but only one byte follows, so no character can be
    // completed.
    std::string pc = ToPc(x, Bytes{0x0E, 0xFF}, 16, false, &r); // broken double-byte data
    EXPECT_EQ(r.status, YXlateStatus::Failed);
    EXPECT_TRUE(pc.empty());
    EXPECT_FALSE(x.CreateConverters(1208, 4242));
}

TEST(YXlateTest, HostCcsidFollowsTheAnsiCodePage)
{
    struct Case {
        int32_t ansi;
        int32_t configured;
        int32_t host;
        int32_t pc;
    } cases[] = {{932, 0, 5026, 932}, {936, 0, 935, 1381}, {949, 0, 933, 949}, {950, 0, 937, 950},
                 {1208, 0, 37, 1208}, {1252, 0, 0, 1252}, {936, 500, 500, 936}};
    // A configured value of 0 leaves the choice to the ANSI code page; any other value wins, as
    // 500 does for 936. That also affects the PC side: 936 becomes 1381 when the host CCSID is
    // derived, but stays 936 when it is configured.
    for (const auto& c : cases) {
        int32_t pc = 0;
        EXPECT_EQ(YXlate::HostCcsidFor(c.ansi, c.configured, &pc), c.host) << c.ansi;
        EXPECT_EQ(pc, c.pc) << c.ansi;
    }
    YXlate x; // no configured CCSID in the test's profile
    EXPECT_EQ(x.PcCodePage(), 1208);
}

class SingleByteSystem : public ::testing::Test {
protected:
    void SetUp() override { YXlate::SetDbcsSystem(false); }
    // Restores the static setting even when an assertion has ended the test early, so tests
    // outside this fixture find the converters in use.
    void TearDown() override { YXlate::SetDbcsSystem(true); }
};

TEST_F(SingleByteSystem, TablesTranslateInPlaceAndInvert)
{
    YXlate x;
    EXPECT_FALSE(x.HasDbcsConverter());
    uint8_t text[] = {'A', 'z', '0'};
    // Source and target are the same buffer, which works because each byte is replaced by exactly
    // one byte.
    EXPECT_EQ(x.PcToHost(text, text, 3, 3), 3);
    EXPECT_EQ(text[0], 0xC1);
    EXPECT_EQ(text[1], 0xA9);
    EXPECT_EQ(text[2], 0xF0);
    EXPECT_EQ(x.HostToPc(text, text, 3, 3), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text), 3), "Az0");
    // Tables read as OEM text (code page 850) are adapted to ANSI text:
    // OEM 0x82 is é, ANSI 0xE9.
    uint8_t oldToHost = x.PcToHostTable()[0x82];
    x.HostToPcTable()[0x51] = 0x82;
    // The two tables change in different ways. PC to host is indexed by PC character, so the entry
    // at 0x82 moves to 0xE9; host to PC holds PC characters, so the entry at 0x51 stays in place
    // and its value changes. ASCII characters, such as "A", are the same in both code pages and
    // keep their entries.
    x.ConvertOemTables();
    EXPECT_EQ(x.PcToHostTable()[0xE9], oldToHost);
    EXPECT_EQ(x.HostToPcTable()[0x51], 0xE9);
    EXPECT_EQ(x.PcToHostTable()['A'], 0xC1);
}

TEST_F(SingleByteSystem, TableFilesShortOrMissing)
{
    std::string path = ::testing::TempDir() + "kvodbc_table_" + std::to_string(getpid()) + ".tbl";
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        std::vector<uint8_t> bytes(300, 0);
        // The file has 256 zero bytes and then the values 1 to 44. Finding 1 at index 0 shows that
        // the PC-to-host table is read from offset 256, and the entries from 44 on, which the file
        // is too short to fill, must be 0.
        for (int i = 256; i < 300; ++i)
            bytes[size_t(i)] = uint8_t(i - 255);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    YXlate x;
    ASSERT_TRUE(x.LoadPcToHostTable(path.c_str()));
    EXPECT_EQ(x.PcToHostTable()[0], 1);
    EXPECT_EQ(x.PcToHostTable()[43], 44);
    EXPECT_EQ(x.PcToHostTable()[44], 0);
    EXPECT_EQ(x.PcToHostTable()[255], 0);
    EXPECT_FALSE(x.LoadHostToPcTable("/nonexistent/table.tbl"));
    // After a failed load the table holds 0 here, not the letter "A" that 0xC1 otherwise
    // translates to.
    EXPECT_EQ(x.HostToPcTable()[0xC1], 0);
    std::remove(path.c_str());
}

// A translation library that upper-cases and reports what it saw.
int Upper(uint32_t, int16_t, void* in, int32_t length, void* out, int32_t max, int32_t* written, unsigned char*,
          int16_t, int16_t* messageLength)
{
    int32_t n = length < max ? length : max;
    for (int32_t i = 0; i < n; ++i) {
        char c = static_cast<char*>(in)[i];
        static_cast<char*>(out)[i] = c >= 'a' && c <= 'z' ? char(c - 32) : c;
    }
    *written = n;
    *messageLength = 0;
    // Nonzero reports success and zero failure, as Refuse below shows.
    return 1;
}

int Refuse(uint32_t, int16_t, void*, int32_t, void*, int32_t, int32_t* written, unsigned char* message, int16_t,
           int16_t* messageLength)
{
    *written = 0;
    // The two letters are copied without a terminator, so the length alone tells where the message
    // ends.
    std::memcpy(message, "no", 2);
    *messageLength = 2;
    return 0;
}

TEST_F(SingleByteSystem, TranslationLibraryInModeTwo)
{
    YXlate x;
    x.SetTranslationLibrary(Upper, Upper, 2, 0);
    uint8_t inPlace[] = {'a', 'b'};
    // In mode 2 the library takes part on the way to the host only when the text is translated in
    // place: "a" becomes "A" and then the host byte for "A".
    x.PcToHost(inPlace, inPlace, 2, 2);
    EXPECT_EQ(inPlace[0], x.PcToHostTable()['A']); // the table over the library's output
    uint8_t source[] = {'a', 'b'}, target[2];
    x.PcToHost(source, target, 2, 2);
    EXPECT_EQ(target[0], x.PcToHostTable()['a']); // apart: the table alone

    uint8_t host[] = {0x81, 0x82}; // "ab" in CCSID 37
    x.HostToPc(host, host, 2, 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(host), 2), "AB"); // library over the table's output
    uint8_t hostSource[] = {0x81, 0x82}, pc[2];
    x.HostToPc(hostSource, pc, 2, 2);
    // The library changes only the letters a to z, so 0x81 passes through untouched, which shows
    // the table was not applied.
    EXPECT_EQ(pc[0], 0x81); // apart: the library alone

    x.SetTranslationLibrary(Refuse, Refuse, 1, 0);
    YXlateResult r;
    // In mode 1 the library is called even though source and target are apart, and its refusal
    // becomes a Failed status with its own message.
    x.PcToHost(source, target, 2, 2, false, &r);
    EXPECT_EQ(r.status, YXlateStatus::Failed);
    EXPECT_STREQ(r.message.Text(), "no");
}

} // namespace
