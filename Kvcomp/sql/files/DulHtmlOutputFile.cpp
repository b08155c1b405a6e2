/*
 * Writes a report as one HTML document holding a single table. The calls must run in order:
 * PrepareForOutput opens the document and the table, WriteOutputData adds rows, and EndOfOutput
 * closes both. Fonts, colours and alignments go once into the style sheet as classes named after
 * the column number, and cells refer to them by that name. Numbers and masks are handled while a
 * row is written, and WriteCell turns the finished text into markup.
 */
#include "DulHtmlOutputFile.h"
#include "DulHtmlEscape.h"

#include "DulFormatInfo.h"

#include <DulString.h>

#include <cmath>

// The screen resolution is read once, so all font sizes in the document are worked out on the same
// scale.
DulHtmlOutputFile::DulHtmlOutputFile(CFile* file, DulReportCells* report, const CPtrArray& columnFormats,
                                     int firstColumn, int lastColumn, SaveOptions options,
                                     CStringArray* headerLines, CStringArray* footerLines)
    : DulOutputFile(file, report, columnFormats, firstColumn, lastColumn, options, headerLines, footerLines),
      fPixelsPerInch(ScreenPixelsPerInch())
{
}

void DulHtmlOutputFile::StartTable() { Write("<TABLE BORDER=\"1\">\r\n"); }
void DulHtmlOutputFile::EndTable() { Write("</TABLE>\r\n"); }
void DulHtmlOutputFile::StartRow() { Write("<TR VALIGN=\"top\">"); }
void DulHtmlOutputFile::EndRow() { Write("\r\n</TR>"); }
void DulHtmlOutputFile::StartComment() { Write("\r\n<!--"); }
void DulHtmlOutputFile::EndComment() { Write("\r\n-->\r\n"); }
void DulHtmlOutputFile::WriteHtmlFooter() { Write("</BODY>\r\n</HTML>"); }

// A missing list or an index past its end gives an empty string, so callers need not check first.
CString DulHtmlOutputFile::HeaderLine(int i) const
{
    CStringArray* lines = Headings1();
    return lines && i < lines->GetSize() ? lines->GetAt(i) : CString();
}

// Header line 1, and with more than four lines " as on " and line 4.
CString DulHtmlOutputFile::Title() const
{
    int count = Headings1() ? static_cast<int>(Headings1()->GetSize()) : 0;
    if (count < 2)
        return CString();
    // With the lines a, b, c, d, e the title is "b as on e"; with two to four lines it is "b".
    return count > 4 ? HeaderLine(1) + " as on " + HeaderLine(4) : HeaderLine(1);
}

void DulHtmlOutputFile::WriteHtmlHeader()
{
    std::string head = "<HTML>\r\n<HEAD>\r\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">\r\n";
    head += "<TITLE>" + DulHtmlEscape(Title(), false) + "</TITLE>\r\n";
    int count = Headings1() ? static_cast<int>(Headings1()->GetSize()) : 0;
    // Lines are taken in pairs as name and content. An odd last line has no partner and gets no
    // META tag: a, b, c, d, e gives a/b and c/d.
    for (int i = 0; i + 1 < count; i += 2)
        head += "<META NAME=\"" + DulHtmlEscape(HeaderLine(i), true) + "\" CONTENT=\"" +
                DulHtmlEscape(HeaderLine(i + 1), true) + "\">\r\n";
    head += "<STYLE TYPE=\"text/css\">\r\n";
    Write(head.c_str());
    for (int c = GetStartingColumn(); c <= GetEndingColumn(); ++c) {
        DulFormatInfo* format = FormatInfo(c);
        // A column without format information gets no style rules. Its cells still carry the class
        // names, which then have no effect.
        if (!format)
            continue;
        Write(("  TH.h" + std::to_string(c) + " ").c_str());
        WriteStyle(HeadingFont(c), format->HeadingColor(), format->HeadingAlignment());
        Write(("  TD.c" + std::to_string(c) + " ").c_str());
        WriteStyle(DataFont(c), format->DataColor(), format->DataAlignment());
    }
    Write("</STYLE>\r\n</HEAD>\r\n<BODY>\r\n");
}

void DulHtmlOutputFile::WriteStyle(const LOGFONT& font, COLORREF colour, int alignment)
{
    Write((StyleBlock(font, colour, alignment, fPixelsPerInch) + "\r\n").c_str());
}

double DulHtmlOutputFile::ColumnWidth(int column) const
{
    DulFormatInfo* format = FormatInfo(column);
    return format ? format->Width() : 0.0;
}

void DulHtmlOutputFile::WriteCell(DulString& text, int column, int isData, int withWidth, const LOGFONT& font,
                                  double width)
{
    std::string cell = isData ? "<TD" : "<TH";
    // The width is in pixels and its fraction is dropped: an average character of 7 pixels and a
    // column width of 10 give 7 * 10 * 1.5 = 105.
    if (withWidth)
        cell += " WIDTH=\"" + std::to_string(static_cast<long>(AverageCharWidth(font) * width * 1.5)) + "\"";
    // These names must match the TH.h and TD.c rules in WriteHtmlHeader, or the cells lose their
    // style.
    cell += (isData ? " CLASS=\"c" : " CLASS=\"h") + std::to_string(column) + "\">";
    cell += CellText(text) + (isData ? "</TD>" : "</TH>");
    Write(cell.c_str());
}

void DulHtmlOutputFile::WriteHeadingRow()
{
    StartRow();
    for (int c = GetStartingColumn(); c <= GetEndingColumn(); ++c) {
        DulString heading = HeadingText(c);
        WriteCell(heading, c, 0, 1, HeadingFont(c), ColumnWidth(c));
    }
    EndRow();
}

int DulHtmlOutputFile::PrepareForOutput()
{
    WriteHtmlHeader();
    StartTable();
    if (IncludeHeadings())
        WriteHeadingRow();
    return 1;
}

int DulHtmlOutputFile::WriteOutputData(long firstRow, long lastRow)
{
    for (long row = firstRow; row <= lastRow && Report()->RowExists(row); ++row) {
        StartRow();
        for (int c = GetStartingColumn(); c <= GetEndingColumn(); ++c) {
            DulString text;
            DulEditMask* mask = EditMask(c);
            Report()->GetDataAt(c, row, text, mask);
            // A masked number already has its final form, so separators are added to unmasked
            // numbers alone.
            if (Report()->CellTypeCategory(c, row) == DulData::CategoryNumeric && !mask)
                text = fSeparators.AddInternationalSeparators(text);
            // Heading cells already carry the widths, so data cells give none when headings are
            // written.
            WriteCell(text, c, 1, !IncludeHeadings() && c == GetStartingColumn(), HeadingFont(c), ColumnWidth(c));
        }
        EndRow();
        ++fRowsWritten;
    }
    return 1;
}

// The footer lines go into an HTML comment, so a browser does not show them. The list is used
// without a null check, which EndOfOutput makes before the call.
void DulHtmlOutputFile::WriteFooter()
{
    StartComment();
    for (int i = 0; i < Headings2()->GetSize(); ++i)
        Write(("\r\n" + DulHtmlCommentLine(Headings2()->GetAt(i))).c_str());
    EndComment();
}

int DulHtmlOutputFile::EndOfOutput()
{
    // The table must be closed before the body that holds it; the comment may follow the end of
    // the document.
    EndTable();
    WriteHtmlFooter();
    if (Headings2() && Headings2()->GetSize() > 0)
        WriteFooter();
    return 1;
}
