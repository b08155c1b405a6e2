/*
 * Builds a result set for a test by adding all columns first and then writing each row's texts
 * from left to right, with "-" stored as null.
 */
#include "ReportData.h"

namespace ReportTest {

std::unique_ptr<DulBreakResultSet> MakeSet(const std::vector<Column>& columns,
                                           const std::vector<std::vector<std::string>>& rows)
{
    // CreateObject returns a base pointer; the cast holds because the runtime class is that of
    // DulBreakResultSet itself.
    std::unique_ptr<DulBreakResultSet> set(
        static_cast<DulBreakResultSet*>(RUNTIME_CLASS(DulBreakResultSet)->CreateObject()));
    for (const Column& column : columns)
        set->AddColumn(column.type, OdbcCDataType(2), column.name, "", column.name, 0, 20, 12, 2, 1, 0, 0, "",
                       UpdateUnknown, 0, 0, SearchSearchable);
    for (const auto& row : rows)
        for (int c = 0; c < static_cast<int>(row.size()); ++c)
            row[c] == "-" ? set->SetColumnValueNull(c) : set->SetValueAt(row[c].c_str(), c);
    return set;
}

} // namespace ReportTest
