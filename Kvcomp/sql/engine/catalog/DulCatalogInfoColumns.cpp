// DulCatalogInfo's typed readers of catalog columns, found by the name of a
// host string (or an SQLColumns position), and the display rules of a column.
#include "DulCatalogInfo.h"

#include "DulDataSource.h"
#include "DulResultSetTexts.h"
#include "DulStatement.h"

#include <mfc/KvHooks.h>

#include <algorithm>

using DulResultSetTexts::HostString;
using Status = DulData::DataErrorStatus;

namespace {

// Only a to z count, so digits, signs and the bytes of accented letters never ask for quotes, and
// an empty text gives false.
bool HasLowerCaseLetter(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] >= 'a' && text[i] <= 'z')
            return true;
    return false;
}

// The display width of an ODBC type: fixed, the precision plus size, or the
// length times size.
struct DisplaySizeRule {
    // Searched by equality in ColumnDisplaySize, so the rows may stand in any order, but each type
    // must appear once: the first hit ends the search.
    short type;
    long size;
    int from; // 0 fixed, 1 precision + size, 2 length * size
};

// Three worked rows: type 4 is 11 wide whatever its precision; type 3 with precision 9 gives 9 + 2
// = 11; type -2 with length 8 gives 8 * 2 = 16.
const DisplaySizeRule kDisplaySizes[] = {
    {-10, 0, 1}, {-9, 0, 1}, {-8, 0, 1}, {-7, 1, 0},  {-6, 4, 0},  {-5, 20, 0}, {-4, 2, 2},
    {-3, 2, 2},  {-2, 2, 2}, {-1, 1, 2}, {0, 0, 0},   {1, 1, 2},   {2, 2, 1},   {3, 2, 1},
    {4, 11, 0},  {5, 6, 0},  {6, 22, 0}, {7, 13, 0},  {8, 22, 0},  {9, 10, 0},  {10, 8, 0},
    {11, 19, 0}, {12, 1, 2},
};

} // namespace

Status DulCatalogInfo::Text(long row, unsigned nameId, int& isNull, CString& value) const
{
    return GetColumnValueAt(row, nameId, isNull, value);
}

// On a case-sensitive data source a name with a lower-case letter goes in
// double quotes, so that it reaches SQL as written.
Status DulCatalogInfo::QuotedName(long row, unsigned nameId, int& isNull, CString& value) const
{
    const Status status = GetColumnValueAt(row, nameId, isNull, value);
    // The text is changed only after a good read of a non-null cell, and a list without a data
    // source counts as not case-sensitive. MyTable becomes "MyTable" with its quotes, MYTABLE
    // stays bare, and a name already in quotes is not quoted twice.
    if (status == 0 && !isNull && DataSource() && DataSource()->IsSensitiveDataSource() &&
        HasLowerCaseLetter(value) && !DulString(value).IsQuoted('"')) {
        DulString quoted(value);
        quoted.AddQuotes('"');
        value = quoted;
    }
    return status;
}

// 1 when the cell is null or "Y" in any case, else 0.
Status DulCatalogInfo::YesFlag(long row, unsigned nameId, int& isNull, int& value) const
{
    CString text;
    const Status status = GetColumnValueAt(row, nameId, isNull, text);
    // After a failed read value keeps what the caller put there. A null cell gives 1 while isNull
    // still tells the caller that the cell was null; a longer text such as "Yes" gives 0.
    if (status == 0)
        value = isNull || text.CompareNoCase("Y") == 0 ? 1 : 0;
    return status;
}

Status DulCatalogInfo::TableQualifier(long r, int& n, CString& v) const { return Text(r, 11003, n, v); }
Status DulCatalogInfo::TableOwner(long r, int& n, CString& v) const { return Text(r, 11004, n, v); }
// Unlike the owner and qualifier, the table name goes through QuotedName, so whoever compares it
// must expect the quotes on a case-sensitive data source.
Status DulCatalogInfo::TableName(long r, int& n, CString& v) const { return QuotedName(r, 11005, n, v); }
Status DulCatalogInfo::GetTableType(long r, int& n, CString& v) const { return Text(r, 11045, n, v); }
Status DulCatalogInfo::MemberName(long r, int& n, CString& v) const { return Text(r, 11006, n, v); }
Status DulCatalogInfo::ColumnSystemName(long r, int& n, CString& v) const { return Text(r, 11040, n, v); }
Status DulCatalogInfo::ColumnDataTypeName(long r, int& n, CString& v) const { return Text(r, 11009, n, v); }
// Precision, length, scale and radix each have two readers on the same name id: this group gives
// the cell as text, the numeric group below as a number. The type of v picks the GetColumnValueAt
// overload, so a changed id must be changed in both.
Status DulCatalogInfo::ColumnPrecisionString(long r, int& n, CString& v) const { return Text(r, 11010, n, v); }
Status DulCatalogInfo::ColumnLengthString(long r, int& n, CString& v) const { return Text(r, 11011, n, v); }
Status DulCatalogInfo::ColumnScaleString(long r, int& n, CString& v) const { return Text(r, 11012, n, v); }
Status DulCatalogInfo::ColumnRadixString(long r, int& n, CString& v) const { return Text(r, 11013, n, v); }
Status DulCatalogInfo::Remarks(long r, int& n, CString& v) const { return Text(r, 11015, n, v); }
Status DulCatalogInfo::ColumnEditCode(long r, int& n, CString& v) const { return Text(r, 11018, n, v); }
Status DulCatalogInfo::ColumnHeading1(long r, int& n, CString& v) const { return Text(r, 11020, n, v); }
Status DulCatalogInfo::ColumnHeading2(long r, int& n, CString& v) const { return Text(r, 11021, n, v); }
Status DulCatalogInfo::ColumnHeading3(long r, int& n, CString& v) const { return Text(r, 11022, n, v); }
Status DulCatalogInfo::ColumnDefaultValue(long r, int& n, CString& v) const { return Text(r, 11023, n, v); }
Status DulCatalogInfo::ColumnLowerLimit(long r, int& n, CString& v) const { return Text(r, 11024, n, v); }
Status DulCatalogInfo::ColumnUpperLimit(long r, int& n, CString& v) const { return Text(r, 11025, n, v); }
Status DulCatalogInfo::ColumnEditRoutine(long r, int& n, CString& v) const { return Text(r, 11028, n, v); }
Status DulCatalogInfo::ColumnAssociativeJoinLiteral(long r, int& n, CString& v) const { return Text(r, 11030, n, v); }
Status DulCatalogInfo::CreationTimeStamp(long r, int& n, CString& v) const { return Text(r, 11037, n, v); }
Status DulCatalogInfo::ColumnDataType(long r, int& n, short& v) const { return GetColumnValueAt(r, 11008, n, v); }
Status DulCatalogInfo::ColumnPrecision(long r, int& n, long& v) const { return GetColumnValueAt(r, 11010, n, v); }
Status DulCatalogInfo::ColumnLength(long r, int& n, long& v) const { return GetColumnValueAt(r, 11011, n, v); }
Status DulCatalogInfo::ColumnScale(long r, int& n, short& v) const { return GetColumnValueAt(r, 11012, n, v); }
Status DulCatalogInfo::ColumnRadix(long r, int& n, short& v) const { return GetColumnValueAt(r, 11013, n, v); }
Status DulCatalogInfo::ColumnAS400Type(long r, int& n, short& v) const { return GetColumnValueAt(r, 11016, n, v); }
Status DulCatalogInfo::ColumnAS400Length(long r, int& n, short& v) const { return GetColumnValueAt(r, 11017, n, v); }
Status DulCatalogInfo::ColumnDisplayDecimals(long r, int& n, short& v) const { return GetColumnValueAt(r, 11027, n, v); }

// Each cell is read as the readers above read it; names a read failed for
// are not kept, so the next caller reads them again.
void DulCatalogInfo::FirstRowTableNames(DulCatalogTableNames& names) const
{
    // Taken before the cells are read: if reading them moved the list's state, the names would
    // stay under the old key and the next call would read again instead of trusting them.
    const DulCatalogRowNotes::Key key = RowNoteKey();
    if (const DulCatalogTableNames* kept = m_tableNames.Find(key)) {
        names = *kept;
        return;
    }
    // A fresh set whose null flags start at 1, so nothing left in the caller's names can mix with
    // this row's or be kept with them.
    DulCatalogTableNames read;
    const Status qualifier = TableQualifier(0, read.qualifierNull, read.qualifier);
    const Status owner = TableOwner(0, read.ownerNull, read.owner);
    const Status table = TableName(0, read.tableNull, read.table);
    // All three reads must succeed. A null cell is a valid answer and is kept with its flag; the
    // caller gets whatever was read in either case.
    if (qualifier == DulData::DataOk && owner == DulData::DataOk && table == DulData::DataOk)
        m_tableNames.Keep(key, read);
    names = read;
}

Status DulCatalogInfo::ActualColumnNameString(long row, int& isNull, CString& value) const
{
    return QuotedName(row, 11007, isNull, value);
}

Status DulCatalogInfo::OwnerSystemName(long row, int& isNull, CString& value) const
{
    // The owner's system name stands under a different column name in a Columns list than in the
    // other list types, so the list's type chooses the id; TableSystemName does the same.
    return Text(row, m_type == Columns ? 11038 : 11044, isNull, value);
}

Status DulCatalogInfo::TableSystemName(long row, int& isNull, CString& value) const
{
    return Text(row, m_type == Columns ? 11039 : 11043, isNull, value);
}

// Turns the ODBC type code into the engine's own type, which depends on the scale as well. With a
// failed read or a null type value is left untouched.
Status DulCatalogInfo::ColumnDataType(long row, int& isNull, SqlDataType& value) const
{
    short type = 0;
    const Status status = GetColumnValueAt(row, 11008, isNull, type);
    if (status != 0 || isNull)
        return status;
    short scale = 0;
    int scaleNull = 0;
    // The scale has its own null flag, so a missing or unreadable scale counts as 0 and changes
    // neither the status nor the isNull reported for the type.
    if (GetColumnValueAt(row, 11012, scaleNull, scale) != 0 || scaleNull)
        scale = 0;
    value = DulStatement::OdbcDataTypeToSqlDataType(type, scale);
    return status;
}

Status DulCatalogInfo::ColumnNullable(long row, int& isNull, NullCapability& value) const
{
    short code = 0;
    const Status status = GetColumnValueAt(row, 11014, isNull, code);
    // The range check comes before the cast, so value never holds a number outside the
    // enumeration. For a code out of range the status is still good and value stays as the caller
    // set it, so callers should give it a start value.
    if (status == 0 && !isNull && code >= NoNulls && code <= NullableUnknown)
        value = static_cast<NullCapability>(code);
    return status;
}

Status DulCatalogInfo::ColumnAllowedValueListAvailable(long row, int& isNull, int& value) const
{
    short flag = 0;
    const Status status = GetColumnValueAt(row, 11029, isNull, flag);
    // Copied whatever the status: flag starts at 0, so a read that doesn't set it answers "not
    // available". This differs from YesFlag, where a null cell means 1.
    value = flag;
    return status;
}

Status DulCatalogInfo::ColumnAllowInJoinCondition(long row, int& isNull, int& value) const
{
    return YesFlag(row, 11041, isNull, value);
}

Status DulCatalogInfo::ColumnAllowListOfUniqueValues(long row, int& isNull, int& value) const
{
    return YesFlag(row, 11042, isNull, value);
}

// The edit word's column by its name; a string table that names it empty
// finds a column without a name.
int DulCatalogInfo::EditWordColumn() const
{
    const int c = ColumnByNameId(11019);
    CString name;
    // Three cases end here: the column was found, the string could not be loaded, or it loaded
    // with a real name that no column has. The last two return the negative c. Only a name that
    // loaded as empty goes on to the search below.
    if (c >= 0 || !KvLoadStringResource(11019, name) || !name.IsEmpty())
        return c;
    return FindColumnCaseInsensitive(name);
}

Status DulCatalogInfo::ColumnEditWord(long row, int& isNull, CString& value) const
{
    value.Empty();
    const int c = EditWordColumn();
    // A list without this column is no error: the answer is a null, empty edit word with a good
    // status.
    if (c < 0) {
        isNull = 1;
        return DulData::DataOk;
    }
    const Status status = GetValueAt(c, row, value, isNull, nullptr, -1);
    // At most 99 bytes are kept. When byte 99 continues a character, the cut moves back to that
    // character's first byte: a three-byte character at 97 to 99 leaves 97 bytes. A text of 99
    // bytes or fewer skips the loop, which also keeps value[keep] inside the text.
    int keep = std::min(value.GetLength(), 99);
    while (keep > 0 && keep < value.GetLength() && (static_cast<unsigned char>(value[keep]) & 0xC0) == 0x80)
        --keep; // never ends inside a UTF-8 character
    value = value.Left(keep);
    return status;
}

// The justification cell decides when it can be read and isn't null; otherwise the data type does.
// The status is DataOk on every path, so a failed read shows only as the fallback.
Status DulCatalogInfo::ColumnAlignment(long row, int& isNull, Alignment& value) const
{
    CString justify;
    if (GetColumnValueAt(row, 11026, isNull, justify) == 0 && !isNull) {
        // The letters come from the host's strings, with L and R as defaults. Another text leaves
        // value as the caller set it and doesn't fall back to the type.
        if (justify.CompareNoCase(HostString(11129, "L")) == 0)
            value = AlignLeft;
        else if (justify.CompareNoCase(HostString(11130, "R")) == 0)
            value = AlignRight;
        return DulData::DataOk;
    }
    // The alignment is now derived, so the null flag of the justification cell must not reach the
    // caller.
    isNull = 0;
    short type = 0;
    int typeNull = 0;
    const bool read = GetColumnValueAt(row, 11008, typeNull, type) == 0 && !typeNull;
    // Types -7 to -2 and 2 to 8 go right, the rest left: 4 is right, 12 and -1 are left. A type
    // that is null or unreadable also goes left.
    const bool numeric = read && ((type >= -7 && type <= -2) || (type >= 2 && type <= 8));
    value = numeric ? AlignRight : AlignLeft;
    return DulData::DataOk;
}

Status DulCatalogInfo::ColumnDisplaySize(long row, int& isNull, long& value) const
{
    short type = 0;
    Status status = GetColumnValueAt(row, 11008, isNull, type);
    if (status != 0 || isNull)
        return status;
    // A type without a row in the table runs through the loop and returns the good status with
    // value untouched.
    for (const DisplaySizeRule& rule : kDisplaySizes) {
        if (rule.type != type)
            continue;
        if (rule.from == 0) {
            value = rule.size;
            return status;
        }
        long measure = 0;
        // Reuses isNull, so a null precision or length makes the size null even though the type
        // was read; value is then left alone.
        status = GetColumnValueAt(row, rule.from == 1 ? 11010 : 11011, isNull, measure);
        if (status == 0 && !isNull)
            value = rule.from == 1 ? measure + rule.size : measure * rule.size;
        return status;
    }
    return status;
}
