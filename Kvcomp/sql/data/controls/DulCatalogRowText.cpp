// DulCatalogRowText: names, descriptions and size fields of catalog rows.
#include "DulCatalogRowText.h"

#include "DulCatalogInfo.h"
#include "DulResultSetTexts.h"
#include "SqlDataType.h"

namespace DulCatalogRowText {

namespace {

CString NullText()
{
    return DulResultSetTexts::HostString(11001, "NULL");
}

// A read value, or "NULL" when it is null or cannot be read.
CString Shown(DulCatalogInfo::Status status, int isNull, const CString& value)
{
    return status == 0 && !isNull ? value : NullText();
}

} // namespace

// The status of the getters is not looked at: isNull starts at 1, so a kind that matches no case
// ends with nullText, as does a null name. Columns and JoinColumns read the same field; they
// differ only in which rows a list lets in.
CString Name(const DulCatalogInfo& info, long row, int kind, const CString& nullText)
{
    CString text;
    int isNull = 1;
    switch (kind) {
    case Qualifiers: info.TableQualifier(row, isNull, text); break;
    case Owners: info.TableOwner(row, isNull, text); break;
    case Tables: info.TableName(row, isNull, text); break;
    case Members: info.MemberName(row, isNull, text); break;
    case Columns:
    case JoinColumns: info.ActualColumnNameString(row, isNull, text); break;
    default: break;
    }
    return isNull ? nullText : text;
}

CString Description(const DulCatalogInfo& info, long row, int kind, const CString& nullText)
{
    CString remarks;
    int isNull = 1;
    // Remarks count only when all three tests pass; otherwise Name decides, so nullText can still
    // be the result for a row with neither remarks nor a name.
    if (info.Remarks(row, isNull, remarks) == 0 && !isNull && !remarks.IsEmpty())
        return remarks;
    return Name(info, row, kind, nullText);
}

CString TypeName(const DulCatalogInfo& info, long row)
{
    CString value;
    int isNull = 1;
    const auto status = info.ColumnDataTypeName(row, isNull, value);
    return Shown(status, isNull, value);
}

namespace {

bool CharacterSized(const DulCatalogInfo& info, long row)
{
    SqlDataType type = SqlChar;
    int isNull = 1;
    // A type that is null or unreadable counts as not character, which sends Size to the precision
    // and lets Scale go on to the display decimals.
    if (info.ColumnDataType(row, isNull, type) != 0 || isNull)
        return false;
    return type == SqlChar || type == SqlLongVarChar || type == SqlVarChar;
}

} // namespace

CString Size(const DulCatalogInfo& info, long row)
{
    CString value;
    int isNull = 1;
    // Only one of the two fields is read, and its own status and null flag decide whether "NULL"
    // is shown.
    const auto status = CharacterSized(info, row) ? info.ColumnLengthString(row, isNull, value)
                                                  : info.ColumnPrecisionString(row, isNull, value);
    return Shown(status, isNull, value);
}

CString Scale(const DulCatalogInfo& info, long row)
{
    CString value;
    int isNull = 1;
    const auto status = info.ColumnScaleString(row, isNull, value);
    // Character types, failed reads, nulls and scales other than "0" end here. A numeric scale of
    // "2" is shown as "2"; a scale of "0" with 4 display decimals is shown as "4".
    if (CharacterSized(info, row) || status != 0 || isNull || value != "0")
        return Shown(status, isNull, value);
    // A whole-number scale shows the decimals the column is displayed with.
    short decimals = 0;
    int decimalsNull = 1;
    const auto shown = info.ColumnDisplayDecimals(row, decimalsNull, decimals);
    CString text;
    text.Format("%d", static_cast<int>(decimals));
    // When the decimals are null or cannot be read, the "0" formatted above is dropped and "NULL"
    // is shown.
    return Shown(shown, decimalsNull, text);
}

CString TypeAndSize(const DulCatalogInfo& info, long row)
{
    // There are always two tabs, since a missing field gives "NULL" and not an empty text, so the
    // fields keep their places.
    return TypeName(info, row) + "\t" + Size(info, row) + "\t" + Scale(info, row);
}

bool JoinAllowed(const DulCatalogInfo& info, long row)
{
    int isNull = 1;
    int allowed = 1;
    // A failed read lets the row in as well; only a flag that was read, is not null and differs
    // from 1 keeps it out.
    return info.ColumnAllowInJoinCondition(row, isNull, allowed) != 0 || isNull || allowed == 1;
}

SqlDataType ResultType(const DulCatalogInfo& info, long row, int kind)
{
    // The row is tested first, so a caller may pass the -1 of a missing entry without a catalog
    // access.
    if (row < 0 || (kind != Columns && kind != JoinColumns))
        return SqlChar;
    SqlDataType type = SqlChar;
    int isNull = 1;
    if (info.ColumnDataType(row, isNull, type) != 0 || isNull)
        return SqlChar;
    return type;
}

} // namespace DulCatalogRowText
