// Writes the result-set archive fuzzer's seeds: result sets as Serialize
// stores them, one of numbers and texts and one with nulls, dates and an
// empty set's columns alone.
#include "DulResultSet.h"
#include "KvSeedArchive.h"
#include "KvSeedWriter.h"

namespace {

void AddColumns(DulResultSet& set, std::initializer_list<SqlDataType> types)
{
    for (SqlDataType type : types)
        set.AddColumn(type, OdbcCChar, "table_name", "", "", 12, 12, 9, 2, 1, 0, 0, "", UpdateUnknown, 0, 0,
                      SearchSearchable);
}

std::vector<std::uint8_t> Stored(DulResultSet& set)
{
    return kvseeds::ArchiveBytes([&](CArchive& ar) { set.Serialize(ar); });
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = kvseeds::Folder(argc, argv);
    DulResultSet numbers;
    AddColumns(numbers, {SqlInteger, SqlVarChar, SqlDecimal});
    for (long r = 0; r < 20; ++r) {
        numbers.SetValueAt(r, 0);
        numbers.SetValueAt("text", 1);
        numbers.SetValueAt("12.5", 2);
    }
    kvseeds::Write(folder, "numbers_and_texts", Stored(numbers));
    DulResultSet mixed;
    AddColumns(mixed, {SqlChar, SqlTimeStamp, SqlDouble});
    for (long r = 0; r < 6; ++r) {
        mixed.SetValueAt("ab", 0);
        r % 2 ? mixed.SetValueAt("2024-02-29 10:00:00", 1) : mixed.SetColumnValueNull(1);
        r % 3 ? mixed.SetValueAt(r * 0.25, 2) : mixed.SetColumnValueNull(2);
    }
    kvseeds::Write(folder, "nulls_and_dates", Stored(mixed));
    DulResultSet empty;
    AddColumns(empty, {SqlSmallInt, SqlLongVarChar});
    kvseeds::Write(folder, "columns_only", Stored(empty));
    return 0;
}
