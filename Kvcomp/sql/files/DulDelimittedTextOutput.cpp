/*
 * Writes a report as lines of text whose fields are parted by a single delimiter, which the CSV
 * and text constructors choose. PrepareForOutput comes first because it puts the heading line at
 * the top of the file, and WriteOutputData then adds a block of rows. Both collect a whole line in
 * a string before writing it, and both pass their fields through AppendField, so headings and
 * cells are quoted alike.
 */
#include "DulDelimittedTextFile.h"
#include "DulProfileNumber.h"

#include "DulProfileInfo.h"

#include <DulString.h>

DulDelimittedTextOutputFile::DulDelimittedTextOutputFile(CFile* file, DulReportCells* report,
                                                         const CPtrArray& columns, int startingColumn,
                                                         int endingColumn, SaveOptions options, char delimiter)
    : DulOutputFile(file, report, columns, startingColumn, endingColumn, options), fDelimiter(delimiter)
{
}

// Just the first character of the profile's list separator becomes the delimiter, so a longer
// separator is cut to one character.
DulCsvOutputFile::DulCsvOutputFile(CFile* file, DulReportCells* report, const CPtrArray& columns,
                                   int startingColumn, int endingColumn, SaveOptions options)
    : DulDelimittedTextOutputFile(file, report, columns, startingColumn, endingColumn, options,
                                  DulProfileInfo::ListSeparator()[0])
{
}

DulTextOutputFile::DulTextOutputFile(CFile* file, DulReportCells* report, const CPtrArray& columns,
                                     int startingColumn, int endingColumn, SaveOptions options)
    : DulDelimittedTextOutputFile(file, report, columns, startingColumn, endingColumn, options, '\t')
{
}

// A text holding the delimiter, a quote, CR or LF is quoted, its quotes doubled.
void DulDelimittedTextOutputFile::AppendField(std::string& line, const CString& text) const
{
    const char specials[] = {fDelimiter, '"', '\r', '\n', '\0'};
    // Text without a special character goes out unchanged. With ';' as delimiter, a;b becomes
    // "a;b" and 5" pipe becomes "5"" pipe".
    if (text.FindOneOf(specials) < 0) {
        line.append(text, static_cast<size_t>(text.GetLength()));
        return;
    }
    line += '"';
    for (const char* p = text; *p; ++p) {
        if (*p == '"')
            line += '"';
        line += *p;
    }
    line += '"';
}

void DulDelimittedTextOutputFile::AppendCell(std::string& line, int column, long row)
{
    DulString text(" ");
    text.SetNull(1);
    DulEditMask* mask = EditMask(column);
    Report()->GetDataAt(column, row, text, mask);
    // An edit mask has already shaped the number, so the profile's separators go on unmasked
    // numbers alone. This happens before quoting, so a decimal separator equal to the delimiter
    // still stays inside one field.
    if (Report()->CellTypeCategory(column, row) == DulData::CategoryNumeric && !mask)
        AppendField(line, DulNumberWithProfileSeparators(text));
    else
        AppendField(line, text);
}

int DulDelimittedTextOutputFile::PrepareForOutput()
{
    if (!IncludeHeadings())
        return 1;
    std::string line;
    for (int c = GetStartingColumn(); c <= GetEndingColumn(); ++c) {
        AppendField(line, HeadingText(c));
        if (c < GetEndingColumn())
            line += fDelimiter;
    }
    line += "\r\n";
    Write(line.data(), static_cast<unsigned>(line.size()));
    return 1;
}

int DulDelimittedTextOutputFile::WriteOutputData(long firstRow, long lastRow)
{
    std::string line;
    // Stops at lastRow or at the first row the report does not have, so lastRow may lie past the
    // end.
    for (long row = firstRow; row <= lastRow && Report()->RowExists(row); ++row) {
        line.clear();
        for (int c = GetStartingColumn(); c <= GetEndingColumn(); ++c) {
            AppendCell(line, c, row);
            if (c < GetEndingColumn())
                line += fDelimiter;
        }
        line += "\r\n";
        Write(line.data(), static_cast<unsigned>(line.size()));
        ++fRowsWritten;
    }
    return 1;
}
