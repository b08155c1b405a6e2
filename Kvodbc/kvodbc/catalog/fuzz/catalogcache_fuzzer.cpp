// Opening a damaged catalog cache entry: the input becomes the stored result
// of one key (its main stream, and the index streams), then SQLColumns is
// answered from the cache with no server to fall back on. Whatever the bytes,
// the cache must read them as a result or as a miss, never crash or read
// past them.
#include "ycatalogcache.h"

#include <kvsubfile/DulSubFileCore.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kLimit = 4000000;

const std::string& ContainerPath()
{
    static const std::string path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kvcatfuzzXXXXXX").string();
        return std::string(mkdtemp(pattern.data()) ? pattern : "/tmp") + "/FUZZ32.CCF";
    }();
    // Held attached for the whole run, so that each input does not write the container back.
    static DulSubFileCore* holder = [] {
        auto* file = new DulSubFileCore;
        file->AttachSource(path.c_str(), kLimit, kLimit, nullptr);
        return file;
    }();
    (void)holder;
    return path;
}

YCatalogConnection Connection()
{
    YCatalogConnection connection;
    connection.databaseName = "SALES";
    connection.dataSourceText = "SYS1";
    return connection;
}

// A plausible header (row count from the first byte, format 2), so that most
// inputs reach the descriptions and rows; an input whose first byte is even
// is taken whole.
std::vector<uint8_t> MainStream(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> main;
    if (size > 0 && (data[0] & 1)) {
        main.assign(4 + 4 + 64, 0);
        main[0] = data[0] >> 1;
        main[4] = 0xFF, main[5] = 0xFF, main[6] = 0xFF, main[7] = 0x7F;
        main.insert(main.end(), {2, 0, 0, 0});
    }
    main.insert(main.end(), data + (size > 0 ? 1 : 0), data + size);
    return main;
}

void Store(const std::string& key, const std::vector<uint8_t>& main, const std::vector<uint8_t>& index)
{
    DulSubFileCore file;
    if (!file.AttachSource(ContainerPath().c_str(), kLimit, kLimit, nullptr))
        return;
    if (file.Open(key.c_str(), DulSubFileCore::modeCreate | DulSubFileCore::modeReadWrite, nullptr)) {
        file.Write(main.data(), uint32_t(main.size()));
        for (unsigned stream = 1; stream <= 3; ++stream) {
            DulSubFileCore streamFile;
            if (streamFile.AttachIndex(&file, stream, nullptr))
                streamFile.Write(index.data(), uint32_t(index.size()));
        }
        file.Close();
    }
    file.DetachSource();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    const std::vector<uint8_t> main = MainStream(data, size);
    // The last bytes, as the row positions of the index streams.
    const size_t indexSize = std::min<size_t>(size, 12);
    const std::vector<uint8_t> index(data + size - indexSize, data + size);

    YColumnsCache cache(Connection(), nullptr);
    if (!cache.OpenContainer(ContainerPath(), kLimit, kLimit))
        return 0;
    cache.SetSearchArgs(nullptr, -3, "L", -3, "T", -3, "%", -3);
    Store("SALES,SYS1,N,Columns,,L,T", main, index);
    if (cache.Fill() == 0) {
        std::string text;
        while (cache.FetchNext())
            for (int16_t column = 1; column <= cache.ColumnCount(); ++column)
                cache.GetColumnText(column, text);
        cache.FindName("C");
    }
    cache.Release();
    return 0;
}
