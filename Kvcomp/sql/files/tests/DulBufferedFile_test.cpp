// The buffered file: writes land in order, short backward seeks stay in the
// buffer, and a failing flush is reported by Close but never by the
// destructor.
#include "DataFileFixture.h"
#include "DulBufferedFile.h"

#include <gtest/gtest.h>
#include <mfc/CFileException.h>

namespace {

// Ten bytes put the position at 10, and going back 4 gives 6. "ab" then replaces "67", while "89"
// past the new position has to survive until Close.
TEST(BufferedFile, ShortSeekBackOverwritesWithinTheBuffer)
{
    TempFolder folder;
    std::string path = folder.Path("seek.bin");
    {
        DulBufferedFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        file.Write("0123456789", 10);
        EXPECT_EQ(file.Seek(-4, CFile::current), 6);
        file.Write("ab", 2);
        file.Close();
    }
    EXPECT_EQ(ReadBytes(path), "012345ab89");
}

TEST(BufferedFile, LargeWritesFollowTheBufferedBytes)
{
    TempFolder folder;
    std::string path = folder.Path("large.bin");
    std::string large(100, 'L');
    DulBufferedFile file(path.c_str(), CFile::modeCreate | CFile::modeReadWrite, 64);
    EXPECT_EQ(file.BufferSize(), 64u);
    file.Write("abc", 3);
    // All 3 bytes fit the 64-byte buffer, so the length has to count bytes still waiting there.
    EXPECT_EQ(file.GetLength(), 3u);
    file.Write("def", 3);
    // 100 bytes can't fit the buffer, and the 6 waiting bytes must reach the file first. The
    // position below is 6 + 100 + 3 = 109.
    file.Write(large.data(), 100);
    file.Write("xyz", 3);
    EXPECT_EQ(file.GetPosition(), 109u);
    EXPECT_EQ(file.Seek(0, CFile::begin), 0);
    char back[6] = {};
    EXPECT_EQ(file.Read(back, 6), 6u);
    EXPECT_EQ(std::string(back, 6), "abcdef");
    file.Close();
    EXPECT_EQ(ReadBytes(path), "abcdef" + large + "xyz");
}

TEST(BufferedFile, CloseReportsAFailedFlushAndTheDestructorDropsIt)
{
    // On Linux /dev/full opens normally and fails each write for lack of space, so the error
    // appears only at the flush.
    DulBufferedFile closed("/dev/full", CFile::modeWrite);
    closed.Write("lost", 4);
    bool thrown = false;
    try {
        closed.Close();
    } catch (CFileException* failure) {
        thrown = true;
        // MFC throws exceptions by pointer, so the catcher has to delete them.
        failure->Delete();
    }
    EXPECT_TRUE(thrown);
    // The handle is given up even though the flush threw.
    EXPECT_EQ(closed.m_hFile, CFile::hFileNull);

    auto* dropped = new DulBufferedFile("/dev/full", CFile::modeWrite);
    dropped->Write("lost", 4);
    EXPECT_NO_THROW(delete dropped);
}

} // namespace
