/*
 * A memory file that can hold more than 64 KB is tested for growing, seeking, streaming plain
 * values and saving itself to an archive. Contents reads the whole file back for comparison, and
 * Throws turns an expected MFC exception into a yes or no. Stored and Load pass a file through an
 * archive in memory, so the tests can compare two archives byte for byte or damage one and expect
 * a refusal.
 */
#include "DulHugeMemFile.h"

#include <mfc/CArchive.h>
#include <mfc/CFileException.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <type_traits>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// The position is left at the end of the file, so a caller that wants to read or check the
// position afterwards has to seek first.
Bytes Contents(DulHugeMemFile& file)
{
    Bytes bytes(file.GetLength());
    file.SeekToBegin();
    EXPECT_EQ(bytes.size(), file.ReadHuge(bytes.data(), bytes.size()));
    return bytes;
}

// An exception of another type is not caught here and reaches gtest, which reports it as a failure
// of the test.
template <class Exception>
bool Throws(const std::function<void()>& work, int cause = -1)
{
    try {
        work();
    } catch (Exception* error) {
        bool matches = true;
        // The check is made at compile time because m_cause does not exist in every exception type
        // used here. A negative cause accepts any cause.
        if constexpr (std::is_same_v<Exception, CFileException>)
            matches = cause < 0 || error->m_cause == cause;
        error->Delete();
        return matches;
    }
    return false;
}

TEST(DulHugeMemFile, GrowsPast64KBIntoABlockOfItsOwn)
{
    DulHugeMemFile file(1024, 0);
    Bytes written;
    void* smallBlock = nullptr;
    // Seventy pieces of 1000 bytes make 70000, which passes 65536 during the loop, so the contents
    // must survive the move to another block.
    for (int kb = 0; kb < 70; ++kb) {
        Bytes piece(1000, static_cast<unsigned char>(kb));
        file.WriteHuge(piece.data(), piece.size());
        written.insert(written.end(), piece.begin(), piece.end());
    }
    EXPECT_EQ(70000u, file.GetLength());
    EXPECT_EQ(written, Contents(file));
    void* block = file.Detach();
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(0, std::memcmp(block, written.data(), written.size()));
    // Detach hands the block over to the caller, who releases it with free; the file is empty from
    // then on.
    std::free(block);
    EXPECT_EQ(0u, file.GetLength());

    DulHugeMemFile small(1024, 0);
    small.WriteHuge("0123456789", 10);
    EXPECT_EQ(smallBlock, small.Detach()) << "heap contents are not handed out";
    DulHugeMemFile shared(1024, 1);
    EXPECT_TRUE(shared.IsShared());
    shared.WriteHuge("0123456789", 10);
    void* sharedBlock = shared.Detach();
    EXPECT_NE(nullptr, sharedBlock) << "a shared file keeps even 10 bytes in a block of its own";
    std::free(sharedBlock);
}

TEST(DulHugeMemFile, StreamsPlainValuesAsTheirBytes)
{
    DulHugeMemFile file;
    file << CString("abc") << 70000 << short(-2) << 3.5 << long(-7) << 'z';
    // An int is stored as its low two bytes: 70000 is 0x11170, so 0x1170 is written as 70 11, low
    // byte first. The short -2 follows as FE FF, and the text keeps its terminating zero.
    Bytes expected = {'a', 'b', 'c', 0, 0x70, 0x11, 0xFE, 0xFF};
    Bytes bytes = Contents(file);
    ASSERT_EQ(4u + 2 + 2 + 8 + 4 + 1, bytes.size());
    EXPECT_EQ(expected, Bytes(bytes.begin(), bytes.begin() + 8));

    file.SeekToBegin();
    CString text;
    // The upper half is filled beforehand so that the test can tell a two-byte read from one that
    // replaces the whole int.
    int number = 0x7FFF0000;
    short small = 0;
    double real = 0;
    long whole = 0;
    char letter = 0;
    file >> text >> number >> small >> real >> whole >> letter;
    EXPECT_STREQ("abc", text);
    EXPECT_EQ(0x7FFF0000 | (70000 % 65536), number) << "only the low two bytes are read";
    EXPECT_EQ(-2, small);
    EXPECT_EQ(3.5, real);
    EXPECT_EQ(-7, whole);
    EXPECT_EQ('z', letter);
    file >> text;
    EXPECT_STREQ("", text) << "at the end";
    char* raw = nullptr;
    EXPECT_TRUE(Throws<CNotSupportedException>([&] { file >> raw; }));
}

TEST(DulHugeMemFile, SeeksAndRefusesWhatItCannotDo)
{
    DulHugeMemFile file;
    Bytes hundred(100, 'x');
    file.WriteHuge(hundred.data(), hundred.size());
    // An offset from the end counts backwards, so 10 gives 100 - 10 = 90 and not 110.
    EXPECT_EQ(90, file.Seek(10, CFile::end));
    EXPECT_EQ(95, file.Seek(5, CFile::current));
    char rest[20];
    EXPECT_EQ(5u, file.ReadHuge(rest, sizeof rest));
    // The position stood at 100 after the read; shortening the file pulls it back to the new end.
    file.SetLength(50);
    EXPECT_EQ(50u, file.GetPosition());
    EXPECT_TRUE(Throws<CNotSupportedException>([&] { file.Duplicate(); }));
    EXPECT_TRUE(Throws<CNotSupportedException>([&] { file.LockRange(0, 1); }));

    unsigned char buffer[100];
    // A file attached to a caller's buffer cannot grow: the 100 bytes fit exactly, and one more
    // raises diskFull.
    DulHugeMemFile attached(buffer, sizeof buffer);
    attached.WriteHuge(hundred.data(), 100);
    EXPECT_TRUE(Throws<CFileException>([&] { attached.WriteHuge("!", 1); }, CFileException::diskFull));
    file.Close();
    EXPECT_TRUE(Throws<CFileException>([&] { file.WriteHuge("!", 1); }, CFileException::diskFull))
        << "a closed file has no grow step";
}

Bytes Stored(DulHugeMemFile& file)
{
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        file.Serialize(ar);
    }
    Bytes bytes(memory.GetLength());
    memory.SeekToBegin();
    memory.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// The bytes are taken by value because CMemFile needs a writable buffer. Only a CArchiveException
// counts as a refusal.
bool Load(DulHugeMemFile& file, Bytes bytes)
{
    CMemFile memory(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&memory, CArchive::load);
    return !Throws<CArchiveException>([&] { file.Serialize(ar); });
}

TEST(DulHugeMemFile, ArchiveRestoresContentsLengthPositionAndGrowSize)
{
    DulHugeMemFile file(512, 0);
    Bytes written(3000);
    for (size_t i = 0; i < written.size(); ++i)
        written[i] = static_cast<unsigned char>(i * 13);
    file.WriteHuge(written.data(), written.size());
    file.Seek(1234, CFile::begin);
    Bytes archive = Stored(file);

    DulHugeMemFile loaded;
    ASSERT_TRUE(Load(loaded, archive));
    EXPECT_EQ(1234u, loaded.GetPosition());
    // Comparing a second archive with the first covers state that has no accessor here. It has to
    // come before Contents, which moves the position.
    EXPECT_EQ(archive, Stored(loaded)) << "grow size and buffer size too";
    EXPECT_EQ(written, Contents(loaded));

    Bytes damaged = archive;
    uint32_t past = 3001;
    // The position is a four-byte value starting five bytes before the end of the archive. The
    // length is 3000, so 3001 is the smallest position that must be refused.
    std::memcpy(damaged.data() + archive.size() - 5, &past, 4);
    DulHugeMemFile refused;
    EXPECT_FALSE(Load(refused, damaged)) << "a position past the length";
    uint32_t huge = 0xFFFFFFF0u;
    std::memcpy(damaged.data() + 8, &huge, 4);
    EXPECT_FALSE(Load(refused, damaged)) << "a length past the archive";
}

} // namespace
