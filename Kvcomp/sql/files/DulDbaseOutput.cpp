/*
 * Writes report columns as a dBASE II table. PrepareForOutput reserves the header, turns columns
 * into field descriptors until a limit is met, and writes the first record's status byte.
 * WriteOutputData appends the rows, and EndOfOutput finally sets the end mark and goes back to
 * fill in the header, whose row count is not known earlier. The three must run in that order on a
 * file that can seek. fWidths, fRecordLength and fRowsWritten carry the results from one step to
 * the next.
 */
#include "DulDbaseFile.h"
#include "DulTextChecks.h"

#include "DulMessageBox.h"

#include <DulString.h>
#include <KvProfile.h>
#include <KvlSilentModeMgr.h>
#include <mfc/CFile.h>
#include <mfc/KvHooks.h>

#include <algorithm>
#include <cctype>
#include <ctime>

namespace {

constexpr unsigned kMaximumFieldLength = 255;
constexpr unsigned kNameLength = 10;
constexpr unsigned kRowLimitMessage = 23062;

// A descriptor has one byte for the width, so 300 becomes 255. Zero becomes 1, because the reader
// refuses a field without a width.
unsigned char FieldLength(unsigned long length)
{
    return static_cast<unsigned char>(std::clamp<unsigned long>(length, 1, kMaximumFieldLength));
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return text;
}

// Letters and digits of the heading; a character of several bytes is taken
// whole or ends the name.
std::string NameFromHeading(const CString& heading)
{
    // The limit counts bytes, not characters. "Unit Price (EUR)" gives "UnitPriceE", while a
    // two-byte character met after nine bytes ends the name there.
    std::string name;
    std::string text(heading);
    for (size_t i = 0; i < text.size() && name.size() < kNameLength;) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (c < 0x80 && isalnum(c))
            name += text[i];
        else if (c >= 0xC0 && name.size() + n > kNameLength)
            break;
        else if (c >= 0xC0)
            name.append(text, i, n);
        i += n;
    }
    return name;
}

} // namespace

DulDbase2OutputFile::DulDbase2OutputFile(CFile* file, DulReportCells* report, const CPtrArray& columns,
                                         int startingColumn, int endingColumn, SaveOptions options,
                                         unsigned long maximumRows, unsigned long maximumColumns)
    : DulOutputFile(file, report, columns, startingColumn, endingColumn, options),
      fMaximumColumns(maximumColumns), fMaximumRows(maximumRows)
{
}

// The position counts the fields written, not the report's columns. AddField is what appends to
// fWidths, so a position without a field is ignored.
void DulDbase2OutputFile::SetColumnWidth(int position, unsigned short width)
{
    if (position >= 0 && static_cast<size_t>(position) < fWidths.size())
        fWidths[static_cast<size_t>(position)] = width;
}

// Blanks go out in pieces of at most 32, the length of the constant: 70 is written as 32, 32 and
// 6.
void DulDbase2OutputFile::Pad(unsigned short n)
{
    static const char blanks[] = "                                ";
    for (; n > 32; n -= 32)
        Write(blanks, 32);
    Write(blanks, n);
}

// An empty name, or one an earlier field has (in any case), gets a number.
std::string DulDbase2OutputFile::FieldName(int column)
{
    // The number replaces the end of a full name, so that ten bytes are never exceeded: a second
    // "CustomerNa" becomes "CustomerN2", while a second "Total" becomes "Total2". A third field
    // without a usable heading starts out as "F3".
    std::string base = NameFromHeading(HeadingText(column));
    std::string name = base.empty() ? "F" + std::to_string(fNames.size() + 1) : base;
    for (int n = 2; std::find(fNames.begin(), fNames.end(), Upper(name)) != fNames.end(); ++n) {
        std::string suffix = std::to_string(n);
        std::string stem = base.empty() ? std::string("F") : base;
        name = stem.substr(0, DulUtf8Cut(stem, kNameLength - suffix.size())) + suffix;
    }
    // Kept in capitals for the comparison above; the file gets the name in the heading's own case.
    fNames.push_back(Upper(name));
    return name;
}

DulDbaseField DulDbase2OutputFile::FieldOf(int column)
{
    DulDbaseField field;
    field.name = FieldName(column);
    // Without rows there is no cell to take a type from, so the heading's length sets the width
    // and the type stays at its default.
    if (Report()->TotalDataRows() <= 0) {
        field.length = FieldLength(static_cast<unsigned long>(HeadingText(column).GetLength()));
        return field;
    }
    // The cell in row 0 decides the type for the whole column.
    switch (Report()->CellTypeCategory(column, 0)) {
    case DulData::CategoryNumeric:
        field.type = 'N';
        // The 2 leaves room for a sign and a decimal point: precision 8 with scale 2 gives width
        // 10, just enough for -123456.78.
        field.length = FieldLength(Report()->ColumnPrecision(column) + 2);
        field.decimals = static_cast<unsigned char>(std::min<unsigned>(Report()->ColumnScale(column), 255));
        break;
    case 2:
        field.type = 'L';
        field.length = 1;
        break;
    case DulData::CategoryDate:
        field.length = 10;
        break;
    case DulData::CategoryTime:
        field.length = 8;
        break;
    case DulData::CategoryTimeStamp:
        field.length = 26;
        break;
    default:
        field.length = FieldLength(Report()->ColumnLength(column));
    }
    return field;
}

// Must be as long as what WriteHeader writes later in the same place, or the descriptors would be
// overwritten or displaced.
void DulDbase2OutputFile::WriteHeaderSpace()
{
    const char zeros[8] = {};
    Write(zeros, sizeof zeros);
}

void DulDbase2OutputFile::WriteDescriptor(const DulDbaseField& field)
{
    // Names have at most 10 bytes, so byte 10 stays zero and ends the name before the type at 11.
    unsigned char bytes[16] = {};
    std::copy(field.name.begin(), field.name.end(), bytes);
    bytes[11] = static_cast<unsigned char>(field.type);
    bytes[12] = field.length;
    bytes[15] = field.decimals;
    Write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// The data always starts at offset 521: empty descriptors fill up to 32.
void DulDbase2OutputFile::WriteDescriptorsEnd()
{
    // With 3 fields the file has 8 + 48 + 1 = 57 bytes at this point, and 29 empty descriptors of
    // 16 bytes bring it to 521.
    Write("\r", 1);
    const char empty[16] = {};
    for (size_t n = fWidths.size(); n < 32; ++n)
        Write(empty, sizeof empty);
}

static void LocalDate(int& year, int& month, int& day)
{
    time_t now = time(nullptr);
    struct tm local = {};
    localtime_r(&now, &local);
    // The header has one byte for the year; tm_year counts from 1900, so 2024 is 124 there and is
    // stored as 24.
    year = local.tm_year % 100;
    month = local.tm_mon + 1;
    day = local.tm_mday;
}

void DulDbase2OutputFile::WriteHeader()
{
    int year, month, day;
    LocalDate(year, month, day);
    // Row count and record length go low byte first: 1000 rows are stored as 0xE8 0x03.
    unsigned char header[8] = {2,
                               static_cast<unsigned char>(fRowsWritten & 0xFF),
                               static_cast<unsigned char>((fRowsWritten >> 8) & 0xFF),
                               static_cast<unsigned char>(month),
                               static_cast<unsigned char>(day),
                               static_cast<unsigned char>(year),
                               static_cast<unsigned char>(fRecordLength & 0xFF),
                               static_cast<unsigned char>(fRecordLength >> 8)};
    Write(reinterpret_cast<const char*>(header), sizeof header);
}

// Written ahead of each record: once before the first row and again after every row, which leaves
// one too many at the end for EndOfOutput to replace.
void DulDbase2OutputFile::WriteRecordStatus()
{
    Write(" ", 1);
}

// Adds the column's field unless the record or the field count is full.
bool DulDbase2OutputFile::AddField(int column, unsigned& fields)
{
    DulDbaseField field = FieldOf(column);
    // Tested before the descriptor is written, so a column that does not fit leaves no trace in
    // the file. The ending column moves back to keep the column range equal to the fields written.
    if (fRecordLength + field.length > RecordLimit()) {
        SetEndingColumn(column - 1);
        return false;
    }
    WriteDescriptor(field);
    fWidths.push_back(field.length);
    fRecordLength = static_cast<unsigned short>(fRecordLength + field.length);
    // Here the column has already been written, so it stays as the last one.
    if (++fields == fMaximumColumns) {
        SetEndingColumn(column);
        return false;
    }
    return true;
}

int DulDbase2OutputFile::PrepareForOutput()
{
    // The table need not begin at offset 0 of the file; EndOfOutput returns to this place.
    fHeaderPosition = File()->GetPosition();
    WriteHeaderSpace();
    unsigned fields = 0;
    for (int c = GetStartingColumn(); c <= GetEndingColumn(); ++c)
        if (!AddField(c, fields))
            break;
    WriteDescriptorsEnd();
    WriteRecordStatus();
    return 1;
}

void DulDbase2OutputFile::WarnRowLimit() const
{
    if (!KvProfile::GetInt("Options", "ShowOutputLimitWarning", 1) && !KvlSilentModeMgr::Instance()->IsSilentMode())
        return;
    CString text;
    KvLoadStringResource(kRowLimitMessage, text);
    DulMessageBox(text, MB_OK);
}

int DulDbase2OutputFile::WriteOutputData(long firstRow, long lastRow)
{
    // With a maximum of 65535, rows 0 to 69999 are cut to 0 to 65534.
    if (lastRow - firstRow >= static_cast<long>(fMaximumRows))
        lastRow = firstRow + static_cast<long>(fMaximumRows) - 1;
    std::string record;
    // A row that does not exist ends the output early, so lastRow may lie beyond the report.
    for (long row = firstRow; row <= lastRow && Report()->RowExists(row); ++row) {
        record.clear();
        AppendRecord(record, row);
        Write(record.data(), static_cast<unsigned>(record.size()));
        WriteRecordStatus();
        // fRowsWritten runs on over several calls, whereas the cut above looks at one call only.
        if (++fRowsWritten == fMaximumRows) {
            WarnRowLimit();
            break;
        }
    }
    return 1;
}

// The end mark takes the place of the status byte after the last record.
int DulDbase2OutputFile::EndOfOutput()
{
    // Relies on the position still being right behind the last status byte. With no rows, that is
    // the byte PrepareForOutput wrote.
    File()->Seek(-1, CFile::current);
    Write("\x1A", 1);
    File()->Seek(static_cast<LONG>(fHeaderPosition), CFile::begin);
    WriteHeader();
    return 1;
}
