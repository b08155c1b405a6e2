// DulHtmlOutputFile: a report's rows as one HTML document (UTF-8) holding
// one bordered table, with a style sheet of two classes per column from its
// fonts, colours and alignments, and caller-given title, META and footer
// lines. Every text taken from outside is escaped.
#pragma once

#include "DulOutputFile.h"
#include "DulPreParser.h"

#include <KvWinTypes.h>

#include <string>

class DulString;

class KVSQL_EXPORT DulHtmlOutputFile : public DulOutputFile {
public:
    DulHtmlOutputFile(CFile* file, DulReportCells* report, const CPtrArray& columnFormats, int firstColumn,
                      int lastColumn, SaveOptions options, CStringArray* headerLines, CStringArray* footerLines);

    int PrepareForOutput() override;
    int WriteOutputData(long firstRow, long lastRow) override;
    int EndOfOutput() override;
    unsigned long GetOutputRowCount() const override { return fRowsWritten; }

    // Text as HTML: & < > escaped, CR LF as <BR>, double blanks kept, and an
    // empty text a non-breaking blank.
    static std::string CellText(const CString& text);
    // One declaration block of the style sheet.
    static std::string StyleBlock(const LOGFONT& font, COLORREF colour, int alignment, int pixelsPerInch);
    // Pixels per logical inch of the screen; 96 without a GUI application.
    static int ScreenPixelsPerInch();
    // Average character width in pixels of the font on the screen.
    static double AverageCharWidth(const LOGFONT& font);

protected:
    void WriteHtmlHeader();
    void WriteStyle(const LOGFONT& font, COLORREF colour, int alignment);
    void WriteFooter();
    void StartComment();
    void EndComment();
    void WriteHtmlFooter();
    void StartTable();
    void EndTable();
    void StartRow();
    void EndRow();
    void WriteCell(DulString& text, int column, int isData, int withWidth, const LOGFONT& font, double width);

private:
    CString HeaderLine(int i) const;
    CString Title() const;
    void WriteHeadingRow();
    double ColumnWidth(int column) const;

    unsigned long fRowsWritten = 0;
    int fPixelsPerInch;
    DulPreParser fSeparators;
};
