/*
 * Writes a BIFF2 worksheet from the cells of a report. PrepareForOutput writes everything ahead of
 * the data, WriteOutputData appends rows and may be called for one range after another, and
 * EndOfOutput closes the sheet. The row count is known only at the end, so the dimensions and the
 * name are first written with 0 rows and later overwritten at their remembered positions. fNextRow
 * carries the sheet row through these calls, and the per-column arrays filled by the format and XF
 * steps supply the XF of each cell.
 */
#include "DulBiffOutputFile.h"

#include "DulEditMask.h"
#include "DulFormatInfo.h"
#include "DulSheetOutput.h"

#include <DulString.h>
#include <mfc/CFile.h>

namespace {

// The most that the one-byte label length of BIFF2 can express; BuildLabel applies it in every
// case.
constexpr size_t kLabelBytes = 255;
// The longest face name a LOGFONT holds, without its terminator.
constexpr size_t kFontNameBytes = 31;
// These two codes are what the reader's ErrorText turns into #NUM! and #N/A.
constexpr unsigned kNumError = 0x24;
constexpr unsigned kNotAvailable = 0x2A;
constexpr unsigned kEof = 0x000A;

} // namespace

DulBiff2OutputFile::DulBiff2OutputFile(CFile* file, DulReportCells* report, const CPtrArray& columns,
                                       int firstColumn, int lastColumn, SaveOptions options)
    : DulOutputFile(file, report, columns, firstColumn, lastColumn, options),
      fCodePage(DulSheetCodePage::BiffCodePageName(DulSheetCodePage::BiffCodePage()))
{
    // Done before OutputColumns is read below, so that the arrays have the size of the columns
    // really written. The flag is kept for the warning in PrepareForOutput.
    fColumnsCapped = DulCapSheetColumns(*this);
    // A negative count would become a huge size_t, hence the lower bound of 0. The arrays are
    // indexed by sheet column, which starts at 0 whatever the report's first column is.
    size_t count = static_cast<size_t>(std::max(OutputColumns(), 0));
    fHeadingXf.resize(count);
    fDataXf.resize(count);
    fFormatIndex.resize(count);
}

void DulBiff2OutputFile::Record(unsigned number, const DulSheetBytes& body)
{
    std::string bytes = body.Record(number);
    Write(bytes.data(), static_cast<unsigned>(bytes.size()));
}

// The limit counts bytes in the code page and not characters, as the length fields of the records
// do.
std::string DulBiff2OutputFile::Encoded(const CString& text, size_t maxBytes) const
{
    return fCodePage.FromUtf8(text, maxBytes);
}

void DulBiff2OutputFile::BuildCodePage()
{
    // Must name the page that fCodePage was built with, or a reader would decode the texts
    // wrongly.
    Record(0x0042, DulSheetBytes().U16(DulSheetCodePage::BiffCodePage()));
}

// The first column's data font; a font without a face is the sheet
// programs' own default.
std::string DulBiff2OutputFile::FontName() const
{
    const LOGFONT font = DataFont(0);
    std::string name = Encoded(font.lfFaceName, kFontNameBytes);
    return name.empty() ? std::string("Arial") : name;
}

unsigned DulBiff2OutputFile::AlignmentCode(int alignment)
{
    // Turns 0, 1 and 2 into the XF codes 1, 2 and 3, and anything else into 1, left. Callers
    // subtract 1 to index fGeneralXf and rely on this range.
    return alignment >= 0 && alignment <= 2 ? static_cast<unsigned>(alignment) + 1 : 1;
}

unsigned DulBiff2OutputFile::HeadingAlignment(int k) const
{
    DulFormatInfo* format = FormatInfo(GetStartingColumn() + k);
    return AlignmentCode(format ? format->HeadingAlignment() : DulFormatInfo::Center);
}

unsigned DulBiff2OutputFile::DataAlignment(int k) const
{
    DulFormatInfo* format = FormatInfo(GetStartingColumn() + k);
    return AlignmentCode(format ? format->DataAlignment() : DulFormatInfo::Left);
}

int DulBiff2OutputFile::PrepareForOutput()
{
    if (fColumnsCapped)
        DulWarnSheetLimit();
    // Version 7 in a record 0x0009 is what DulBiff2InputFile::IsFileFormat looks for.
    Record(0x0009, DulSheetBytes().U16(7).U16(0x0010));
    BuildCodePage();
    std::string font = FontName();
    Record(0x0031, DulSheetBytes().U16(200).U16(0).U8(static_cast<unsigned>(font.size())).Bytes(font));
    Record(0x0045, DulSheetBytes().U16(0));
    Record(0x001F, DulSheetBytes().U16(20));
    WriteFormat({"0", "0.00", "#,##0", "#,##0.00", "$#,##0 );($#,##0)", "$#,##0 );[Red] ($#,##0)",
                 "$#,##0.00 );($#,##0.00)", "$#,##0.00 );[Red] ($#,##0.00)", "0%", "0.00%", "0.00E+00", "m/d/yy",
                 "d-mmm-yy", "d-mmm", "mmm-yy", "h:mm AM/PM", "h:mm:ss AM/PM", "h:mm", "h:mm:ss", "m/d/yy h:mm"});
    // Needs the format indexes from WriteFormat, and has to come before WriteHeadings, which uses
    // the heading XFs.
    WriteExtendedFormat();
    WriteColumnWidth();
    fDimensionsPosition = File()->GetPosition();
    BuildDimension(0);
    WriteHeadings();
    // The name goes after the headings but ahead of the data rows, so its place must be kept for
    // the later overwrite.
    fNamePosition = File()->GetPosition();
    BuildName(0);
    return 1;
}

void DulBiff2OutputFile::WriteColumnWidth()
{
    for (int k = 0; k < OutputColumns(); ++k) {
        DulFormatInfo* format = FormatInfo(GetStartingColumn() + k);
        unsigned width = static_cast<unsigned>((format ? format->Width() : 0) * 256);
        // The column is given twice, as a range of one, in one byte each.
        Record(0x0024, DulSheetBytes().U8(static_cast<unsigned>(k)).U8(static_cast<unsigned>(k)).U16(width));
    }
}

void DulBiff2OutputFile::WriteHeadings()
{
    if (!IncludeHeadings())
        return;
    for (int k = 0; k < OutputColumns(); ++k)
        BuildLabel(0, static_cast<unsigned>(k), fHeadingXf[static_cast<size_t>(k)],
                   HeadingText(GetStartingColumn() + k));
    // Row 0 is taken by the headings, so data starts at 1.
    fNextRow = 1;
}

void DulBiff2OutputFile::BuildDimension(unsigned rows)
{
    Record(0x0000, DulSheetBytes().U16(0).U16(rows).U16(0).U16(static_cast<unsigned>(OutputColumns())));
}

static DulSheetBytes NameFormula(unsigned rows, int columns)
{
    // The last row and column are inclusive, hence the subtractions. The formula is always 7 bytes
    // long, whatever the number of rows.
    return DulSheetBytes().U8(0x2D).U16(0).U16(rows - 1).U8(0).U8(static_cast<unsigned>(columns - 1));
}

void DulBiff2OutputFile::BuildName(unsigned rows)
{
    // The 8 is the length of the name and the first 7 that of the formula; BIFF2 repeats the
    // formula's length after it.
    Record(0x0018, DulSheetBytes().U16(0).U8(0).U8(8).U8(7).Bytes("Database")
                       .Bytes(NameFormula(rows, OutputColumns()).Body()).U8(7));
}

void DulBiff2OutputFile::WriteDimensionAndName(unsigned rows)
{
    // Both records keep their length when rewritten, so nothing after them is damaged. The file
    // position is left behind the name, in the middle of the sheet.
    File()->Seek(static_cast<LONG>(fDimensionsPosition), CFile::begin);
    BuildDimension(rows);
    File()->Seek(static_cast<LONG>(fNamePosition), CFile::begin);
    BuildName(rows);
}

int DulBiff2OutputFile::EndOfOutput()
{
    // The end record has to be written while the position is still at the end of the data; after
    // the call below it would land on top of the rows.
    Record(kEof, DulSheetBytes());
    // fNextRow is also the number of rows used, with the heading included: a heading and 10 data
    // rows give 11.
    WriteDimensionAndName(fNextRow);
    return 1;
}

int DulBiff2OutputFile::WriteOutputData(long firstRow, long lastRow)
{
    // Report rows and sheet rows are counted separately, since the sheet may begin with a heading.
    // The loop also ends quietly at the first row the report does not have.
    for (long row = firstRow; row <= lastRow && Report()->RowExists(row); ++row) {
        for (int k = 0; k < OutputColumns(); ++k)
            WriteCell(row, GetStartingColumn() + k, static_cast<unsigned>(k));
        // Tested after the row is written, so the last row to go out is kSheetRowLimit - 1,
        // counted from 0.
        if (++fNextRow >= kSheetRowLimit) {
            DulWarnSheetLimit();
            break;
        }
    }
    return 1;
}

void DulBiff2OutputFile::WriteCell(long row, int column, unsigned sheetColumn)
{
    switch (Report()->CellTypeCategory(column, row)) {
    case DulData::CategoryNumeric:
        // A number that a double cannot hold is written as text, which keeps its digits.
        if (Report()->ValueFitsInDouble(column, row))
            WriteDouble(row, column, sheetColumn, kNumError);
        else
            WriteText(row, column, sheetColumn, kNumError);
        break;
    case 2: {
        int value = 0;
        int isNull = 0;
        // Already chosen per column, so cells in the same column share their XF, including nulls
        // and errors.
        unsigned xf = fDataXf[sheetColumn];
        if (Report()->GetDataAt(column, row, value, isNull) != DulData::DataOk)
            BuildBoolErr(fNextRow, sheetColumn, xf, kNotAvailable, 1);
        else if (isNull)
            BuildNull(fNextRow, sheetColumn, xf, column);
        else
            BuildBoolErr(fNextRow, sheetColumn, xf, static_cast<unsigned>(value) & 0xFF, 0);
        break;
    }
    case DulData::CategoryDate:
    case DulData::CategoryTime:
    case DulData::CategoryTimeStamp:
        // The error code passed here does more than fill a failed cell: it also tells WriteDouble
        // that the value is a date or time.
        WriteDouble(row, column, sheetColumn, kNotAvailable);
        break;
    default:
        WriteText(row, column, sheetColumn, kNotAvailable);
    }
}

// A date before the serial origin goes out as its text.
void DulBiff2OutputFile::WriteDouble(long row, int column, unsigned sheetColumn, unsigned errorCode)
{
    double value = 0;
    int isNull = 0;
    unsigned xf = fDataXf[sheetColumn];
    // A failed read gives an error cell and does not stop the output. Of the values, only those
    // that come with kNotAvailable are checked for being negative: a numeric -5 is written as the
    // number -5, but a date of -5 goes to WriteText.
    if (Report()->GetDataAt(column, row, value, isNull) != DulData::DataOk)
        BuildBoolErr(fNextRow, sheetColumn, xf, errorCode, 1);
    else if (isNull)
        BuildNull(fNextRow, sheetColumn, xf, column);
    else if (value < 0.0 && errorCode == kNotAvailable)
        WriteText(row, column, sheetColumn, errorCode);
    else
        BuildNumber(fNextRow, sheetColumn, xf, value);
}

void DulBiff2OutputFile::WriteText(long row, int column, unsigned sheetColumn, unsigned errorCode)
{
    DulString text;
    // No null flag is passed to GetDataAt below, so the null state is carried by the text itself,
    // which starts out as null.
    text.SetNull(1);
    unsigned xf = fDataXf[sheetColumn];
    if (Report()->GetDataAt(column, row, text, nullptr) != DulData::DataOk) {
        BuildBoolErr(fNextRow, sheetColumn, xf, errorCode, 1);
    } else if (text.IsNull()) {
        BuildNull(fNextRow, sheetColumn, xf, column);
    } else {
        text.StripLast(' ');
        BuildLabel(fNextRow, sheetColumn, xf, text);
    }
}

DulSheetBytes DulBiff2OutputFile::CellHeader(unsigned row, unsigned column, unsigned xf)
{
    // BIFF2 has six bits for the XF in a cell. A larger number goes into a record of its own just
    // ahead of the cell, which then holds 63: XF 70 gives a record with 70 and a cell with 63. As
    // this may write to the file, call it once per cell and directly before writing that cell.
    if (xf >= 63)
        Record(0x0044, DulSheetBytes().U16(xf));
    return DulSheetBytes().U16(row).U16(column).U8(xf < 63 ? xf : 63).U8(0).U8(0);
}

void DulBiff2OutputFile::AppendLabelLength(DulSheetBytes& body, size_t length) const
{
    body.U8(static_cast<unsigned>(length));
}

void DulBiff2OutputFile::BuildNumber(unsigned row, unsigned column, unsigned xf, double value)
{
    Record(CellNumber(0x0003), CellHeader(row, column, xf).Double(value));
}

void DulBiff2OutputFile::BuildLabel(unsigned row, unsigned column, unsigned xf, const CString& text)
{
    // Encoded first, as the length written below is that of the encoded bytes.
    std::string bytes = Encoded(text, kLabelBytes);
    DulSheetBytes body = CellHeader(row, column, xf);
    AppendLabelLength(body, bytes.size());
    Record(CellNumber(0x0004), body.Bytes(bytes));
}

void DulBiff2OutputFile::BuildBoolErr(unsigned row, unsigned column, unsigned xf, unsigned value, unsigned isError)
{
    // The value comes before the error flag, the order in which DecodeValue reads them.
    Record(CellNumber(0x0005), CellHeader(row, column, xf).U8(value).U8(isError));
}

// A null is the mask's null text where masks apply, else a blank cell.
void DulBiff2OutputFile::BuildNull(unsigned row, unsigned column, unsigned xf, int reportColumn)
{
    // The replacement text is a label with the column's own XF, so a reader sees text there and
    // not an empty cell.
    if (DulEditMask* mask = EditMask(reportColumn))
        BuildLabel(row, column, xf, mask->GetNullValueReplacementText());
    else
        Record(CellNumber(0x0001), CellHeader(row, column, xf));
}
