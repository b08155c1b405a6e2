// DulBreakResultSet: a data container that knows its break columns, the
// result columns on whose change of value a break report starts a new group.
// It tells at which level a row breaks and sorts its rows by those columns;
// the data engine's result set derives from it.
#pragma once

#include "DulDataContainer.h"

class KVSQL_EXPORT DulBreakResultSet : public DulDataContainer {
    DECLARE_SERIAL(DulBreakResultSet)
public:
    ~DulBreakResultSet() override;
    DulBreakResultSet& operator=(const DulBreakResultSet& source);
    DulBreakResultSet* Copy() const { return static_cast<DulBreakResultSet*>(VirtualCopyCtor()); }
    void Serialize(CArchive& ar) override;

    // Inserts column at position (appends past the last entry).
    void AddBreak(int column, int position);
    void RemoveBreak(int column);
    void RemoveAllBreaks();
    // Renumbers the break columns after result column from moved to to.
    void MoveResultColumn(int from, int to);
    int NumberOfBreaks() const { return static_cast<int>(fBreakColumns.size()); }
    int BreakColumn(int level) const { return fBreakColumns[level]; }

    // 0 at the end of the rows, else 1 + the first break column whose cells in
    // rows row - 1 and row differ, or -1 when none does.
    virtual int IsBreakRow(long row);
    long LastBreakRow() const { return fLastBreakRow; }
    void AbortBreakProcessing() { fLastBreakRow = TotalNumberOfRows(); }
    DulData::DataErrorStatus GetSummaryValueAt(int c, long& row, CString& value, int& isNull, DulEditMask* mask) const;
    // Orders all rows by the break columns, nulls first; not stable.
    void Sort();

protected:
    DulBreakResultSet();
    DulBreakResultSet(const DulBreakResultSet& source);
    CObject* VirtualCopyCtor() const override;
    void VirtualAssignOp(const void* source) override;
    void SetLastBreakRow(long row) { fLastBreakRow = row; }
    int Compare(unsigned long r1, unsigned long r2) const;
    void Swap(unsigned long r1, unsigned long r2);
    void Sort(unsigned long first, unsigned long last);

private:
    struct Range {
        long lo;
        long hi;
    };
    void SortRanges(long first, long last);
    Range PartitionRange(Range range);
    void SelectionSort(Range range);
    void OrderPair(long a, long b);

    std::vector<WORD> fBreakColumns;
    long fLastBreakRow = 0;
    std::unique_ptr<unsigned char[]> fScratchRow;
};
