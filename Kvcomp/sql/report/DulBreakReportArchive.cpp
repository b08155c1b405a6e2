// The archive forms of a break report: its settings and groups, and the
// cached form with the whole computed state and the data, read back from
// memory with every count, row and column checked.
#include "DulBreakReport.h"

#include <mfc/CArchive.h>
#include <mfc/CArchiveException.h>
#include <mfc/CMemFile.h>

#include <climits>

namespace {

// Version 2 adds the byte for the blank row count. Serialize takes that byte from version 2 up, so
// a version 1 archive loads with no blank rows between groups.
constexpr WORD kReportVersion = 2;
constexpr WORD kCacheVersion = 0;

// Every refusal leaves as an archive exception, which ConstructReport turns into a null result. A
// direct caller of Serialize or CacheReport has to catch it.
[[noreturn]] void Refuse()
{
    AfxThrowArchiveException(CArchiveException::generic);
}

// A setting takes one byte in the archive, so it must lie in 0 to 255 to read back as it was
// stored.
BYTE Flag(int value)
{
    return static_cast<BYTE>(value);
}

} // namespace

// The groups read replace the report's only when there is at least one.
void DulBreakReport::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kReportVersion << Flag(fDisplayDetails) << Flag(fEjectBefore) << Flag(fEjectAfter)
           << Flag(fBlankRowCount);
        ar.WriteCount(static_cast<DWORD>(fGroups.size()));
        for (const auto& group : fGroups)
            ar.WriteObject(group.get());
        return;
    }
    WORD version = 0;
    BYTE details = 0, before = 0, after = 0, blank = 0;
    ar >> version >> details >> before >> after;
    if (version >= 2)
        ar >> blank;
    // The groups are read into a local list and the members are assigned after the last check, so
    // an archive refused halfway leaves the report's settings and groups as they were.
    std::vector<std::unique_ptr<DulBreakGroup>> groups;
    const DWORD count = ar.ReadCount();
    for (DWORD i = 0; i < count; ++i) {
        // Only a group's class is created: any other is refused before it loads.
        std::unique_ptr<CObject> object(ar.ReadOwnedObject(RUNTIME_CLASS(DulBreakGroup)));
        if (!object || !object->IsKindOf(RUNTIME_CLASS(DulBreakGroup)))
            Refuse();
        groups.emplace_back(static_cast<DulBreakGroup*>(object.release()));
    }
    // Group 0 holds the grand totals, and the title cells read fGroups[0] without a test, so a
    // report must have at least one group.
    if (groups.empty())
        Refuse();
    fDisplayDetails = details ? kDisplayDetails : kHideDetails;
    fEjectBefore = before ? kPageEjectBefore : kNoPageEjectBefore;
    fEjectAfter = after ? kPageEjectAfter : kNoPageEjectAfter;
    fBlankRowCount = blank;
    fGroups = std::move(groups);
}

void DulBreakReport::CacheReport(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Detection runs to the end first so that the stored summary rows cover the data as far as
        // breaks can be found.
        DoBreaks(kAllRows);
        LockReport();
        CacheState(ar);
    } else {
        LoadCachedState(ar);
        // The checks wait until everything is loaded, because they compare the summary rows with
        // the data and with the groups, which come last.
        CheckCachedState();
    }
}

void DulBreakReport::CacheState(CArchive& ar)
{
    // LoadCachedState reads these fields back by position alone, so a field added or moved here
    // has to change there as well.
    ar << kCacheVersion << Flag(fDisplayDetails) << Flag(fEjectBefore) << Flag(fEjectAfter) << Flag(fBlankRowCount);
    ar << static_cast<LONG>(fCursor) << Flag(fDisplaySummaryText) << Flag(fBreaksComplete);
    fSummaryRows->Serialize(ar);
    fVisibleMap->Serialize(ar);
    // This word tells the loader whether a result set follows. The data precedes the groups
    // because their CacheReport is handed the result set.
    ar << static_cast<WORD>(Data() ? 1 : 0);
    if (Data())
        BreakData()->DulBreakResultSet::Serialize(ar);
    ar << static_cast<WORD>(fGroups.size());
    for (const auto& group : fGroups)
        group->CacheReport(ar, BreakData());
}

// The data read is the report's from the moment it exists, so that a refused
// archive frees it with the report.
void DulBreakReport::LoadCachedState(CArchive& ar)
{
    WORD version = 0, present = 0, count = 0;
    BYTE details = 0, before = 0, after = 0, blank = 0, summaryText = 0, complete = 0;
    LONG cursor = -1;
    ar >> version >> details >> before >> after >> blank >> cursor >> summaryText >> complete;
    fDisplayDetails = details ? kDisplayDetails : kHideDetails;
    fEjectBefore = before ? kPageEjectBefore : kNoPageEjectBefore;
    fEjectAfter = after ? kPageEjectAfter : kNoPageEjectAfter;
    fBlankRowCount = blank;
    fCursor = cursor;
    fDisplaySummaryText = summaryText;
    fBreaksComplete = complete ? 1 : 0;
    fSummaryRows->RemoveAllColumns();
    fVisibleMap->RemoveAllColumns();
    fSummaryRows->Serialize(ar);
    fVisibleMap->Serialize(ar);
    ar >> present;
    if (present) {
        SetData(static_cast<DulBreakResultSet*>(RUNTIME_CLASS(DulBreakResultSet)->CreateObject()));
        BreakData()->DulBreakResultSet::Serialize(ar);
    }
    fGroups.clear();
    ar >> count;
    for (WORD i = 0; i < count; ++i) {
        // The group joins the list before it loads, so an exception while it reads still frees it
        // with the report.
        fGroups.push_back(std::make_unique<DulBreakGroup>());
        fGroups.back()->CacheReport(ar, BreakData());
    }
}

DulBreakReport* DulBreakReport::ConstructReport(unsigned char* bytes, unsigned long size)
{
    // CMemFile takes a UINT, so a larger size is refused here instead of being cut to its low
    // bits.
    if (!bytes || size > UINT_MAX)
        return nullptr;
    CMemFile file(bytes, static_cast<UINT>(size));
    std::unique_ptr<DulBreakReport> report(static_cast<DulBreakReport*>(RUNTIME_CLASS(DulBreakReport)->CreateObject()));
    try {
        CArchive ar(&file, CArchive::load, 4096);
        report->CacheReport(ar);
    } catch (CException* e) {
        e->Delete();
        // The data read so far is freed through DeleteResults, as a caller would do, and the
        // unique_ptr then deletes the report itself.
        report->DeleteResults();
        return nullptr;
    }
    return report.release();
}

namespace {

// The count is compared first, so the loop stays within the container's columns. The types must
// match in order as well.
bool HasColumns(const DulDataContainer& container, std::initializer_list<SqlDataType> types)
{
    if (container.NumberOfColumns() != static_cast<int>(types.size()))
        return false;
    int c = 0;
    for (SqlDataType type : types)
        if (container.ColumnDataType(c++) != type)
            return false;
    return true;
}

} // namespace

// Every summary row stands before a data row that exists, after the rows
// before it, and names a group and a key that group has values for; the
// visible map names summary rows in order.
void DulBreakReport::CheckCachedState() const
{
    // The columns are checked before the rows because LogicalRow, SummaryGroup, SummaryKey and the
    // map readers rely on these types.
    if (fGroups.empty() || !HasColumns(*fSummaryRows, {SqlInteger, SqlSmallInt, SqlInteger}) ||
        !HasColumns(*fVisibleMap, {SqlInteger, SqlInteger}))
        Refuse();
    const long summaryRows = fSummaryRows->TotalNumberOfRows(), mapRows = fVisibleMap->TotalNumberOfRows();
    const long dataRows = Data() ? Data()->TotalNumberOfRows() : 0;
    if (summaryRows > 0 && !Data())
        Refuse();
    long previous = -1;
    for (long i = 0; i < summaryRows; ++i) {
        // AddRow stored index plus data row, so subtracting the index gives the data row back:
        // summary rows 0 and 1 before data row 5 have logical rows 5 and 6.
        const long logical = LogicalRow(i), dataRow = logical - i, key = SummaryKey(i);
        const int group = SummaryGroup(i);
        // A data row equal to the row count is valid, since the rows after the last group stand
        // there. With 10 data rows that is data row 10.
        if (logical <= previous || dataRow < 1 || dataRow > dataRows || group < -1 || group >= GroupCount())
            Refuse();
        previous = logical;
        // Group -1 and the blank row key belong together, and neither may occur without the other.
        if (group == -1 ? key != kDetailHeader : key == kDetailHeader)
            Refuse();
        // Blank rows and the title row have no stored values behind their key.
        if (group < 0 || (group == 0 && key == kFooterHeader))
            continue;
        const long depth = fGroups[group]->StoredDepth();
        // Dividing the key by the depth gives the row of the summary values: key 7 at depth 3
        // needs row 2. The zero depth test must stay ahead of the division.
        if (key < 0 || depth == 0 || key / depth >= fGroups[group]->SummaryValues().TotalNumberOfRows())
            Refuse();
    }
    previous = -1;
    long previousIndex = -1;
    for (long entry = 0; entry < mapRows; ++entry) {
        const long visible = MapVisibleRow(entry), index = MapIndex(entry);
        if (visible <= previous || index <= previousIndex || index >= summaryRows)
            Refuse();
        previous = visible;
        previousIndex = index;
    }
    // FindRow takes a cursor of -1 to mean an empty map, so -1 is accepted with no entries and
    // refused otherwise.
    if (mapRows == 0 ? fCursor != -1 : (fCursor < 0 || fCursor >= mapRows))
        Refuse();
}
