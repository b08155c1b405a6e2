#pragma once
// The container file: a 512-byte head whose first 60 bytes are the header,
// then blocks of a 512-byte page-table slice and 128 pages of 4096 bytes.
// Little-endian throughout; every piece is scrambled on its own.
#include <cstdint>

namespace DulSubFileLayout {

constexpr std::int32_t kPageSize = 4096;
constexpr std::int32_t kPagesPerBlock = 128;
constexpr std::int32_t kSliceSize = kPagesPerBlock * 4;
constexpr std::int32_t kBlockSize = kSliceSize + kPagesPerBlock * kPageSize; // 524,800
constexpr std::int32_t kHeadSize = 512;
constexpr std::int32_t kHeaderSize = 60;
constexpr std::uint32_t kMinFileDefaultSize = 2u * 1048576u;
constexpr std::uint32_t kMaxFileDefaultSize = 3u * 1048576u;
constexpr std::int32_t kMaxPages = (1 << 27) - 1;
// Positions are 32-bit signed, so a container stays below 2 GiB.
constexpr std::uint32_t kLargestFileSize = 0x7fffffffu;
constexpr std::uint16_t kVersion = 1;
constexpr char kMagic[11] = "DulSubfile";
// The scrambling key: this text, then the container's upper-cased base name.
constexpr const char* kKeyText = "HxqTolvenPageVaultBindingWord";
constexpr unsigned kKeyLength = 512;
constexpr std::int32_t kNoPage = -1;

// Byte position of page p in the file.
constexpr std::int64_t PagePosition(std::int32_t page)
{
    return kHeadSize + static_cast<std::int64_t>(page / kPagesPerBlock) * kBlockSize + kSliceSize
           + static_cast<std::int64_t>(page % kPagesPerBlock) * kPageSize;
}

constexpr std::int64_t SlicePosition(std::int32_t block)
{
    return kHeadSize + static_cast<std::int64_t>(block) * kBlockSize;
}

// Blocks and pages that a size in bytes makes; pages come in steps of 16.
void ConvertBytesToPages(std::uint64_t bytes, std::int32_t& blocks, std::int32_t& pages);

} // namespace DulSubFileLayout

struct DulSubFileHeader {
    std::uint16_t version;
    std::uint16_t reserved2;
    char magic[11];
    std::uint8_t reserved15;
    std::uint16_t clean;        // 1 while the stored directory and page table are current
    std::uint16_t reserved18;
    std::int32_t blockCount;
    std::uint32_t firstBlock;   // always 512
    std::uint16_t laidOut;      // 1, not read
    std::uint16_t reserved30;
    std::int32_t freeHead;      // first page of the free chain
    std::int32_t directoryPage; // first page of the stored directory
    std::uint32_t directoryLength;
    std::int32_t capacity;      // pages the file covers
    std::int32_t minLastPage;   // eviction threshold
    std::int32_t maxLastPage;
    std::int32_t pagesInUse;
};
static_assert(sizeof(DulSubFileHeader) == DulSubFileLayout::kHeaderSize);
