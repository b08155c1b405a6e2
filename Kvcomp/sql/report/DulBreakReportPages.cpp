// Page breaks of a break report: a page per rowsPerPage lines, where summary
// rows count as lines, groups are kept together where they ask to be, and
// the sections' page ejects start new pages.
#include "DulBreakReport.h"

#include <algorithm>

namespace {

// The highest group index whose setting holds, or -1.
template <class Test>
int HighestGroup(int count, Test test)
{
    int found = -1;
    for (int g = 0; g < count; ++g)
        if (test(g))
            found = g;
    return found;
}

} // namespace

// The running count of lines and of lines on the current page.
struct DulBreakReport::PageState {
    CDWordArray& breaks;
    long rowsPerPage;
    long line = 1;
    long used = 0;
    long pending = -1;

    void Add(long row) { DulReport::AddPageBreak(breaks, row); }
    void NewPageAt(long row)
    {
        Add(row);
        used = 1;
    }
    // Lines were added; on overflow the page breaks where a group that keeps
    // together began, else at fallback.
    void Grow(long lines, long fallback)
    {
        line += lines;
        used += lines;
        if (used <= rowsPerPage)
            return;
        if (pending >= 1) {
            Add(pending);
            used = line - pending + 1;
            pending = -1;
        } else {
            Add(fallback);
            used = line - fallback + 1;
        }
    }
};

void DulBreakReport::CalculatePageBreaks(long first, long last, CDWordArray& breaks, long rowsPerPage)
{
    if (last < first || !Data() || rowsPerPage < 1)
        return;
    if (fVisibleMap->TotalNumberOfRows() == 0 && GroupCount() == 1) {
        DulReport::CalculatePageBreaks(first, last, breaks, rowsPerPage);
        return;
    }
    PageLimits limits;
    const int count = GroupCount();
    limits.ejectAfter = HighestGroup(count, [this](int g) { return fGroups[g]->Details() == kPageEjectAfter; });
    limits.ejectBefore = HighestGroup(count, [this](int g) {
        const DulBreakGroup& group = *fGroups[g];
        return group.Details() == kPageEjectBefore || group.Header() == kPageEjectAfter ||
               group.Header() == kPageEjectBefore;
    });
    for (int g = count - 1; g >= 1; --g)
        if (KeepTogether(*fGroups[g]) == kKeepTogether)
            limits.keepTogether = g;
    const long end = std::min(PhysicalRow(last) + 1, Data()->TotalNumberOfRows());
    const long start = std::min(PhysicalRow(first) + 1, end);
    PageState page{breaks, rowsPerPage};
    for (long r = start; r <= end; ++r)
        PageBreaksAtRow(page, r, limits);
}

void DulBreakReport::PageBreaksAtRow(PageState& page, long r, const PageLimits& limits)
{
    if (fDisplayDetails == kDisplayDetails)
        page.Grow(1, page.line + 1);
    const int level = BreakData()->IsBreakRow(r);
    if (level < 0)
        return;
    if (level <= limits.ejectAfter)
        page.NewPageAt(page.line);
    FooterPageBreaks(page, level);
    if (level >= 1 && level < GroupCount()) {
        if (fDisplayDetails == kDisplayDetails) {
            page.line += fBlankRowCount;
            page.used += fBlankRowCount;
        }
        if (page.used > page.rowsPerPage || level <= limits.ejectBefore || fGroups[level]->Footer() == kPageEjectAfter)
            page.NewPageAt(page.line);
        if (level <= limits.keepTogether)
            page.pending = page.line;
    }
    // A page eject after the last group leaves no empty page behind.
    if (level == 0 && page.used == 1 && limits.ejectAfter >= 0 && page.breaks.GetSize() > 0)
        page.breaks.RemoveAt(page.breaks.GetSize() - 1);
}

// The footers of the groups that end at this row, innermost first.
void DulBreakReport::FooterPageBreaks(PageState& page, int level)
{
    const long start = page.line;
    for (int g = GroupCount() - 1; g >= level; --g) {
        DulBreakGroup& group = *fGroups[g];
        if (group.Footer() == kPageEjectBefore)
            page.NewPageAt(page.line);
        if (group.Footer() == kDisplaySection) {
            long lines = group.StoredDepth();
            if (g == 0 && lines > 0)
                ++lines;
            page.Grow(lines, start);
        }
        if (g > level && group.Footer() == kPageEjectAfter)
            page.NewPageAt(page.line);
    }
}
