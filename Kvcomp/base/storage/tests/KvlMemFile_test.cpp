/*
 * Exercises the in-memory file and the file message helpers. One group of tests writes bytes and
 * checks content comparison, or reads the buffer size through a derived probe to follow its
 * growth; the other checks error texts and temporary file creation. Each test builds its own
 * objects, so none depends on another having run.
 */
#include "KvlFileMessages.h"
#include "KvlMemFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

class GrowthProbe : public KvlMemFile
{
public:
    using KvlMemFile::KvlMemFile;
    DWORD BufferSize() const { return m_nBufferSize; }
};

TEST(KvlMemFileTest, CompareOrdersContentsAsUnsignedBytes)
{
    struct Case {
        std::string left, right;
        int expected;
    };
    // The last case tells unsigned from signed comparison: as signed chars, 0x80 would be negative
    // and sort before 0x01.
    const Case cases[] = {
        {"ab", "abc", -1}, {"abc", "ab", 1}, {"ab", "ab", 0}, {"", "", 0}, {"", "a", -1}, {"\x80", "\x01", 1},
    };
    for (const Case& c : cases) {
        KvlMemFile left, right;
        left.Write(c.left.data(), static_cast<UINT>(c.left.size()));
        right.Write(c.right.data(), static_cast<UINT>(c.right.size()));
        EXPECT_EQ(c.expected, left.Compare(&right)) << c.left << " / " << c.right;
    }
}

TEST(KvlMemFileTest, ResultSetParametersDoubleUpToTheLargestStep)
{
    // Sizes double from 256 to 65536, and from there each growth adds 65536. The 300000 bytes
    // don't fit in 262144, so the last size is 327680.
    GrowthProbe file(0, 256, 2, 1, 65536);
    std::vector<DWORD> sizes;
    const std::vector<char> byte(1, 'x');
    for (int i = 0; i < 300000; ++i) {
        file.Write(byte.data(), 1);
        // Records a size only when it changes, which leaves one entry per growth.
        if (sizes.empty() || sizes.back() != file.BufferSize())
            sizes.push_back(file.BufferSize());
    }
    const std::vector<DWORD> expected = {256, 512, 1024, 2048, 4096, 8192, 16384, 32768, 65536, 131072, 196608, 262144, 327680};
    EXPECT_EQ(expected, sizes);
}

TEST(KvlMemFileTest, LinearGrowthAndALargeWriteTakeWhatIsAsked)
{
    GrowthProbe file;
    file.SetGrowParameters(100, 0, 1, 1, 104857600);
    file.Write("x", 1);
    EXPECT_EQ(100u, file.BufferSize());
    // With the 1 byte already written this needs 1051 bytes, which steps of 100 round up to 1100.
    const std::vector<char> big(1050, 'y');
    file.Write(big.data(), static_cast<UINT>(big.size()));
    EXPECT_EQ(1100u, file.BufferSize());
}

TEST(KvlFileMessagesTest, CausesHaveTheirTexts)
{
    struct Case {
        int cause;
        UINT id;
        const char* text;
    };
    const Case cases[] = {
        {0, 16932, "No error occurred."},
        {2, 16934, "File not found."},
        {11, 16943, "SHARE.EXE was not loaded, or a shared region was locked."},
        {14, 16946, "The end of file was reached."},
        {15, 0, ""},
        {-1, 0, ""},
    };
    for (const Case& c : cases) {
        // Starting with text in place proves that an unknown cause clears the string instead of
        // leaving it alone.
        CString text = "left over";
        KvlGetFileExceptionMessage(c.cause, text);
        EXPECT_STREQ(c.text, text) << c.cause;
        EXPECT_EQ(c.id, KvlGetFileExceptionMessage(c.cause)) << c.cause;
    }
}

TEST(KvlFileMessagesTest, TemporaryFileIsNewAndEmpty)
{
    CString first, second;
    GetTemporaryFileName(first);
    GetTemporaryFileName(second);
    ASSERT_FALSE(first.IsEmpty());
    EXPECT_NE(std::string(first), std::string(second));
    EXPECT_NE(std::string::npos, std::string(first).find("/KVF"));
    struct stat st {};
    // The file must already exist on disk, not just have a name, which is why both are removed at
    // the end.
    ASSERT_EQ(0, stat(first, &st));
    EXPECT_EQ(0, st.st_size);
    std::remove(first);
    std::remove(second);
}

} // namespace
