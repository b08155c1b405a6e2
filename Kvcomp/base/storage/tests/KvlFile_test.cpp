/*
 * Checks the scrambling that KvlFile lays over its reads and writes, and the random numbers of
 * KvlCrtRandom. A scrambled write of zeros, read back through a plain CFile, shows the key bytes
 * themselves, and the tests compare these for different passwords, lengths and objects. The key
 * starts again with each call, so data has to be read in the pieces it was written in.
 */
#include <kvsubfile/KvlCrtRandom.h>
#include "KvlFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

// The pinned bytes below depend on this text and on the key length of 512; changing either breaks
// them.
constexpr const char* kPassword = "HxqTolvenPageVaultBindingWordKVADM32";

// The bytes that a scrambled write of count zero bytes leaves on disk.
std::vector<unsigned char> ScrambledZeros(const std::string& path, const char* password, UINT keyLength, UINT count)
{
    {
        KvlFile file(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
        file.SetBufferSize(4096);
        file.SetPassword(password, keyLength);
        file.Write(std::vector<char>(count, 0).data(), count);
    }
    // Opened after the block has closed the scrambled file, and as a CFile, which hands the bytes
    // over as they lie on the disk.
    CFile plain(path.c_str(), CFile::modeRead);
    std::vector<unsigned char> bytes(count);
    plain.Read(bytes.data(), count);
    return bytes;
}

// These are the numbers that rand() of the Windows C run-time gives from seed 1; a generator of
// another platform would not match.
TEST(KvlCrtRandomTest, GivesTheRunTimeSequence)
{
    KvlCrtRandom random(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int value : expected)
        EXPECT_EQ(value, random.Next());
}

TEST(KvlFileTest, KeyStreamOfTheContainerKeyIsStable)
{
    TempFolder folder;
    const auto key = ScrambledZeros(folder.File("k"), kPassword, 512, 512);
    // Pinned: a container written by any build must read back in every other.
    const unsigned char first[8] = {0x57, 0x6b, 0x7b, 0x56, 0xbf, 0x03, 0xad, 0x81};
    EXPECT_EQ(std::vector<unsigned char>(first, first + 8), std::vector<unsigned char>(key.begin(), key.begin() + 8));
    EXPECT_NE(key, ScrambledZeros(folder.File("k2"), "HxqTolvenPageVaultBindingWordKVTMP32", 512, 512));
}

// Whole words of four bytes take the key in order; the one to three bytes left over start one word
// further on. Five bytes take 0 to 3 and then 8, and a single byte takes 4.
TEST(KvlFileTest, EveryWriteStartsTheKeyAgainAndTrailingBytesSkipAWord)
{
    TempFolder folder;
    const auto key = ScrambledZeros(folder.File("key"), kPassword, 512, 512);
    struct Case {
        UINT count;
        std::vector<int> keyIndexes;
    };
    const Case cases[] = {
        {1, {4}},
        {3, {4, 5, 6}},
        {5, {0, 1, 2, 3, 8}},
        {8, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        const auto bytes = ScrambledZeros(folder.File("case"), kPassword, 512, c.count);
        for (std::size_t i = 0; i < c.keyIndexes.size(); ++i)
            EXPECT_EQ(key[c.keyIndexes[i]], bytes[i]) << "count " << c.count << " byte " << i;
    }
    // After the last key word the trailing bytes use the byte past the
    // stream, then wrap back to its start.
    const auto tail = ScrambledZeros(folder.File("tail"), kPassword, 512, 511);
    EXPECT_EQ(key[0], tail[509]);
    EXPECT_EQ(key[1], tail[510]);
}

TEST(KvlFileTest, NoPasswordOrNoKeyLengthWritesPlainBytes)
{
    TempFolder folder;
    const std::vector<unsigned char> zeros(40, 0);
    EXPECT_EQ(zeros, ScrambledZeros(folder.File("a"), "", 512, 40));
    EXPECT_EQ(zeros, ScrambledZeros(folder.File("b"), kPassword, 0, 40));
}

TEST(KvlFileTest, ObjectsOfOnePasswordShareAKeyThatOutlivesEachOfThem)
{
    TempFolder folder;
    const auto expected = ScrambledZeros(folder.File("ref"), kPassword, 512, 64);
    KvlFile a;
    a.SetPassword(kPassword, 512);
    {
        KvlFile b;
        b.SetPassword(kPassword, 512);
        // Neither this change nor the end of "b" may free or alter the key while "a" still uses
        // it; otherwise the bytes "a" writes would differ from the reference.
        b.SetPassword("something else", 512); // b lets go of the key a holds
    }
    ASSERT_TRUE(a.Open(folder.File("a").c_str(), CFile::modeCreate | CFile::modeReadWrite));
    a.Write(std::vector<char>(64, 0).data(), 64);
    a.Close();
    CFile plain(folder.File("a").c_str(), CFile::modeRead);
    std::vector<unsigned char> bytes(64);
    plain.Read(bytes.data(), 64);
    EXPECT_EQ(expected, bytes);
}

TEST(KvlFileTest, ReadBackNeedsTheSamePiecesAsTheWrite)
{
    TempFolder folder;
    std::vector<char> data(1000);
    std::iota(data.begin(), data.end(), 0);
    KvlFile file(4096, kPassword, 512);
    ASSERT_TRUE(file.Open(folder.File("f").c_str(), CFile::modeCreate | CFile::modeReadWrite));
    file.Write(data.data(), 1000);

    std::vector<char> back(1000);
    file.SeekToBegin();
    EXPECT_EQ(1000u, file.Read(back.data(), 1000));
    EXPECT_EQ(data, back);

    file.SeekToBegin();
    // The second read starts the key afresh at byte 600, where the single write was already
    // further along, so the last 400 bytes come out wrong.
    file.Read(back.data(), 600);
    file.Read(back.data() + 600, 400);
    EXPECT_NE(data, back);
}

TEST(KvlFileTest, WriteLargerThanTheStagingBufferReadsBackWhole)
{
    TempFolder folder;
    std::vector<char> data(10000);
    // Within any 256 bytes in a row no value repeats, because 7 is odd, so neighbouring pieces of
    // 16 bytes that were swapped or repeated would show.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7 + 3);
    KvlFile file(16, kPassword, 512); // a buffer far smaller than the write
    ASSERT_TRUE(file.Open(folder.File("big").c_str(), CFile::modeCreate | CFile::modeReadWrite));
    file.Write(data.data(), static_cast<UINT>(data.size()));
    file.SeekToBegin();
    std::vector<char> back(data.size());
    EXPECT_EQ(data.size(), file.Read(back.data(), static_cast<UINT>(back.size())));
    EXPECT_EQ(data, back);
}

} // namespace
