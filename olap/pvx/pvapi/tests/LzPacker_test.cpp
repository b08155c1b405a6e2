// The LZ packer: blocks against the bytes written by hand from the format
// (runs, copies, stored blocks), round trips of one and two passes, corrupt
// streams refused with nothing written, the output limit, and temporary
// files that never stay behind.
#include "LzBlock.h"
#include "LzStream.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pvapi::LzResult;

std::string Hex(const std::string& bytes)
{
    // Comparing as spaced hex keeps zero and control bytes readable when a check fails.
    return QByteArray::fromStdString(bytes).toHex(' ').toStdString();
}

std::string Bytes(const char* hex)
{
    // fromHex skips characters that are not hex digits, so the spaces between the bytes do no
    // harm.
    return QByteArray::fromHex(hex).toStdString();
}

// Bytes that no earlier position repeats: a block of them is stored.
std::string Noise(size_t size, uint32_t seed)
{
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        seed = seed * 1103515245u + 12345u;
        // The byte is taken from bits 16 to 23 because the low bits of such a generator repeat
        // after a short period. The same seed gives the same bytes each time, which the distance
        // case below uses.
        c = static_cast<char>(seed >> 16);
    }
    return bytes;
}

std::string PackBlock(const std::string& input)
{
    std::vector<uint8_t> block(pvapi::kLzBufferSize);
    // The block is built in a buffer of kLzBufferSize bytes, and the returned count says how many
    // of them belong to it.
    const size_t n = pvapi::PackBlock(reinterpret_cast<const uint8_t*>(input.data()), input.size(), block.data());
    return std::string(reinterpret_cast<const char*>(block.data()), n);
}

std::string Pack(const std::string& input, bool twice)
{
    std::string packed;
    pvapi::MemorySource source(input);
    pvapi::MemoryTarget target(packed);
    EXPECT_TRUE(pvapi::PackStream(source, target, twice));
    return packed;
}

LzResult Unpack(const std::string& packed, std::string& output, bool twice, size_t limit = pvapi::kLzMaxUnpacked)
{
    pvapi::MemorySource source(packed);
    pvapi::MemoryTarget target(output);
    return pvapi::UnpackStream(source, target, twice, limit);
}

// The length is given because the magic starts with a zero byte, at which a plain literal would
// end.
const std::string kMagic("\0HVB", 4);

std::string Stream(const std::string& block)
{
    // A stream is the magic, then for each block its length in two bytes, low byte first, and the
    // block itself. A block of 6 bytes gets 06 00 in front.
    return kMagic + char(block.size() & 0xFF) + char(block.size() >> 8) + block;
}

TEST(LzPacker, BlocksAreCodedAsTheFormatSays)
{
    struct Case {
        const char* name;
        std::string input;
        const char* block;
    };
    // A run needs 16 equal bytes, so 15 take a literal and a copy of 14. A run's length is stored
    // less 16: 0f ef is 4079, which stands for 4095, the longest run, and a 4096th byte becomes a
    // literal. "abcabc" comes out stored behind 80 in 7 bytes, as its coded form would take 8: the
    // lead byte, two control bytes, three literals and a two-byte copy. Where the block is null,
    // only the round trip is checked.
    const Case cases[] = {
        {"15 equal bytes: a literal and a copy, no run", std::string(15, 'a'), "40 40 00 61 00 1b"},
        {"16 equal bytes: one run", std::string(16, 'a'), "40 80 00 00 00 00 61"},
        {"4095 equal bytes: one run", std::string(4095, 'a'), "40 80 00 00 0f ef 61"},
        {"4096 equal bytes: a run of 4095 and a literal", std::string(4096, 'a'), "40 80 00 00 0f ef 61 61"},
        {"a copy 3 back after three literals", "abcabc", "80 61 62 63 61 62 63"},
        {"a repeat at distance 20 over 18 bytes", Noise(20, 7) + Noise(18, 7) + "xy",
         nullptr},
    };
    for (const Case& c : cases) {
        const std::string block = PackBlock(c.input);
        if (c.block != nullptr) {
            EXPECT_EQ(Hex(Bytes(c.block)), Hex(block)) << c.name;
        }
        std::vector<uint8_t> plain(pvapi::kLzBlockSize);
        const long n = pvapi::UnpackBlock(reinterpret_cast<const uint8_t*>(block.data()), block.size(), plain.data());
        // A negative count means the block was refused. It is turned into an empty text, so the
        // case fails in the comparison instead of building a string of a huge length.
        EXPECT_EQ(c.input, std::string(reinterpret_cast<const char*>(plain.data()), n < 0 ? 0 : n)) << c.name;
    }
}

TEST(LzPacker, UnpackableBlocksAreStoredAndCopiesMayOverlapTheirOutput)
{
    const std::string noise = Noise(pvapi::kLzBlockSize, 1);
    const std::string stored = PackBlock(noise);
    // Storing costs a single lead byte, so a full block of noise grows by one.
    ASSERT_EQ(pvapi::kLzBlockSize + 1, stored.size());
    EXPECT_EQ('\x80', stored[0]);
    EXPECT_EQ(noise, stored.substr(1));

    // A literal, then distance 1 and length 18: the last byte 18 times more.
    std::string output;
    EXPECT_EQ(LzResult::Unpacked, Unpack(Stream(Bytes("40 40 00 7a 00 1f")), output, false));
    // 1 literal and 18 copied bytes make 19. The copy reads bytes it has just written itself, so
    // moving the 18 in one piece would not give this result.
    EXPECT_EQ(std::string(19, 'z'), output);
}

TEST(LzPacker, StreamsComeBackFromOneAndTwoPasses)
{
    // The mix covers the empty and the one-byte input, pure runs, pure noise, and a text whose
    // parts need different coding. The long ones exceed 16,384 bytes and so span several blocks.
    const std::string inputs[] = {
        "", "x", std::string(40000, '\0'), Noise(50000, 3),
        std::string(3000, 'q') + Noise(20000, 9) + "Budget 2024;Budget 2025;Budget 2026" + std::string(17000, ' '),
    };
    for (const std::string& input : inputs) {
        std::string once, twice, onceTwice;
        EXPECT_EQ(LzResult::Unpacked, Unpack(Pack(input, false), once, false));
        EXPECT_EQ(LzResult::Unpacked, Unpack(Pack(input, true), twice, true));
        // The second pass finds no magic and copies.
        EXPECT_EQ(LzResult::Unpacked, Unpack(Pack(input, false), onceTwice, true));
        EXPECT_EQ(input, once) << input.size();
        EXPECT_EQ(input, twice) << input.size();
        EXPECT_EQ(input, onceTwice) << input.size();
    }
    EXPECT_EQ(Hex(kMagic), Hex(Pack("", false))) << "an empty input is the magic alone";
}

TEST(LzPacker, BytesWithoutTheMagicAreCopiedUnchanged)
{
    // The last input is the magic without its final byte: too short to match, it has to come out
    // as plain bytes too.
    for (const std::string& plain : {std::string("plain bytes"), std::string("ab"), std::string("\0HV", 3)}) {
        for (bool twice : {false, true}) {
            std::string output;
            // The copy is reported by a result of its own, so a caller can tell it from unpacked
            // data.
            EXPECT_EQ(LzResult::NoMagic, Unpack(plain, output, twice));
            EXPECT_EQ(plain, output);
        }
    }
}

TEST(LzPacker, CorruptStreamsAreRefusedWithNothingWritten)
{
    // Five runs of 4095 bytes make 20,475. Four would still fit with 16,380, so it is the fifth
    // that passes the block's 16,384.
    const std::string runs = "00 0f ef 61 00 0f ef 61 00 0f ef 61 00 0f ef 61 00 0f ef 61";
    // A control word of 00 00 announces sixteen literals. After them the next control word is due,
    // and the single "x" in that case is only half of it.
    const std::string sixteenLiterals(16, 'l');
    struct Case {
        const char* name;
        std::string stream;
    };
    // The first case asks for distance 2 when one byte has been written. In the last, Pack()
    // already supplies the magic, so only a length and the bad block are appended; the good block
    // before it must not reach the output either.
    const Case cases[] = {
        {"a copy from before the block's start", Stream(Bytes("40 40 00 61 00 20"))},
        {"output past 16,384 bytes", Stream(Bytes(("40 f8 00 " + runs).c_str()))},
        {"a block longer than its buffer", Stream("\x80" + Noise(pvapi::kLzBlockSize + 1, 5))},
        {"a run cut by the block's end", Stream(Bytes("40 80 00 00 00"))},
        {"a control word cut by the block's end", Stream(Bytes("40 00 00") + sixteenLiterals + "x")},
        {"a coded block without its control word", Stream(Bytes("40 00"))},
        {"a zero length", kMagic + std::string(2, '\0')},
        {"a length cut", kMagic + "\x05"},
        {"a block cut", kMagic + Bytes("0a 00 40 80 00")},
        {"a good block, then a bad one", Pack("good", false) + Bytes("06 00 40 40 00 61 00 20")},
    };
    for (const Case& c : cases) {
        for (bool twice : {false, true}) {
            // Text already in the target shows that a refusal neither clears it nor adds to it.
            std::string output = "kept";
            EXPECT_EQ(LzResult::Refused, Unpack(c.stream, output, twice)) << c.name;
            EXPECT_EQ("kept", output) << c.name;
        }
    }
}

TEST(LzPacker, OutputPastTheLimitIsRefusedWithNothingWritten)
{
    const std::string zeros(100000, '\0');
    std::string output = "kept";
    // The limit counts unpacked bytes: the packed stream is tiny, but its 100,000 zeros pass
    // 50,000.
    EXPECT_EQ(LzResult::TooLarge, Unpack(Pack(zeros, false), output, false, 50000));
    EXPECT_EQ(LzResult::TooLarge, Unpack(Pack(zeros, true), output, true, 50000));
    EXPECT_EQ("kept", output);
    // A few hundred bytes packed twice stand for the whole.
    const std::string twice = Pack(zeros, true);
    EXPECT_LT(twice.size(), 200u);
    output.clear();
    // A limit equal to the size is still enough; only output beyond it is refused.
    EXPECT_EQ(LzResult::Unpacked, Unpack(twice, output, true, zeros.size()));
    EXPECT_EQ(zeros, output);
}

TEST(LzPacker, TemporaryFilesNeverStayInTheirFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A null array means the variable was not set, which the end of the test must tell from one
    // set to an empty text.
    const QByteArray before = qgetenv("TMPDIR");
    qputenv("TMPDIR", folder.path().toUtf8());
    std::string output;
    // Success, a corrupt stream and output past the limit leave the unpacker by different ways,
    // and the folder must be empty after all three.
    EXPECT_EQ(LzResult::Unpacked, Unpack(Pack(Noise(30000, 2), true), output, true));
    EXPECT_EQ(LzResult::Refused, Unpack(Stream(Bytes("40 80 00 00 00")), output, true));
    EXPECT_EQ(LzResult::TooLarge, Unpack(Pack(std::string(5000, 'a'), true), output, true, 100));
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());

    // Without a folder to make them in, two passes fail rather than fall back.
    const std::string packedTwice = Pack("data", true);
    qputenv("TMPDIR", (folder.path() + "/missing").toUtf8());
    std::string packed;
    pvapi::MemorySource source(std::string("data"));
    pvapi::MemoryTarget target(packed);
    EXPECT_FALSE(pvapi::PackStream(source, target, true));
    // Missing temporary space is reported as Failed, apart from Refused, which speaks about the
    // stream.
    EXPECT_EQ(LzResult::Failed, Unpack(packedTwice, output, true));
    // The variable belongs to the whole process, so later tests would otherwise look for the
    // missing folder.
    if (before.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", before);
}

} // namespace
