// Loads a stored catalog into a data source: the input both as it is and as
// changes to a sound store of one column list. A load either takes every
// list or none; what it took answers its readers and is stored again.
#include "DulCatalogInfo.h"
#include "DulDataSource.h"
#include "DulDataSourceManager.h"
#include "overwrite_pairs.h"

#include <mfc/CArchive.h>
#include <mfc/CMemFile.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// A column list made without running, with rows of its own.
class SeedList : public DulCatalogInfo {
public:
    SeedList()
        : DulCatalogInfo(nullptr, DulString(), DulString("LIB"), DulString("T"), TableTypeNone, DulString(),
                         DulString("%"), "", DulString(), 1, -1, 50, 0, nullptr, 1)
    {
        const char* names[] = {"table_qualifier", "table_owner", "table_name", "column_name", "data_type"};
        for (const char* name : names)
            AddColumn(SqlVarChar, OdbcCChar, name, "", "", 18, 18, 18, 0, 1, 0, 0, "", UpdateUnknown, 0, 0,
                      SearchSearchable);
        for (long r = 0; r < 4; ++r)
            for (int c = 0; c < 5; ++c)
                SetValueAt(c == 4 ? "4" : "NAME", c);
    }
};

std::unique_ptr<DulDataSourceManager> g_manager;

// The data source of a manager made afresh after each load that took lists.
DulDataSource* Source()
{
    static DulDataSource* source = nullptr;
    if (!g_manager) {
        static const std::string path = [] {
            char folder[] = "/tmp/kvsql-catalog-fuzz-XXXXXX";
            const std::string made = mkdtemp(folder);
            std::ofstream(made + "/odbcinst.ini") << "";
            std::ofstream(made + "/odbc.ini") << "[FUZZ]\nDriver=none\n";
            setenv("ODBCSYSINI", made.c_str(), 1);
            setenv("ODBCINI", (made + "/odbc.ini").c_str(), 1);
            return made;
        }();
        g_manager = std::make_unique<DulDataSourceManager>("Fuzz", "1", 0, "", 6000L, 0, "", 1);
        g_manager->DataSource("FUZZ", source);
    }
    return source;
}

std::vector<BYTE> SoundStore(const DulCatalogInfo& list)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << DWORD(1);
        ar.WriteObject(&list);
    }
    std::vector<BYTE> bytes(file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

void Load(std::vector<BYTE>& bytes)
{
    DulDataSource* source = Source();
    if (!source)
        return;
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive in(&file, CArchive::load);
    if (!source->LoadCatalogInfo(&in, 0))
        return;
    CMemFile again;
    {
        CArchive out(&again, CArchive::store);
        source->StoreCatalogInfo(&out, 0);
    }
    g_manager.reset();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SeedList seed;
    static const std::vector<BYTE> sound = SoundStore(seed);
    std::vector<BYTE> raw(data, data + size);
    Load(raw);
    std::vector<BYTE> changed = OverwritePairs(sound, data, size);
    Load(changed);
    return 0;
}
