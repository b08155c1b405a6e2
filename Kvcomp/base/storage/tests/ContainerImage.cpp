/*
 * Gives access to the header, page-table slices, pages and directory of a container on disk,
 * without going through the container class. Every typed accessor computes a position and passes
 * through Read or Write, which open the file anew with the key built in the constructor; ReadRaw
 * alone skips the key. The directory is serialised across a chain of pages: the header names the
 * first page and the page table links the rest. WriteDirectory reuses the existing chain, so it
 * can replace the directory but not lengthen its chain.
 */
#include "ContainerImage.h"

#include "KvlFile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <stdexcept>

using namespace DulSubFileLayout;

ContainerImage::ContainerImage(std::string path) : m_path(std::move(path))
{
    // The key depends on the file's name: for "/tmp/Fuzz.KVL" it is kKeyText followed by "FUZZ". A
    // container renamed to another stem could not be unscrambled with the new key. The cast keeps
    // toupper defined for characters above 127.
    std::string base = std::filesystem::path(m_path).stem().string();
    for (char& c : base)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    m_key = std::string(kKeyText) + base;
}

std::vector<char> ContainerImage::Read(std::int64_t position, unsigned count) const
{
    KvlFile file(m_path.c_str(), CFile::modeRead);
    file.SetPassword(m_key.c_str(), kKeyLength);
    file.Seek(static_cast<LONG>(position), CFile::begin);
    std::vector<char> bytes(count);
    // A short read throws, so callers can rely on getting exactly count bytes.
    if (file.Read(bytes.data(), count) != count)
        throw std::runtime_error("container image too short");
    return bytes;
}

void ContainerImage::Write(std::int64_t position, const void* data, unsigned count) const
{
    KvlFile file(m_path.c_str(), CFile::modeReadWrite);
    file.SetPassword(m_key.c_str(), kKeyLength);
    // Scrambled writes go through the shared staging buffer, so it is made to hold at least a page
    // first.
    file.SetBufferSize(kPageSize);
    file.Seek(static_cast<LONG>(position), CFile::begin);
    file.Write(data, count);
}

std::vector<char> ContainerImage::ReadRaw(std::int64_t position, std::size_t count) const
{
    CFile file(m_path.c_str(), CFile::modeRead);
    file.Seek(static_cast<LONG>(position), CFile::begin);
    std::vector<char> bytes(count);
    // Unlike Read, a short read is not an error here; the bytes past the end of the file stay
    // zero.
    file.Read(bytes.data(), static_cast<UINT>(count));
    return bytes;
}

DulSubFileHeader ContainerImage::ReadHeader() const
{
    DulSubFileHeader header;
    const std::vector<char> bytes = Read(0, kHeaderSize);
    std::memcpy(&header, bytes.data(), kHeaderSize);
    return header;
}

void ContainerImage::WriteHeader(const DulSubFileHeader& header) const
{
    Write(0, &header, kHeaderSize);
}

std::vector<std::int32_t> ContainerImage::ReadSlice(std::int32_t block) const
{
    const std::vector<char> bytes = Read(SlicePosition(block), kSliceSize);
    std::vector<std::int32_t> entries(kPagesPerBlock);
    std::memcpy(entries.data(), bytes.data(), kSliceSize);
    return entries;
}

void ContainerImage::WriteSlice(std::int32_t block, const std::vector<std::int32_t>& entries) const
{
    // Reads kSliceSize bytes from the vector whatever its length, so entries must hold a full
    // block's worth, as ReadSlice returns.
    Write(SlicePosition(block), entries.data(), kSliceSize);
}

std::vector<char> ContainerImage::ReadPage(std::int32_t page) const
{
    return Read(PagePosition(page), kPageSize);
}

void ContainerImage::WritePage(std::int32_t page, const std::vector<char>& data) const
{
    // data must hold at least kPageSize bytes.
    Write(PagePosition(page), data.data(), kPageSize);
}

std::vector<std::int32_t> ContainerImage::DirectoryChain(const DulSubFileHeader& header) const
{
    std::vector<std::int32_t> chain;
    // The limit of 1000 pages ends the walk when a damaged table links back on itself.
    for (std::int32_t page = header.directoryPage; page != kNoPage && chain.size() < 1000;) {
        chain.push_back(page);
        // A page's table entry holds the number of the page after it; the quotient selects the
        // block's slice and the remainder the entry within it.
        page = ReadSlice(page / kPagesPerBlock)[page % kPagesPerBlock];
    }
    return chain;
}

std::vector<StoredEntry> ContainerImage::ReadDirectory() const
{
    const DulSubFileHeader header = ReadHeader();
    std::vector<char> bytes;
    for (std::int32_t page : DirectoryChain(header)) {
        const std::vector<char> data = ReadPage(page);
        bytes.insert(bytes.end(), data.begin(), data.end());
    }
    // Cuts off the padding of the last page, so that take checks against the stored length and not
    // the page boundary.
    bytes.resize(header.directoryLength);
    std::size_t at = 0;
    auto take = [&](void* out, std::size_t size) {
        if (at + size > bytes.size())
            throw std::runtime_error("stored directory too short");
        std::memcpy(out, bytes.data() + at, size);
        at += size;
    };
    std::uint16_t count = 0;
    take(&count, 2);
    std::vector<StoredEntry> entries(count);
    for (StoredEntry& entry : entries) {
        std::uint32_t nameLength = 0;
        take(&nameLength, 4);
        entry.name.resize(nameLength);
        take(entry.name.data(), nameLength);
        // The stored length counts the terminating zero, which std::string must not keep: "a" is
        // stored with length 2.
        entry.name.pop_back();
        for (int stream = 0; stream < 4; ++stream) {
            take(&entry.firstPage[stream], 4);
            take(&entry.length[stream], 4);
        }
        take(&entry.created, 4);
        take(&entry.lastUse, 4);
    }
    return entries;
}

void ContainerImage::WriteDirectory(const std::vector<StoredEntry>& entries) const
{
    std::vector<char> bytes;
    auto put = [&](const void* data, std::size_t size) {
        const char* p = static_cast<const char*>(data);
        bytes.insert(bytes.end(), p, p + size);
    };
    const std::uint16_t count = static_cast<std::uint16_t>(entries.size());
    put(&count, 2);
    for (const StoredEntry& entry : entries) {
        // Field order and widths must match ReadDirectory. An entry named "a" takes 4 + 2 + 4 * 8
        // + 8 = 46 bytes, so a directory holding just that one is 48 bytes with its count.
        const std::uint32_t nameLength = static_cast<std::uint32_t>(entry.name.size() + 1);
        put(&nameLength, 4);
        put(entry.name.c_str(), nameLength);
        for (int stream = 0; stream < 4; ++stream) {
            put(&entry.firstPage[stream], 4);
            put(&entry.length[stream], 4);
        }
        put(&entry.created, 4);
        put(&entry.lastUse, 4);
    }
    DulSubFileHeader header = ReadHeader();
    const std::vector<std::int32_t> chain = DirectoryChain(header);
    // Checked before the first write, so a directory that is too large leaves the file unchanged.
    if (bytes.size() > chain.size() * static_cast<std::size_t>(kPageSize))
        throw std::runtime_error("directory does not fit its chain");
    for (std::size_t i = 0; i < chain.size(); ++i) {
        std::vector<char> page(kPageSize, 0);
        const std::size_t from = i * kPageSize;
        // Chain pages beyond the new content are still written, as zeros, so nothing of the old
        // directory remains in them.
        if (from < bytes.size())
            std::copy(bytes.begin() + from, bytes.begin() + std::min(bytes.size(), from + kPageSize), page.begin());
        WritePage(chain[i], page);
    }
    // Readers stop at this length, so it must follow the new content; the first page and the chain
    // stay as they were.
    header.directoryLength = static_cast<std::uint32_t>(bytes.size());
    WriteHeader(header);
}
