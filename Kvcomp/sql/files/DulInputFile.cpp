/*
 * Reads a data file into a container, after finding out its format from the content and, for plain
 * text, from the file name. ReadFromFile picks the reader class and runs Read, which calls the
 * reader's prepare, data and end steps in that order. The helpers keep a next expected cell, row
 * by row and from left to right, so that a reader of sparse files can refuse cells out of order
 * and fill gaps with nulls. A value the container refuses raises an exception that ends the
 * reading in Read.
 */
#include "DulInputFile.h"

#include "DulBiffInputFile.h"
#include "DulDbaseFile.h"
#include "DulDelimittedTextFile.h"
#include "DulWksInputFile.h"

#include <mfc/CException.h>
#include <mfc/CFile.h>

#include <memory>
#include <strings.h>

DulInputFile::DulInputFile(CFile* file, DulDataContainer* container, ReadOptions options)
    : fFile(file), fContainer(container), fOptions(options)
{
    // Reading starts at the beginning of the file wherever the format tests left the position.
    fStartPosition = static_cast<unsigned long>(file->Seek(0, CFile::begin));
}

// The first test that accepts the file decides, so the order is part of the result, and a new
// format has to be placed with care. The text test comes last, and a file that fails it too has no
// known format.
unsigned DulInputFile::GetFileFormat(CFile* file, const CString& fileName)
{
    if (DulBiff4InputFile::IsFileFormat(file))
        return DulDataContainer::BIFF4;
    if (DulWk4InputFile::IsFileFormat(file))
        return DulDataContainer::WK4;
    if (DulWk3InputFile::IsFileFormat(file))
        return DulDataContainer::WK3;
    if (DulDbase3InputFile::IsFileFormat(file))
        return DulDataContainer::DBASE3;
    if (DulDbase4InputFile::IsFileFormat(file))
        return DulDataContainer::DBASE4;
    if (DulBiff3InputFile::IsFileFormat(file))
        return DulDataContainer::BIFF3;
    if (DulWksInputFile::IsFileFormat(file))
        return DulDataContainer::WKS;
    if (DulWk1InputFile::IsFileFormat(file))
        return DulDataContainer::WK1;
    if (DulBiff2InputFile::IsFileFormat(file))
        return DulDataContainer::BIFF2;
    if (DulDbase2InputFile::IsFileFormat(file))
        return DulDataContainer::DBASE2;
    if (!DulDelimittedTextInputFile::IsFileFormat(file))
        return DulDataContainer::kNoKnownFormat;
    // The text test does not tell the two text formats apart, so the file name decides between CSV
    // and TEXT.
    return GetFileExtension(fileName);
}

DulInputFile::DulDataFileFormat DulInputFile::GetFileExtension(const CString& fileName)
{
    CString name = fileName;
    // The directories are cut off first, so a dot in one of them is not taken for the file's:
    // /data.csv/orders is TEXT.
    int slash = name.ReverseFind('/');
    if (slash >= 0)
        name = name.Mid(slash + 1);
    // The type follows the last dot: orders.2024.csv is a CSV file.
    int dot = name.ReverseFind('.');
    // Three characters after the dot are compared, without regard to case, so a longer extension
    // that starts with csv counts as CSV too.
    if (dot >= 0 && strcasecmp(name.Mid(dot + 1, 3), "CSV") == 0)
        return DulDataContainer::CSV;
    return DulDataContainer::TEXT;
}

// The caller owns the reader. A format not listed gives null, which ReadFromFile reports as 0.
DulInputFile* DulInputFile::CreateReader(unsigned format, CFile* file, DulDataContainer* container,
                                         ReadOptions options)
{
    switch (format) {
    case DulDataContainer::BIFF2:
        return new DulBiff2InputFile(file, container, options);
    case DulDataContainer::BIFF3:
        return new DulBiff3InputFile(file, container, options);
    case DulDataContainer::BIFF4:
        return new DulBiff4InputFile(file, container, options);
    case DulDataContainer::WKS:
        return new DulWksInputFile(file, container, options);
    case DulDataContainer::WK1:
        return new DulWk1InputFile(file, container, options);
    case DulDataContainer::WK3:
        return new DulWk3InputFile(file, container, options);
    case DulDataContainer::WK4:
        return new DulWk4InputFile(file, container, options);
    case DulDataContainer::TEXT:
        return new DulTextInputFile(file, container, options);
    case DulDataContainer::CSV:
        return new DulCsvInputFile(file, container, options);
    case DulDataContainer::DBASE2:
        return new DulDbase2InputFile(file, container, options);
    case DulDataContainer::DBASE3:
        return new DulDbase3InputFile(file, container, options);
    case DulDataContainer::DBASE4:
        return new DulDbase4InputFile(file, container, options);
    default:
        return nullptr;
    }
}

int DulInputFile::ReadFromFile(DulDataContainer* container, CFile* file, const CString& fileName,
                               ReadOptions options)
{
    std::unique_ptr<DulInputFile> reader(CreateReader(GetFileFormat(file, fileName), file, container, options));
    return reader ? reader->Read() : 0;
}

// Every reading that stops short keeps only the records read whole.
int DulInputFile::Read()
{
    try {
        // EndOfInput runs only when both earlier steps succeed; a step that returns 0 leads to the
        // same cleanup as a refused value.
        if (PrepareForInput() && ReadInputData()) {
            EndOfInput();
            return 1;
        }
    } catch (CUserException* refused) {
        // MFC exceptions are caught by pointer and must be released with Delete. Other exception
        // types leave this method and skip the cut below.
        refused->Delete();
    }
    if (fContainer->TotalNumberOfRows() > fCompleteRows)
        fContainer->SetNumberOfRows(fCompleteRows);
    return 0;
}

// Accepts the expected cell or a later one. With (3, 2) expected, (3, 4) and the first column of
// row 4 pass, while (3, 1) does not.
int DulInputFile::ValidateCellSequence(unsigned long row, int column) const
{
    if (column > fEndingColumn)
        return 0;
    if (row == fNextRow)
        return column >= fNextColumn;
    return column >= fStartingColumn && row > fNextRow;
}

int DulInputFile::IsCellSkipped(unsigned long row, int column) const
{
    return !(row == fNextRow && column == fNextColumn);
}

// Writes nulls from the expected cell up to, but not including, the given one. With columns 1 to
// 3, (5, 2) expected and (7, 2) given, it fills columns 2 and 3 of row 5, all of row 6 and column
// 1 of row 7. The expected position itself does not move.
void DulInputFile::ProcessSkipCells(unsigned long row, int column)
{
    for (unsigned long r = fNextRow; r <= row && fNextRow <= row; ++r) {
        int first = r == fNextRow ? fNextColumn : fStartingColumn;
        int last = r == row ? column - 1 : fEndingColumn;
        for (int c = first; c <= last; ++c)
            SetDataNull(c);
    }
}

void DulInputFile::ProcessTrailingBlankCells()
{
    // The column one past the end makes the range include the ending cell.
    ProcessSkipCells(fEndingRow, fEndingColumn + 1);
}

int DulInputFile::IsEndingCell() const
{
    return fCurrentRow == fEndingRow && fCurrentColumn == fEndingColumn;
}

// Moves the expected position behind the cell just read: with columns 1 to 3, (5, 2) leads to (5,
// 3) and (5, 3) to (6, 1). At or past the ending cell it returns 0 and leaves the position as it
// was.
int DulInputFile::SetNextRowColumnNumber(unsigned long row, int column)
{
    if (row > fEndingRow || (row == fEndingRow && column >= fEndingColumn))
        return 0;
    if (column >= fEndingColumn) {
        fNextRow = row + 1;
        fNextColumn = fStartingColumn;
    } else {
        fNextRow = row;
        fNextColumn = column + 1;
    }
    return 1;
}

// The same text serves as both the heading and the name of the column.
void DulInputFile::SetValueToDataContainer(CString& text, unsigned short column)
{
    fContainer->SetColumnHeading(column, text);
    fContainer->SetColumnName(column, text);
}

// Turns a refused value into the user exception that Read catches, so readers need not test each
// store. The setters below all pass through here.
void DulInputFile::Checked(DulData::DataErrorStatus status)
{
    if (status != DulData::DataOk)
        AfxThrowUserException();
}

void DulInputFile::SetDataValue(const char* text, int column)
{
    Checked(fContainer->SetValueAt(text, column));
}

void DulInputFile::SetDataValue(const short& value, int column)
{
    Checked(fContainer->SetValueAt(value, column));
}

void DulInputFile::SetDataValue(const long& value, int column)
{
    Checked(fContainer->SetValueAt(value, column));
}

void DulInputFile::SetDataValue(const double& value, int column)
{
    Checked(fContainer->SetValueAt(value, column));
}

// Nulls are checked like values, so a column that refuses a null ends the reading, also while gaps
// are being filled.
void DulInputFile::SetDataNull(int column)
{
    Checked(fContainer->SetColumnValueNull(column));
}
