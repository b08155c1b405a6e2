#pragma once
// Reads and patches a closed container file in the tests, unscrambling and
// scrambling its pieces as the container does.
#include <kvsubfile/DulSubFileLayout.h>

#include <cstdint>
#include <string>
#include <vector>

struct StoredEntry {
    std::string name;
    std::int32_t firstPage[4];
    std::uint32_t length[4];
    std::uint32_t created;
    std::uint32_t lastUse;
};

class ContainerImage
{
public:
    explicit ContainerImage(std::string path);

    DulSubFileHeader ReadHeader() const;
    void WriteHeader(const DulSubFileHeader& header) const;
    std::vector<std::int32_t> ReadSlice(std::int32_t block) const;
    void WriteSlice(std::int32_t block, const std::vector<std::int32_t>& entries) const;
    std::vector<char> ReadPage(std::int32_t page) const;
    void WritePage(std::int32_t page, const std::vector<char>& data) const;
    // The stored directory, following the page table from the header.
    std::vector<StoredEntry> ReadDirectory() const;
    // Stores entries in place of the directory; they must fit its chain.
    void WriteDirectory(const std::vector<StoredEntry>& entries) const;
    // Raw bytes as they lie on disk.
    std::vector<char> ReadRaw(std::int64_t position, std::size_t count) const;

private:
    std::vector<char> Read(std::int64_t position, unsigned count) const;
    void Write(std::int64_t position, const void* data, unsigned count) const;
    std::vector<std::int32_t> DirectoryChain(const DulSubFileHeader& header) const;

    std::string m_path;
    std::string m_key;
};
