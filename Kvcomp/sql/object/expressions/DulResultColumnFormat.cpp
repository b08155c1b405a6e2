// DulResultColumn: the default heading and format of a select item, from
// the host's headings, edit codes and words where the column has them.
#include "DulResultColumn.h"

#include "DulColumnReference.h"
#include "DulPreParser.h"
#include "DulSqlError.h"

#include <DulEditMask.h>
#include <DulEditMaskManager.h>
#include <DulProfileInfo.h>

#include <algorithm>

// Works out the heading, width, alignment and edit mask that a select item gets by default.
// SetDefaultFormatInfo drives the work: SetDefaultHeadingText supplies the heading and a starting
// width, MaskOfHost turns the host's edit code or word into a mask, and DefaultMask fills in by
// result type where that mask is missing or does not fit. The results go into the FormatInfo of
// m_item. The static switch below is shared by all columns and chooses between column names and
// host heading lines.
int DulResultColumn::s_columnNameHeading = 0;

namespace {

const int kMaximumDefaultWidth = 30;

CString Trimmed(CString text)
{
    text.TrimLeft();
    text.TrimRight();
    return text;
}

CString WithoutQuotes(CString text)
{
    text.Remove('"');
    return text;
}

bool IsNumericType(SqlDataType t)
{
    return t == SqlBigInt || t == SqlDecimal || t == SqlDouble || t == SqlFloat || t == SqlInteger ||
           t == SqlNumeric || t == SqlReal || t == SqlSmallInt || t == SqlTinyInt;
}

// The three host heading lines, empty ones moved up, joined by line breaks.
CString HostHeading(const DulColumnReferenceCore& column, int& width)
{
    CString lines[3];
    // The null flags are not looked at here; a line counts as missing when its trimmed text is
    // empty.
    int isNull = 1;
    column.ColumnHeading1(isNull, lines[0]);
    column.ColumnHeading2(isNull, lines[1]);
    column.ColumnHeading3(isNull, lines[2]);
    for (CString& line : lines)
        line = Trimmed(line);
    if (lines[0].IsEmpty()) {
        lines[0] = lines[1];
        lines[1] = lines[2];
        lines[2].Empty();
    }
    // With "Order", "" and "No" the third line moves up, giving "Order\r\nNo" and a width of 5,
    // the longer of the two lines.
    if (lines[1].IsEmpty()) {
        lines[1] = lines[2];
        lines[2].Empty();
    }
    CString heading = lines[0];
    width = lines[0].GetLength();
    for (int i = 1; i < 3; ++i) {
        if (!lines[i].IsEmpty())
            heading += "\r\n" + lines[i];
        width = std::max(width, lines[i].GetLength());
    }
    return heading;
}

} // namespace

// No expression is parsed here, so the format comes straight from the type; SetDefaultFormatInfo
// would return at once without a parse tree.
DulResultColumn::DulResultColumn(SqlDataType type) : m_resultType(type)
{
    DulFormatInfo& format = m_item->FormatInfo();
    format.SetWidth(type == SqlDouble ? 13 : 20);
    format.SetDataAlignment(type == SqlDouble ? DulFormatInfo::Right : DulFormatInfo::Left);
    if (type == SqlDouble) {
        CString numeric;
        DulProfileInfo::DefaultNumericMask(numeric);
        format.SetEditMask(numeric, DulEditMask::Numeric);
    }
}

// True for an expression around exactly one column whose edit code is Y alone. Such an expression
// takes the host heading of the column inside it. The count is tested before the reference is
// used, which keeps the null result for an empty list from being dereferenced.
int DulResultColumn::IsWrappedDecimalDate() const
{
    if (IsLiteral() || IsSimpleColumn() || GetNumberOfColumnReferences() != 1 ||
        (*GetColumnReferenceAt(0))->HasAssociativeJoin())
        return 0;
    int isNull = 1;
    CString code;
    (*GetColumnReferenceAt(0))->EditCode(isNull, code);
    return !isNull && Trimmed(code) == "Y";
}

// Returns the heading's width plus one, which SetDefaultFormatInfo takes as its starting width. A
// heading that was not generated is kept unless `force` is set.
int DulResultColumn::SetDefaultHeadingText(int force)
{
    DulFormatInfo& format = m_item->FormatInfo();
    if (!force && !format.IsGeneratedHeading())
        return format.HeadingText().GetLength() + 1;
    CString heading;
    int width = 0;
    if ((IsSimpleColumn() || IsWrappedDecimalDate()) && GetColumnReferenceAt(0) != nullptr) {
        const DulColumnReferenceCore& column = *GetColumnReferenceAt(0)->Body();
        if (s_columnNameHeading) {
            heading = WithoutQuotes(m_item->Name());
            if (heading.IsEmpty())
                heading = column.ColumnSystemName();
            width = heading.GetLength();
        } else {
            heading = HostHeading(column, width);
        }
    }
    // Also reached when the host's heading lines are all blank. The item's name or description
    // comes next, and last the expression's own text with described column names.
    if (heading.IsEmpty()) {
        heading = s_columnNameHeading ? WithoutQuotes(m_item->Name()) : m_item->Description();
        if (heading.IsEmpty())
            GetDescriptedText(heading, 1, 0);
        heading = Trimmed(DulPreParser().AddInternationalSeparators(heading));
        width = heading.GetLength();
    }
    format.SetHeadingText(heading);
    return width + 1;
}

namespace {

// The initial values mean that the host gave no mask: empty text of type General.
struct HostMask {
    CString text;
    int type = DulEditMask::General;
    CString first;
    bool fromY = false;
};

// The mask of the host's edit code (with the column's scale) or edit word;
// `fromY` tells an edit code that begins with Y.
HostMask MaskOfHost(const DulColumnReferenceCore& column)
{
    HostMask host;
    int isNull = 1;
    CString code, word;
    column.EditCode(isNull, code);
    code = isNull ? CString() : Trimmed(code);
    column.EditWord(isNull, word);
    word = isNull ? CString() : Trimmed(word);
    short scale = 0;
    column.GetScale(scale);
    // The edit word counts only when there is no edit code.
    host.text = !code.IsEmpty()   ? DulEditMaskManager::EditMaskFromEditCode(code, scale)
                : !word.IsEmpty() ? DulEditMaskManager::EditMaskFromEditWord(word)
                                  : CString();
    host.type = host.text.IsEmpty() ? DulEditMask::General : DulEditMaskManager::GetMaskType(host.text);
    host.first = (!code.IsEmpty() ? code : word).Left(1);
    // Unlike `first`, this ignores the edit word: a word beginning with Y centres the column but
    // does not make DefaultMask replace a date's mask.
    host.fromY = !code.IsEmpty() && code.Left(1) == "Y";
    return host;
}

// The type's default mask where the host gave none that fits: numbers in
// the user's numeric form, characters, dates (also over a Y edit code),
// times and timestamps their default masks.
void DefaultMask(SqlDataType type, HostMask& mask)
{
    const bool none = mask.text.IsEmpty();
    // A host mask stays on a number only if it is itself numeric.
    if (IsNumericType(type) && (none || mask.type != DulEditMask::Numeric)) {
        DulProfileInfo::DefaultNumericMask(mask.text);
        mask.type = DulEditMask::Numeric;
    } else if ((IsCharacterType(type) && none) || (type == SqlDate && (none || mask.fromY)) ||
               (type == SqlTime && none) || (type == SqlTimeStamp && none)) {
        // The text stays empty and the type alone selects the mask; as the type is no longer
        // General, SetDefaultFormatInfo still passes it to SetEditMask.
        mask.text.Empty();
        mask.type = IsCharacterType(type) ? DulEditMask::Character
                    : type == SqlDate     ? DulEditMask::Date
                    : type == SqlTime     ? DulEditMask::Time
                                          : DulEditMask::TimeStamp;
    }
}

} // namespace

// Needs the names resolved first, because the column references supply host format, type and
// lengths. With an error or without a parse tree the format stays as it was.
void DulResultColumn::SetDefaultFormatInfo()
{
    if (SqlError().HasError() || GetParse() == nullptr)
        return;
    double width = SetDefaultHeadingText(0);
    DulFormatInfo::Alignment alignment = DulFormatInfo::Left;
    HostMask mask;
    // Stays null for computed expressions, which therefore get neither the host's mask nor its
    // alignment.
    const DulColumnReferenceCore* column =
        IsSimpleColumn() && GetColumnReferenceAt(0) != nullptr ? GetColumnReferenceAt(0)->Body() : nullptr;
    if (column != nullptr) {
        mask = MaskOfHost(*column);
        int isNull = 1;
        DulCatalogInfo::Alignment hostAlignment = DulCatalogInfo::AlignLeft;
        column->ColumnAlignment(isNull, hostAlignment);
        alignment = static_cast<DulFormatInfo::Alignment>(hostAlignment);
        // Overrides the host's alignment, though character types are set back to left further
        // down.
        if (mask.first == "Y" || mask.first == "W")
            alignment = DulFormatInfo::Center;
    }
    const SqlDataType type = GetResultType();
    if (IsNumericType(type)) {
        if (column == nullptr)
            alignment = DulFormatInfo::Right;
        int isNull = 1;
        long size = 0;
        // The comma makes DisplaySize run first, so that isNull is set before it is tested.
        if (column != nullptr && (column->DisplaySize(isNull, size), !isNull))
            width = std::max(width, static_cast<double>(size));
    } else if (IsCharacterType(type)) {
        alignment = DulFormatInfo::Left;
        width = std::max(width, static_cast<double>(CharacterWidth()));
    } else if (column == nullptr) {
        alignment = DulFormatInfo::Left;
    }
    DefaultMask(type, mask);
    DulFormatInfo& format = m_item->FormatInfo();
    // A heading width of 13 and a character length of 50 give 50, which the default maximum cuts
    // to 30.
    format.SetWidth(std::clamp(std::min(width, double(kMaximumDefaultWidth)), 1.0, 255.0));
    format.SetDataAlignment(alignment);
    // Clearing also covers a mask that SetEditMask refuses, so no earlier mask is left behind.
    if (mask.type == DulEditMask::General || !format.SetEditMask(mask.text, mask.type))
        format.ClearEditMask();
}

// Adds up the lengths of all referenced columns, so joining columns of 10 and 20 characters gives
// 30. Without references the result is 0 and the heading decides the width.
long DulResultColumn::CharacterWidth() const
{
    long length = 0;
    for (int i = 0; i < GetNumberOfColumnReferences(); ++i) {
        long part = 0;
        (*GetColumnReferenceAt(i))->GetLength(part);
        length += part;
    }
    return length;
}
