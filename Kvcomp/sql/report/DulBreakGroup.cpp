// A break group's construction, copies and its list of summaries, kept in
// the order of their columns as result columns come, go and move.
#include "DulBreakGroup.h"

#include <DulApproximateData.h>

#include <algorithm>

// Keeps a group's summaries in ascending column order through insertion, removal and moves of
// summaries or result columns. The code that works at a break finds the summaries of one column as
// an adjacent run, so each edit here has to preserve that order. The group owns its summaries but
// only points at its data. Copying takes the settings and clones the summaries, while values
// already computed stay behind.
IMPLEMENT_SERIAL(DulBreakGroup, CObject, 1)

DulBreakGroup::DulBreakGroup() = default;

DulBreakGroup::DulBreakGroup(int column, const char* text, BreakType type) : fColumn(column), fBreakType(type)
{
    if (text)
        fText = text;
}

DulBreakGroup::DulBreakGroup(const DulBreakGroup& source) : CObject()
{
    CopySettings(source);
}

DulBreakGroup::~DulBreakGroup() = default;

DulBreakGroup& DulBreakGroup::operator=(const DulBreakGroup& source)
{
    VirtualAssignOp(&source);
    return *this;
}

CObject* DulBreakGroup::VirtualCopyCtor() const
{
    return new DulBreakGroup(*this);
}

// The sum column stays: it is scratch space for the next break.
void DulBreakGroup::VirtualAssignOp(const void* source)
{
    const auto& other = *static_cast<const DulBreakGroup*>(source);
    // Without this check, self-assignment would clear the summaries before they could be copied.
    if (&other == this)
        return;
    // The value columns go together with fLastBreakRow, because a break at row 0 adds one column
    // per summary again.
    fValues.RemoveAllColumns();
    CopySettings(other);
    fLastBreakRow = 0;
}

void DulBreakGroup::CopySettings(const DulBreakGroup& source)
{
    fSummaries.clear();
    for (const auto& summary : source.fSummaries)
        fSummaries.emplace_back(summary->Copy());
    fText = source.fText;
    fData = source.fData;
    fColumn = source.fColumn;
    fDepth = source.fDepth;
    fSuppress = source.fSuppress;
    fHeader = source.fHeader;
    fDetails = source.fDetails;
    fFooter = source.fFooter;
    fSortBreak = source.fSortBreak;
    fBreakType = source.fBreakType;
    fKeepTogether = source.fKeepTogether;
}

// Takes ownership of s, which must not be null. With summaries at columns 1, 3, 3, 5, a new one
// for column 3 lands at 3 for index -1, but at 1 for index 0.
int DulBreakGroup::AddSummary(DulColumnSummary* s, int index)
{
    const int count = SummaryCount(), column = s->ColumnPosition();
    int at = 0;
    if (index < 0 || index >= count) {
        // At the end: after the last summary of a column not above the new one's.
        for (int i = 0; i < count; ++i)
            if (fSummaries[i]->ColumnPosition() <= column)
                at = i + 1;
    } else if (fSummaries[index]->ColumnPosition() <= column) {
        at = index;
        while (at < count && fSummaries[at]->ColumnPosition() < column)
            ++at;
    } else {
        at = index;
        while (at > 0 && fSummaries[at - 1]->ColumnPosition() > column)
            --at;
    }
    fSummaries.emplace(fSummaries.begin() + at, s);
    return at;
}

DulColumnSummary* DulBreakGroup::RemoveSummary(int i)
{
    // Released first, or the erase would delete the summary being handed out.
    DulColumnSummary* summary = fSummaries[i].release();
    fSummaries.erase(fSummaries.begin() + i);
    return summary;
}

int DulBreakGroup::MoveSummary(int from, int to)
{
    if (from != to)
        AddSummary(RemoveSummary(from), to);
    return to;
}

int DulBreakGroup::SummaryExists(int column) const
{
    int kinds = 0;
    for (const auto& summary : fSummaries)
        if (summary->ColumnPosition() == column)
            kinds |= 1 << summary->Type();
    return kinds;
}

// Inserting at 2 turns columns 1, 2, 3 into 1, 3, 4; group 0's -1 is below any valid c and stays.
void DulBreakGroup::AddResultColumn(int c)
{
    for (auto& summary : fSummaries)
        if (summary->ColumnPosition() >= c)
            ++summary->ColumnPosition();
    if (fColumn >= c)
        ++fColumn;
}

void DulBreakGroup::RemoveResultColumn(int c)
{
    // Erased before the shift, which would otherwise bring column c + 1 down to c and lose its
    // summaries too.
    std::erase_if(fSummaries, [c](const auto& summary) { return summary->ColumnPosition() == c; });
    for (auto& summary : fSummaries)
        if (summary->ColumnPosition() > c)
            --summary->ColumnPosition();
    if (fColumn > c)
        --fColumn;
}

namespace {
// Moving 1 to 3 maps 1 to 3, 2 to 1 and 3 to 2, and leaves 4 alone.
int MovedColumn(int column, int from, int to)
{
    if (column == from)
        return to;
    if (from < to && column > from && column <= to)
        return column - 1;
    if (from > to && column >= to && column < from)
        return column + 1;
    return column;
}
} // namespace

void DulBreakGroup::MoveResultColumn(int from, int to)
{
    for (auto& summary : fSummaries)
        summary->ColumnPosition() = MovedColumn(summary->ColumnPosition(), from, to);
    fColumn = MovedColumn(fColumn, from, to);
    // A stable sort keeps the summaries of one column in their relative order.
    std::stable_sort(fSummaries.begin(), fSummaries.end(),
                     [](const auto& a, const auto& b) { return a->ColumnPosition() < b->ColumnPosition(); });
}

void DulBreakGroup::UpdateData(DulBreakResultSet* data)
{
    fData = data;
    fValues.RemoveAllColumns();
    fLastBreakRow = 0;
    // SummaryDepth only ever raises the depth, so it must restart from zero.
    fDepth = 0;
}
