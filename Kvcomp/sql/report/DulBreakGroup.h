// DulBreakGroup: one grouping level of a break report. Group 0 is the whole
// report; every other group breaks on a change of one result column. A group
// owns its column summaries (kept in column order), computes them at each of
// its breaks into its summary-values container, and says which summary a
// cell of its summary rows shows.
#pragma once

#include "DulColumnSummary.h"
#include "DulReportSection.h"

#include <DulBreakResultSet.h>

#include <memory>
#include <vector>

class DulDoubleData;

class KVSQL_EXPORT DulBreakGroup : public CObject {
    DECLARE_SERIAL(DulBreakGroup)
public:
    DulBreakGroup();
    DulBreakGroup(int column, const char* text, BreakType type);
    DulBreakGroup(const DulBreakGroup& source);
    ~DulBreakGroup() override;
    DulBreakGroup& operator=(const DulBreakGroup& source);
    DulBreakGroup* Copy() const { return static_cast<DulBreakGroup*>(VirtualCopyCtor()); }
    // The settings and summaries; a summary of another class is refused.
    void Serialize(CArchive& ar) override;
    // The cached form: Serialize's, the summary values, the last break row.
    // Loading checks the values against the summaries and data.
    void CacheReport(CArchive& ar, DulBreakResultSet* data);

    DulReportSection& Header() { return fHeader; }
    const DulReportSection& Header() const { return fHeader; }
    DulReportSection& Details() { return fDetails; }
    const DulReportSection& Details() const { return fDetails; }
    DulReportSection& Footer() { return fFooter; }
    const DulReportSection& Footer() const { return fFooter; }
    int& ColumnPosition() { return fColumn; }
    int ColumnPosition() const { return fColumn; }
    CString& Text() { return fText; }
    const CString& Text() const { return fText; }
    BreakType Type() const { return fBreakType; }

    DulColumnSummary& Summary(int i) { return *fSummaries[i]; }
    const DulColumnSummary& Summary(int i) const { return *fSummaries[i]; }
    int SummaryCount() const { return static_cast<int>(fSummaries.size()); }
    // Takes s, placed in column order as near to index as it may; returns
    // the index used.
    int AddSummary(DulColumnSummary* s, int index);
    // Takes the summary out and hands it to the caller.
    DulColumnSummary* RemoveSummary(int i);
    int MoveSummary(int from, int to);
    // The summary shown at column in summary row row, or null.
    const DulColumnSummary* Summary(int column, long row) const;
    // Bit Type() set for every summary of column.
    int SummaryExists(int column) const;

    void AddResultColumn(int c);
    void RemoveResultColumn(int c);
    void MoveResultColumn(int from, int to);

    // The group now reads data; its computed state is dropped.
    void UpdateData(DulBreakResultSet* data);
    // Summary rows per break; fixed from the first break on.
    unsigned short SummaryDepth();
    unsigned short StoredDepth() const { return fDepth; }
    long LastBreakRow() const { return fLastBreakRow; }
    // Computes the summaries of the rows since the last break up to
    // breakRow; summaryRow is the key of this break's first summary row, or
    // -1 when the group shows none.
    DulData::DataErrorStatus OnBreak(long breakRow, long& summaryRow);
    const DulDataContainer& SummaryValues() const { return fValues; }

    BOOL ValueFitsInDouble(int column, long row) const;
    // The label and the value (with mask) shown at column in summary row row.
    void GetSummaryValueAt(int column, long row, CString& value, CString& text, int& isNull, DulEditMask* mask) const;
    void GetSummaryValueAt(int column, long row, int& value, int& isNull) const;
    void GetSummaryValueAt(int column, long row, double& value, int& isNull) const;

    DulBreakGroup& operator=(SuppressDuplicates value) { fSuppress = value; return *this; }
    DulBreakGroup& operator=(SortBreak value) { fSortBreak = value; return *this; }
    DulBreakGroup& operator=(KeepTogether value) { fKeepTogether = value; return *this; }
    DulBreakGroup& operator=(BreakType value) { fBreakType = value; return *this; }
    operator SuppressDuplicates() const { return fSuppress; }
    operator SortBreak() const { return fSortBreak; }
    operator KeepTogether() const { return fKeepTogether; }
    operator BreakType() const { return fBreakType; }

protected:
    virtual CObject* VirtualCopyCtor() const;
    virtual void VirtualAssignOp(const void* source);
    // The index of the summary shown at column in summary row row, or -1.
    int SummaryIndex(int column, long row) const;

private:
    void InitializeDataContainer();
    // False (after the message) for a summary its data column cannot have.
    bool SummaryFitsData(const DulColumnSummary& summary) const;
    void AddValueColumn(const DulColumnSummary& summary);
    DulData::DataErrorStatus ComputeSummaries(long breakRow);
    void CopySettings(const DulBreakGroup& source);
    void LoadSummaries(CArchive& ar);
    void CheckCachedValues() const;

    std::unique_ptr<DulDoubleData> fSum;
    CString fText;
    std::vector<std::unique_ptr<DulColumnSummary>> fSummaries;
    DulBreakResultSet* fData = nullptr;
    DulDataContainer fValues;
    int fColumn = 0;
    long fLastBreakRow = 0;
    unsigned short fDepth = 0;
    SuppressDuplicates fSuppress = kSuppressDuplicates;
    DulReportSection fHeader;
    DulReportSection fDetails;
    DulReportSection fFooter;
    SortBreak fSortBreak = kNoSortBreak;
    BreakType fBreakType = kColumnBreak;
    KeepTogether fKeepTogether = kMayBreakGroup;
};

#define DUL_GROUP_COMPARISONS(Enum)                                                              \
    inline bool operator==(const DulBreakGroup& g, Enum v) { return Enum(g) == v; }              \
    inline bool operator==(Enum v, const DulBreakGroup& g) { return Enum(g) == v; }              \
    inline bool operator!=(const DulBreakGroup& g, Enum v) { return Enum(g) != v; }              \
    inline bool operator!=(Enum v, const DulBreakGroup& g) { return Enum(g) != v; }
DUL_GROUP_COMPARISONS(SuppressDuplicates)
DUL_GROUP_COMPARISONS(SortBreak)
DUL_GROUP_COMPARISONS(KeepTogether)
DUL_GROUP_COMPARISONS(BreakType)
#undef DUL_GROUP_COMPARISONS
