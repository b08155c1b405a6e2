/*
 * Runs one save from start to end: SaveToFile has CreateWriter build the writer for the format,
 * then calls its prepare, data and end steps in that order and destroys it. The base keeps plain
 * pointers to the file, the report, the column array and the heading lists, so these must outlive
 * the writer. The protected accessors read that state by report column and cope with a column that
 * has no format, giving a default font, no mask or an empty heading.
 */
#include "DulOutputFile.h"

#include "DulBiffOutputFile.h"
#include "DulDbaseFile.h"
#include "DulDelimittedTextFile.h"
#include "DulFormatInfo.h"
#include "DulHtmlOutputFile.h"
#include "DulWksOutputFile.h"

#include <mfc/CFile.h>

#include <cstring>
#include <memory>

DulOutputFile::DulOutputFile(CFile* file, DulReportCells* report, const CPtrArray& columns, int startingColumn,
                             int endingColumn, SaveOptions options, CStringArray* headings1,
                             CStringArray* headings2)
    : fFile(file), fReport(report), fHeadings1(headings1), fHeadings2(headings2), fColumns(&columns),
      fOptions(options), fStartingColumn(startingColumn), fEndingColumn(endingColumn)
{
}

DulFormatInfo* DulOutputFile::FormatInfo(int column) const
{
    // The index is a report column and is checked against the array, so a number outside it gives
    // null. Callers test the result before they use it.
    if (column < 0 || column >= fColumns->GetSize())
        return nullptr;
    return static_cast<DulFormatInfo*>(fColumns->GetAt(column));
}

namespace {

// A font never set (all zero) is the profile's default font, which is read
// when a file first needs it; a set font without a size or a face takes
// those of the default.
LOGFONT Completed(const LOGFONT& font, bool heading)
{
    // The static initializer runs SetDefaultFonts once, at the first call for either kind of font,
    // and before the defaults are read below.
    static const bool loaded = (DulFormatInfo::SetDefaultFonts(), true);
    (void)loaded;
    const LOGFONT& defaults = heading ? DulFormatInfo::IniRowFont() : DulFormatInfo::IniDataFont();
    static const LOGFONT unset = {};
    // The whole structure is compared, so a single byte that is not zero makes the font a set one.
    // A font with only a weight of 700 fails this test, keeps its weight and takes height and face
    // from the defaults below.
    if (std::memcmp(&font, &unset, sizeof font) == 0)
        return defaults;
    LOGFONT completed = font;
    if (completed.lfHeight == 0)
        completed.lfHeight = defaults.lfHeight;
    if (completed.lfFaceName[0] == '\0')
        std::memcpy(completed.lfFaceName, defaults.lfFaceName, sizeof completed.lfFaceName);
    return completed;
}

} // namespace

LOGFONT DulOutputFile::HeadingFont(int column) const
{
    DulFormatInfo* format = FormatInfo(column);
    // A column without a format passes an all-zero font, which Completed answers with the default
    // heading font.
    return Completed(format ? format->HeadingFont() : LOGFONT{}, true);
}

LOGFONT DulOutputFile::DataFont(int column) const
{
    DulFormatInfo* format = FormatInfo(column);
    return Completed(format ? format->DataFont() : LOGFONT{}, false);
}

DulEditMask* DulOutputFile::EditMask(int column) const
{
    DulFormatInfo* format = FormatInfo(column);
    // Both conditions guard the call: the format is used only when masks are switched on and the
    // column has one.
    return ApplyEditMasks() && format ? format->EditMask() : nullptr;
}

CString DulOutputFile::HeadingText(int column) const
{
    CString text;
    // Without a format the text stays empty.
    if (DulFormatInfo* format = FormatInfo(column))
        format->GetHeadingText(text, " ", DulFormatInfo::kHeaderNewLine);
    return text;
}

void DulOutputFile::Write(const CString& text)
{
    // The length comes from the string itself and not from a search for a terminator, so a zero
    // character inside the text is written too.
    Write(text, static_cast<unsigned>(text.GetLength()));
}

void DulOutputFile::Write(const char* text, unsigned length)
{
    if (length > 0)
        fFile->Write(text, length);
}

static DulReportCells::SaveOptions WithoutMasks(DulReportCells::SaveOptions options)
{
    // Clears one switch and keeps the others: options 7 (headings, masks and summaries) become 5.
    // EditMask then answers null for a writer whose base holds these options.
    return static_cast<DulReportCells::SaveOptions>(options & ~DulReportCells::ApplyEditMasks);
}

DulOutputFile* DulOutputFile::CreateWriter(DulDataFileFormat format, DulReportCells* report, CFile* file,
                                           const CPtrArray& columns, int start, int end, SaveOptions options,
                                           CStringArray* headings1, CStringArray* headings2)
{
    // The caller owns the new writer. Only the HTML writer is handed the two heading lists, and
    // the three dBASE writers get their options with the mask switch cleared. A new format needs a
    // case here, or SaveToFile returns 0 for it.
    switch (format) {
    case DulDataContainer::BIFF2:
        return new DulBiff2OutputFile(file, report, columns, start, end, options);
    case DulDataContainer::BIFF3:
        return new DulBiff3OutputFile(file, report, columns, start, end, options);
    case DulDataContainer::BIFF4:
        return new DulBiff4OutputFile(file, report, columns, start, end, options);
    case DulDataContainer::WKS:
        return new DulWksOutputFile(file, report, columns, start, end, options);
    case DulDataContainer::WK1:
        return new DulWk1OutputFile(file, report, columns, start, end, options);
    case DulDataContainer::WK3:
        return new DulWk3OutputFile(file, report, columns, start, end, options);
    case DulDataContainer::WK4:
        return new DulWk4OutputFile(file, report, columns, start, end, options);
    case DulDataContainer::TEXT:
        return new DulTextOutputFile(file, report, columns, start, end, options);
    case DulDataContainer::CSV:
        return new DulCsvOutputFile(file, report, columns, start, end, options);
    case DulDataContainer::DBASE2:
        return new DulDbase2OutputFile(file, report, columns, start, end, WithoutMasks(options), 65535, 32);
    case DulDataContainer::DBASE3:
        return new DulDbase3OutputFile(file, report, columns, start, end, WithoutMasks(options), 3);
    case DulDataContainer::DBASE4:
        return new DulDbase4OutputFile(file, report, columns, start, end, WithoutMasks(options));
    case DulDataContainer::FIXED:
        return new DulFixedOutputFile(file, report, columns, start, end, options);
    case DulDataContainer::HTML:
        return new DulHtmlOutputFile(file, report, columns, start, end, options, headings1, headings2);
    default:
        return nullptr;
    }
}

int DulOutputFile::SaveToFile(DulReportCells* report, CFile* file, const CPtrArray& columns,
                              DulDataFileFormat format, int startColumn, int endColumn, long firstRow,
                              long lastRow, SaveOptions options, CStringArray* headings1,
                              CStringArray* headings2)
{
    // The unique_ptr deletes the writer through its virtual destructor, also when a file exception
    // leaves this function halfway.
    std::unique_ptr<DulOutputFile> writer(
        CreateWriter(format, report, file, columns, startColumn, endColumn, options, headings1, headings2));
    if (!writer)
        return 0;
    writer->PrepareForOutput();
    // A report without data rows skips only this step. The prepare and end steps still run and the
    // result is still 1.
    if (report->TotalDataRows() > 0)
        writer->WriteOutputData(firstRow, lastRow);
    writer->EndOfOutput();
    return 1;
}
