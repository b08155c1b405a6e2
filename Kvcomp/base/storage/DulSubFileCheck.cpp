// Checks of a container read from disk: nothing read from the file is
// followed before it is known to stay inside the file and to end.
#include "DulSubFile.h"

#include "DulFileDirectory.h"
#include "DulSharedMemory.h"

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

bool HoldsLength(std::int64_t pages, std::uint32_t length)
{
    return pages >= 0 && pages * kPageSize >= static_cast<std::int64_t>(length);
}

} // namespace

bool DulSubFile::HeaderIsSound(std::uint64_t fileLength) const
{
    const DulSubFileHeader& h = *Header();
    if (h.firstBlock != static_cast<std::uint32_t>(kHeadSize) || h.blockCount < 1 || h.blockCount > kLargestBlockCount)
        return false;
    if (h.capacity < 1 || h.capacity > h.blockCount * kPagesPerBlock)
        return false;
    if (h.minLastPage < 0 || h.minLastPage >= h.capacity || h.maxLastPage < h.minLastPage || h.maxLastPage > kMaxPages)
        return false;
    if (fileLength < static_cast<std::uint64_t>(PagePosition(h.capacity - 1) + kPageSize))
        return false;
    if (h.freeHead < kNoPage || h.freeHead >= h.capacity || h.directoryPage < kNoPage || h.directoryPage >= h.capacity)
        return false;
    if (h.directoryPage == kNoPage && h.directoryLength != 0)
        return false;
    return h.pagesInUse >= 0 && h.pagesInUse <= h.capacity;
}

bool DulSubFile::ReadCheckedTables(std::uint64_t fileLength)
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
    if (!HoldsLength(MarkChain(table, h.capacity, h.directoryPage, marks, 2), h.directoryLength))
        return false;
    return ReadDirectory() && ChainsAreSound();
}

// Every page below the capacity is in exactly one chain, each stream's chain
// holds its length, and the pages in use are counted right.
bool DulSubFile::ChainsAreSound() const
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
