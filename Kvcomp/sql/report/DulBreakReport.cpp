// A break report's construction, copies, groups and data, and the counts of
// its rows.
#include "DulBreakReport.h"

#include <mfc/KvHooks.h>

// The run-time record names CObject as the base, as stored documents expect.
IMPLEMENT_SERIAL(DulBreakReport, CObject, 1)

namespace {

constexpr unsigned kEntireReport = 20053;

void AddIndexColumn(DulDataContainer& container, SqlDataType type)
{
    container.AddColumn(type, OdbcCDataType(12), "", "", "", 0, 0, 0, 0, 0, 1, 0, "", UpdateUnknown, 0, 0,
                        SearchSearchable);
}

// Column -1 matches no result column, and kNoColumnBreak keeps StartOver from registering a break
// for this group.
DulBreakGroup* EntireReportGroup()
{
    CString text;
    KvLoadStringResource(kEntireReport, text);
    return new DulBreakGroup(-1, text, kNoColumnBreak);
}

} // namespace

DulBreakReport::DulBreakReport()
{
    InitializeContainers();
    fGroups.emplace_back(EntireReportGroup());
}

// The containers are made empty rather than copied, so the new report starts with no computed
// rows.
DulBreakReport::DulBreakReport(const DulBreakReport& source) : DulReport(source)
{
    InitializeContainers();
    CopySettings(source);
}

DulBreakReport::~DulBreakReport() = default;

DulBreakReport& DulBreakReport::operator=(const DulBreakReport& source)
{
    VirtualAssignOp(&source);
    return *this;
}

CObject* DulBreakReport::VirtualCopyCtor() const
{
    return new DulBreakReport(*this);
}

// The caller gives the copy its data with UpdateData.
void DulBreakReport::VirtualAssignOp(const void* source)
{
    const auto& other = *static_cast<const DulBreakReport*>(source);
    // Self-assignment would otherwise empty the group list before copying from it.
    if (&other == this)
        return;
    fSummaryRows->RemoveAllDataRows();
    fVisibleMap->RemoveAllDataRows();
    fCursor = -1;
    SetData(nullptr);
    CopySettings(other);
}

void DulBreakReport::CopySettings(const DulBreakReport& source)
{
    fDisplayDetails = source.fDisplayDetails;
    fEjectBefore = source.fEjectBefore;
    fEjectAfter = source.fEjectAfter;
    fDisplaySummaryText = source.fDisplaySummaryText;
    fBlankRowCount = source.fBlankRowCount;
    // No break has been detected for the copied groups yet.
    fBreaksComplete = 0;
    fGroups.clear();
    for (const auto& group : source.fGroups)
        fGroups.emplace_back(group->Copy());
}

// Columns are addressed by position, so the order of these calls fixes the layout of both
// containers.
void DulBreakReport::InitializeContainers()
{
    fSummaryRows = std::make_unique<DulDataContainer>();
    AddIndexColumn(*fSummaryRows, SqlInteger);
    AddIndexColumn(*fSummaryRows, SqlSmallInt);
    AddIndexColumn(*fSummaryRows, SqlInteger);
    fVisibleMap = std::make_unique<DulDataContainer>();
    AddIndexColumn(*fVisibleMap, SqlInteger);
    AddIndexColumn(*fVisibleMap, SqlInteger);
}

DulBreakReport& DulBreakReport::operator=(DisplayDetails value)
{
    fDisplayDetails = value;
    return *this;
}

// Takes ownership of the group. An index outside the list appends: with three groups, both -1 and
// 7 give 3.
int DulBreakReport::AddGroup(DulBreakGroup* group, int index)
{
    if (index < 0 || index >= GroupCount())
        index = GroupCount();
    fGroups.emplace(fGroups.begin() + index, group);
    return index;
}

DulBreakGroup* DulBreakReport::RemoveGroup(int i)
{
    DulBreakGroup* group = fGroups[i].release();
    fGroups.erase(fGroups.begin() + i);
    return group;
}

void DulBreakReport::MoveGroup(int from, int to)
{
    // The group is taken out first, so to counts positions in the shortened list.
    std::unique_ptr<DulBreakGroup> group(RemoveGroup(from));
    AddGroup(group.release(), to);
}

int DulBreakReport::GroupIndex(int column) const
{
    // Starts at 1 because group 0 stands for the whole report and not for a column.
    for (int g = 1; g < GroupCount(); ++g)
        if (fGroups[g]->ColumnPosition() == column)
            return g;
    return kNoGroup;
}

void DulBreakReport::AddResultColumn(int c)
{
    for (auto& group : fGroups)
        group->AddResultColumn(c);
}

void DulBreakReport::RemoveResultColumn(int c)
{
    int noted = -1;
    for (int g = 0; g < GroupCount(); ++g) {
        // A group that breaks on the removed column is not shifted but noted and erased after the
        // loop, which keeps the indexes valid while it runs.
        if (fGroups[g]->ColumnPosition() == c)
            noted = g;
        else
            fGroups[g]->RemoveResultColumn(c);
    }
    if (noted >= 1)
        fGroups.erase(fGroups.begin() + noted);
}

void DulBreakReport::MoveResultColumn(int from, int to)
{
    for (auto& group : fGroups)
        group->MoveResultColumn(from, to);
    if (BreakData())
        BreakData()->MoveResultColumn(from, to);
}

void DulBreakReport::UpdateData(DulDataContainer* data, int mode)
{
    // Mode 2 keeps the data and goes on to the hidden breaks. Mode 3 starts over on the data
    // already held, ignoring the argument, and other modes start over on the data passed in.
    if (mode == 2)
        CalculateHiddenBreaks();
    else
        StartOver(mode == 3 ? Data() : data);
}

// A group of break type 1 whose column the data lacks is dropped (group 0 stays).
void DulBreakReport::StartOver(DulDataContainer* data)
{
    // The cast is unchecked, so data must be a DulBreakResultSet or null.
    auto* set = static_cast<DulBreakResultSet*>(data);
    DulReport::UpdateData(set, 1);
    fSummaryRows->RemoveAllDataRows();
    fVisibleMap->RemoveAllDataRows();
    fCursor = -1;
    fBreaksComplete = 0;
    if (!set)
        return;
    // Old breaks go first, since the loop below registers one for each group that still breaks on
    // a column of this data.
    set->RemoveAllBreaks();
    const int columns = set->NumberOfColumns();
    for (int g = 0; g < GroupCount();) {
        DulBreakGroup& group = *fGroups[g];
        // False for group 0, whether its column is -1 or the 65535 it has after loading, as long
        // as the data has no such column.
        const bool present = group.ColumnPosition() >= 0 && group.ColumnPosition() < columns;
        if (group.Type() == kColumnBreak && !present && g > 0) {
            fGroups.erase(fGroups.begin() + g);
            continue;
        }
        if (group.Type() == kColumnBreak && present)
            set->AddBreak(group.ColumnPosition(), 0x7FFF);
        // Every group that stays is reset, including those that register no break, so none keeps
        // values from the former data.
        group.UpdateData(set);
        ++g;
    }
}

// Counts all data rows whether or not details are displayed, unlike VisibleCount.
long DulBreakReport::TotalNumberOfRows() const
{
    return fVisibleMap->TotalNumberOfRows() + (Data() ? Data()->TotalNumberOfRows() : 0);
}

// Data rows count as far as break detection went; all of them once it ended.
long DulBreakReport::VisibleCount() const
{
    long rows = fVisibleMap->TotalNumberOfRows();
    // With 100 data rows, detection at row 40 and 5 rows in the map, the count is 45 while breaks
    // are pending and 105 once they are complete.
    if (fDisplayDetails == kDisplayDetails && Data())
        rows += HasBreakColumns() && !fBreaksComplete ? BreakData()->LastBreakRow() : Data()->TotalNumberOfRows();
    return rows;
}

long DulBreakReport::TotalVisibleRows() const
{
    return VisibleCount();
}

// Assumes that the remaining data yields map rows at the rate seen so far. With 10 shown after 50
// of 200 data rows and details displayed, the estimate is 10 + 200 + 10 / 50 * 150 = 240.
long DulBreakReport::EstimatedVisibleRows() const
{
    const long shown = fVisibleMap->TotalNumberOfRows();
    if (!Data())
        return shown;
    long estimate = shown + (fDisplayDetails == kDisplayDetails ? Data()->TotalNumberOfRows() : 0);
    const long last = BreakData()->LastBreakRow();
    // Requiring last to be at least 1 avoids a division by zero, and the double keeps a ratio such
    // as 10 / 50 from truncating to 0.
    if (HasBreakColumns() && last >= 1)
        estimate += static_cast<long>(static_cast<double>(shown) / last * (Data()->TotalNumberOfRows() - last));
    return estimate;
}

BOOL DulBreakReport::RowExists(long row) const
{
    // While breaks are pending, a row beyond the point detection has reached does not exist yet,
    // so the answer can change from false to true.
    return row >= 0 && row < TotalVisibleRows();
}
