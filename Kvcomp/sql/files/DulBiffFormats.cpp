// The number formats and extended formats (XF) of the BIFF writers, and the
// record sequences of BIFF3 and BIFF4.
#include "DulBiffOutputFile.h"

#include "DulEditMask.h"
#include "DulFormatInfo.h"
#include "DulProfileInfo.h"
#include "DulSheetOutput.h"

#include <mfc/CFile.h>
#include <mfc/KvHooks.h>

namespace {

// String resource of the General format's text, which WriteFormat puts at index 0.
constexpr unsigned kGeneralText = 11080;
// Indexes are kept in an unsigned char and written to XF records as one byte, so 255 is the last
// usable one.
constexpr unsigned kMaximumFormatIndex = 255;
// The length of a format text goes out in a single byte, in BIFF4 as well, so the encoded text may
// not exceed 255 bytes.
constexpr size_t kFormatBytes = 255;

// The empty string stands for a column with no format or no edit mask; FindFormatString maps it to
// General.
CString MaskText(DulFormatInfo* format)
{
    CString text;
    if (format && format->EditMask())
        format->EditMask()->GetEditMaskForDisplay(text, 0);
    return text;
}

} // namespace

// General, the version's built-in formats, then one record per new column
// mask; past an 8-bit index a column falls back to General.
void DulBiff2OutputFile::WriteFormat(const std::vector<const char*>& builtIns)
{
    CString general;
    KvLoadStringResource(kGeneralText, general);
    // General has to stay at index 0: FindExtendedFormat takes a format index of 0 to mean
    // General.
    fFormatStrings.assign(1, general);
    for (const char* text : builtIns)
        fFormatStrings.emplace_back(text);
    for (const CString& text : fFormatStrings)
        BuildFormat(Encoded(text, kFormatBytes));
    // Numbering goes on after General and the built-ins. With the 20 BIFF2 built-ins the first new
    // column mask gets index 21.
    fFormatCount = static_cast<unsigned>(fFormatStrings.size());
    CString numeric;
    DulProfileInfo::DefaultNumericMask(numeric);
    for (int k = 0; k < OutputColumns(); ++k) {
        // The mask is stored even when it gets no record of its own, so that fMasks and
        // fFormatIndex stay in step by column for the search in FindFormatString.
        fMasks.push_back(MaskText(FormatInfo(GetStartingColumn() + k)));
        unsigned index = 0;
        const CString& mask = fMasks.back();
        // A column with the default numeric mask is left at index 0, General. Otherwise a record
        // is written only for a mask not seen before and while the count is within the limit;
        // FindFormatString has set index to 0 by then, which is the fallback.
        if (mask != numeric && !FindFormatString(k, mask, index) && fFormatCount <= kMaximumFormatIndex) {
            index = fFormatCount++;
            BuildFormat(Encoded(mask, kFormatBytes));
        }
        fFormatIndex[static_cast<size_t>(k)] = static_cast<unsigned char>(index);
    }
}

// Looks for a format already written, first among General and the built-ins, then among the masks
// of the columns before k. It returns 1 with the index found, or 0 with index 0 when the mask is
// new.
int DulBiff2OutputFile::FindFormatString(int k, const CString& mask, unsigned& index) const
{
    index = 0;
    if (mask.IsEmpty())
        return 1;
    for (size_t n = 0; n < fFormatStrings.size(); ++n)
        if (fFormatStrings[n] == mask) {
            index = static_cast<unsigned>(n);
            return 1;
        }
    // New masks are not added to fFormatStrings, so repeats are found here. If columns 0 and 2
    // share a new mask that got index 21, column 2 takes 21 again. A column that fell back to
    // General passes its 0 on in the same way.
    for (int earlier = 0; earlier < k; ++earlier)
        if (fMasks[static_cast<size_t>(earlier)] == mask) {
            index = fFormatIndex[static_cast<size_t>(earlier)];
            return 1;
        }
    return 0;
}

void DulBiff2OutputFile::BuildFormat(const std::string& text)
{
    Record(0x001E, DulSheetBytes().U8(static_cast<unsigned>(text.size())).Bytes(text));
}

// Needs fFormatIndex, so WriteFormat must have run. XFs are numbered by their order in the file,
// hence each increment of fXfCount must go with exactly one XF record.
void DulBiff2OutputFile::WriteExtendedFormat()
{
    for (unsigned alignment = 1; alignment <= 3; ++alignment) {
        Record(0x0043, DulSheetBytes().U8(0).U8(0).U8(0).U8(alignment));
        fGeneralXf[alignment - 1] = fXfCount++;
    }
    for (int k = 0; k < OutputColumns(); ++k) {
        size_t at = static_cast<size_t>(k);
        // Headings use a General XF whatever the column's data format. HeadingAlignment gives 1 to
        // 3, so the index is 0 to 2.
        fHeadingXf[at] = fGeneralXf[HeadingAlignment(k) - 1];
        if (!FindExtendedFormat(k, fDataXf[at])) {
            fDataXf[at] = fXfCount++;
            Record(0x0043, DulSheetBytes().U8(0).U8(0).U8(fFormatIndex[at]).U8(DataAlignment(k)));
        }
    }
}

// General columns share the XF of their alignment; other columns share
// only the first column's XF, when format and alignment agree.
int DulBiff2OutputFile::FindExtendedFormat(int k, unsigned& xf) const
{
    size_t at = static_cast<size_t>(k);
    if (fFormatIndex[at] == 0) {
        xf = fGeneralXf[DataAlignment(k) - 1];
        return 1;
    }
    // Columns are handled from left to right, so fDataXf[0] is already set when k is above 0. A
    // column that matches the second one but not the first still gets its own XF.
    if (k > 0 && fFormatIndex[0] == fFormatIndex[at] && DataAlignment(0) == DataAlignment(k)) {
        xf = fDataXf[0];
        return 1;
    }
    return 0;
}

void DulBiff3OutputFile::WriteBof(unsigned number)
{
    Record(number, DulSheetBytes().U16(0).U16(0x0010).U16(0));
    BuildCodePage();
    std::string font = FontName();
    Record(0x0231, DulSheetBytes().U16(200).U16(0).U16(0x7FFF).U8(static_cast<unsigned>(font.size())).Bytes(font));
}

// Everything up to the column information, the same in BIFF3 and BIFF4.
void DulBiff3OutputFile::WriteStart(unsigned bof, unsigned builtInCount, const std::vector<const char*>& builtIns)
{
    // The column cap was applied in the constructor; the user hears of it when output begins.
    if (fColumnsCapped)
        DulWarnSheetLimit();
    WriteBof(bof);
    Record(0x0056, DulSheetBytes().U16(builtInCount));
    // The order matters: the XFs refer to the format indexes set here, and WriteColumnInfo refers
    // to the XF numbers set by WriteExtendedFormat.
    WriteFormat(builtIns);
    WriteExtendedFormat();
    Record(0x0293, DulSheetBytes().U16(0x8000).U8(0).U8(0xFF));
    // The row count is not known yet. The position is kept so that WriteDimensionAndName can
    // overwrite this record, and likewise the name, once the rows are out.
    fDimensionsPosition = File()->GetPosition();
    BuildDimension(0);
    fNamePosition = File()->GetPosition();
    BuildName(0);
    WriteColumnInfo();
}

int DulBiff3OutputFile::PrepareForOutput()
{
    WriteStart(0x0209, 23,
               {"0", "0.00", "#,##0", "#,##0.00", "$#,##0 );($#,##0)", "$#,##0 );[Red] ($#,##0)",
                "$#,##0.00 );($#,##0.00)", "$#,##0.00 );[Red] ($#,##0.00)", "0%", "0.00%", "0.00E+00", "m/d/yy",
                "d-mmm-yy", "d-mmm", "mmm-yy", "h:mm AM/PM", "h:mm:ss AM/PM", "h:mm", "h:mm:ss", "m/d/yy h:mm"});
    WriteHeadings();
    return 1;
}

int DulBiff4OutputFile::PrepareForOutput()
{
    // The backslash in the second fraction format keeps the compiler from reading a question mark
    // pair and slash as a trigraph; the text itself has no backslash.
    WriteStart(0x0409, 27,
               {"0", "0.00", "#,##0", "#,##0.00", "#,##0_);(#,##0)", "#,##0_);[Red](#,##0)",
                "#,##0.00_);(#,##0.00)", "#,##0.00_);[Red](#,##0.00)", "$#,##0_);($#,##0)",
                "$#,##0_);[Red]($#,##0)", "$#,##0.00_);($#,##0.00)", "$#,##0.00_);[Red]($#,##0.00)", "0%", "0.00%",
                "0.00E+00", "# ?/?", "# ?\?/??", "m/d/yy", "d-mmm-yy", "d-mmm", "mmm-yy", "h:mm AM/PM",
                "h:mm:ss AM/PM", "h:mm", "h:mm:ss", "m/d/yy h:mm", ""});
    // Describes row 0 ahead of its cells, with the column range given as first column and one past
    // the last.
    if (IncludeHeadings())
        Record(0x0208, DulSheetBytes().U16(0).U16(0).U16(static_cast<unsigned>(OutputColumns())).U16(0x03B1)
                           .U16(0).U16(0).U16(0x0040).U16(0));
    WriteHeadings();
    return 1;
}

void DulBiff3OutputFile::WriteColumnInfo()
{
    for (int k = 0; k < OutputColumns(); ++k) {
        DulFormatInfo* format = FormatInfo(GetStartingColumn() + k);
        // Widths are in 1/256 of a character, so a width of 10 goes out as 2560. A column without
        // format information gets 0.
        unsigned width = static_cast<unsigned>((format ? format->Width() : 0) * 256);
        unsigned column = static_cast<unsigned>(k);
        // The column number is written twice, as the first and last column of a range of one.
        Record(0x007D, DulSheetBytes().U16(column).U16(column).U16(width).U16(fDataXf[column]).U16(0).U8(0));
    }
}

void DulBiff3OutputFile::BuildExtendedFormat(unsigned format, unsigned wordA, unsigned wordB)
{
    Record(0x0243, DulSheetBytes().U8(0).U8(format).U16(wordA).U16(wordB).U16(0).U16(0).U16(0));
}

void DulBiff4OutputFile::BuildExtendedFormat(unsigned format, unsigned wordA, unsigned wordB)
{
    Record(0x0443, DulSheetBytes().U8(0).U8(format).U16(wordA).U16(wordB).U16(0).U16(0).U16(0));
}

// BIFF4 has two more bytes ahead of the length than the BIFF2 record.
void DulBiff4OutputFile::BuildFormat(const std::string& text)
{
    Record(0x041E, DulSheetBytes().U16(0).U8(static_cast<unsigned>(text.size())).Bytes(text));
}

// Sixteen style XFs, the three General cell XFs, then the columns' own.
void DulBiff3OutputFile::WriteExtendedFormat()
{
    for (int n = 0; n < 16; ++n)
        BuildExtendedFormat(0, StyleWordA(n), StyleWordB());
    // The style XFs take numbers 0 to 15, so the General cell XFs become 16, 17 and 18, and the
    // first column that needs its own gets 19.
    fXfCount = 16;
    for (unsigned alignment = 1; alignment <= 3; ++alignment) {
        BuildExtendedFormat(0, 0, alignment);
        fGeneralXf[alignment - 1] = fXfCount++;
    }
    for (int k = 0; k < OutputColumns(); ++k) {
        size_t at = static_cast<size_t>(k);
        fHeadingXf[at] = fGeneralXf[HeadingAlignment(k) - 1];
        if (!FindExtendedFormat(k, fDataXf[at])) {
            fDataXf[at] = fXfCount++;
            BuildExtendedFormat(fFormatIndex[at], DataWordA(), DataWordB(DataAlignment(k)));
        }
    }
}

// Only left-aligned General columns share the General XF.
int DulBiff3OutputFile::FindExtendedFormat(int k, unsigned& xf) const
{
    size_t at = static_cast<size_t>(k);
    // Unlike in BIFF2, a centred or right-aligned General column goes on to the test against the
    // first column and may get an XF of its own.
    if (fFormatIndex[at] == 0 && DataAlignment(k) == 1) {
        xf = fGeneralXf[0];
        return 1;
    }
    if (k > 0 && fFormatIndex[0] == fFormatIndex[at] && DataAlignment(0) == DataAlignment(k)) {
        xf = fDataXf[0];
        return 1;
    }
    return 0;
}

// The row and column ends are one past the last. The record's length does not depend on rows,
// which lets it be rewritten in place.
void DulBiff3OutputFile::BuildDimension(unsigned rows)
{
    Record(0x0200, DulSheetBytes().U16(0).U16(rows).U16(0).U16(static_cast<unsigned>(OutputColumns())).U16(0));
}

void DulBiff3OutputFile::BuildName(unsigned rows)
{
    // An area from row 0, column 0 to the last row and column, both inclusive: 11 rows and 3
    // columns give 0 to 10 and 0 to 2. The 0 rows of the first call are a placeholder until the
    // real count is written over it.
    DulSheetBytes formula = DulSheetBytes().U8(0x2D).U16(0).U16(rows - 1).U8(0)
                                .U8(static_cast<unsigned>(OutputColumns() - 1));
    // The 7 is the size of the formula: one token byte, two 16-bit rows and two 8-bit columns.
    Record(0x0218, DulSheetBytes().U16(0x0020).U8(0).U8(1).U16(7).U8(0x04).Bytes(formula.Body()));
}

DulSheetBytes DulBiff3OutputFile::CellHeader(unsigned row, unsigned column, unsigned xf)
{
    // The XF number has 16 bits here, so no extra record is needed for large numbers as in BIFF2.
    return DulSheetBytes().U16(row).U16(column).U16(xf);
}

void DulBiff3OutputFile::AppendLabelLength(DulSheetBytes& body, size_t length) const
{
    body.U16(static_cast<unsigned>(length));
}
