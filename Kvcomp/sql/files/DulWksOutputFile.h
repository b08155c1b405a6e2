// The writers of worksheets of the older spreadsheet program: WKS and WK1
// (number, label and blank records under a range record), WK3 (10-byte
// extended values, window, column-width, named-range and cell-format
// records) and WK4 (the WK3 file and a fixed formatting trailer). Texts go
// out in the DOS code page 437 (932 under a Japanese locale).
#pragma once

#include "DulOutputFile.h"
#include "DulSheetRecord.h"
#include "DulSheetText.h"

class DulWksOutputFile : public DulOutputFile {
public:
    DulWksOutputFile(CFile* file, DulReportCells* report, const CPtrArray& columns, int firstColumn,
                     int lastColumn, SaveOptions options);

    int PrepareForOutput() override;
    int WriteOutputData(long firstRow, long lastRow) override;
    int EndOfOutput() override;
    unsigned long GetOutputRowCount() const override { return fRowsWritten; }

protected:
    int OutputColumns() const { return GetEndingColumn() - GetStartingColumn() + 1; }
    void Record(unsigned opcode, const DulSheetBytes& body);
    // The text in the file's code page, at most maxBytes.
    std::string Encoded(const CString& text, size_t maxBytes) const;
    void WriteHeadings();
    void WriteCells(long firstRow, long lastRow);
    static char LabelPrefix(int alignment);

    virtual void BuildBOF();
    // category is the cell's type category: dates and times get their format.
    virtual void BuildNumber(unsigned column, unsigned row, double value, int category);
    virtual void BuildLabel(unsigned column, unsigned row, int alignment, const CString& text);
    virtual void BuildError(unsigned column, unsigned row);
    void BuildEOF();
    void BuildRange();

    unsigned fRowsWritten = 0;
    bool fColumnsCapped = false;

private:
    void WriteCell(long row, int column, unsigned sheetColumn);

    DulSheetCodePage fCodePage;
};

class DulWk1OutputFile : public DulWksOutputFile {
public:
    using DulWksOutputFile::DulWksOutputFile;

protected:
    void BuildBOF() override;
};

class DulWk3OutputFile : public DulWksOutputFile {
public:
    DulWk3OutputFile(CFile* file, DulReportCells* report, const CPtrArray& columns, int firstColumn,
                     int lastColumn, SaveOptions options);

    int PrepareForOutput() override;
    int WriteOutputData(long firstRow, long lastRow) override;
    int EndOfOutput() override;

    // The 10-byte extended value of a finite double.
    static std::string ExtendedValue(double value);

protected:
    void BuildBOF() override;
    void BuildNumber(unsigned column, unsigned row, double value, int category) override;
    void BuildLabel(unsigned column, unsigned row, int alignment, const CString& text) override;
    void BuildError(unsigned column, unsigned row) override;
    void WriteBOF(unsigned version, unsigned value18);

private:
    void WriteColumnWidth();
    void BuildUserRange(unsigned lastColumn, unsigned lastRow);
    void WriteCellFormats(long firstRow, long lastRow);
    std::string RowFormats() const;

    unsigned char fCharacterSet;
    unsigned long fRangePosition = 0;
};

class DulWk4OutputFile : public DulWk3OutputFile {
public:
    using DulWk3OutputFile::DulWk3OutputFile;
    int EndOfOutput() override;

protected:
    void BuildBOF() override;

private:
    void WriteTrailer();
};
