/*
 * Writes a report as lines of fixed-width columns, using the record writing of the dBASE II output
 * class. PrepareForOutput must come first: it registers one width per column, widened to fit the
 * heading if headings are wanted, and the padding of the heading line relies on those widths.
 * WriteOutputData then writes the records with line ends between them.
 */
#include "DulDbaseFile.h"

#include <DulString.h>

#include <algorithm>

namespace {
// The largest width used; it fits both an int and the unsigned short in which widths are stored,
// so the casts lose nothing.
constexpr long kMaximumWidth = 32767;
}

DulFixedOutputFile::DulFixedOutputFile(CFile* file, DulReportCells* report, const CPtrArray& columns,
                                       int startingColumn, int endingColumn, SaveOptions options)
    : DulDbase2OutputFile(file, report, columns, startingColumn, endingColumn, options, 4294967295ul, 65535)
{
}

void DulFixedOutputFile::WriteRecordStatus()
{
    Write("\r\n", 2);
}

// Each heading padded to its column's width (which it may widen), numbers'
// headings to the right.
void DulFixedOutputFile::WriteHeadingLine()
{
    // Widths are numbered from 0 in the order they were added, while c starts at the first
    // exported column.
    int position = 0;
    for (int c = GetStartingColumn(); c <= GetEndingColumn(); ++c) {
        CString heading = HeadingText(c).Left(static_cast<int>(kMaximumWidth));
        unsigned short width = GetColumnWidth(position++);
        // The width is never below the heading's length, because PrepareForOutput widened it;
        // otherwise the unsigned result would wrap to a huge pad. A heading of 6 in a width of 10
        // gets 4 blanks.
        unsigned short pad = static_cast<unsigned short>(width - heading.GetLength());
        // Row 0 stands for the whole column here, so this method is called just for reports that
        // have rows.
        if (Report()->CellTypeCategory(c, 0) == DulData::CategoryNumeric)
            Pad(pad);
        Write(heading);
        if (Report()->CellTypeCategory(c, 0) != DulData::CategoryNumeric)
            Pad(pad);
    }
    Write("\r\n", 2);
}

int DulFixedOutputFile::PrepareForOutput()
{
    // Without rows there are no widths to pad to, so the headings are written one after another
    // with no blanks between them.
    if (Report()->TotalDataRows() <= 0) {
        if (!IncludeHeadings())
            return 1;
        for (int c = GetStartingColumn(); c <= GetEndingColumn(); ++c)
            Write(HeadingText(c));
        Write("\r\n", 2);
        return 1;
    }
    for (int c = GetStartingColumn(); c <= GetEndingColumn(); ++c) {
        long width = std::min(Report()->GetColumnLength(c), kMaximumWidth);
        if (IncludeHeadings())
            width = std::max<long>(width, std::min<long>(HeadingText(c).GetLength(), kMaximumWidth));
        AddWidth(static_cast<unsigned short>(std::max(width, 0l)));
    }
    if (IncludeHeadings())
        WriteHeadingLine();
    return 1;
}

// Records on lines of their own, with no line end after the report's last row.
int DulFixedOutputFile::WriteOutputData(long firstRow, long lastRow)
{
    std::string record;
    for (long row = firstRow; row <= lastRow && Report()->RowExists(row); ++row) {
        record.clear();
        AppendRecord(record, row);
        Write(record.data(), static_cast<unsigned>(record.size()));
        CountRow();
        // Looking at the row after this one, even past lastRow, puts the line end between two
        // blocks of rows when the report is written in several calls.
        if (Report()->RowExists(row + 1))
            WriteRecordStatus();
    }
    return 1;
}
