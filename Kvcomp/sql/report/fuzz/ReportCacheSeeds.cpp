// Writes the cached-report fuzzer's seeds: live break reports over live
// data as CacheReport stores them, one grouped on two columns with every
// summary kind, one with a single group and the report's average alone.
#include "KvSeedArchive.h"
#include "KvSeedWriter.h"

#include <DulBreakReport.h>
#include <DulBreakResultSet.h>

#include <memory>

namespace {

DulBreakResultSet* MakeData(long rows)
{
    auto* set = static_cast<DulBreakResultSet*>(RUNTIME_CLASS(DulBreakResultSet)->CreateObject());
    const SqlDataType types[] = {SqlVarChar, SqlInteger, SqlDouble, SqlTimeStamp};
    for (SqlDataType type : types)
        set->AddColumn(type, OdbcCDataType(2), "c", "", "c", 0, 12, 9, 2, 1, 0, 0, "", UpdateUnknown, 0, 0,
                       SearchSearchable);
    const char* keys[] = {"east", "north", "west"};
    for (long r = 0; r < rows; ++r) {
        r % 7 ? set->SetValueAt(keys[r * 3 / rows], 0) : set->SetColumnValueNull(0);
        set->SetValueAt(r / 4, 1);
        r % 3 ? set->SetValueAt(r * 0.5, 2) : set->SetColumnValueNull(2);
        set->SetValueAt("2024-02-29 10:00:00", 3);
    }
    return set;
}

void AddGroup(DulBreakReport& report, int column, int summaryKinds)
{
    auto* group = new DulBreakGroup(column, "g", kColumnBreak);
    for (int type = 0; type < summaryKinds; ++type)
        group->AddSummary(DulColumnSummary::NewSummary(DulColumnSummary::Types(type), 2, "t", NullValues(type % 2)),
                          99);
    report.AddGroup(group, 99);
}

// The data outlives the report, which keeps pointing at it.
void WriteCache(const std::string& folder, const std::string& name, DulBreakReport& report, DulBreakResultSet& data)
{
    report.Group(0).AddSummary(DulColumnSummary::NewSummary(DulColumnSummary::kAverage, 2, "", kNullsLeftOut), 0);
    report.UpdateData(&data, 1);
    kvseeds::Write(folder, name, kvseeds::ArchiveBytes([&](CArchive& ar) { report.CacheReport(ar); }));
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = kvseeds::Folder(argc, argv);
    std::unique_ptr<DulBreakResultSet> many(MakeData(30)), few(MakeData(9)), four(MakeData(4));
    DulBreakReport twoGroups;
    AddGroup(twoGroups, 0, 5);
    AddGroup(twoGroups, 1, 5);
    twoGroups.BlankRowCount() = 1;
    WriteCache(folder, "two_groups_every_summary", twoGroups, *many);
    DulBreakReport oneGroup;
    AddGroup(oneGroup, 0, 1);
    WriteCache(folder, "one_group", oneGroup, *few);
    DulBreakReport plain;
    WriteCache(folder, "no_groups", plain, *four);
    return 0;
}
