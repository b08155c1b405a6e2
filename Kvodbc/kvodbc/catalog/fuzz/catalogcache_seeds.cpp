// Writes the catalog-cache fuzzer's seeds: SQLColumns results as the cache
// itself stores them after a fill from the tests' scripted server, read
// back from the container under the key the fuzzer stores its input at,
// behind an even first byte (the fuzzer then takes the stream whole).
#include "KvSeedWriter.h"
#include "catalog_fixture.h"

#include <kvsubfile/DulSubFileCore.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace cattest;

constexpr uint32_t kLimit = 4000000;
const char kKey[] = "SALES,SYS1,N,Columns,,L,T";

// The fuzzer's connection.
YCatalogConnection Connection()
{
    YCatalogConnection connection;
    connection.databaseName = "SALES";
    connection.dataSourceText = "SYS1";
    return connection;
}

std::string StoredStream(const std::string& path)
{
    DulSubFileCore file;
    if (!file.AttachSource(path.c_str(), kLimit, kLimit, nullptr) ||
        !file.Open(kKey, DulSubFileCore::modeRead, nullptr))
        std::abort();
    std::string bytes(file.GetLength(), '\0');
    bytes.resize(file.Read(bytes.data(), unsigned(bytes.size())));
    file.Close();
    file.DetachSource();
    return bytes;
}

void WriteFilled(const std::string& folder, const std::string& name, const std::vector<Row>& rows)
{
    TempFolder container;
    const std::string path = container.File("SEEDS32.CCF");
    ScriptedServer server(kColumnsResultColumns, rows);
    {
        YColumnsCache cache(Connection(), &server);
        if (!cache.OpenContainer(path, kLimit, kLimit))
            std::abort();
        cache.SetSearchArgs(nullptr, -3, "L", -3, "T", -3, "%", -3);
        if (cache.Fill() != 0)
            std::abort();
        cache.Release();
    }
    kvseeds::Write(folder, name, std::string(1, '\0') + StoredStream(path));
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = kvseeds::Folder(argc, argv);
    WriteFilled(folder, "three_columns",
                {ColumnRow("L", "T", "ORDER_NO"), ColumnRow("L", "T", "CUSTXID", "CUSTID"),
                 ColumnRow("L", "T", "AMOUNT", "", "", "TOKEN1")});
    std::vector<Row> wide;
    for (int i = 0; i < 40; ++i)
        wide.push_back(ColumnRow("L", "T", "COLUMN_WITH_A_LONG_NAME_" + std::to_string(i), "COL" + std::to_string(i)));
    WriteFilled(folder, "forty_columns", wide);
    return 0;
}
