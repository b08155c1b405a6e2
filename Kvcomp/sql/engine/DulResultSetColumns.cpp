// DulResultSet's catalog-style column reading and the texts of stored
// procedure calls.
#include "DulResultSet.h"

#include "DulResultSetTexts.h"

#include <DulString.h>

using DulResultSetTexts::HostString;

namespace {

// The columns of an SQLColumns result, by the id of their name.
struct CatalogColumn {
    unsigned id;
    const char* name;
    // Zero-based place in the result, used by ColumnOf when the search by name finds nothing.
    int position;
};

const CatalogColumn kCatalogColumns[] = {
    {11003, "table_qualifier", 0}, {11004, "table_owner", 1}, {11005, "table_name", 2},
    {11007, "column_name", 3},     {11008, "data_type", 4},   {11009, "type_name", 5},
    {11010, "precision", 6},       {11011, "length", 7},      {11012, "scale", 8},
    {11013, "radix", 9},           {11014, "nullable", 10},   {11015, "remarks", 11},
};

const CatalogColumn* CatalogColumnOf(unsigned id)
{
    for (const CatalogColumn& column : kCatalogColumns)
        if (column.id == id)
            return &column;
    return nullptr;
}

// One single-quoted literal whose inner quotes are all doubled.
bool IsOneLiteral(const CString& text)
{
    const int last = text.GetLength() - 1;
    // Empty text gives last = -1 and a lone quote gives 0, so both are turned away before any
    // character is read.
    if (last < 1 || text[0] != '\'' || text[last] != '\'')
        return false;
    for (int i = 1; i < last; ++i) {
        if (text[i] != '\'')
            continue;
        // An inner quote must be followed by its double before the closing quote. 'a''b' passes
        // and 'a'b' fails; ''' fails too, as the middle quote has only the closing one after it.
        if (i + 1 < last && text[i + 1] == '\'')
            ++i;
        else
            return false;
    }
    return true;
}

// The column named by the host string, else the catalog position of the id
// when the result has that many columns; -1 for none.
int ColumnOf(const DulDataContainer& container, unsigned nameId)
{
    const CatalogColumn* catalog = CatalogColumnOf(nameId);
    const CString name = HostString(nameId, catalog ? catalog->name : "");
    // An empty name is not searched for; it goes straight to the catalog position.
    const int named = name.IsEmpty() ? -1 : container.FindColumnCaseInsensitive(name);
    if (named >= 0 || !catalog)
        return named;
    // Relies on the fixed column order of SQLColumns: id 11010 takes position 6 if the result has
    // at least 7 columns, otherwise -1.
    return catalog->position < container.NumberOfColumns() ? catalog->position : -1;
}

} // namespace

DulData::DataErrorStatus DulResultSet::GetColumnValueAt(long row, unsigned nameId, int& isNull, CString& value) const
{
    // Cleared before the lookup, so a missing column leaves an empty text and not the caller's old
    // one.
    value.Empty();
    const int c = ColumnOf(*this, nameId);
    if (c < 0) {
        // A column the result lacks is reported as a null value with DataOk, so callers must look
        // at isNull and not only at the status.
        isNull = 1;
        return DulData::DataOk;
    }
    return GetValueAt(c, row, value, isNull, nullptr, -1);
}

DulData::DataErrorStatus DulResultSet::GetColumnValueAt(long row, unsigned nameId, int& isNull, short& value) const
{
    value = 0;
    const int c = ColumnOf(*this, nameId);
    if (c < 0) {
        isNull = 1;
        return DulData::DataOk;
    }
    return GetValueAt(c, row, value, isNull);
}

DulData::DataErrorStatus DulResultSet::GetColumnValueAt(long row, unsigned nameId, int& isNull, long& value) const
{
    value = 0;
    const int c = ColumnOf(*this, nameId);
    if (c < 0) {
        isNull = 1;
        return DulData::DataOk;
    }
    return GetValueAt(c, row, value, isNull);
}

CString DulResultSet::SqlSpFormat(CString procedure, CString parameters)
{
    // Nothing is quoted here: parameters must arrive as a finished, comma-separated list, its
    // texts already passed through QuoteStoredProcedureParameter where they need it.
    return HostString(12054, "{ CALL  ") + procedure + "(" + parameters + ")" + HostString(12055, "}");
}

void DulResultSet::QuoteStoredProcedureParameter(DulString& text)
{
    // Text that already is one literal is left alone, so it is not wrapped in a second pair of
    // quotes.
    if (!IsOneLiteral(text))
        text.AddQuotes('\'');
}

void DulResultSet::QuoteStoredProcedureParameter(CString& text)
{
    if (IsOneLiteral(text))
        return;
    // AddQuotes belongs to DulString, so the text is copied into one and back.
    DulString quoted(text);
    quoted.AddQuotes('\'');
    text = quoted;
}
