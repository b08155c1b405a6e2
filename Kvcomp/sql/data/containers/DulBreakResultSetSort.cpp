// Sorting a break result set by its break columns: a median-of-three
// quicksort over an explicit stack of ranges, finished by selection on
// ranges of up to ten rows. Rows move whole through a scratch row.
#include "DulBreakResultSet.h"

#include <mfc/CException.h>

namespace {

constexpr long kSelectionRows = 10; // ranges this short are finished by selection

// Releases the scratch row however the sort ends.
struct ScratchRow {
    std::unique_ptr<unsigned char[]>& row;
    ScratchRow(std::unique_ptr<unsigned char[]>& scratch, long width)
        : row(scratch)
    {
        row.reset(new unsigned char[width > 0 ? width : 1]);
    }
    ~ScratchRow() { row.reset(); }
};

} // namespace

int DulBreakResultSet::Compare(unsigned long r1, unsigned long r2) const
{
    for (WORD column : fBreakColumns) {
        int result = DataCellsEqual(static_cast<long>(r1), static_cast<long>(r2), column);
        if (result != 0)
            return result;
    }
    return 0;
}

void DulBreakResultSet::Swap(unsigned long r1, unsigned long r2)
{
    if (r1 == r2)
        return;
    long width = RowWidth();
    CellBuffer().SwapBuffer(static_cast<long>(r1) * width, static_cast<long>(r2) * width, width, fScratchRow.get());
}

void DulBreakResultSet::Sort()
{
    if (TotalNumberOfRows() > 0)
        Sort(0, static_cast<unsigned long>(TotalNumberOfRows() - 1));
}

void DulBreakResultSet::Sort(unsigned long first, unsigned long last)
{
    long rows = TotalNumberOfRows();
    if (static_cast<long>(last) >= rows)
        last = static_cast<unsigned long>(rows - 1);
    if (rows < 2 || static_cast<long>(last) <= static_cast<long>(first))
        return;
    if (fScratchRow)
        AfxThrowUserException();
    ScratchRow scratch(fScratchRow, RowWidth());
    SortRanges(static_cast<long>(first), static_cast<long>(last));
}

void DulBreakResultSet::SortRanges(long first, long last)
{
    std::vector<Range> pending{{first, last}};
    while (!pending.empty()) {
        Range range = pending.back();
        pending.pop_back();
        while (range.hi - range.lo >= kSelectionRows) {
            long pivot = PartitionRange(range).lo; // where the pivot came to rest
            Range lower{range.lo, pivot - 1}, upper{pivot + 1, range.hi};
            bool lowerLarger = lower.hi - lower.lo > upper.hi - upper.lo;
            pending.push_back(lowerLarger ? lower : upper);
            range = lowerLarger ? upper : lower;
        }
        SelectionSort(range);
    }
}

void DulBreakResultSet::OrderPair(long a, long b)
{
    if (Compare(a, b) > 0)
        Swap(a, b);
}

// The median of rows lo + 1, lo and hi becomes the pivot at lo; returns the
// row where it ends, as the range's lo.
DulBreakResultSet::Range DulBreakResultSet::PartitionRange(Range range)
{
    long lo = range.lo, hi = range.hi;
    Swap((lo + hi) / 2, lo + 1);
    OrderPair(lo + 1, hi);
    OrderPair(lo, hi);
    OrderPair(lo + 1, lo);
    long up = lo + 2, down = hi - 1;
    // The scans stay inside the range even where damaged cells compare
    // inconsistently; on sound data rows hi and lo + 1 stop them first.
    for (;;) {
        while (up < hi && Compare(up, lo) < 0)
            ++up;
        while (down > lo && Compare(down, lo) > 0)
            --down;
        if (up >= down)
            break;
        Swap(up++, down--);
    }
    Swap(lo, down);
    return Range{down, down};
}

void DulBreakResultSet::SelectionSort(Range range)
{
    for (long position = range.lo; position < range.hi; ++position) {
        long smallest = position;
        for (long r = position + 1; r <= range.hi; ++r)
            if (Compare(r, smallest) < 0)
                smallest = r;
        Swap(position, smallest);
    }
}
