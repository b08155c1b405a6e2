// DulReportCells: what a data-file writer asks of a report, cell by cell.
// DulReport and DulBreakReport answer it (they derive from it); a writer
// holds nothing else of the report. Rows and columns are report numbers.
#pragma once

#include "DulData.h"
#include "KvsqlExport.h"

class DulEditMask;
class DulString;

class KVSQL_EXPORT DulReportCells {
public:
    // The switches handed to every writer (tested through DulOutputFile).
    enum SaveOptions { NoSaveOptions = 0, IncludeHeadings = 1, ApplyEditMasks = 2, IncludeSummaries = 4 };

    virtual ~DulReportCells() = default;

    // Rows of the container shown (0 without one); a writer writes data rows
    // only when this is above 0.
    virtual long TotalDataRows() const = 0;
    virtual BOOL RowExists(long row) const = 0;
    // A value of DulData::CategoryOfDataType (1 and 2 are read as character
    // and logical by the writers that know them).
    virtual int CellTypeCategory(int c, long row) = 0;
    virtual BOOL ValueFitsInDouble(int c, long row) const = 0;
    // The cell as text through mask (null: none); a null cell without a mask
    // leaves value null.
    virtual DulData::DataErrorStatus GetDataAt(int c, long row, DulString& value, DulEditMask* mask) = 0;
    virtual DulData::DataErrorStatus GetDataAt(int c, long row, int& value, int& isNull) = 0;
    virtual DulData::DataErrorStatus GetDataAt(int c, long row, double& value, int& isNull) = 0;
    virtual DulData::DataErrorStatus GetDataAt(int c, long row, char*& buffer, short size, int& isNull) = 0;

    // The shown column's attributes (only asked while TotalDataRows is above 0).
    virtual unsigned long ColumnLength(int c) const = 0;
    virtual unsigned long ColumnPrecision(int c) const = 0;
    virtual unsigned short ColumnScale(int c) const = 0;
    virtual SqlDataType ColumnDataType(int c) const = 0;
    // Characters a column's text takes: 33 for DOUBLE and REAL, else the
    // display size.
    virtual long GetColumnLength(int c) const = 0;
};
