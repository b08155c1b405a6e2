#include "DulDbaseFile.h"
#include "DulTextChecks.h"

#include <DulString.h>

#include <algorithm>

namespace {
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
    int position = 0;
    for (int c = GetStartingColumn(); c <= GetEndingColumn(); ++c) {
        std::string heading(HeadingText(c));
        heading.resize(DulUtf8Cut(heading, kMaximumWidth));
        unsigned short width = GetColumnWidth(position++);
        unsigned short pad = static_cast<unsigned short>(width - heading.size());
        if (Report()->CellTypeCategory(c, 0) == DulData::CategoryNumeric)
            Pad(pad);
        Write(heading.data(), static_cast<unsigned>(heading.size()));
        if (Report()->CellTypeCategory(c, 0) != DulData::CategoryNumeric)
            Pad(pad);
    }
    Write("\r\n", 2);
}

int DulFixedOutputFile::PrepareForOutput()
{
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
            width = std::max<long>(width, static_cast<long>(DulUtf8Cut(std::string(HeadingText(c)), kMaximumWidth)));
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
        if (Report()->RowExists(row + 1))
            WriteRecordStatus();
    }
    return 1;
}
