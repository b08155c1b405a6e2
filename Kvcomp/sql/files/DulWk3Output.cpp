// The WK3 and WK4 writers: their start records, extended values, cell
// formats of date and time columns, and the WK4 formatting trailer.
#include "DulWksOutputFile.h"

#include "DulFormatInfo.h"
#include "DulProfileInfo.h"
#include "DulSheetOutput.h"

#include <mfc/CFile.h>

#include <cmath>
#include <cstring>

namespace {

constexpr size_t kLabelBytes = 512;
constexpr unsigned kDefaultFormat = 0xFF;
constexpr unsigned kDateFormat = 0xF9;
constexpr unsigned kTimeFormat = 0xFB;

// Four bytes: the row, a zero byte and the column, which therefore has to fit eight bits. The WK3
// reader takes the row at offset 0 and the column at offset 3.
DulSheetBytes Address(unsigned row, unsigned column)
{
    return DulSheetBytes().U16(row).U8(0).U8(column);
}

} // namespace

DulWk3OutputFile::DulWk3OutputFile(CFile* file, DulReportCells* report, const CPtrArray& columns,
                                   int firstColumn, int lastColumn, SaveOptions options)
    : DulWksOutputFile(file, report, columns, firstColumn, lastColumn, options),
      fCharacterSet(DulProfileInfo::JapaneseCalendar() ? 16 : 1)
{
}

// The body has 26 bytes whatever the values, 30 with number and length, so EndOfOutput can write
// the record again in place once the row count is known. The reader relies on the layout: first
// cell at offset 4, last cell at offset 8, character set at offset 16.
void DulWk3OutputFile::WriteBOF(unsigned version, unsigned value18)
{
    Record(0x0000, DulSheetBytes().U16(version).U16(4).Bytes(Address(0, 0).Body())
                       .Bytes(Address((fRowsWritten - 1) & 0xFFFF, static_cast<unsigned>(OutputColumns() - 1)).Body())
                       .U16(0).U16(value18).U8(fCharacterSet).U8(2).Bytes(std::string(8, '\0')));
}

void DulWk3OutputFile::BuildBOF()
{
    WriteBOF(0x1000, 0);
}

void DulWk4OutputFile::BuildBOF()
{
    WriteBOF(0x1002, 13);
}

int DulWk3OutputFile::PrepareForOutput()
{
    if (fColumnsCapped)
        DulWarnSheetLimit();
    BuildBOF();
    Record(0x0004, DulSheetBytes().Bytes(std::string("\x01\x01\x01\x00\x00\x00\x08\x14\x48\x04\x04\x00\x56\xCF"
                                                     "\x08\x00\xF2\xFB\x1D\x00\x56\xCF\x02\x00\x68\x0A\xFC\x00",
                                                     28)));
    WriteColumnWidth();
    // The range record is written with zeros for now; its position is kept so that EndOfOutput can
    // overwrite it with the real last cell.
    fRangePosition = File()->GetPosition();
    BuildUserRange(0, 0);
    WriteHeadings();
    return 1;
}

void DulWk3OutputFile::WriteColumnWidth()
{
    DulSheetBytes body = DulSheetBytes().U8(0).U8(0).U16(0);
    for (int k = 0; k < OutputColumns(); ++k) {
        DulFormatInfo* format = FormatInfo(GetStartingColumn() + k);
        // Each column adds its index and its width plus one, cut to a whole number: a width of 12
        // is stored as 13, and a column without format information gets 1.
        body.U8(static_cast<unsigned>(k)).U8(static_cast<unsigned>((format ? format->Width() : 0) + 1.0));
    }
    Record(0x0007, body);
}

void DulWk3OutputFile::BuildUserRange(unsigned lastColumn, unsigned lastRow)
{
    std::string name("Database");
    // The name always fills 16 bytes, which keeps the record's length the same when it is
    // overwritten.
    name.resize(16, '\0');
    Record(0x0009, DulSheetBytes().U16(0).Bytes(name).Bytes(Address(0, 0).Body())
                       .Bytes(Address(lastRow, lastColumn).Body()));
}

int DulWk3OutputFile::WriteOutputData(long firstRow, long lastRow)
{
    WriteCellFormats(firstRow, lastRow);
    WriteCells(firstRow, lastRow);
    return 1;
}

// One cell-format record per data row when the report has date or time
// columns; columns passed over share one default entry.
void DulWk3OutputFile::WriteCellFormats(long firstRow, long lastRow)
{
    std::string entries = RowFormats();
    if (entries.empty())
        return;
    // Row 0 belongs to the headings if there are any, so the formats land on the rows where the
    // data cells go.
    unsigned sheetRow = IncludeHeadings() ? 1 : 0;
    for (long row = firstRow; row <= lastRow && Report()->RowExists(row) && sheetRow < kSheetRowLimit;
         ++row, ++sheetRow)
        Record(0x0013, DulSheetBytes().U8(0).U8(0).U16(sheetRow).Bytes(entries));
}

std::string DulWk3OutputFile::RowFormats() const
{
    // Categories are taken from report row 0 and stand for the whole column. undescribed is the
    // first column that has no entry yet. With a date in column 3 and none before it, passed is 3:
    // one default entry with 0x80 and a repeat count of 2 covers columns 0 to 2, then the date
    // entry follows. Columns after the last date or time get no entry.
    DulSheetBytes entries;
    int undescribed = 0;
    for (int k = 0; k < OutputColumns(); ++k) {
        int category = Report()->CellTypeCategory(GetStartingColumn() + k, 0);
        if (category != DulData::CategoryDate && category != DulData::CategoryTime)
            continue;
        int passed = k - undescribed;
        if (passed == 1)
            entries.U8(kDefaultFormat).U8(0).U8(0).U8(0);
        else if (passed > 1)
            entries.U8(kDefaultFormat).U8(0).U8(0).U8(0x80).U8(static_cast<unsigned>(passed - 1));
        entries.U8(category == DulData::CategoryDate ? kDateFormat : kTimeFormat).U8(0).U8(0).U8(0);
        undescribed = k + 1;
    }
    return entries.Body();
}

// Dates and times take their formats from the cell-format records.
void DulWk3OutputFile::BuildNumber(unsigned column, unsigned row, double value, int)
{
    Record(0x0017, DulSheetBytes().Bytes(Address(row, column).Body()).Bytes(ExtendedValue(value)));
}

void DulWk3OutputFile::BuildLabel(unsigned column, unsigned row, int alignment, const CString& text)
{
    Record(0x0016, DulSheetBytes().Bytes(Address(row, column).Body()).U8(static_cast<unsigned char>(LabelPrefix(alignment)))
                       .Bytes(Encoded(text, kLabelBytes)).U8(0));
}

void DulWk3OutputFile::BuildError(unsigned column, unsigned row)
{
    Record(0x0014, Address(row, column));
}

// A 64-bit mantissa with its integer bit, then sign and exponent (bias
// 16383); a denormal double is normalised to its true value, infinities
// and NaN keep the highest exponent.
std::string DulWk3OutputFile::ExtendedValue(double value)
{
    // Zero has no leading one bit to normalise, and __builtin_clzll below is undefined for 0. The
    // sign of a negative zero is dropped.
    if (value == 0.0)
        return std::string(10, '\0');
    if (!std::isfinite(value)) {
        // Both set the integer bit; the bit below it tells NaN from infinity.
        uint64_t mantissa = std::isnan(value) ? uint64_t(3) << 62 : uint64_t(1) << 63;
        unsigned sign = std::signbit(value) ? 0x8000 : 0;
        return DulSheetBytes().U32(static_cast<uint32_t>(mantissa)).U32(static_cast<uint32_t>(mantissa >> 32))
            .U16(sign | 0x7FFF).Body();
    }
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    unsigned sign = static_cast<unsigned>(bits >> 63) << 15;
    int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t fraction = bits & ((uint64_t(1) << 52) - 1);
    uint64_t mantissa;
    if (exponent == 0) {
        // A denormal is fraction times 2^-1074. The shift brings its top bit to bit 63: for a
        // fraction of 1 the shift is 63 and the exponent becomes 16383 - 1074 = 15309.
        int shift = __builtin_clzll(fraction);
        mantissa = fraction << shift;
        exponent = 16383 - 1074 + (63 - shift);
    } else {
        // The implied one of a double becomes the explicit bit 63, with the 52 fraction bits right
        // below it. For 1.0 the exponent goes from 1023 to 16383.
        mantissa = uint64_t(1) << 63 | fraction << 11;
        exponent += 16383 - 1023;
    }
    return DulSheetBytes().U32(static_cast<uint32_t>(mantissa)).U32(static_cast<uint32_t>(mantissa >> 32))
        .U16(sign | static_cast<unsigned>(exponent)).Body();
}

// The end record has to go out first, while the file still stands at its end. Then the start
// record and the range are overwritten with the final row count, which leaves the position in the
// middle of the file.
int DulWk3OutputFile::EndOfOutput()
{
    BuildEOF();
    File()->Seek(0, CFile::begin);
    BuildBOF();
    File()->Seek(static_cast<LONG>(fRangePosition), CFile::begin);
    BuildUserRange(static_cast<unsigned>(OutputColumns() - 1), (fRowsWritten - 1) & 0xFFFF);
    return 1;
}

int DulWk4OutputFile::EndOfOutput()
{
    DulWk3OutputFile::EndOfOutput();
    // The base class stopped behind the range record; without this step the trailer would
    // overwrite the cells.
    File()->SeekToEnd();
    WriteTrailer();
    return 1;
}
