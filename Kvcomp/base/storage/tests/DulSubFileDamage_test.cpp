/*
 * Damages a closed container in one way at a time and checks that attaching still succeeds, with
 * an empty container that works. ContainerImage reads and writes the raw file, while DulSubFile is
 * the user's way in, so the image is changed only when no DulSubFile is attached. Each damage is a
 * function built by one of three patch helpers or written out in the table. A second test reopens
 * an intact container with other size limits.
 */
#include "ContainerImage.h"
#include "DulSubFile.h"
#include "SubFileContent.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <unistd.h>

using namespace DulSubFileLayout;

namespace {

// A slice holds the chain entries of one block, each giving the page that follows, so a page
// number is reduced to its place in the block. The page must belong to the block the slice was
// read from. The reference lets callers change the entry in place.
std::int32_t& EntryOf(std::vector<std::int32_t>& slice, std::int32_t page)
{
    return slice[page % kPagesPerBlock];
}

// A clean container with two sub-files, "x" of three pages and "y".
void PrepareContainer(const std::string& path)
{
    // The container is written to disk when this object goes out of scope, so the caller can
    // damage the file right after the call.
    DulSubFile file(path.c_str(), 0, 0);
    // 12278 bytes fill two pages and 4086 bytes of a third, which gives the chain cases below
    // links to break.
    WriteSubFile(file, "x", MakeContent(1, 1, 3 * 4096 - 10));
    WriteSubFile(file, "y", MakeContent(1, 2, 100));
}

TEST(DulSubFileDamageTest, DamagedContainersAreLaidOutAnewNeverFollowed)
{
    using Damage = std::function<void(const ContainerImage&)>;
    // Each helper turns a small change into a full read, change and write of one structure. The
    // change is captured by value because the returned function outlives the helper's parameter.
    auto patchHeader = [](std::function<void(DulSubFileHeader&)> change) {
        return [change](const ContainerImage& image) {
            DulSubFileHeader header = image.ReadHeader();
            change(header);
            image.WriteHeader(header);
        };
    };
    // The change also gets the header, for damage that depends on where the container keeps other
    // things.
    auto patchEntry = [](std::function<void(StoredEntry&, const DulSubFileHeader&)> change) {
        return [change](const ContainerImage& image) {
            auto entries = image.ReadDirectory();
            for (StoredEntry& entry : entries) {
                if (entry.name == "x")
                    change(entry, image.ReadHeader());
            }
            image.WriteDirectory(entries);
        };
    };
    // Looks up the first page of "x", then loads the slice of the block that page lies in. The
    // changes assume that the next page of the chain lies in the same block.
    auto patchChainOfX = [](std::function<void(std::vector<std::int32_t>&, std::int32_t first)> change) {
        return [change](const ContainerImage& image) {
            std::int32_t first = kNoPage;
            for (const StoredEntry& entry : image.ReadDirectory()) {
                if (entry.name == "x")
                    first = entry.firstPage[0];
            }
            std::vector<std::int32_t> slice = image.ReadSlice(first / kPagesPerBlock);
            change(slice, first);
            image.WriteSlice(first / kPagesPerBlock, slice);
        };
    };
    const std::pair<const char*, Damage> cases[] = {
        {"unclean", patchHeader([](DulSubFileHeader& h) { h.clean = 0; })},
        {"other version", patchHeader([](DulSubFileHeader& h) { h.version = 2; })},
        {"capacity past the blocks", patchHeader([](DulSubFileHeader& h) { h.capacity = h.blockCount * kPagesPerBlock + 1; })},
        {"huge block count", patchHeader([](DulSubFileHeader& h) { h.blockCount = 1000000000; })},
        {"huge directory length", patchHeader([](DulSubFileHeader& h) { h.directoryLength = 0x7fffffff; })},
        {"pages in use miscounted", patchHeader([](DulSubFileHeader& h) { h.pagesInUse += 1; })},
        {"free head out of range", patchHeader([](DulSubFileHeader& h) { h.freeHead = h.capacity + 5; })},
        {"chain cycle", patchChainOfX([](std::vector<std::int32_t>& s, std::int32_t first) {
             // The inner call gives the second page, whose entry is then set to the first: first,
             // second, first and so on without end.
             EntryOf(s, EntryOf(s, first)) = first; })},
        {"chain leaves the file", patchChainOfX([](std::vector<std::int32_t>& s, std::int32_t first) {
             EntryOf(s, first) = 5000000; })},
        {"negative first page", patchEntry([](StoredEntry& e, const DulSubFileHeader&) { e.firstPage[0] = -7; })},
        {"stream shares the directory's page", patchEntry([](StoredEntry& e, const DulSubFileHeader& h) {
             // Two owners now claim one page, so a write to "x" would overwrite the directory.
             e.firstPage[0] = h.directoryPage; })},
        {"length beyond the chain", patchEntry([](StoredEntry& e, const DulSubFileHeader&) { e.length[0] = 1u << 30; })},
        {"chain longer than the length needs", patchEntry([](StoredEntry& e, const DulSubFileHeader&) { e.length[0] = 100; })},
        {"name length beyond the directory", [](const ContainerImage& image) {
             const std::int32_t page = image.ReadHeader().directoryPage;
             std::vector<char> bytes = image.ReadPage(page);
             const std::uint32_t huge = 0xfffffff0u;
             // The value is 16 below the 32-bit limit: added to a position of 16 in 32-bit
             // arithmetic it would wrap to 0, so a plain end check could pass.
             std::memcpy(bytes.data() + 2, &huge, 4);
             image.WritePage(page, bytes);
         }},
        {"one name twice", [](const ContainerImage& image) {
             auto entries = image.ReadDirectory();
             // The copy repeats the first page as well as the name, so two entries claim the same
             // chain.
             entries.push_back(entries.front());
             image.WriteDirectory(entries);
         }},
        {"file cut short", [](const ContainerImage&) {}},
    };
    for (const auto& [what, damage] : cases) {
        // A new folder for each case keeps one damage from hiding or adding to another.
        TempFolder folder;
        const std::string path = folder.File("damaged.kvl");
        PrepareContainer(path);
        damage(ContainerImage(path));
        // Recognised by its name, since the cut needs the path and the damage functions only get
        // the image.
        if (std::string(what) == "file cut short") {
            ASSERT_EQ(0, truncate(path.c_str(), 100000));
        }

        DulSubFile file;
        CFileException e;
        // Damage is not an attach error: the call succeeds and the old content is given up.
        ASSERT_TRUE(file.AttachSource(path.c_str(), 0, 0, &e)) << what;
        CFileStatus status;
        // Both names must be gone, also where only "x" was damaged: the container is emptied as a
        // whole, not repaired entry by entry.
        EXPECT_FALSE(file.GetStatus("x", status)) << what;
        EXPECT_FALSE(file.GetStatus("y", status)) << what;
        // 20000 bytes take five pages, so this also shows that pages can be handed out and chained
        // again.
        const auto content = MakeContent(9, 9, 20000);
        WriteSubFile(file, "z", content);
        std::vector<char> bytes;
        ASSERT_TRUE(ReadSubFile(file, "z", bytes)) << what;
        EXPECT_EQ(content, bytes) << what;
    }
}

TEST(DulSubFileDamageTest, SmallerLimitsEmptyTheContainerLargerOnesKeepIt)
{
    TempFolder folder;
    const std::string path = folder.File("limits.kvl");
    PrepareContainer(path);
    CFileStatus status;
    {
        // The arguments are the minimum and maximum size in bytes, here 4 and 8 MiB.
        DulSubFile larger(path.c_str(), 4 * 1048576, 8 * 1048576);
        std::vector<char> bytes;
        EXPECT_TRUE(ReadSubFile(larger, "x", bytes)); // a change, so the new sizes are written back
        EXPECT_TRUE(IsWholeContent(bytes));
    }
    // Read only after the block above has closed the container, as the new sizes reach the file
    // then.
    const DulSubFileHeader grown = ContainerImage(path).ReadHeader();
    // Limits are stored as the number of the last page: 4 MiB are 1024 pages of 4096 bytes,
    // numbered 0 to 1023.
    EXPECT_EQ(1023, grown.minLastPage);
    EXPECT_EQ(1024, grown.capacity);
    EXPECT_GE(grown.blockCount * kPagesPerBlock, grown.capacity);
    {
        // The maximum of 2 MiB is 512 pages, fewer than the 1024 the container now has, so it is
        // emptied.
        DulSubFile smaller(path.c_str(), 1048576, 2 * 1048576);
        EXPECT_FALSE(smaller.GetStatus("x", status));
    }
}

} // namespace
