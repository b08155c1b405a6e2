/*
 * Checks containers, single files that hold many named sub-files, from two sides. The tests write,
 * replace, cut and remove sub-files through DulSubFile objects, then look either through a second
 * object on the same path, which shares the directory with the first, or straight at the stored
 * bytes through ContainerImage. The stored directory and the count of pages in use are looked at
 * only after the objects' block has ended, because the last detach writes them back. Sizes turn on
 * the page of 4096 bytes: contents end just below, at and above its multiples, and small minimum
 * and maximum sizes bring on removals and the full container.
 */
#include "ContainerImage.h"
#include "DulSubFile.h"
#include "SubFileContent.h"
#include "TempFolder.h"
#include <kvsubfile/DulSubFileCore.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <sys/stat.h>

using namespace DulSubFileLayout;

namespace {

// The cause of the file exception that action raises, -1 when none.
int CauseOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (CFileException* e) {
        // The exception comes as a pointer that the catcher must release, so the cause is copied
        // out before Delete ends the object.
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

// Gives -1 when stat fails, which is how a test tells that a container file is gone; an empty file
// gives 0.
std::int64_t FileLength(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// Counts the pages of one stream by following the stored links: the link of page 130 is entry 2 of
// slice 1, with 128 pages to a block. A first page of kNoPage gives 0.
int ChainLength(const ContainerImage& image, std::int32_t first)
{
    // The limit of 100000 ends the walk if damaged links form a ring, so the test fails on a wrong
    // count and does not hang.
    int count = 0;
    for (std::int32_t page = first; page != kNoPage && count < 100000; ++count)
        page = image.ReadSlice(page / kPagesPerBlock)[page % kPagesPerBlock];
    return count;
}

// The pointer leads into the caller's vector and holds only while that vector lives unchanged; an
// unknown name gives null.
const StoredEntry* FindEntry(const std::vector<StoredEntry>& entries, const std::string& name)
{
    for (const StoredEntry& entry : entries) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

// Whole kilobytes count, then pages round up to a multiple of 16 and blocks to whole ones. 66559
// bytes are 64 full kilobytes, so 16 pages; 66560 are 65, which need a 17th page and so give 32.
// 10000000 bytes need 2442 pages, rounded up to 2448, which reach into a 20th block of 128. Even 0
// bytes give 16 pages.
TEST(DulSubFileLayoutTest, SizesGiveBlocksAndPagesInStepsOfSixteen)
{
    struct Case {
        std::uint64_t bytes;
        std::int32_t blocks, pages;
    };
    const Case cases[] = {
        {2097152, 4, 512}, {3145728, 6, 768}, {10000000, 20, 2448}, {0, 1, 16}, {65536, 1, 16}, {66559, 1, 16}, {66560, 1, 32},
    };
    for (const Case& c : cases) {
        std::int32_t blocks = 0, pages = 0;
        ConvertBytesToPages(c.bytes, blocks, pages);
        EXPECT_EQ(c.blocks, blocks) << c.bytes;
        EXPECT_EQ(c.pages, pages) << c.bytes;
    }
}

// Pins the stored format, so a change of field order, width or starting value shows here before it
// makes existing containers unreadable.
TEST(DulSubFileTest, NewContainerIsLaidOutByteForByte)
{
    TempFolder folder;
    const std::string path = folder.File("KVADM32.KVL");
    ContainerImage image(path);
    {
        // Sizes of 0 ask for the defaults, which the header below shows as 512 pages at least and
        // 768 at most.
        DulSubFile file(path.c_str(), 0, 0);
        // The file has its full length as soon as it is attached: 2097152 bytes for 512 pages and
        // 2560 for everything else.
        EXPECT_EQ(2099712, FileLength(path));
        // While an object is attached the stored header still says unclean and counts no blocks;
        // both are filled in when the block ends and the last object detaches.
        const DulSubFileHeader early = image.ReadHeader();
        EXPECT_EQ(0, early.clean);
        EXPECT_EQ(0, early.blockCount);
    }
    // The two limits are stored one lower than the page counts, 511 (0x1ff) for 512 and 767
    // (0x2ff) for 768, while the capacity is the plain count of 512 (0x200).
    const unsigned char expected[60] = {
        0x01, 0x00, 0x00, 0x00, 'D', 'u', 'l', 'S', 'u', 'b', 'f', 'i', 'l', 'e', 0x00, 0x00, // version, magic
        0x01, 0x00, 0x00, 0x00,                                                             // clean
        0x04, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00,                                     // blocks, first block
        0x01, 0x00, 0x00, 0x00,                                                             // laid out
        0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,             // free, directory
        0x00, 0x02, 0x00, 0x00, 0xff, 0x01, 0x00, 0x00, 0xff, 0x02, 0x00, 0x00,             // capacity, min, max
        0x01, 0x00, 0x00, 0x00,                                                             // pages in use
    };
    DulSubFileHeader header = image.ReadHeader();
    EXPECT_EQ(0, std::memcmp(expected, &header, sizeof expected));
    EXPECT_EQ(2099712, FileLength(path));

    std::vector<std::int32_t> first = image.ReadSlice(0);
    EXPECT_EQ(kNoPage, first[0]); // the directory's one page
    // The free pages form one chain in rising order from page 1, as the header's first free page
    // says. Entry 127 holds 128, so the chain runs on into the next block's slice.
    for (int i = 1; i < kPagesPerBlock; ++i)
        ASSERT_EQ(i + 1, first[i]) << i;
    EXPECT_EQ(kNoPage, image.ReadSlice(3)[127]); // the last page of the minimum size
    EXPECT_EQ(0, image.ReadPage(0)[0] | image.ReadPage(0)[1]);

    // Nothing on disk is readable without the key, the magic text included.
    const std::vector<char> raw = image.ReadRaw(4, 10);
    EXPECT_NE(0, std::memcmp(raw.data(), "DulSubfile", 10));
}

// The sizes lie around one page, at three pages and a bit, and far beyond, so both a part-filled
// last page and an exactly full one are read back, first from the object that wrote them and then
// from a new one.
TEST(DulSubFileTest, ContentsSurviveReadsInPiecesAndTheWriteBack)
{
    TempFolder folder;
    const std::string path = folder.File("roundtrip.kvl");
    const std::uint32_t sizes[] = {12, 100, 4095, 4096, 4097, 3 * 4096 + 5, 70000};
    {
        DulSubFile file(path.c_str(), 0, 0);
        for (std::uint32_t size : sizes)
            WriteSubFile(file, "f" + std::to_string(size), MakeContent(1, size, size));
        for (std::uint32_t size : sizes) {
            ASSERT_TRUE(file.Open(("f" + std::to_string(size)).c_str(), CFile::modeRead));
            std::vector<char> bytes(size);
            // Pieces of 1000 bytes don't divide a page, so the fifth read, from 4000 to 5000, runs
            // across the first page boundary. Read may give fewer bytes than asked, hence the
            // running sum.
            for (UINT done = 0; done < size;)
                done += file.Read(bytes.data() + done, std::min<UINT>(1000, size - done));
            char extra;
            // At the end of the data Read returns 0 and raises nothing.
            EXPECT_EQ(0u, file.Read(&extra, 1));
            file.Close();
            EXPECT_TRUE(IsWholeContent(bytes)) << size;
        }
    }
    DulSubFile again(path.c_str(), 0, 0);
    for (std::uint32_t size : sizes) {
        std::vector<char> bytes;
        ASSERT_TRUE(ReadSubFile(again, "f" + std::to_string(size), bytes)) << size;
        // Each sub-file was written with its own size as its version, so a name that led to
        // another sub-file's pages would give the wrong number.
        std::uint32_t version = 0;
        EXPECT_TRUE(IsWholeContent(bytes, nullptr, &version));
        EXPECT_EQ(size, version);
    }
}

// The reader keeps "x" open throughout, while the writer changes the pages beneath it. Page
// numbers the reader had remembered from its earlier seeks would now lead to the bytes of "y".
TEST(DulSubFileTest, SeeksBackAndForthReadTheRightPagesAfterAnotherObjectCutsTheChain)
{
    TempFolder folder;
    const std::string path = folder.File("seeks.kvl");
    DulSubFile reader(path.c_str(), 0, 0);
    DulSubFile writer(path.c_str(), 0, 0);
    const std::uint32_t size = 40 * 4096 + 123;
    const auto first = MakeContent(1, 1, size);
    WriteSubFile(writer, "x", first);

    ASSERT_TRUE(reader.Open("x", CFile::modeRead));
    // Shrinks the result to what Read returned, so that a read at the end compares by length as
    // well as by content.
    const auto readAt = [&reader](std::uint32_t position, std::uint32_t count) {
        std::vector<char> bytes(count);
        reader.Seek(static_cast<LONG>(position), CFile::begin);
        bytes.resize(reader.Read(bytes.data(), count));
        return bytes;
    };
    // The order jumps forward and back. 39 * 4096 + 4000 takes 96 bytes of one page and the last
    // 123 of the next, 219 in place of 300; 20 * 4096 - 3 starts three bytes before a page
    // boundary.
    for (std::uint32_t position : {35u * 4096 + 7, 2u * 4096, 39u * 4096 + 4000, 0u, 20u * 4096 - 3, 40u * 4096})
        EXPECT_EQ(std::vector<char>(first.begin() + position, first.begin() + std::min(size, position + 300)),
                  readAt(position, 300))
            << position;

    // Another object cuts the sub-file short, another sub-file takes the
    // freed pages, and the first grows again on fresh ones.
    ASSERT_TRUE(writer.Open("x", CFile::modeReadWrite));
    // One page of data keeps two pages, so 39 of the 41 go back to the free ones.
    writer.SetLength(4096);
    writer.Close();
    // At 60 pages "y" is larger than what was freed.
    WriteSubFile(writer, "y", MakeContent(2, 1, 60 * 4096));
    const auto second = MakeContent(1, 2, size);
    // Opened without modeCreate, so the writer changes the same sub-file the reader has open;
    // modeCreate would start a new one and leave the reader on the old.
    ASSERT_TRUE(writer.Open("x", CFile::modeReadWrite));
    writer.Write(second.data(), static_cast<UINT>(second.size()));
    writer.Close();

    for (std::uint32_t position : {35u * 4096 + 7, 39u * 4096 + 4000, 10u * 4096})
        EXPECT_EQ(std::vector<char>(second.begin() + position, second.begin() + std::min(size, position + 300)),
                  readAt(position, 300))
            << position;
    reader.Close();
}

// A stream of n bytes holds n / 4096 + 1 pages: 4095 bytes fit in one, 4096 fill one and keep a
// second, 8192 keep a third. An empty stream still holds one.
TEST(DulSubFileTest, ClosedStreamsKeepOnePageBeyondTheirData)
{
    TempFolder folder;
    const std::string path = folder.File("chains.kvl");
    const std::pair<std::uint32_t, int> cases[] = {{12, 1}, {4095, 1}, {4096, 2}, {4097, 2}, {8192, 3}};
    {
        DulSubFile file(path.c_str(), 0, 0);
        for (auto [size, pages] : cases)
            WriteSubFile(file, "c" + std::to_string(size), MakeContent(1, 1, size));
        // Cut a long stream to nothing: one page stays.
        WriteSubFile(file, "cut", MakeContent(1, 1, 40000));
        ASSERT_TRUE(file.Open("cut", CFile::modeReadWrite));
        file.SetLength(0);
        EXPECT_EQ(0u, file.GetLength());
        file.Close();
    }
    // The block above has ended, so the directory is stored; while a sub-file has been opened and
    // the container is still attached, the header names no directory page.
    ContainerImage image(path);
    const auto entries = image.ReadDirectory();
    // Adds up the chains that can be reached from the directory. If the header counted more than
    // this sum, pages would be lost to every stream; if fewer, some page would belong to two.
    int pagesInUse = ChainLength(image, image.ReadHeader().directoryPage);
    for (auto [size, pages] : cases) {
        const StoredEntry* entry = FindEntry(entries, "c" + std::to_string(size));
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(size, entry->length[0]);
        EXPECT_EQ(pages, ChainLength(image, entry->firstPage[0])) << size;
        pagesInUse += pages;
    }
    const StoredEntry* cut = FindEntry(entries, "cut");
    ASSERT_NE(nullptr, cut);
    EXPECT_EQ(1, ChainLength(image, cut->firstPage[0]));
    // The 1 is the page that "cut" keeps; the loop above left it out.
    EXPECT_EQ(pagesInUse + 1, image.ReadHeader().pagesInUse);
}

// A page taken from the free ones still holds its former bytes, so whatever the new owner didn't
// write has to be cleared before it can be read.
TEST(DulSubFileTest, GapsAndFreshPagesReadAsZerosNotOldData)
{
    TempFolder folder;
    DulSubFile file(folder.File("gaps.kvl").c_str(), 0, 0);
    // Fills pages with 0xAA and frees them, so that uncleared bytes would show in the comparison.
    WriteSubFile(file, "old", std::vector<char>(5 * 4096, '\xAA'));
    ASSERT_TRUE(file.Remove("old"));

    ASSERT_TRUE(file.Open("new", CFile::modeCreate | CFile::modeReadWrite));
    char byte = '\x55';
    // Seeking past the end is allowed. The write then leaves a gap of 12388 bytes before the one
    // byte, and the SetLength after it adds a second stretch that nobody wrote.
    file.Seek(3 * 4096 + 100, CFile::begin);
    file.Write(&byte, 1);
    file.SetLength(5 * 4096);
    EXPECT_EQ(5u * 4096, file.GetLength());
    file.SeekToBegin();
    std::vector<char> bytes(5 * 4096);
    ASSERT_EQ(bytes.size(), file.Read(bytes.data(), static_cast<UINT>(bytes.size())));
    file.Close();
    std::vector<char> expected(5 * 4096, 0);
    expected[3 * 4096 + 100] = '\x55';
    EXPECT_EQ(expected, bytes);
}

// Until Close the new pages belong to the writer alone and the name still leads to the old ones,
// so a reader gets version 1 whole or version 2 whole and never a mixture.
TEST(DulSubFileTest, NewSubFileReplacesTheOldOneOnlyWhenClosed)
{
    TempFolder folder;
    const std::string path = folder.File("replace.kvl");
    DulSubFile writer(path.c_str(), 0, 0);
    DulSubFile reader(path.c_str(), 0, 0);
    WriteSubFile(writer, "x", MakeContent(1, 1, 5000));

    ASSERT_TRUE(writer.Open("x", CFile::modeCreate | CFile::modeReadWrite));
    const auto second = MakeContent(1, 2, 9000);
    writer.Write(second.data(), static_cast<UINT>(second.size()));
    std::vector<char> bytes;
    std::uint32_t version = 0;
    ASSERT_TRUE(ReadSubFile(reader, "x", bytes));
    EXPECT_TRUE(IsWholeContent(bytes, nullptr, &version));
    EXPECT_EQ(1u, version);
    writer.Close();
    ASSERT_TRUE(ReadSubFile(reader, "x", bytes));
    EXPECT_TRUE(IsWholeContent(bytes, nullptr, &version));
    EXPECT_EQ(2u, version);

    // Thrown away: the directory stays as it was.
    ASSERT_TRUE(writer.Open("x", CFile::modeCreate | CFile::modeReadWrite));
    writer.Write("junk", 4);
    // Drops the new pages without touching the directory, so the name still gives version 2.
    writer.CloseWithDiscard();
    ASSERT_TRUE(ReadSubFile(reader, "x", bytes));
    EXPECT_TRUE(IsWholeContent(bytes, nullptr, &version));
    EXPECT_EQ(2u, version);
    CFileStatus status;
    EXPECT_FALSE(writer.GetStatus("never", status));
}

// Remove takes the name away at once, but the pages stay with the object that has them open and
// are freed at its Close.
TEST(DulSubFileTest, RemovedWhileOpenStaysReadableUntilClosed)
{
    TempFolder folder;
    const std::string path = folder.File("removed.kvl");
    {
        DulSubFile owner(path.c_str(), 0, 0);
        DulSubFile other(path.c_str(), 0, 0);
        const auto content = MakeContent(3, 1, 20000);
        WriteSubFile(owner, "x", content);
        ASSERT_TRUE(owner.Open("x", CFile::modeRead));
        ASSERT_TRUE(other.Remove("x"));
        CFileStatus status;
        EXPECT_FALSE(other.GetStatus("x", status));
        EXPECT_FALSE(other.Open("x", CFile::modeRead));

        std::vector<char> bytes(content.size());
        EXPECT_EQ(content.size(), owner.Read(bytes.data(), static_cast<UINT>(bytes.size())));
        EXPECT_EQ(content, bytes);
        owner.Close();
        // The name went with the first Remove, so a second finds nothing and returns false.
        EXPECT_FALSE(owner.Remove("x"));
    }
    // Only the stored directory's page is left in use.
    EXPECT_EQ(1, ContainerImage(path).ReadHeader().pagesInUse);
}

TEST(DulSubFileTest, StatusGivesLengthTimesAndTheContainerPath)
{
    TempFolder folder;
    const std::string path = folder.File("status.kvl");
    DulSubFile file(path.c_str(), 0, 0);
    const std::time_t before = std::time(nullptr);
    WriteSubFile(file, "s", MakeContent(1, 1, 1234));
    CFileStatus status;
    ASSERT_TRUE(file.GetStatus("s", status));
    EXPECT_EQ(1234, status.m_size);
    // The full name is the container's path, not the name of the sub-file.
    EXPECT_STREQ(path.c_str(), status.m_szFullName);
    EXPECT_GE(status.m_ctime.GetTime(), before);
    EXPECT_GE(status.m_mtime.GetTime(), status.m_ctime.GetTime());
    ASSERT_TRUE(file.Open("s", CFile::modeRead));
    CFileStatus open;
    // Without a name, GetStatus answers for the sub-file this object has open, and returns false
    // once it is closed.
    ASSERT_TRUE(file.GetStatus(open));
    EXPECT_EQ(1234, open.m_size);
    file.Close();
    EXPECT_FALSE(file.GetStatus(open));
}

// A second object takes the container another one has attached by the full
// path that one found: a symbolic link pointed elsewhere since changes nothing.
TEST(DulSubFileTest, AttachSourceOfTakesTheContainerAnotherObjectHas)
{
    TempFolder folder;
    std::filesystem::create_directory(folder.File("a"));
    std::filesystem::create_directory(folder.File("b"));
    std::filesystem::create_directory_symlink(folder.File("a"), folder.File("link"));
    DulSubFileCore first;
    ASSERT_TRUE(first.AttachSource(folder.File("link/c.kvl").c_str(), 0, 0, nullptr));
    EXPECT_EQ(first.ContainerPath(), folder.File("a/c.kvl"));

    std::filesystem::remove(folder.File("link"));
    std::filesystem::create_directory_symlink(folder.File("b"), folder.File("link"));
    DulSubFileCore second;
    // Attaching by the spelling the first object was given would now lead through the new link and
    // create b/c.kvl; the check below that no such file exists rules that out.
    ASSERT_TRUE(second.AttachSourceOf(first, 0, 0, nullptr));
    EXPECT_EQ(second.ContainerPath(), folder.File("a/c.kvl"));
    EXPECT_FALSE(std::filesystem::exists(folder.File("b/c.kvl")));

    DulSubFileCore unattached, third;
    DulSubFileError error;
    EXPECT_FALSE(third.AttachSourceOf(unattached, 0, 0, &error));
    EXPECT_FALSE(third.IsAttached());
}

// Every spelling of one file, before it exists and after, attaches the
// container by the one full path with its links followed.
TEST(DulSubFileTest, SpellingsOfOneFileAttachByOneFullPath)
{
    // The first spelling creates the file and the others find it there. In "link/../a/c.kvl" the
    // link is followed before the two dots, so they lead from "a" back to the folder.
    TempFolder folder;
    std::filesystem::create_directory(folder.File("a"));
    std::filesystem::create_directory_symlink(folder.File("a"), folder.File("link"));
    const std::string full = folder.File("a/c.kvl");
    for (const char* spelling : {"link/c.kvl", "a/c.kvl", "a/./c.kvl", "link/../a/c.kvl", "link/../link/c.kvl"}) {
        DulSubFileCore core;
        ASSERT_TRUE(core.AttachSource(folder.File(spelling).c_str(), 0, 0, nullptr)) << spelling;
        EXPECT_EQ(full, core.ContainerPath()) << spelling;
    }
    // Here the last part of the path is itself a link, not a folder on the way.
    std::filesystem::create_symlink(full, folder.File("file-link.kvl"));
    DulSubFileCore linked;
    ASSERT_TRUE(linked.AttachSource(folder.File("file-link.kvl").c_str(), 0, 0, nullptr));
    EXPECT_EQ(full, linked.ContainerPath());
}

// Open reports through its return value and the exception object handed to it; the other calls
// throw. A refused call leaves the open sub-file usable, as the single "x" that serves the whole
// row of calls shows.
TEST(DulSubFileTest, MisuseRaisesTheCausesOfTheFileClass)
{
    TempFolder folder;
    const std::string path = folder.File("errors.kvl");
    DulSubFile unattached;
    CFileException e;
    EXPECT_FALSE(unattached.Open("x", CFile::modeRead, &e));
    EXPECT_EQ(CFileException::fileNotFound, e.m_cause);

    DulSubFile file(path.c_str(), 0, 0);
    char byte = 0;
    EXPECT_EQ(CFileException::fileNotFound, CauseOf([&] { file.Read(&byte, 1); }));
    EXPECT_EQ(CFileException::fileNotFound, CauseOf([&] { file.Close(); }));
    EXPECT_FALSE(file.Open("absent", CFile::modeRead, &e));
    EXPECT_EQ(CFileException::fileNotFound, e.m_cause);

    WriteSubFile(file, "x", MakeContent(1, 1, 100));
    ASSERT_TRUE(file.Open("x", CFile::modeRead));
    // An object has one sub-file open at a time, so a second Open is refused even for the same
    // name.
    EXPECT_FALSE(file.Open("x", CFile::modeRead, &e));
    EXPECT_EQ(CFileException::invalidFile, e.m_cause);
    EXPECT_EQ(CFileException::accessDenied, CauseOf([&] { file.Write(&byte, 1); }));
    EXPECT_EQ(CFileException::accessDenied, CauseOf([&] { file.SetLength(0); }));
    EXPECT_EQ(CFileException::badSeek, CauseOf([&] { file.Seek(-1, CFile::begin); }));
    // The container has no range locks, Abort or Duplicate; these raise fileNotFound even while a
    // sub-file is open.
    EXPECT_EQ(CFileException::fileNotFound, CauseOf([&] { file.LockRange(0, 1); }));
    EXPECT_EQ(CFileException::fileNotFound, CauseOf([&] { file.Abort(); }));
    // The delete releases the copy should Duplicate ever return one.
    EXPECT_EQ(CFileException::fileNotFound, CauseOf([&] { delete file.Duplicate(); }));
    file.Close();

    // modeWrite alone permits neither reading nor writing: a sub-file that is to be written must
    // be opened with modeReadWrite.
    ASSERT_TRUE(file.Open("x", CFile::modeWrite));
    EXPECT_EQ(CFileException::accessDenied, CauseOf([&] { file.Read(&byte, 1); }));
    EXPECT_EQ(CFileException::accessDenied, CauseOf([&] { file.Write(&byte, 1); }));
    file.Close();
}

// Anything that has bytes but no valid head is refused with invalidFile, and the lengths show that
// nothing was laid out over it. One file is too short for a head, the other long enough but with
// other contents.
TEST(DulSubFileTest, FilesThatAreNotContainersAreRefusedUnchanged)
{
    TempFolder folder;
    const std::string shortFile = folder.File("short.kvl");
    const std::string foreign = folder.File("foreign.kvl");
    {
        // Both files must be closed before the attach, so that their bytes have reached the file;
        // the end of the block does it.
        CFile a(shortFile.c_str(), CFile::modeCreate | CFile::modeWrite);
        a.Write("tiny", 4);
        CFile b(foreign.c_str(), CFile::modeCreate | CFile::modeWrite);
        b.Write(std::vector<char>(8192, 'z').data(), 8192);
    }
    for (const std::string& path : {shortFile, foreign}) {
        DulSubFile file;
        CFileException e;
        EXPECT_FALSE(file.AttachSource(path.c_str(), 0, 0, &e)) << path;
        EXPECT_EQ(CFileException::invalidFile, e.m_cause);
        EXPECT_FALSE(file.IsAttached());
    }
    EXPECT_EQ(4, FileLength(shortFile));
    EXPECT_EQ(8192, FileLength(foreign));
    DulSubFile file;
    CFileException e;
    EXPECT_FALSE(file.AttachSource("", 0, 0, &e));
    EXPECT_EQ(CFileException::badPath, e.m_cause);
}

// A new container's head is not synced on its own: a crash can leave the
// file's later bytes on the disk with zeros where the head goes.
TEST(DulSubFileTest, AFileWhoseHeadNeverReachedTheDiskIsLaidOutAfresh)
{
    TempFolder folder;
    const std::string path = folder.File("unwritten.kvl");
    {
        CFile zeros(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        zeros.Write(std::vector<char>(3 * 4096, 0).data(), 3 * 4096);
    }
    {
        DulSubFile file(path.c_str(), 0, 0);
        WriteSubFile(file, "x", MakeContent(1, 1, 10));
    }
    EXPECT_EQ(1, ContainerImage(path).ReadHeader().clean);
    DulSubFile file(path.c_str(), 0, 0);
    std::vector<char> back;
    ASSERT_TRUE(ReadSubFile(file, "x", back));
    EXPECT_EQ(MakeContent(1, 1, 10), back);
}

// The mark must be in the file before anything changes, so that a program that ends without
// detaching leaves a container known to be unclean. Opening for reading sets it too, and takes the
// directory page out of the header.
TEST(DulSubFileTest, FirstOpenMarksACleanContainerUncleanOnDisk)
{
    TempFolder folder;
    const std::string path = folder.File("clean.kvl");
    {
        DulSubFile file(path.c_str(), 0, 0);
        WriteSubFile(file, "x", MakeContent(1, 1, 10));
    }
    ContainerImage image(path);
    ASSERT_EQ(1, image.ReadHeader().clean);
    DulSubFile file(path.c_str(), 0, 0);
    EXPECT_EQ(1, image.ReadHeader().clean); // attaching alone changes nothing
    ASSERT_TRUE(file.Open("x", CFile::modeRead));
    EXPECT_EQ(0, image.ReadHeader().clean);
    EXPECT_EQ(kNoPage, image.ReadHeader().directoryPage);
    file.Close();
}

// An index stream hangs on an open sub-file and has a length, position and pages of its own. It is
// written before the main data here, and the differing lengths, 6000 and 9000, would show any
// mixing of the two.
TEST(DulSubFileTest, IndexStreamsLiveBesideTheMainData)
{
    TempFolder folder;
    const std::string path = folder.File("index.kvl");
    const auto data = MakeContent(1, 1, 6000);
    const auto index = MakeContent(2, 2, 9000);
    {
        DulSubFile file(path.c_str(), 0, 0);
        ASSERT_TRUE(file.Open("t", CFile::modeCreate | CFile::modeReadWrite));
        DulSubFile stream;
        ASSERT_TRUE(stream.AttachIndex(&file, 1, nullptr));
        stream.Write(index.data(), static_cast<UINT>(index.size()));
        file.Write(data.data(), static_cast<UINT>(data.size()));
        file.Close(); // detaches the index too
        EXPECT_FALSE(stream.IsAttached());
    }
    DulSubFile file(path.c_str(), 0, 0);
    std::vector<char> bytes;
    ASSERT_TRUE(ReadSubFile(file, "t", bytes));
    EXPECT_EQ(data, bytes);
    ASSERT_TRUE(file.Open("t", CFile::modeRead));
    DulSubFile stream;
    ASSERT_TRUE(stream.AttachIndex(&file, 1, nullptr));
    bytes.assign(stream.GetLength(), 0);
    stream.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    EXPECT_EQ(index, bytes);
    // Detached first, so that the refusal below comes from the number 4 and not from a stream
    // still attached.
    stream.DetachIndex();
    CFileException e;
    EXPECT_FALSE(stream.AttachIndex(&file, 4, &e));
    file.Close();
}

// Writes a container whose sub-files carry chosen times, so that the
// order of removal can be seen.
void PrepareAgedContainer(const std::string& path, const std::vector<std::pair<std::string, std::pair<std::uint32_t, std::uint32_t>>>& ages)
{
    {
        // 65536 bytes make a minimum of 16 pages. Three sub-files of five pages and one page for
        // the directory come to exactly 16, so nothing is removed yet and further growth has to
        // push something out.
        DulSubFile file(path.c_str(), 65536, 1048576);
        for (const auto& age : ages)
            WriteSubFile(file, age.first, MakeContent(1, 1, 5 * 4096 - 1)); // five pages each
    }
    // The times are changed in the stored directory, which is complete only once the block above
    // has detached; the next object to attach reads them from there.
    ContainerImage image(path);
    auto entries = image.ReadDirectory();
    for (StoredEntry& entry : entries) {
        for (const auto& age : ages) {
            if (age.first == entry.name) {
                entry.created = age.second.first;
                entry.lastUse = age.second.second;
            }
        }
    }
    image.WriteDirectory(entries);
}

// Growth past the minimum removes closed sub-files one by one, the oldest last use first. At equal
// last use the one created earlier goes first: in the second case "b" (5) before "a" (10), while
// "c", created at 1 but used at 200, goes last. A sub-file that is open is passed over, as "b" is
// in the third.
TEST(DulSubFileTest, GrowthAboveTheMinimumRemovesTheLeastRecentlyUsedFirst)
{
    struct Case {
        std::vector<std::pair<std::string, std::pair<std::uint32_t, std::uint32_t>>> ages; // created, last use
        std::string keepOpen;
        std::vector<std::string> expectedOrder;
    };
    const Case cases[] = {
        {{{"a", {50, 300}}, {"b", {50, 100}}, {"c", {50, 200}}}, "", {"b", "c", "a"}},
        {{{"a", {10, 100}}, {"b", {5, 100}}, {"c", {1, 200}}}, "", {"b", "a", "c"}},
        {{{"a", {50, 300}}, {"b", {50, 100}}, {"c", {50, 200}}}, "b", {"c", "a"}},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const std::string path = folder.File("aged.kvl");
        PrepareAgedContainer(path, c.ages);

        DulSubFile file(path.c_str(), 65536, 1048576);
        DulSubFile holder(path.c_str(), 0, 0);
        if (!c.keepOpen.empty()) {
            ASSERT_TRUE(holder.Open(c.keepOpen.c_str(), CFile::modeRead));
        }
        std::vector<std::string> order;
        std::set<std::string> present;
        for (const auto& age : c.ages)
            present.insert(age.first);
        ASSERT_TRUE(file.Open("grow", CFile::modeCreate | CFile::modeReadWrite));
        const std::vector<char> page(4096, 'g');
        // Writes one page at a time and looks after each, since two sub-files lost in one step
        // would be noted in the order of their names, not of their removal. Each removal frees
        // five pages, which keeps them apart; the limit of 40 ends the loop if a removal never
        // comes.
        for (int i = 0; i < 40 && order.size() < c.expectedOrder.size(); ++i) {
            file.Write(page.data(), 4096);
            for (auto it = present.begin(); it != present.end();) {
                CFileStatus status;
                if (!file.GetStatus(it->c_str(), status)) {
                    order.push_back(*it);
                    it = present.erase(it);
                } else {
                    ++it;
                }
            }
        }
        file.Close();
        EXPECT_EQ(c.expectedOrder, order);
        if (!c.keepOpen.empty()) {
            EXPECT_EQ(1u, present.count(c.keepOpen));
            holder.Close();
        }
    }
}

// 131072 bytes are 32 pages. The first chunk takes 16 for its data; the second would need all 32
// for data alone and can't be met, with nothing else there to remove.
TEST(DulSubFileTest, MaximumSizeRaisesDiskFullAndTheStreamGoesOn)
{
    TempFolder folder;
    DulSubFile file(folder.File("full.kvl").c_str(), 65536, 131072);
    ASSERT_TRUE(file.Open("big", CFile::modeCreate | CFile::modeReadWrite));
    const std::vector<char> chunk(16 * 4096, 'q');
    EXPECT_EQ(-1, CauseOf([&] { file.Write(chunk.data(), static_cast<UINT>(chunk.size())); }));
    const DWORD position = file.GetPosition();
    EXPECT_EQ(CFileException::diskFull, CauseOf([&] { file.Write(chunk.data(), static_cast<UINT>(chunk.size())); }));
    // The failed write leaves the position where it was, at 65536, and the first chunk unharmed.
    EXPECT_EQ(position, file.GetPosition());
    file.SeekToBegin();
    std::vector<char> bytes(chunk.size());
    EXPECT_EQ(chunk.size(), file.Read(bytes.data(), static_cast<UINT>(bytes.size())));
    EXPECT_EQ(chunk, bytes);
    file.Close();
}

// 200000 bytes take 49 pages, far above the minimum of 16. Removing "small" doesn't bring the
// container under it, yet "huge" stays, since the last sub-file is not removed.
TEST(DulSubFileTest, TrimAtTheLastDetachKeepsTheLastSubFile)
{
    TempFolder folder;
    const std::string path = folder.File("trim.kvl");
    {
        DulSubFile file(path.c_str(), 65536, 1048576);
        WriteSubFile(file, "small", MakeContent(1, 1, 100));
        WriteSubFile(file, "huge", MakeContent(1, 2, 200000)); // alone above the minimum
    }
    DulSubFile file(path.c_str(), 65536, 1048576);
    CFileStatus status;
    EXPECT_FALSE(file.GetStatus("small", status));
    ASSERT_TRUE(file.GetStatus("huge", status));
    EXPECT_EQ(200000, status.m_size);
}

TEST(DulSubFileTest, UpdateDirectoryShowsASubFileBeforeItsClose)
{
    TempFolder folder;
    const std::string path = folder.File("update.kvl");
    DulSubFile writer(path.c_str(), 0, 0);
    DulSubFile reader(path.c_str(), 0, 0);
    ASSERT_TRUE(writer.Open("u", CFile::modeCreate | CFile::modeReadWrite));
    const auto first = MakeContent(1, 1, 3000);
    writer.Write(first.data(), static_cast<UINT>(first.size()));
    CFileStatus status;
    EXPECT_FALSE(reader.GetStatus("u", status));
    // Enters the sub-file in the directory with its length so far, 3000, while the writer keeps it
    // open and can go on writing; Close then brings the length to 3004.
    writer.UpdateDirectory();
    std::vector<char> bytes;
    ASSERT_TRUE(ReadSubFile(reader, "u", bytes));
    EXPECT_EQ(first, bytes);
    writer.Write("more", 4);
    writer.Close();
    ASSERT_TRUE(reader.GetStatus("u", status));
    EXPECT_EQ(3004, status.m_size);
}

// Detaching stores an open sub-file as Close does. The container file goes only when the last
// object detaches with the removal flag set; the first detach leaves it in place for the other.
TEST(DulSubFileTest, DetachingClosesAnOpenSubFileAndCanRemoveTheContainer)
{
    TempFolder folder;
    const std::string path = folder.File("detach.kvl");
    DulSubFile first(path.c_str(), 0, 0);
    DulSubFile last(path.c_str(), 0, 0);
    ASSERT_TRUE(first.Open("d", CFile::modeCreate | CFile::modeReadWrite));
    const auto content = MakeContent(4, 4, 5000);
    first.Write(content.data(), static_cast<UINT>(content.size()));
    first.DetachSource(); // closes "d" first, so it is stored
    EXPECT_FALSE(first.IsAttached());
    std::vector<char> bytes;
    ASSERT_TRUE(ReadSubFile(last, "d", bytes));
    EXPECT_EQ(content, bytes);

    last.SetRemoveOnDetach(TRUE);
    EXPECT_TRUE(last.IsRemoveOnDetach());
    last.DetachSource();
    EXPECT_EQ(-1, FileLength(path));
}

} // namespace
