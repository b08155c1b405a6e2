/*
 * Checks disk files, memory files and the exceptions they raise, using real files and real
 * failures. Each disk test works in a TempDir of its own, and contents are prepared and verified
 * with the plain streams of WriteAll and ReadAll, so an error in CFile cannot hide itself.
 * FileCause runs an action and turns the CFileException it throws into a pair of cause and errno
 * for comparison. The memory file tests count calls to the storage hooks and pass buffers in and
 * out, so there it matters who owns a buffer at each step.
 */
#include "TempDir.h"

#include <mfc/afx.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <string>

namespace {

// A file that cannot be opened gives an empty string, the same result as an empty file.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& text)
{
    // The temporary stream is destroyed at the end of the statement, so the file is written and
    // closed before the function returns. An existing file is replaced.
    std::ofstream(path, std::ios::binary) << text;
}

// The cause and errno of the CFileException an action throws.
std::pair<int, LONG> FileCause(const std::function<void()>& action)
{
    try {
        action();
    } catch (CFileException* e) {
        // Both fields are copied before Delete releases the exception.
        std::pair<int, LONG> result(e->m_cause, e->m_lOsError);
        e->Delete();
        return result;
    }
    // Cause -1 means that nothing was thrown, so a case whose action succeeds fails the
    // comparison.
    return {-1, 0};
}

TEST(File, ReadWriteSeekAndLength)
{
    TempDir dir;
    std::string path = dir / "a.dat";
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
    file.Write("hello world", 11);
    EXPECT_EQ(file.GetPosition(), 11u);
    EXPECT_EQ(file.GetLength(), 11u);
    // Five bytes back from the end at 11 is position 6, where "world" begins.
    EXPECT_EQ(file.Seek(-5, CFile::end), 6);
    char buf[16] = {};
    // Sixteen bytes are asked for and five are left: a short read shows in the returned count and
    // does not throw. The zeroed buffer supplies the terminator for the comparison below.
    EXPECT_EQ(file.Read(buf, sizeof(buf)), 5u);
    EXPECT_STREQ(buf, "world");
    file.SeekToBegin();
    EXPECT_EQ(file.Seek(6, CFile::current), 6);
    EXPECT_EQ(file.SeekToEnd(), 11u);
    file.SetLength(5);
    EXPECT_EQ(file.GetLength(), 5u);
    EXPECT_EQ(file.GetPosition(), 5u);
    file.Flush();

    EXPECT_EQ(file.GetFilePath(), CString(path.c_str()));
    EXPECT_STREQ(file.GetFileName(), "a.dat");
    EXPECT_STREQ(file.GetFileTitle(), "a");
    CFileStatus status;
    ASSERT_TRUE(file.GetStatus(status));
    EXPECT_EQ(status.m_size, 5);
    EXPECT_STREQ(status.m_szFullName, path.c_str());

    // The copy is a separate heap object; deleting it leaves the original open for the Close
    // below.
    CFile* copy = file.Duplicate();
    copy->SeekToBegin();
    EXPECT_EQ(file.GetPosition(), 0u); // one shared position, as a duplicated handle
    delete copy;
    file.Close();
    EXPECT_EQ(file.m_hFile, static_cast<int>(CFile::hFileNull));
    EXPECT_EQ(ReadAll(path), "hello");
}

TEST(File, CreateTruncatesUnlessToldNot)
{
    TempDir dir;
    std::string path = dir / "t.txt";
    WriteAll(path, "keep");
    {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
        // The file opens at position 0, so without this seek the write would replace the k of
        // "keep".
        file.SeekToEnd();
        file.Write("!", 1);
    }
    EXPECT_EQ(ReadAll(path), "keep!");
    {
        // Opening is enough to empty the file; nothing is written before it closes.
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    }
    EXPECT_EQ(ReadAll(path), "");
}

TEST(File, RealFailuresGiveTheirCauses)
{
    TempDir dir;
    std::string plain = dir / "plain";
    WriteAll(plain, "x");
    struct Case {
        const char* name;
        std::function<void()> action;
        int cause;
        LONG osError;
    };
    const Case cases[] = {
        {"missing file", [&] { CFile f((dir / "none").c_str(), CFile::modeRead); }, CFileException::fileNotFound, ENOENT},
        {"path through a file", [&] { CFile f((plain + "/x").c_str(), CFile::modeRead); }, CFileException::badPath, ENOTDIR},
        {"folder opened for writing", [&] { CFile f(dir.path().c_str(), CFile::modeWrite); }, CFileException::accessDenied, EISDIR},
        {"remove a missing file", [&] { CFile::Remove((dir / "none").c_str()); }, CFileException::fileNotFound, ENOENT},
        {"rename onto an existing file",
         [&] {
             WriteAll(dir / "other", "y");
             // The POSIX rename call alone would silently replace the target, so the existing file
             // has to be detected and refused with EEXIST.
             CFile::Rename((dir / "other").c_str(), plain.c_str());
         },
         CFileException::accessDenied, EEXIST},
        {"seek before the start", [&] { CFile f(plain.c_str(), CFile::modeRead); f.Seek(-10, CFile::begin); }, CFileException::badSeek, EINVAL},
        {"write to a file open for reading", [&] { CFile f(plain.c_str(), CFile::modeRead); f.Write("z", 1); }, CFileException::invalidFile, EBADF},
    };
    for (const Case& c : cases) {
        auto [cause, osError] = FileCause(c.action);
        EXPECT_EQ(cause, c.cause) << c.name;
        EXPECT_EQ(osError, c.osError) << c.name;
    }
    // Neither the refused rename nor the failed write may have changed the file.
    EXPECT_EQ(ReadAll(plain), "x");

    CFileException e;
    CFile file;
    // Unlike the constructor, Open does not throw here: it returns FALSE and fills in the caller's
    // exception object.
    EXPECT_FALSE(file.Open((dir / "none").c_str(), CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(e.m_strFileName, CString((dir / "none").c_str()));
    char text[256];
    ASSERT_TRUE(e.GetErrorMessage(text, sizeof(text)));
    EXPECT_EQ(std::string(text), dir / "none" + " was not found.");
}

TEST(File, SharingAndRangeLocksExcludeOtherOpenFiles)
{
    TempDir dir;
    std::string path = dir / "shared";
    WriteAll(path, "0123456789");

    CFile owner(path.c_str(), CFile::modeReadWrite | CFile::shareExclusive);
    // The second open is refused although it comes from the same process, so the exclusion works
    // between CFile objects and not just between programs.
    auto [cause, osError] = FileCause([&] { CFile second(path.c_str(), CFile::modeRead | CFile::shareDenyWrite); });
    EXPECT_EQ(cause, CFileException::sharingViolation);
    owner.Close();

    CFile a(path.c_str(), CFile::modeReadWrite);
    CFile b(path.c_str(), CFile::modeReadWrite);
    // The arguments are an offset and a length, so this holds bytes 2 to 5. Byte 4 therefore
    // conflicts, while 6 and 7 are free.
    a.LockRange(2, 4);
    EXPECT_EQ(FileCause([&] { b.LockRange(4, 1); }).first, CFileException::lockViolation);
    b.LockRange(6, 2); // outside the held range
    a.UnlockRange(2, 4);
    // The same request failed above; it goes through now because the range was released. A failure
    // here would throw out of the test.
    b.LockRange(4, 1);
}

TEST(File, StaticRemoveRenameStatus)
{
    TempDir dir;
    std::string from = dir / "from.txt";
    std::string to = dir / "to.txt";
    WriteAll(from, "abc");
    CFile::Rename(from.c_str(), to.c_str());
    CFileStatus status;
    // A missing file is an ordinary FALSE from GetStatus, not an exception.
    EXPECT_FALSE(CFile::GetStatus(from.c_str(), status));
    ASSERT_TRUE(CFile::GetStatus(to.c_str(), status));
    EXPECT_EQ(status.m_size, 3);
    EXPECT_FALSE(status.m_attribute & CFile::directory);
    ASSERT_TRUE(CFile::GetStatus(dir.path().c_str(), status));
    EXPECT_TRUE(status.m_attribute & CFile::directory);
    CFile::Remove(to.c_str());
    EXPECT_FALSE(CFile::GetStatus(to.c_str(), status));
}

// A memory file whose storage hooks count their calls.
class CountingMemFile : public CMemFile {
public:
    using CMemFile::CMemFile;
    // Closes while the overrides of this class are still in place. A virtual call made from the
    // base destructor would reach CMemFile::Free directly and miss the count.
    ~CountingMemFile() override { Close(); }
    int allocs = 0, reallocs = 0, frees = 0;

protected:
    BYTE* Alloc(DWORD n) override { ++allocs; return CMemFile::Alloc(n); }
    BYTE* Realloc(BYTE* p, DWORD n) override { ++reallocs; return CMemFile::Realloc(p, n); }
    void Free(BYTE* p) override { ++frees; CMemFile::Free(p); }
};

TEST(MemFile, GrowsInStepsThroughItsHooks)
{
    // The growth step is 16. The first 10 bytes need one allocation, and a single Realloc call
    // covers the several steps needed to hold 40.
    CountingMemFile file(16);
    std::string text(40, 'm');
    file.Write(text.data(), 10);
    file.Write(text.data() + 10, 30);
    EXPECT_EQ(file.GetLength(), 40u);
    EXPECT_EQ(file.allocs, 1);
    EXPECT_EQ(file.reallocs, 1);

    file.Seek(50, CFile::begin); // past the end: the gap reads as zeros
    file.Write("z", 1);
    EXPECT_EQ(file.GetLength(), 51u);
    char gap[10];
    // Bytes 40 to 49 lie between the old end and the z at 50.
    file.Seek(40, CFile::begin);
    EXPECT_EQ(file.Read(gap, 10), 10u);
    EXPECT_EQ(std::string(gap, 10), std::string(10, '\0'));

    // The read left the position at 50; cutting the length to 20 pulls it back to the new end,
    // where a read returns 0 bytes.
    file.SetLength(20);
    EXPECT_EQ(file.GetPosition(), 20u);
    char buf[8];
    EXPECT_EQ(file.Read(buf, sizeof(buf)), 0u);
    // The destructor calls Close once more, so closing has to work on a file that is already
    // closed.
    file.Close();
    EXPECT_EQ(file.frees, 1);

    CMemFile plain;
    auto seekBack = FileCause([&] { plain.Seek(-1, CFile::current); });
    EXPECT_EQ(seekBack.first, CFileException::badSeek);
}

TEST(MemFile, AttachAndDetach)
{
    BYTE fixed[4] = {'a', 'b', 'c', 'd'};
    CMemFile file(fixed, sizeof(fixed)); // no growth: the bytes are the data
    EXPECT_EQ(file.GetLength(), 4u);
    char buf[4];
    EXPECT_EQ(file.Read(buf, 4), 4u);
    file.SeekToBegin();
    // The write lands in the caller's array, which therefore has to outlive the file.
    file.Write("AB", 2);
    EXPECT_EQ(fixed[1], 'B');
    try {
        // The position is 2 of 4, so two bytes would fit and three do not.
        file.Write("xyz", 3); // one byte too many
        ADD_FAILURE() << "a fixed buffer grew";
    } catch (CMemoryException* e) {
        e->Delete();
    }

    BYTE* attached = static_cast<BYTE*>(std::malloc(2));
    // With a growth step the attached buffer counts as spare room and the file starts empty. The
    // buffer comes from malloc because growing past its 2 bytes reallocates it.
    CMemFile growing(attached, 2, 4);
    EXPECT_EQ(growing.GetLength(), 0u);
    growing.Write("abcdef", 6);
    // Growth may have moved the block, so attached must not be used any more. The detached pointer
    // belongs to the caller, who frees it.
    BYTE* regrown = growing.Detach();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(regrown), 6), "abcdef");
    std::free(regrown);

    CMemFile grown(8);
    grown.Write("12345", 5);
    // Detach leaves the file empty, so the length has to be read first.
    DWORD length = grown.GetLength();
    BYTE* taken = grown.Detach();
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(grown.GetLength(), 0u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(taken), 5), "12345");
    std::free(taken);

    // The unary plus turns each lambda into a plain function pointer, giving both entries the one
    // type that the list needs.
    for (auto op : {+[](CMemFile& f) { f.LockRange(0, 1); }, +[](CMemFile& f) { delete f.Duplicate(); }}) {
        try {
            op(grown);
            ADD_FAILURE() << "memory files have no locks or duplicates";
        } catch (CNotSupportedException* e) {
            e->Delete();
        }
    }
}

TEST(Exceptions, CaughtAsBaseAndDeleted)
{
    struct Case {
        std::function<void()> thrower;
        const CRuntimeClass* cls;
        const char* message;
    };
    const Case cases[] = {
        {[] { AfxThrowFileException(CFileException::diskFull, ENOSPC, "/x/y"); }, RUNTIME_CLASS(CFileException),
         "Disk full while accessing /x/y."},
        {[] { AfxThrowFileException(CFileException::fileNotFound); }, RUNTIME_CLASS(CFileException),
         "An unnamed file was not found."},
        {[] { AfxThrowArchiveException(CArchiveException::badSchema, "doc"); }, RUNTIME_CLASS(CArchiveException),
         "doc contains an incorrect schema."},
        {[] { AfxThrowMemoryException(); }, RUNTIME_CLASS(CMemoryException), "Out of memory."},
        {[] { AfxThrowNotSupportedException(); }, RUNTIME_CLASS(CNotSupportedException),
         "An unsupported operation was attempted."},
    };
    for (const Case& c : cases) {
        try {
            c.thrower();
            ADD_FAILURE() << "nothing thrown";
        } catch (CException* e) {
            EXPECT_TRUE(e->IsKindOf(c.cls)) << c.message;
            char text[64];
            EXPECT_TRUE(e->GetErrorMessage(text, sizeof(text))) << c.message;
            EXPECT_STREQ(text, c.message);
            char tiny[5];
            e->GetErrorMessage(tiny, sizeof(tiny)); // truncated, still terminated
            // Five bytes hold four characters and the terminator, so "Disk full" becomes "Disk".
            EXPECT_EQ(std::string(tiny), std::string(c.message).substr(0, 4));
            e->Delete();
        }
    }
}

} // namespace
