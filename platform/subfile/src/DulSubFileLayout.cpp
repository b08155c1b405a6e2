/*
 * Turns a size in bytes into block and page counts, each capped at kMaxPages.
 */
#include "DulSubFileLayout.h"

#include <algorithm>

void DulSubFileLayout::ConvertBytesToPages(std::uint64_t bytes, std::int32_t& blocks, std::int32_t& pages)
{
    const std::int64_t b = static_cast<std::int64_t>(std::max<std::uint64_t>(bytes, 1024)) - kHeadSize;
    const std::int64_t blockCount = b / kBlockSize + 1;
    // Pages come in sixteens: 100000 bytes left after the heads give 1 + 1 = 2 groups, so 32
    // pages.
    const std::int64_t pageCount = ((b - blockCount * kHeadSize) / 65536 + 1) * 16;
    blocks = static_cast<std::int32_t>(std::min<std::int64_t>(blockCount, kMaxPages));
    pages = static_cast<std::int32_t>(std::min<std::int64_t>(pageCount, kMaxPages));
}
