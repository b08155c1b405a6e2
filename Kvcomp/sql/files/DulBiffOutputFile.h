// The writers of BIFF2, BIFF3 and BIFF4 worksheets: a fixed record sequence
// (file header, code page, font, number formats, XFs, column widths,
// dimensions, headings, the Database name, the cells, the end), then the
// dimensions and the name rewritten with the real extent. Texts go out in
// Windows-1252 (932 under a Japanese locale), declared by a CODEPAGE record.
#pragma once

#include "DulOutputFile.h"
#include "DulSheetRecord.h"
#include "DulSheetText.h"

#include <string>
#include <vector>

class DulString;

// Carries the output run for all three versions. BIFF3 and BIFF4 replace PrepareForOutput and
// virtual builders but declare no WriteOutputData or EndOfOutput of their own, so a change to
// either of those here reaches every format.
class DulBiff2OutputFile : public DulOutputFile {
public:
    DulBiff2OutputFile(CFile* file, DulReportCells* report, const CPtrArray& columns, int firstColumn,
                       int lastColumn, SaveOptions options);

    int PrepareForOutput() override;
    int WriteOutputData(long firstRow, long lastRow) override;
    int EndOfOutput() override;
    // The count is the next sheet row itself, so whatever moves fNextRow also changes the row
    // count that callers get.
    unsigned long GetOutputRowCount() const override { return fNextRow; }

protected:
    // Both ends are included, hence the + 1: columns 2 to 5 make 4.
    int OutputColumns() const { return GetEndingColumn() - GetStartingColumn() + 1; }
    // A BIFF record states its length ahead of its data, so the body is built whole before it
    // comes here.
    void Record(unsigned number, const DulSheetBytes& body);
    // The text in the file's code page, at most maxBytes.
    std::string Encoded(const CString& text, size_t maxBytes) const;
    void BuildCodePage();
    std::string FontName() const;
    void WriteFormat(const std::vector<const char*>& builtIns);
    void WriteHeadings();
    // Rewriting in place works only if both records keep their length whatever rows is; a longer
    // one would run into the record after it.
    void WriteDimensionAndName(unsigned rows);
    // The alignment code of a column's alignment: 1 left, 2 centre, 3 right.
    static unsigned AlignmentCode(int alignment);
    unsigned HeadingAlignment(int k) const;
    unsigned DataAlignment(int k) const;

    virtual void BuildFormat(const std::string& text);
    virtual void WriteExtendedFormat();
    // Being const, this can look up an XF and hand its number back through xf, but it cannot add
    // one to the lists.
    virtual int FindExtendedFormat(int k, unsigned& xf) const;
    virtual void BuildDimension(unsigned rows);
    virtual void BuildName(unsigned rows);
    virtual DulSheetBytes CellHeader(unsigned row, unsigned column, unsigned xf);
    virtual unsigned CellNumber(unsigned biff2Number) const { return biff2Number; }
    virtual void AppendLabelLength(DulSheetBytes& body, size_t length) const;

    std::vector<unsigned> fHeadingXf;
    std::vector<unsigned> fDataXf;
    // One byte per entry, so a format index has to stay within 0 to 255 to be kept whole.
    std::vector<unsigned char> fFormatIndex;
    unsigned fGeneralXf[3] = {0, 0, 0};
    unsigned fXfCount = 0;
    unsigned long fDimensionsPosition = 0;
    unsigned long fNamePosition = 0;
    bool fColumnsCapped = false;

private:
    int FindFormatString(int k, const CString& mask, unsigned& index) const;
    void WriteColumnWidth();
    void WriteCell(long row, int column, unsigned sheetColumn);
    void WriteDouble(long row, int column, unsigned sheetColumn, unsigned errorCode);
    void WriteText(long row, int column, unsigned sheetColumn, unsigned errorCode);
    // The cell builders are private and not virtual. A later version changes its cells through
    // CellHeader, CellNumber and AppendLabelLength instead.
    void BuildNumber(unsigned row, unsigned column, unsigned xf, double value);
    void BuildLabel(unsigned row, unsigned column, unsigned xf, const CString& text);
    void BuildBoolErr(unsigned row, unsigned column, unsigned xf, unsigned value, unsigned isError);
    void BuildNull(unsigned row, unsigned column, unsigned xf, int reportColumn);

    // Private, so derived classes get their text in the file's code page through Encoded.
    DulSheetCodePage fCodePage;
    std::vector<CString> fFormatStrings;
    std::vector<CString> fMasks;
    unsigned fFormatCount = 0;
    unsigned fNextRow = 0;
};

class DulBiff3OutputFile : public DulBiff2OutputFile {
public:
    using DulBiff2OutputFile::DulBiff2OutputFile;
    int PrepareForOutput() override;

protected:
    void WriteBof(unsigned number);
    void WriteStart(unsigned bof, unsigned builtInCount, const std::vector<const char*>& builtIns);
    void WriteColumnInfo();
    void WriteExtendedFormat() override;
    int FindExtendedFormat(int k, unsigned& xf) const override;
    void BuildDimension(unsigned rows) override;
    void BuildName(unsigned rows) override;
    DulSheetBytes CellHeader(unsigned row, unsigned column, unsigned xf) override;
    // Sets one bit and keeps the rest of the BIFF2 number: 0x0003 becomes 0x0203. BIFF4 inherits
    // this.
    unsigned CellNumber(unsigned biff2Number) const override { return biff2Number | 0x0200; }
    void AppendLabelLength(DulSheetBytes& body, size_t length) const override;
    virtual void BuildExtendedFormat(unsigned format, unsigned wordA, unsigned wordB);
    // The boundary lies between 14 and 15: n = 14 gives 0x0004, n = 15 gives 0. The BIFF4 override
    // keeps the same boundary, so the two must change together.
    virtual unsigned StyleWordA(int n) const { return n < 15 ? 0x0004 : 0; }
    virtual unsigned StyleWordB() const { return 0xFFF1; }
    virtual unsigned DataWordA() const { return 0x1400; }
    virtual unsigned DataWordB(unsigned alignment) const { return alignment; }
};

class DulBiff4OutputFile : public DulBiff3OutputFile {
public:
    using DulBiff3OutputFile::DulBiff3OutputFile;
    int PrepareForOutput() override;

protected:
    void BuildFormat(const std::string& text) override;
    void BuildExtendedFormat(unsigned format, unsigned wordA, unsigned wordB) override;
    // Joins the 0xFFF0 of BIFF3's second style word with the 0x0004 of its first, which leaves
    // 0x0001 for StyleWordB: the same bits in other places.
    unsigned StyleWordA(int n) const override { return n < 15 ? 0xFFF4 : 0; }
    unsigned StyleWordB() const override { return 0x0001; }
    unsigned DataWordA() const override { return 0; }
    // BIFF4 carries 0x1400 in this word, where BIFF3 has it in the first. The alignment code fits
    // in low bits that 0x1400 leaves clear: right alignment gives 0x1400 | 3 = 0x1403.
    unsigned DataWordB(unsigned alignment) const override { return alignment | 0x1400; }
};
