// Which containers force their writes to the disk: a kept one still does at
// every step that orders its writes; a temporary one, whose sub-files are
// thrown away on close, never does, yet keeps what it holds while attached.
#include "DulSubFile.h"
#include "SubFileContent.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <dlfcn.h>

namespace {

std::atomic<int> g_syncs {0};

} // namespace

// Counts the process's calls and passes each on.
extern "C" int fsync(int fd)
{
    static auto* real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    ++g_syncs;
    return real(fd);
}

namespace {

// The syncs of attaching, writing a sub-file, reading it back and detaching.
int SyncsOfOneUse(const std::string& path, bool temporary, bool discard)
{
    const int before = g_syncs;
    DulSubFile file;
    file.SetTemporary(temporary);
    CFileException e;
    EXPECT_TRUE(file.AttachSource(path.c_str(), 0, 0, &e));
    const std::vector<char> content = MakeContent(1, 1, 50000);
    EXPECT_TRUE(file.Open("rows", CFile::modeCreate | CFile::modeReadWrite));
    file.Write(content.data(), static_cast<UINT>(content.size()));
    file.SeekToBegin();
    std::vector<char> back(content.size());
    EXPECT_EQ(back.size(), file.Read(back.data(), static_cast<UINT>(back.size())));
    EXPECT_EQ(content, back);
    if (discard)
        file.CloseWithDiscard();
    else
        file.Close();
    file.DetachSource();
    return g_syncs - before;
}

TEST(DulSubFileSyncTest, AKeptContainerIsSyncedAndATemporaryOneNever)
{
    TempFolder folder;
    const std::string kept = folder.File("kept.kvl");
    EXPECT_GT(SyncsOfOneUse(kept, false, false), 0) << "a new container";
    EXPECT_GT(SyncsOfOneUse(kept, false, false), 0) << "a container opened again";
    DulSubFile reader(kept.c_str(), 0, 0);
    std::vector<char> bytes;
    ASSERT_TRUE(ReadSubFile(reader, "rows", bytes));
    EXPECT_TRUE(IsWholeContent(bytes));

    const std::string temporary = folder.File("temporary.kvl");
    EXPECT_EQ(0, SyncsOfOneUse(temporary, true, true)) << "a new container";
    EXPECT_EQ(0, SyncsOfOneUse(temporary, true, true)) << "a container opened again";
}

// The first open of a clean container marks it unclean in the file at once,
// but syncs the mark only before the next write reaches the file: a reader
// syncs nothing until its detach, which syncs the mark, the tables and the
// head; a writer syncs the mark as its first page goes to the file.
TEST(DulSubFileSyncTest, AnUncleanMarkIsSyncedBeforeTheNextWriteNotAtTheOpen)
{
    TempFolder folder;
    const std::string path = folder.File("kept.kvl");
    SyncsOfOneUse(path, false, false);
    {
        DulSubFile reader(path.c_str(), 0, 0);
        const int before = g_syncs;
        ASSERT_TRUE(reader.Open("rows", CFile::modeRead));
        EXPECT_EQ(0, ContainerImage(path).ReadHeader().clean);
        char head[16];
        EXPECT_EQ(sizeof head, reader.Read(head, sizeof head));
        reader.Close();
        EXPECT_EQ(0, g_syncs - before) << "the reader's open";
        reader.DetachSource();
        EXPECT_EQ(3, g_syncs - before) << "the reader's detach";
    }
    DulSubFile writer(path.c_str(), 0, 0);
    int before = g_syncs;
    ASSERT_TRUE(writer.Open("rows", CFile::modeReadWrite));
    writer.Write("changed", 7);
    EXPECT_EQ(0, g_syncs - before) << "a write still in the page buffer";
    writer.Close();
    EXPECT_EQ(1, g_syncs - before) << "the page written to the file";
    before = g_syncs;
    writer.DetachSource();
    EXPECT_EQ(2, g_syncs - before) << "the write-back";
}

} // namespace
