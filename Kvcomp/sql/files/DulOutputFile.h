// DulOutputFile: the base of the data-file writers. SaveToFile picks the
// writer of a format and drives it over a range of report rows and columns;
// the accessors give each writer its options, column formats and masks.
#pragma once

#include "DulDataContainer.h"
#include "DulReportCells.h"
#include "KvsqlExport.h"

#include <KvWinTypes.h>
#include <mfc/Arrays.h>

class CFile;
class DulEditMask;
class DulFormatInfo;

class KVSQL_EXPORT DulOutputFile {
public:
    using SaveOptions = DulReportCells::SaveOptions;
    using DulDataFileFormat = DulDataContainer::DulDataFileFormat;

    virtual ~DulOutputFile() = default;
    DulOutputFile(const DulOutputFile&) = delete;
    DulOutputFile& operator=(const DulOutputFile&) = delete;

    // Writes report rows firstRow..lastRow, columns startColumn..endColumn,
    // to the open file; columns holds one DulFormatInfo* per report column.
    // 1 when a writer ran, 0 for a format without one (the file untouched).
    // File errors reach the caller as the class library's exceptions.
    static int SaveToFile(DulReportCells* report, CFile* file, const CPtrArray& columns,
                          DulDataFileFormat format, int startColumn, int endColumn, long firstRow,
                          long lastRow, SaveOptions options, CStringArray* headings1,
                          CStringArray* headings2);

    virtual int PrepareForOutput() = 0;
    virtual int WriteOutputData(long firstRow, long lastRow) = 0;
    virtual int EndOfOutput() = 0;
    virtual unsigned long GetOutputRowCount() const = 0;

    int GetStartingColumn() const { return fStartingColumn; }
    int GetEndingColumn() const { return fEndingColumn; }
    void SetEndingColumn(int column) { fEndingColumn = column; }

protected:
    DulOutputFile(CFile* file, DulReportCells* report, const CPtrArray& columns, int startingColumn,
                  int endingColumn, SaveOptions options, CStringArray* headings1 = nullptr,
                  CStringArray* headings2 = nullptr);

    CFile* File() const { return fFile; }
    DulReportCells* Report() const { return fReport; }
    CStringArray* Headings1() const { return fHeadings1; }
    CStringArray* Headings2() const { return fHeadings2; }
    BOOL IncludeHeadings() const { return (fOptions & DulReportCells::IncludeHeadings) != 0; }
    BOOL ApplyEditMasks() const { return (fOptions & DulReportCells::ApplyEditMasks) != 0; }
    BOOL IncludeSummaries() const { return (fOptions & DulReportCells::IncludeSummaries) != 0; }
    DulFormatInfo* FormatInfo(int column) const;
    // The column's heading and data fonts, completed from the profile's
    // default fonts where the format leaves them unset.
    LOGFONT HeadingFont(int column) const;
    LOGFONT DataFont(int column) const;
    // The column's mask when masks are applied, else null.
    DulEditMask* EditMask(int column) const;
    // The column's heading with its line breaks made single blanks.
    CString HeadingText(int column) const;
    void Write(const CString& text);
    void Write(const char* text, unsigned length);

private:
    static DulOutputFile* CreateWriter(DulDataFileFormat format, DulReportCells* report, CFile* file,
                                       const CPtrArray& columns, int startColumn, int endColumn,
                                       SaveOptions options, CStringArray* headings1,
                                       CStringArray* headings2);

    CFile* fFile;
    DulReportCells* fReport;
    CStringArray* fHeadings1;
    CStringArray* fHeadings2;
    const CPtrArray* fColumns;
    SaveOptions fOptions;
    int fStartingColumn;
    int fEndingColumn;
};
