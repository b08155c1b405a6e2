// Writes the catalog-store fuzzer's seeds in the form a data source stores
// its column lists in (their count, then each list as an object): one list,
// and two lists of different tables.
#include "DulCatalogInfo.h"
#include "KvSeedArchive.h"
#include "KvSeedWriter.h"

#include <memory>
#include <vector>

namespace {

// A column list made without running, with the rows of a table's columns.
class ColumnList : public DulCatalogInfo {
public:
    ColumnList(const char* table, std::initializer_list<const char*> columns)
        : DulCatalogInfo(nullptr, DulString(), DulString("LIB"), DulString(table), TableTypeNone, DulString(),
                         DulString("%"), "", DulString(), 1, -1, 50, 0, nullptr, 1)
    {
        const char* names[] = {"table_qualifier", "table_owner", "table_name", "column_name", "data_type"};
        for (const char* name : names)
            AddColumn(SqlVarChar, OdbcCChar, name, "", "", 18, 18, 18, 0, 1, 0, 0, "", UpdateUnknown, 0, 0,
                      SearchSearchable);
        for (const char* column : columns) {
            SetValueAt("SALES", 0);
            SetValueAt("LIB", 1);
            SetValueAt(table, 2);
            SetValueAt(column, 3);
            SetValueAt("12", 4);
        }
    }
};

std::vector<std::uint8_t> Stored(const std::vector<const DulCatalogInfo*>& lists)
{
    return kvseeds::ArchiveBytes([&](CArchive& ar) {
        ar << DWORD(lists.size());
        for (const DulCatalogInfo* list : lists)
            ar.WriteObject(list);
    });
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = kvseeds::Folder(argc, argv);
    const ColumnList orders("ORDERS", {"ORDER_NO", "CUSTOMER", "AMOUNT"});
    const ColumnList parts("PARTS", {"PART_NO", "NAME"});
    kvseeds::Write(folder, "one_list", Stored({&orders}));
    kvseeds::Write(folder, "two_lists", Stored({&orders, &parts}));
    return 0;
}
