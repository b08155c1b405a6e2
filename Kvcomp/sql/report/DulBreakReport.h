// DulBreakReport: a report that groups the rows of a break result set by the
// values of break columns and mixes summary rows after each group (the
// break value, totals, extremes, counts, averages, a title row before the
// grand totals, blank rows between groups). Break detection is lazy: summary
// rows exist only as far as DoBreaks has gone. The computed state can be
// cached in an archive and rebuilt from a memory block.
#pragma once

#include "DulBreakGroup.h"
#include "DulReport.h"

#include <memory>
#include <vector>

class KVSQL_EXPORT DulBreakReport : public DulReport {
    DECLARE_SERIAL(DulBreakReport)
public:
    // What a cell of a visible row holds.
    enum ValueType { kDataValue = 0, kBreakValue = 1, kTitleRow = 2, kSummaryValue = 3, kSuppressedDuplicate = 4,
                     kBlankRow = 5 };
    static constexpr int kLogicalRowColumn = 0;
    static constexpr int kGroupColumn = 1;
    static constexpr int kSummaryKeyColumn = 2;
    static constexpr int kIndexColumn = 1;
    static constexpr int kNoGroup = -2;
    static constexpr long kNotFound = -1;
    static constexpr long kFooterHeader = -2;
    static constexpr long kDetailHeader = -3;
    static constexpr long kAllRows = 0x7FFFFFFF;

    DulBreakReport();
    DulBreakReport(const DulBreakReport& source);
    ~DulBreakReport() override;
    DulBreakReport& operator=(const DulBreakReport& source);
    DulBreakReport* Copy() const { return static_cast<DulBreakReport*>(VirtualCopyCtor()); }
    // The settings and groups, no computed state.
    void Serialize(CArchive& ar) override;
    // The settings, the computed state and the data; storing first runs
    // break detection to the end and keeps the report locked.
    void CacheReport(CArchive& ar);
    // A report read from a cached form in memory (the report that cached it
    // must still exist), or null when the bytes are refused. The caller owns
    // the report and, through DeleteResults, its data.
    static DulBreakReport* ConstructReport(unsigned char* bytes, unsigned long size);

    int AddGroup(DulBreakGroup* group, int index);
    DulBreakGroup& Group(int i) { return *fGroups[i]; }
    const DulBreakGroup& Group(int i) const { return *fGroups[i]; }
    int GroupCount() const { return static_cast<int>(fGroups.size()); }
    DulBreakGroup* RemoveGroup(int i);
    void MoveGroup(int from, int to);
    BOOL HasBreakColumns() const { return GroupCount() > 1; }
    // The first group from 1 up that breaks on column, else kNoGroup.
    int GroupIndex(int column) const;
    void AddResultColumn(int c);
    void RemoveResultColumn(int c);
    void MoveResultColumn(int from, int to);

    // Mode 2 recomputes which summary rows are shown; mode 3 starts over with
    // the current data; any other mode starts over with data.
    void UpdateData(DulDataContainer* data, int mode) override;
    // Runs break detection until wanted visible rows exist or the data ends.
    void DoBreaks(long wanted);
    BOOL BreaksComplete() const { return fBreaksComplete; }

    long TotalNumberOfRows() const;
    long TotalVisibleRows() const;
    long EstimatedVisibleRows() const;
    BOOL RowExists(long row) const override;
    BOOL IsSummaryRow(long row) const;
    BOOL IsSummaryRow(long row, long& dataRow) const;
    long PhysicalRow(long row) const;
    // The group of a summary row (-1 for a blank row), or kNoGroup.
    int GetSummaryPosition(long row, long& key, unsigned short& position, unsigned short& depth) const;
    // Fills value and text for a cell and returns its kind; a null value
    // read without a mask reads "NULL".
    int GetValueAt(int column, long row, CString& value, CString& text, DulEditMask* mask, int showDuplicates);

    BOOL ValueFitsInDouble(int c, long row) const override;
    int CellTypeCategory(int c, long row) override;
    DulData::DataErrorStatus GetDataAt(int c, long row, char*& buffer, short size, int& isNull) override;
    DulData::DataErrorStatus GetDataAt(int c, long row, double& value, int& isNull) override;
    DulData::DataErrorStatus GetDataAt(int c, long row, int& value, int& isNull) override;
    DulData::DataErrorStatus GetDataAt(int c, long row, DulString& value, DulEditMask* mask) override;

    // Page breaks that keep groups and their page ejects; a caller holding
    // only a DulReport gets the plain ones.
    using DulReport::CalculatePageBreaks;
    void CalculatePageBreaks(long first, long last, CDWordArray& breaks, long rowsPerPage);

    int& DisplaySummaryText() { return fDisplaySummaryText; }
    int DisplaySummaryText() const { return fDisplaySummaryText; }
    int& BlankRowCount() { return fBlankRowCount; }
    int BlankRowCount() const { return fBlankRowCount; }
    DulBreakReport& operator=(DisplayDetails value);
    DulBreakReport& operator=(PageEjectBefore value) { fEjectBefore = value; return *this; }
    DulBreakReport& operator=(PageEjectAfter value) { fEjectAfter = value; return *this; }
    DisplayDetails Details() const { return fDisplayDetails; }
    PageEjectBefore EjectBefore() const { return fEjectBefore; }
    PageEjectAfter EjectAfter() const { return fEjectAfter; }

protected:
    // A classified cell: its kind, the data row or summary key read, its group.
    struct Cell {
        int kind = kDataValue;
        long row = 0;
        int group = kNoGroup;
    };
    CObject* VirtualCopyCtor() const override;
    void VirtualAssignOp(const void* source) override;
    int GetValueType(int column, long& row, int& group) const;
    Cell Classify(int column, long row) const;
    bool TriggerBreaks(long row, int level);
    DulData::DataErrorStatus AddRow(long row, int group, long key);
    void CalculateHiddenBreaks();
    long FindRow(long row) const;
    BOOL FindRow(long row, int& group, long& key, long& dataRow) const;
    void InitializeContainers();

private:
    struct PageState;
    // The groups that eject a page after their details, that eject one
    // around their header or details, and the outermost kept together.
    struct PageLimits {
        int ejectAfter = -1;
        int ejectBefore = -1;
        int keepTogether = -1;
    };
    void PageBreaksAtRow(PageState& page, long r, const PageLimits& limits);
    void FooterPageBreaks(PageState& page, int level);
    DulBreakResultSet* BreakData() const { return static_cast<DulBreakResultSet*>(Data()); }
    long VisibleCount() const;
    bool RowShown(int group) const;
    long MapVisibleRow(long entry) const;
    long MapIndex(long entry) const;
    long LogicalRow(long summaryRow) const;
    int SummaryGroup(long summaryRow) const;
    long SummaryKey(long summaryRow) const;
    long SearchMap(long row, long& smaller) const;
    void CutBack(long summaryRows, long mapRows);
    void StartOver(DulDataContainer* data);
    void CopySettings(const DulBreakReport& source);
    const DulColumnSummary* SummaryAt(const Cell& cell, int column) const;
    void CacheState(CArchive& ar);
    void LoadCachedState(CArchive& ar);
    void CheckCachedState() const;

    mutable long fCursor = -1;
    std::vector<std::unique_ptr<DulBreakGroup>> fGroups;
    std::unique_ptr<DulDataContainer> fSummaryRows;
    std::unique_ptr<DulDataContainer> fVisibleMap;
    DisplayDetails fDisplayDetails = kDisplayDetails;
    PageEjectAfter fEjectAfter = kNoPageEjectAfter;
    PageEjectBefore fEjectBefore = kNoPageEjectBefore;
    int fDisplaySummaryText = 1;
    int fBreaksComplete = 0;
    int fBlankRowCount = 0;
};

inline bool operator==(const DulBreakReport& r, PageEjectBefore v) { return r.EjectBefore() == v; }
inline bool operator==(PageEjectBefore v, const DulBreakReport& r) { return r.EjectBefore() == v; }
inline bool operator!=(const DulBreakReport& r, PageEjectBefore v) { return r.EjectBefore() != v; }
inline bool operator!=(PageEjectBefore v, const DulBreakReport& r) { return r.EjectBefore() != v; }
inline bool operator==(const DulBreakReport& r, PageEjectAfter v) { return r.EjectAfter() == v; }
inline bool operator==(PageEjectAfter v, const DulBreakReport& r) { return r.EjectAfter() == v; }
inline bool operator!=(const DulBreakReport& r, PageEjectAfter v) { return r.EjectAfter() != v; }
inline bool operator!=(PageEjectAfter v, const DulBreakReport& r) { return r.EjectAfter() != v; }
inline bool operator==(const DulBreakReport& r, DisplayDetails v) { return r.Details() == v; }
