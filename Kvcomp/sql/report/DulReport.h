// DulReport: the read-only, cell-by-cell view of a data container through
// which output is produced. Every data-file writer is handed one (through
// the writers' cell protocol) and asks it for cells as text, numbers or
// character buffers, for a cell's category and for whether a value fits a
// double; printing callers ask it for page breaks. The break report derives
// from it and mixes summary rows into the rows.
#pragma once

#include <DulDataContainer.h>
#include <DulReportCells.h>
#include <KvsqlExport.h>

#include <mfc/Arrays.h>

class DulEditMask;
class DulString;

class KVSQL_EXPORT DulReport : public CObject, public DulReportCells {
    DECLARE_SERIAL(DulReport)
public:
    explicit DulReport(DulDataContainer* data = nullptr);
    DulReport(const DulReport& source);
    ~DulReport() override;
    DulReport& operator=(const DulReport& source);
    DulReport* Copy() const { return static_cast<DulReport*>(VirtualCopyCtor()); }
    // Stores and loads nothing: a report is rebuilt over its data.
    void Serialize(CArchive& ar) override;

    // The cell protocol of the writers (column c, row counted by the report).
    BOOL ValueFitsInDouble(int c, long row) const override;
    int CellTypeCategory(int c, long row) override;
    BOOL RowExists(long row) const override;
    DulData::DataErrorStatus GetDataAt(int c, long row, char*& buffer, short size, int& isNull) override;
    DulData::DataErrorStatus GetDataAt(int c, long row, double& value, int& isNull) override;
    DulData::DataErrorStatus GetDataAt(int c, long row, int& value, int& isNull) override;
    // The text with the mask; a null cell read without a mask marks value null.
    DulData::DataErrorStatus GetDataAt(int c, long row, DulString& value, DulEditMask* mask) override;

    // The report now shows data; the plain report ignores mode.
    virtual void UpdateData(DulDataContainer* data, int mode);
    // Adds to breaks the rows at which a new page starts, one page per
    // rowsPerPage rows from first; fewer than one row per page adds none.
    virtual void CalculatePageBreaks(long first, long last, CDWordArray& breaks, long rowsPerPage) const;

    DulDataContainer* Data() const { return fData; }
    // Deletes the data container and forgets it.
    void DeleteResults();
    void LockReport() { ++fLockCount; }
    void UnlockReport() { --fLockCount; }
    BOOL IsLocked() const { return fLockCount > 0; }

    long TotalDataRows() const override { return fData ? fData->TotalNumberOfRows() : 0; }
    int NumberOfColumns() const { return fData ? fData->NumberOfColumns() : 0; }
    unsigned long ColumnLength(int c) const override { return fData->ColumnLength(c); }
    unsigned short ColumnScale(int c) const override { return fData->ColumnScale(c); }
    unsigned long ColumnPrecision(int c) const override { return fData->ColumnPrecision(c); }
    SqlDataType ColumnDataType(int c) const override { return fData->ColumnDataType(c); }
    // 33 for DOUBLE and REAL columns, else the column's display size.
    long GetColumnLength(int c) const override;

protected:
    virtual CObject* VirtualCopyCtor() const;
    virtual void VirtualAssignOp(const void* source);
    // Appends row unless it is 0 or already the last entry.
    static void AddPageBreak(CDWordArray& breaks, long row);
    void SetData(DulDataContainer* data) { fData = data; }

private:
    DulDataContainer* fData = nullptr;
    int fLockCount = 0;
};
