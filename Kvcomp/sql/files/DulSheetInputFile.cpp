/*
 * Reads a sheet file as a stream of records and stores its cells as container rows.
 * PrepareForInput scans to the range record, whose decoding adds the columns, takes the headings
 * if asked, and notes where the data begins. ReadInputData returns to that position and stores
 * cells until the end record. Both passes send each record through the derived reader's Decode and
 * share the range, the next expected cell and fComplete, so PrepareForInput must succeed first.
 */
#include "DulSheetInputFile.h"

#include "DulNumberText.h"

#include <mfc/CFile.h>

namespace {

constexpr unsigned long kMaximumRow = 0xFFFF;
constexpr unsigned kMaximumColumn = 0xFF;

} // namespace

DulSheetInputFile::DulSheetInputFile(CFile* file, DulDataContainer* container, ReadOptions options)
    : DulInputFile(file, container, options)
{
}

int DulSheetInputFile::ReadRecord(DulSheetRecord& record)
{
    // Noted before the header is read, so that ReadHeadings can seek back to the start of this
    // record.
    fRecordStart = File()->GetPosition();
    unsigned char header[4];
    UINT got = File()->Read(header, sizeof header);
    // No bytes at all is an end between two records. One to three bytes are a header cut short.
    if (got < sizeof header)
        return got == 0 ? 0 : -1;
    // Number and length are stored low byte first: the bytes 08 02 04 00 give number 0x0208 and a
    // body of 4 bytes.
    record.number = header[0] | header[1] << 8;
    record.body.resize(header[2] | header[3] << 8);
    // An empty body has no first element to take the address of below.
    if (record.body.empty())
        return 1;
    UINT length = static_cast<UINT>(record.body.size());
    return File()->Read(&record.body[0], length) == length ? 1 : -1;
}

int DulSheetInputFile::FindRecord(unsigned wanted, unsigned end, DulSheetRecord& found)
{
    unsigned long position = File()->GetPosition();
    unsigned long recordStart = fRecordStart;
    int read;
    while ((read = ReadRecord(found)) == 1 && found.number != wanted && found.number != end) {
    }
    // ReadRecord has moved both the file position and fRecordStart. Without restoring the second,
    // a later seek in ReadHeadings would land on the wrong record.
    File()->Seek(static_cast<LONG>(position), CFile::begin);
    fRecordStart = recordStart;
    return read == 1 && found.number == wanted;
}

DulSheetInputFile::Decoded DulSheetInputFile::SetRange(unsigned long firstRow, unsigned long lastRow,
                                                        unsigned firstColumn, unsigned lastColumn,
                                                        long columnLength)
{
    // A second range is refused as well. The test comes before the first AddColumn, so a bad range
    // leaves the container's columns as they were.
    if (fHasRange || lastRow < firstRow || lastColumn < firstColumn || lastRow > kMaximumRow ||
        lastColumn > kMaximumColumn)
        return kBad;
    fHasRange = true;
    fFirstColumn = firstColumn;
    fDataRow = firstRow;
    for (unsigned c = firstColumn; c <= lastColumn; ++c)
        Container()->AddColumn(SqlVarChar, OdbcCNoType, "", "", "", 0, columnLength, 0, 0, 1, 1, 0, "",
                               UpdateUnknown, 0, 0, SearchSearchable);
    // Rows keep their sheet numbers while columns count from 0: sheet columns 3 to 5 become 0 to
    // 2.
    SetStartingRow(firstRow);
    SetEndingRow(lastRow);
    SetStartingColumn(0);
    SetEndingColumn(static_cast<int>(lastColumn - firstColumn));
    SetNextRow(firstRow);
    SetNextColumn(0);
    return kRange;
}

// Records up to the range: a cell, a bad record or the end before it
// refuses the file.
int DulSheetInputFile::FindRange()
{
    DulSheetRecord record;
    Cell cell;
    while (ReadRecord(record) == 1) {
        Decoded decoded = Decode(record, cell);
        if (decoded == kRange)
            return 1;
        if (decoded != kOther)
            return 0;
    }
    return 0;
}

int DulSheetInputFile::PrepareForInput()
{
    File()->Seek(0, CFile::begin);
    if (!FindRange())
        return 0;
    if ((Options() & DulDataContainer::FirstRowHeadings) && !ReadHeadings())
        return 0;
    // After headings this is the record that ended the heading row, otherwise the one after the
    // range record.
    SetStartPosition(File()->GetPosition());
    return 1;
}

// The first row of the range names the columns; the record that ends the
// row is read again by the data pass.
int DulSheetInputFile::ReadHeadings()
{
    DulSheetRecord record;
    Cell cell;
    for (int stop = 0; !stop;) {
        // A failed read only ends the heading pass. The seek below returns to the same place,
        // where ReadInputData fails again and returns 0.
        if (ReadRecord(record) != 1)
            break;
        Decoded decoded = Decode(record, cell);
        if (decoded == kBad || decoded == kRange)
            return 0;
        if (decoded == kEnd)
            break;
        if (decoded == kCell && cell.kind != Cell::kBlank) {
            int answer = HeadingCell(cell);
            if (answer < 0)
                return 0;
            // An answer of 0 means the cell belongs to a later row. It has not been stored, and
            // the seek below lets the data pass read it again.
            stop = answer == 0;
        }
    }
    File()->Seek(static_cast<LONG>(fRecordStart), CFile::begin);
    // Data begins one row below the headings: with a range starting at row 0 it is row 1, and
    // complete rows are counted from there.
    fDataRow = GetStartingRow() + 1;
    SetNextRow(fDataRow);
    SetNextColumn(0);
    return 1;
}

// 1 for a heading stored, 0 for a cell of a later row, -1 for a cell out
// of place.
int DulSheetInputFile::HeadingCell(const Cell& cell)
{
    if (!Accepts(cell))
        return -1;
    if (cell.row != GetStartingRow())
        return 0;
    int column = static_cast<int>(cell.column - fFirstColumn);
    CString text = HeadingText(cell).c_str();
    SetValueToDataContainer(text, static_cast<unsigned short>(column));
    SetCurrentRow(cell.row);
    SetCurrentColumn(static_cast<unsigned short>(column));
    // A zero answer is taken as the range being full, after which Accepts refuses any further
    // cell.
    fComplete = !SetNextRowColumnNumber(cell.row, column);
    return 1;
}

int DulSheetInputFile::ReadInputData()
{
    File()->Seek(static_cast<LONG>(StartPosition()), CFile::begin);
    DulSheetRecord record;
    Cell cell;
    while (ReadRecord(record) == 1) {
        Decoded decoded = Decode(record, cell);
        // Only an end record makes the reading a success. A file that runs out without one falls
        // through to the 0 at the bottom.
        if (decoded == kEnd) {
            CompleteLastRow();
            return 1;
        }
        if (decoded == kBad || decoded == kRange || (decoded == kCell && !StoreCell(cell)))
            return 0;
    }
    return 0;
}

// The row of the last cell is filled to the range's last column; rows the
// range declares past it hold nothing and are not filled (a hostile range
// of 65,536 rows and 256 columns would otherwise fill them all).
void DulSheetInputFile::CompleteLastRow()
{
    // If the next column is the first one, no row is left partly filled. Otherwise the fill stops
    // before the column given, so with last column 4 and next column 2 it covers 2, 3 and 4.
    if (!fComplete && GetNextColumn() != GetStartingColumn())
        ProcessSkipCells(GetNextRow(), GetEndingColumn() + 1);
}

bool DulSheetInputFile::Accepts(const Cell& cell) const
{
    // The column is compared before the subtraction below, because an unsigned difference would
    // wrap for a cell left of the range.
    if (fComplete || cell.column < fFirstColumn || cell.row > GetEndingRow())
        return false;
    int column = static_cast<int>(cell.column - fFirstColumn);
    return column <= GetEndingColumn() && ValidateCellSequence(cell.row, column);
}

int DulSheetInputFile::StoreCell(const Cell& cell)
{
    if (!Accepts(cell))
        return 0;
    int column = static_cast<int>(cell.column - fFirstColumn);
    // Stores append to their column, so skipped cells must be filled before this value, or it
    // would land in an earlier row.
    if (IsCellSkipped(cell.row, column))
        ProcessSkipCells(cell.row, column);
    StoreValue(cell, column);
    SetCurrentRow(cell.row);
    SetCurrentColumn(static_cast<unsigned short>(column));
    fComplete = !SetNextRowColumnNumber(cell.row, column);
    CountCompleteRows(cell.row, column);
    return 1;
}

void DulSheetInputFile::StoreValue(const Cell& cell, int column)
{
    switch (cell.kind) {
    case Cell::kText:
        SetDataValue(cell.text.c_str(), column);
        break;
    case Cell::kDouble:
        SetDataValue(cell.number, column);
        break;
    case Cell::kInteger:
        SetDataValue(cell.integer, column);
        break;
    case Cell::kBoolean:
        SetDataValue(static_cast<short>(cell.integer), column);
        break;
    default:
        SetDataNull(column);
    }
}

void DulSheetInputFile::CountCompleteRows(unsigned long row, int column)
{
    // With data from row 1, a cell in row 4 proves rows 1 to 3 complete, and row 4 too if it is in
    // the last column. The loop reports only rows not yet counted.
    long complete = static_cast<long>(row - fDataRow) + (column == GetEndingColumn() ? 1 : 0);
    for (; fCompleteRows < complete; ++fCompleteRows)
        RowCompleted();
}

std::string DulSheetInputFile::HeadingText(const Cell& cell)
{
    char text[kNumberTextMax + 1];
    switch (cell.kind) {
    case Cell::kDouble:
        return ftoa(cell.number, 22, text);
    case Cell::kInteger:
        return std::to_string(cell.integer);
    case Cell::kBoolean:
        return cell.integer ? "TRUE" : "FALSE";
    // Text and error cells arrive here. ReadHeadings has already dropped the blank ones.
    default:
        return cell.text;
    }
}
