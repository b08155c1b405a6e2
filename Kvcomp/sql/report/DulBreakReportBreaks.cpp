// Break detection of a break report: the summary rows produced at each break,
// which of them are shown (the visible map), and finding a visible row in
// the map.
#include "DulBreakReport.h"

#include <algorithm>

long DulBreakReport::MapVisibleRow(long entry) const
{
    long value = 0;
    int isNull = 0;
    fVisibleMap->GetValueAt(0, entry, value, isNull);
    return value;
}

long DulBreakReport::MapIndex(long entry) const
{
    long value = 0;
    int isNull = 0;
    fVisibleMap->GetValueAt(kIndexColumn, entry, value, isNull);
    return value;
}

// The logical row is the place of a summary row among the data rows and all summary rows, hidden
// ones included.
long DulBreakReport::LogicalRow(long summaryRow) const
{
    long value = 0;
    int isNull = 0;
    fSummaryRows->GetValueAt(kLogicalRowColumn, summaryRow, value, isNull);
    return value;
}

int DulBreakReport::SummaryGroup(long summaryRow) const
{
    short value = 0;
    int isNull = 0;
    fSummaryRows->GetValueAt(kGroupColumn, summaryRow, value, isNull);
    return value;
}

// Keys from 0 up number a group's summary lines across its breaks, while the negative ones mark
// title and blank rows.
long DulBreakReport::SummaryKey(long summaryRow) const
{
    long value = 0;
    int isNull = 0;
    fSummaryRows->GetValueAt(kSummaryKeyColumn, summaryRow, value, isNull);
    return value;
}

// Detection resumes after the last break found. Without break columns it starts at the last row,
// because the end of the data is the one break left to find.
void DulBreakReport::DoBreaks(long wanted)
{
    DulBreakResultSet* data = BreakData();
    if (fBreaksComplete || !data || data->NumberOfColumns() == 0)
        return;
    long r = std::max(0L, HasBreakColumns() ? data->LastBreakRow() : data->TotalNumberOfRows() - 1);
    while (VisibleCount() < wanted) {
        data->RowExists(r + 1, 0); // a result set fetches the row before it is compared
        // The count is read after the fetch, which may have raised it. With 10 rows, r = 9 passes
        // and row 10, one past the last, is tested for the final break.
        if (r >= data->TotalNumberOfRows())
            break;
        const int level = data->IsBreakRow(++r);
        if (level < 0)
            continue;
        // After a failure the report counts as complete too, so later calls return at once and the
        // rows added before it remain.
        if (!TriggerBreaks(r, level)) {
            fBreaksComplete = 1;
            data->AbortBreakProcessing();
            break;
        }
        if (level == 0) {
            fBreaksComplete = 1;
            break;
        }
    }
}

// Closes the groups from the innermost out to level, so inner totals stand above outer ones: with
// 3 groups and level 1, group 2 comes before group 1.
bool DulBreakReport::TriggerBreaks(long row, int level)
{
    long summaryRows = fSummaryRows->TotalNumberOfRows(), mapRows = fVisibleMap->TotalNumberOfRows();
    bool failed = false;
    for (int g = GroupCount() - 1; g >= level && !failed; --g) {
        DulBreakGroup& group = *fGroups[g];
        long key = -1;
        // OnBreak hands back the key of the group's first summary line. A group that leaves it
        // negative adds no rows.
        failed = group.OnBreak(row, key) != DulData::DataOk;
        if (failed || key < 0)
            continue;
        if (g == 0 && DisplaySection(group.Header()) == kDisplaySection)
            failed = AddRow(row, 0, kFooterHeader) != DulData::DataOk;
        // The lines of one break have consecutive keys: key 6 with depth 3 gives 6, 7 and 8.
        for (long k = 0; k < group.SummaryDepth() && !failed; ++k)
            failed = AddRow(row, g, key + k) != DulData::DataOk;
        if (!failed) {
            // A finished group moves the cut-back point, so a later failure removes the rows of
            // the unfinished step alone.
            summaryRows = fSummaryRows->TotalNumberOfRows();
            mapRows = fVisibleMap->TotalNumberOfRows();
        }
    }
    for (int b = 0; level >= 1 && b < fBlankRowCount && !failed; ++b)
        failed = AddRow(row, -1, kDetailHeader) != DulData::DataOk;
    if (failed)
        CutBack(summaryRows, mapRows);
    return !failed;
}

// Both tables are cut together because map entries refer to summary rows by index. The cursor must
// end on an entry, or at -1 when the map is empty.
void DulBreakReport::CutBack(long summaryRows, long mapRows)
{
    fSummaryRows->SetNumberOfRows(summaryRows);
    fVisibleMap->SetNumberOfRows(mapRows);
    fCursor = fVisibleMap->TotalNumberOfRows() - 1;
}

// Blank rows are shown with the details. The title row is stored under group 0, so it also depends
// on that group's footer being shown.
bool DulBreakReport::RowShown(int group) const
{
    if (group < 0)
        return fDisplayDetails == kDisplayDetails;
    return group < GroupCount() && DisplaySection(fGroups[group]->Footer()) == kDisplaySection;
}

// The summary row is recorded even when hidden, which lets CalculateHiddenBreaks rebuild the map
// later. A failure can leave the tables uneven until TriggerBreaks cuts them back.
DulData::DataErrorStatus DulBreakReport::AddRow(long row, int group, long key)
{
    const long index = fSummaryRows->TotalNumberOfRows();
    DulData::DataErrorStatus status = fSummaryRows->SetValueAt(index + row, kLogicalRowColumn);
    if (status == DulData::DataOk)
        status = fSummaryRows->SetValueAt(static_cast<short>(group), kGroupColumn);
    if (status == DulData::DataOk)
        status = fSummaryRows->SetValueAt(key, kSummaryKeyColumn);
    if (status != DulData::DataOk || !RowShown(group))
        return status;
    const long mapRows = fVisibleMap->TotalNumberOfRows();
    // With details shown, 2 entries above and data row 5 give visible row 7. With details hidden
    // the shown summary rows simply count up, giving 2.
    status = fVisibleMap->SetValueAt(mapRows + (fDisplayDetails == kDisplayDetails ? row : 0), 0);
    if (status == DulData::DataOk)
        status = fVisibleMap->SetValueAt(index, kIndexColumn);
    fCursor = fVisibleMap->TotalNumberOfRows() - 1;
    return status;
}

// Rebuilds the map from the summary rows already recorded, without running the groups' breaks
// again.
void DulBreakReport::CalculateHiddenBreaks()
{
    DoBreaks(kAllRows);
    fVisibleMap->RemoveAllDataRows();
    long hidden = 0;
    for (long i = 0; i < fSummaryRows->TotalNumberOfRows(); ++i) {
        if (!RowShown(SummaryGroup(i))) {
            ++hidden;
            continue;
        }
        const long mapRows = fVisibleMap->TotalNumberOfRows();
        // Hidden rows above close up: logical row 7 with one hidden row before it becomes visible
        // row 6.
        const long visible = (fDisplayDetails == kDisplayDetails ? LogicalRow(i) : i) - hidden;
        if (fVisibleMap->SetValueAt(visible, 0) != DulData::DataOk ||
            fVisibleMap->SetValueAt(i, kIndexColumn) != DulData::DataOk) {
            fVisibleMap->SetNumberOfRows(mapRows);
            break;
        }
    }
    fCursor = fVisibleMap->TotalNumberOfRows() - 1;
}

// Binary search of the map's visible rows, starting at the cursor; the entry
// equal to row, or kNotFound with smaller the entries below row.
long DulBreakReport::SearchMap(long row, long& smaller) const
{
    // The map must not be empty, since clamp needs lower <= upper. Both FindRow methods turn away
    // a cursor of -1 first.
    long lower = 0, upper = fVisibleMap->TotalNumberOfRows() - 1;
    long probe = std::clamp(fCursor, lower, upper);
    while (lower <= upper) {
        fCursor = probe;
        const long visible = MapVisibleRow(probe);
        if (visible == row)
            return probe;
        if (row < visible)
            upper = probe - 1;
        else
            lower = probe + 1;
        probe = lower + (upper - lower) / 2;
    }
    // In a map of visible rows 3, 7 and 12, searching for 8 ends with smaller = 2.
    smaller = lower;
    return kNotFound;
}

long DulBreakReport::FindRow(long row) const
{
    if (fCursor == -1 || row < 0)
        return kNotFound;
    long smaller = 0;
    return SearchMap(row, smaller);
}

// Group and key are set when the result is TRUE, while dataRow is set in either case.
BOOL DulBreakReport::FindRow(long row, int& group, long& key, long& dataRow) const
{
    const long entries = fVisibleMap->TotalNumberOfRows();
    dataRow = row;
    if (fCursor == -1 || row < 0 || entries == 0)
        return FALSE;
    if (MapVisibleRow(entries - 1) < row) {
        // Past the last entry, the whole map lies above the row: after entries 3 and 7, visible
        // row 10 is data row 8.
        dataRow = row - entries;
        return FALSE;
    }
    long smaller = 0;
    const long entry = SearchMap(row, smaller);
    if (entry == kNotFound) {
        dataRow = row - smaller;
        return FALSE;
    }
    const long index = MapIndex(entry);
    group = SummaryGroup(index);
    key = SummaryKey(index);
    // For a summary row this is the data row it stands before, one past the last row of the group
    // it closes.
    dataRow = LogicalRow(index) - index;
    return TRUE;
}
