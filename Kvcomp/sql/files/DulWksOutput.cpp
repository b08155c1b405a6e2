/*
 * Writes a report as a worksheet, one record per cell, and supplies the steps that the WK3 and WK4
 * writers build on. PrepareForOutput puts out the start record and the headings, WriteOutputData
 * the cells, and EndOfOutput the end record. The number of rows is known only at the end, so the
 * start of the file is then written a second time over the first. fRowsWritten ties the steps
 * together: it is the sheet row of the next cell as well as the count behind the final range.
 */
#include "DulWksOutputFile.h"

#include "DulFormatInfo.h"
#include "DulProfileInfo.h"
#include "DulSheetOutput.h"

#include <DulString.h>
#include <mfc/CFile.h>

#include <algorithm>

namespace {

constexpr size_t kLabelBytes = 240;
constexpr unsigned kLastRangeRow = 0xFFFE;
constexpr unsigned kFormatByte = 0x80;
// Protected cells of the special formats: long international date and time.
constexpr unsigned kDateFormatByte = 0xF9;
constexpr unsigned kTimeFormatByte = 0xFB;

} // namespace

DulWksOutputFile::DulWksOutputFile(CFile* file, DulReportCells* report, const CPtrArray& columns,
                                   int firstColumn, int lastColumn, SaveOptions options)
    : DulOutputFile(file, report, columns, firstColumn, lastColumn, options),
      fCodePage(DulSheetCodePage::WorksheetCodePageName())
{
    // Columns are cut here, before anything is written; the flag keeps the result until
    // PrepareForOutput gives the warning.
    fColumnsCapped = DulCapSheetColumns(*this);
}

void DulWksOutputFile::Record(unsigned opcode, const DulSheetBytes& body)
{
    std::string bytes = body.Record(opcode);
    Write(bytes.data(), static_cast<unsigned>(bytes.size()));
}

std::string DulWksOutputFile::Encoded(const CString& text, size_t maxBytes) const
{
    return fCodePage.FromUtf8(text, maxBytes);
}

// The first character of a label sets its alignment: a caret centres, a double quote aligns right,
// and an apostrophe stands for everything else.
char DulWksOutputFile::LabelPrefix(int alignment)
{
    return alignment == DulFormatInfo::Center ? '^' : alignment == DulFormatInfo::Right ? '"' : '\'';
}

int DulWksOutputFile::PrepareForOutput()
{
    if (fColumnsCapped)
        DulWarnSheetLimit();
    BuildBOF();
    WriteHeadings();
    return 1;
}

void DulWksOutputFile::WriteHeadings()
{
    if (!IncludeHeadings())
        return;
    // k counts sheet columns from 0, while the report's own columns begin at GetStartingColumn().
    for (int k = 0; k < OutputColumns(); ++k) {
        DulFormatInfo* format = FormatInfo(GetStartingColumn() + k);
        BuildLabel(static_cast<unsigned>(k), 0, format ? format->HeadingAlignment() : DulFormatInfo::Center,
                   HeadingText(GetStartingColumn() + k));
    }
    // Headings take row 0, so the data start at row 1.
    fRowsWritten = 1;
}

void DulWksOutputFile::BuildBOF()
{
    Record(0x0000, DulSheetBytes().U16(DulProfileInfo::JapaneseCalendar() ? 0x0600 : 0x0404));
    // The range follows the start record directly. Both have a fixed length, 18 bytes together, so
    // writing them again at the end covers exactly the same bytes.
    BuildRange();
}

void DulWk1OutputFile::BuildBOF()
{
    Record(0x0000, DulSheetBytes().U16(0x0406));
    BuildRange();
}

void DulWksOutputFile::BuildRange()
{
    unsigned lastColumn = static_cast<unsigned>(std::min(OutputColumns() - 1, 255));
    // Rows count from 0, so the last of 65,535 rows is 0xFFFE. With no row written the subtraction
    // wraps to 0xFFFF, which is lowered to that limit too.
    unsigned lastRow = std::min((fRowsWritten - 1) & 0xFFFF, kLastRangeRow);
    Record(0x0006, DulSheetBytes().U16(0).U16(0).U16(lastColumn).U16(lastRow));
}

void DulWksOutputFile::BuildEOF()
{
    Record(0x0001, DulSheetBytes());
}

void DulWksOutputFile::BuildNumber(unsigned column, unsigned row, double value, int category)
{
    // The category only picks the format byte; dates and times are stored as plain doubles like
    // other numbers.
    unsigned format = category == DulData::CategoryDate   ? kDateFormatByte
                      : category == DulData::CategoryTime ? kTimeFormatByte
                                                          : kFormatByte;
    Record(0x000E, DulSheetBytes().U8(format).U16(column).U16(row).Double(value));
}

void DulWksOutputFile::BuildLabel(unsigned column, unsigned row, int alignment, const CString& text)
{
    // The zero byte ends the text for the reader and comes on top of the 240 bytes allowed for it.
    Record(0x000F, DulSheetBytes().U8(kFormatByte).U16(column).U16(row).U8(static_cast<unsigned char>(LabelPrefix(alignment)))
                       .Bytes(Encoded(text, kLabelBytes)).U8(0));
}

void DulWksOutputFile::BuildError(unsigned column, unsigned row)
{
    Record(0x000C, DulSheetBytes().U8(kFormatByte).U16(column).U16(row));
}

int DulWksOutputFile::WriteOutputData(long firstRow, long lastRow)
{
    WriteCells(firstRow, lastRow);
    return 1;
}

void DulWksOutputFile::WriteCells(long firstRow, long lastRow)
{
    for (long row = firstRow; row <= lastRow && Report()->RowExists(row); ++row) {
        for (int k = 0; k < OutputColumns(); ++k)
            WriteCell(row, GetStartingColumn() + k, static_cast<unsigned>(k));
        // The count goes up once per report row, even if none of its cells wrote a record, so
        // empty rows keep their place. A heading counts as well: with one, 65,534 data rows fit.
        if (++fRowsWritten >= kSheetRowLimit) {
            DulWarnSheetLimit();
            break;
        }
    }
}

// Numbers (dates and times as serial numbers) when the value fits a double,
// else the text through the column's mask; nulls and empty texts write
// nothing.
void DulWksOutputFile::WriteCell(long row, int column, unsigned sheetColumn)
{
    if (Report()->ValueFitsInDouble(column, row)) {
        double value = 0;
        int isNull = 0;
        // A failed read leaves an error cell, whereas a null leaves no record at all.
        if (Report()->GetDataAt(column, row, value, isNull) != DulData::DataOk)
            BuildError(sheetColumn, fRowsWritten);
        else if (!isNull)
            BuildNumber(sheetColumn, fRowsWritten, value, Report()->CellTypeCategory(column, row));
        return;
    }
    DulString text;
    text.SetNull(1);
    if (Report()->GetDataAt(column, row, text, EditMask(column)) != DulData::DataOk) {
        BuildError(sheetColumn, fRowsWritten);
        return;
    }
    text.StripLast(' ');
    DulFormatInfo* format = FormatInfo(column);
    // Tested after the strip, so that a text with nothing left writes no label.
    if (!text.IsEmpty())
        BuildLabel(sheetColumn, fRowsWritten, format ? format->DataAlignment() : DulFormatInfo::Left, text);
}

int DulWksOutputFile::EndOfOutput()
{
    // The end record must be written before the seek, while the position is still behind the last
    // cell.
    BuildEOF();
    File()->Seek(0, CFile::begin);
    BuildBOF();
    return 1;
}
