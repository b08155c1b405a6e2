/*
 * Keeps an ordered list of break columns over the base container's rows and finds the outermost
 * one whose value changes between two rows. An entry is a result column number and its place in
 * the list is the break level, so moving a result column calls for MoveResultColumn as well.
 * IsBreakRow notes in fLastBreakRow how far a pass has come; adding or removing breaks, or
 * assigning another object, puts it back to 0.
 */
#include "DulBreakResultSet.h"

#include <mfc/CArchive.h>
#include <mfc/CArchiveException.h>

#include <algorithm>

IMPLEMENT_SERIAL(DulBreakResultSet, DulDataContainer, 1)

namespace {
constexpr WORD kBreakResultSetVersion = 1;
}

DulBreakResultSet::DulBreakResultSet() = default;

// fLastBreakRow is not copied: the copy starts at 0, as after an assignment.
DulBreakResultSet::DulBreakResultSet(const DulBreakResultSet& source)
    : DulDataContainer(source), fBreakColumns(source.fBreakColumns)
{
}

DulBreakResultSet::~DulBreakResultSet() = default;

DulBreakResultSet& DulBreakResultSet::operator=(const DulBreakResultSet& source)
{
    VirtualAssignOp(&source);
    return *this;
}

CObject* DulBreakResultSet::VirtualCopyCtor() const
{
    return new DulBreakResultSet(*this);
}

void DulBreakResultSet::VirtualAssignOp(const void* source)
{
    const auto& other = *static_cast<const DulBreakResultSet*>(source);
    // Without this exit, self-assignment would reset fLastBreakRow.
    if (&other == this)
        return;
    DulDataContainer::VirtualAssignOp(source);
    fBreakColumns = other.fBreakColumns;
    fLastBreakRow = 0;
}

void DulBreakResultSet::Serialize(CArchive& ar)
{
    // The base goes first: the load below checks against the column and row counts it restores.
    DulDataContainer::Serialize(ar);
    if (ar.IsStoring()) {
        ar << kBreakResultSetVersion << static_cast<LONG>(fLastBreakRow);
        ar.WriteCount(static_cast<DWORD>(fBreakColumns.size()));
        for (WORD column : fBreakColumns)
            ar << column;
        return;
    }
    WORD version = 0;
    LONG lastBreakRow = 0;
    ar >> version >> lastBreakRow;
    DWORD count = ar.ReadCount();
    // Filled apart, so a refused column leaves fBreakColumns as it was.
    std::vector<WORD> columns;
    for (DWORD i = 0; i < count; ++i) {
        WORD column = 0;
        ar >> column;
        if (column >= NumberOfColumns()) // a break column must name a column
            AfxThrowArchiveException(CArchiveException::generic);
        columns.push_back(column);
    }
    fBreakColumns = std::move(columns);
    // With 10 rows, a stored 12 becomes 10 and a stored -3 becomes 0.
    fLastBreakRow = std::clamp<long>(lastBreakRow, 0, TotalNumberOfRows());
}

void DulBreakResultSet::AddBreak(int column, int position)
{
    // Adding 2 at position 1 to entries 4, 7 gives 4, 2, 7; a negative position appends.
    if (position >= 0 && position < static_cast<int>(fBreakColumns.size()))
        fBreakColumns.insert(fBreakColumns.begin() + position, static_cast<WORD>(column));
    else
        fBreakColumns.push_back(static_cast<WORD>(column));
    fLastBreakRow = 0;
}

void DulBreakResultSet::RemoveBreak(int column)
{
    auto found = std::find(fBreakColumns.begin(), fBreakColumns.end(), column);
    if (found == fBreakColumns.end())
        return;
    fBreakColumns.erase(found);
    fLastBreakRow = 0;
}

void DulBreakResultSet::RemoveAllBreaks()
{
    fBreakColumns.clear();
    fLastBreakRow = 0;
}

void DulBreakResultSet::MoveResultColumn(int from, int to)
{
    // Moving 1 to 3 turns entry 1 into 3, 2 into 1 and 3 into 2, the numbering MoveColumn
    // produces.
    for (WORD& entry : fBreakColumns) {
        if (entry == from)
            entry = static_cast<WORD>(to);
        else if (from < to && entry > from && entry <= to)
            --entry;
        else if (from > to && entry >= to && entry < from)
            ++entry;
    }
}

int DulBreakResultSet::IsBreakRow(long row)
{
    if (row == TotalNumberOfRows())
        return 0;
    // Asking again about an earlier row does not move this back.
    fLastBreakRow = std::max(fLastBreakRow, row);
    for (size_t level = 0; level < fBreakColumns.size(); ++level)
        if (DataCellsEqual(row - 1, row, fBreakColumns[level]) != 0)
            return static_cast<int>(level) + 1;
    return -1;
}

DulData::DataErrorStatus DulBreakResultSet::GetSummaryValueAt(int c, long& row, CString& value, int& isNull,
                                                             DulEditMask* mask) const
{
    return GetValueAt(c, row, value, isNull, mask, -1);
}
