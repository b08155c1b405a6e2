// Writes the container fuzzer's seeds: containers the sub-file code wrote
// (files "a", "b" and "x" as the fuzzer reads them, a small and a multi-page
// one), read back unscrambled piece by piece with the tests' image reader,
// in the fuzzer's order: the header, the first page-table slice, the pages.
#include "ContainerImage.h"
#include "DulSubFile.h"
#include "KvSeedWriter.h"
#include "SubFileContent.h"
#include "TempFolder.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace DulSubFileLayout;

namespace {

// Pages that fit the fuzzer's 64 KiB beside the header and the slice.
constexpr std::int32_t kMostPages = (64 * 1024 - kHeaderSize - kSliceSize) / kPageSize;

std::vector<char> Unscrambled(const std::string& path)
{
    const ContainerImage image(path);
    const DulSubFileHeader header = image.ReadHeader();
    std::vector<char> bytes(kHeaderSize);
    std::memcpy(bytes.data(), &header, kHeaderSize);
    const std::vector<std::int32_t> slice = image.ReadSlice(0);
    const char* entries = reinterpret_cast<const char*>(slice.data());
    bytes.insert(bytes.end(), entries, entries + kSliceSize);
    for (std::int32_t page = 0; page < std::min(header.pagesInUse, kMostPages); ++page) {
        const std::vector<char> data = image.ReadPage(page);
        bytes.insert(bytes.end(), data.begin(), data.end());
    }
    return bytes;
}

void WriteContainer(const std::string& folder, const std::string& name,
                    const std::vector<std::pair<const char*, std::uint32_t>>& files)
{
    TempFolder temp;
    const std::string path = temp.File("FUZZ.KVL");
    {
        DulSubFile file(path.c_str(), 0, 0);
        std::uint32_t version = 1;
        for (const auto& [subFile, size] : files)
            WriteSubFile(file, subFile, MakeContent(1, version++, size));
    }
    const std::vector<char> bytes = Unscrambled(path);
    kvseeds::Write(folder, name, bytes.data(), bytes.size());
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = kvseeds::Folder(argc, argv);
    WriteContainer(folder, "one_small_file", {{"a", 100}});
    WriteContainer(folder, "three_files", {{"a", 100}, {"b", 3 * 4096 - 10}, {"x", 5000}});
    return 0;
}
