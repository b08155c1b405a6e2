// Checks of a container read from disk: nothing read from the file is
// followed before it is known to stay inside the file and to end.
#include "DulSubFileCore.h"

#include "DulFileDirectory.h"
#include "DulSharedMemory.h"

#include <sys/stat.h>
#include <vector>

using namespace DulSubFileLayout;

namespace {

constexpr std::int32_t kLargestBlockCount = static_cast<std::int32_t>(kLargestFileSize / kBlockSize) + 1;

// Marks the pages of the chain from first; the number of pages, or -1 when
// the chain leaves the file or meets a page of another chain.
std::int64_t MarkChain(const std::int32_t* table, std::int32_t capacity, std::int32_t first,
                       std::vector<std::uint8_t>& marks, std::uint8_t mark)
{
    std::int64_t count = 0;
    for (std::int32_t page = first; page != kNoPage; page = table[page]) {
        if (page < 0 || page >= capacity || marks[page] != 0)
            return -1;
        marks[page] = mark;
        ++count;
    }
    return count;
}

// A chain holds its data and one page beyond when the length ends on a page
// boundary: no page fewer, and no page more.
std::int64_t PagesFor(std::uint32_t length)
{
    return static_cast<std::int64_t>(length) / kPageSize + 1;
}

bool HoldsLength(std::int64_t pages, std::uint32_t length)
{
    return pages == PagesFor(length);
}

// Marks the pages of the chain from first that its length needs and ends the
// chain after them; false when those pages leave the file or meet a marked one.
bool MarkChainToLength(std::int32_t* table, std::int32_t capacity, std::int32_t first, std::uint32_t length,
                       std::vector<std::uint8_t>& marks)
{
    std::int32_t page = first;
    for (std::int64_t left = PagesFor(length); left > 0; --left) {
        if (page < 0 || page >= capacity || marks[page] != 0)
            return false;
        marks[page] = 2;
        if (left == 1)
            table[page] = kNoPage;
        else
            page = table[page];
    }
    return true;
}

} // namespace

bool DulSubFileCore::SizesAreSound(std::uint64_t fileLength) const
{
    const DulSubFileHeader& h = *Header();
    if (h.firstBlock != static_cast<std::uint32_t>(kHeadSize) || h.blockCount < 1 || h.blockCount > kLargestBlockCount)
        return false;
    if (h.capacity < 1 || h.capacity > h.blockCount * kPagesPerBlock)
        return false;
    if (h.minLastPage < 0 || h.minLastPage >= h.capacity || h.maxLastPage < h.minLastPage || h.maxLastPage > kMaxPages)
        return false;
    return fileLength >= static_cast<std::uint64_t>(PagePosition(h.capacity - 1) + kPageSize);
}

bool DulSubFileCore::HeaderIsSound(std::uint64_t fileLength) const
{
    const DulSubFileHeader& h = *Header();
    if (!SizesAreSound(fileLength))
        return false;
    if (h.freeHead < kNoPage || h.freeHead >= h.capacity || h.directoryPage < kNoPage || h.directoryPage >= h.capacity)
        return false;
    if (h.directoryPage == kNoPage && h.directoryLength != 0)
        return false;
    return h.pagesInUse >= 0 && h.pagesInUse <= h.capacity;
}

bool DulSubFileCore::ReadCheckedTables(std::uint64_t fileLength)
{
    if (!HeaderIsSound(fileLength))
        return false;
    const std::int32_t blocks = Header()->blockCount;
    Header()->blockCount = 0;
    if (!ResizePageTable(blocks))
        return false;
    ReadPageTable();

    const DulSubFileHeader& h = *Header();
    const std::int32_t* table = PageTable();
    for (std::int32_t i = h.capacity; i < h.blockCount * kPagesPerBlock; ++i) {
        if (table[i] != i + 1)
            return false;
    }
    std::vector<std::uint8_t> marks(static_cast<std::size_t>(h.capacity), 0);
    if (MarkChain(table, h.capacity, h.freeHead, marks, 1) < 0)
        return false;
    const std::int64_t directoryPages = MarkChain(table, h.capacity, h.directoryPage, marks, 2);
    if (h.directoryPage != kNoPage && !HoldsLength(directoryPages, h.directoryLength))
        return false;
    return ReadDirectory() && ChainsAreSound();
}

// Every page below the capacity is in exactly one chain, each stream's chain
// holds its length, and the pages in use are counted right.
bool DulSubFileCore::ChainsAreSound() const
{
    const DulSubFileHeader& h = *Header();
    const std::int32_t* table = PageTable();
    std::vector<std::uint8_t> marks(static_cast<std::size_t>(h.capacity), 0);
    MarkChain(table, h.capacity, h.freeHead, marks, 1);
    MarkChain(table, h.capacity, h.directoryPage, marks, 2);
    bool sound = true;
    DulFileDirectory(*fpSharedMemory, Source()->directory).ForEach([&](const char*, std::uint32_t offset) {
        const DulFileDirEntry& entry = *fpSharedMemory->At<DulFileDirEntry>(offset);
        for (int stream = 0; stream < 4 && sound; ++stream) {
            if (entry.firstPage[stream] == kNoPage)
                sound = entry.length[stream] == 0;
            else
                sound = HoldsLength(MarkChain(table, h.capacity, entry.firstPage[stream], marks, 2),
                                    entry.length[stream]);
        }
    });
    if (!sound)
        return false;
    std::int32_t inUse = 0;
    for (std::uint8_t mark : marks) {
        if (mark == 0)
            return false;
        inUse += mark == 2;
    }
    return inUse == h.pagesInUse;
}

// A user killed inside a change leaves pages that no chain reaches, or a
// chain grown past its data; the free chain and the count of pages in use
// are made again from the directory's chains. Nobody is attached any more,
// so no entry is open and nothing outside the directory is kept.
bool DulSubFileCore::MendSharedState()
{
    struct stat st {};
    if (::fstat(m_hFile, &st) != 0 || !SizesAreSound(static_cast<std::uint64_t>(st.st_size)))
        return false;
    DulSubFileHeader& h = *Header();
    std::int32_t* table = PageTable();
    std::vector<std::uint8_t> marks(static_cast<std::size_t>(h.capacity), 0);
    bool sound = true;
    DulFileDirectory(*fpSharedMemory, Source()->directory).ForEach([&](const char*, std::uint32_t offset) {
        DulFileDirEntry& entry = *fpSharedMemory->At<DulFileDirEntry>(offset);
        entry.openCount = 0;
        for (int stream = 0; stream < 4 && sound; ++stream) {
            if (entry.firstPage[stream] == kNoPage)
                sound = entry.length[stream] == 0;
            else
                sound = MarkChainToLength(table, h.capacity, entry.firstPage[stream], entry.length[stream], marks);
        }
    });
    if (!sound)
        return false;
    h.directoryPage = kNoPage;
    h.directoryLength = 0;
    h.freeHead = kNoPage;
    h.pagesInUse = 0;
    for (std::int32_t page = h.capacity - 1; page >= 0; --page) {
        if (marks[page] != 0) {
            h.pagesInUse += 1;
            continue;
        }
        table[page] = h.freeHead;
        h.freeHead = page;
    }
    return true;
}
