// DulResultSet's catalog-style column reading and the texts of stored
// procedure calls.
#include "DulResultSet.h"

#include "DulResultSetTexts.h"

#include <DulString.h>
#include <mfc/KvHooks.h>

#include <cstring>

using DulResultSetTexts::HostString;

namespace {

// The columns the engine reads by the id of their name: the English name
// for a program without a string table, and the position in an SQLColumns
// result (-1 where a column is found by name only).
struct CatalogColumn {
    unsigned id;
    const char* name;
    int position;
};

const CatalogColumn kCatalogColumns[] = {
    {11003, "table_qualifier", 0}, {11004, "table_owner", 1}, {11005, "table_name", 2},
    {11007, "column_name", 3},     {11008, "data_type", 4},   {11009, "type_name", 5},
    {11010, "precision", 6},       {11011, "length", 7},      {11012, "scale", 8},
    {11013, "radix", 9},           {11014, "nullable", 10},   {11015, "remarks", 11},
    // Read by name only: the own driver's descriptive columns.
    {11006, "member_name", -1},    {11016, "AS400_Type", -1},  {11017, "AS400_Length", -1},
    {11018, "Edit_Code", -1},      {11019, "Edit_Word", -1},   {11020, "Column_Heading1", -1},
    {11021, "Column_Heading2", -1}, {11022, "Column_Heading3", -1}, {11023, "Default_Value", -1},
    {11024, "Lower_Limit", -1},    {11025, "Upper_Limit", -1}, {11026, "Justify", -1},
    {11027, "Display_Dec", -1},    {11028, "Edit_Routine", -1}, {11029, "List_Available", -1},
    {11030, "Join_Literal", -1},   {11037, "Cache_Handle", -1}, {11038, "System_Lib_Name", -1},
    {11039, "System_Table_Name", -1}, {11040, "System_Column_Name", -1},
    {11041, "allow_column_in_joins", -1}, {11042, "Allow_Return_Values", -1},
    {11043, "TABLE_SYS_NAME", -1}, {11044, "LIB_SYS_NAME", -1}, {11045, "table_type", -1},
    // Allowed values from the server.
    {11032, "Column_Value", -1},   {11033, "Column_Remarks1", -1}, {11034, "Column_Remarks2", -1},
    // Batch-job status rows.
    {11051, "batch_handle", -1},   {11052, "job_name", -1},    {11053, "batch_status", -1},
    {11054, "description", -1},    {11055, "file_name", -1},   {11056, "library_name", -1},
    {11057, "sqlcode", -1},        {11058, "sqlstate", -1},    {11059, "msgid", -1},
    {11060, "msg_text", -1},       {11061, "msg_help", -1},    {11062, "result_row_count", -1},
    {11063, "start_time", -1},     {11064, "end_time", -1},    {11065, "cpu_used", -1},
    {11066, "file_option", -1},    {11067, "public_authority", -1}, {11068, "txn_isolation", -1},
    {11069, "rowcount", -1},       {11070, "job_description", -1}, {11071, "schedule_date", -1},
    {11072, "schedule_time", -1},  {11073, "select_statement", -1},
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
    if (last < 1 || text[0] != '\'' || text[last] != '\'')
        return false;
    for (int i = 1; i < last; ++i) {
        if (text[i] != '\'')
            continue;
        if (i + 1 < last && text[i + 1] == '\'')
            ++i;
        else
            return false;
    }
    return true;
}

// The column named by the host string (loaded: the string table's text, else
// the English name), else the catalog position of the id when the result has
// that many columns; -1 for none.
int ColumnOf(const DulDataContainer& container, unsigned nameId, bool fromTable, const CString& loaded)
{
    const CatalogColumn* catalog = CatalogColumnOf(nameId);
    const CString name = fromTable ? loaded : CString(catalog ? catalog->name : "");
    const int named = name.IsEmpty() ? -1 : container.FindColumnCaseInsensitive(name);
    if (named >= 0 || !catalog || catalog->position < 0)
        return named;
    return catalog->position < container.NumberOfColumns() ? catalog->position : -1;
}

// The ids whose positions are kept: the catalog, value and batch-job columns.
const unsigned kFirstKeptId = 11000;
const unsigned kKeptIds = 100;

} // namespace

int DulResultSetColumnIds::Column(const DulDataContainer& container, unsigned nameId) const
{
    CString loaded;
    const bool fromTable = KvLoadStringResource(nameId, loaded) != FALSE;
    if (nameId - kFirstKeptId >= kKeptIds)
        return ColumnOf(container, nameId, fromTable, loaded);
    if (m_found.empty())
        m_found.resize(kKeptIds);
    Found& found = m_found[nameId - kFirstKeptId];
    const bool sameName = found.fromTable == fromTable &&
                          (!fromTable || (found.name.GetLength() == loaded.GetLength() &&
                                          std::memcmp(found.name, loaded, loaded.GetLength()) == 0));
    if (found.known && found.changes == container.Changes() && sameName)
        return found.column;
    found.column = ColumnOf(container, nameId, fromTable, loaded);
    found.changes = container.Changes();
    found.fromTable = fromTable;
    found.name = loaded;
    found.known = true;
    return found.column;
}

int DulResultSet::ColumnByNameId(unsigned nameId) const
{
    return m_columnIds.Column(*this, nameId);
}

DulData::DataErrorStatus DulResultSet::GetColumnValueAt(long row, unsigned nameId, int& isNull, CString& value) const
{
    value.Empty();
    const int c = ColumnByNameId(nameId);
    if (c < 0) {
        isNull = 1;
        return DulData::DataOk;
    }
    return GetValueAt(c, row, value, isNull, nullptr, -1);
}

DulData::DataErrorStatus DulResultSet::GetColumnValueAt(long row, unsigned nameId, int& isNull, short& value) const
{
    value = 0;
    const int c = ColumnByNameId(nameId);
    if (c < 0) {
        isNull = 1;
        return DulData::DataOk;
    }
    return GetValueAt(c, row, value, isNull);
}

DulData::DataErrorStatus DulResultSet::GetColumnValueAt(long row, unsigned nameId, int& isNull, long& value) const
{
    value = 0;
    const int c = ColumnByNameId(nameId);
    if (c < 0) {
        isNull = 1;
        return DulData::DataOk;
    }
    return GetValueAt(c, row, value, isNull);
}

CString DulResultSet::SqlSpFormat(CString procedure, CString parameters)
{
    return HostString(12054, "{ CALL  ") + procedure + "(" + parameters + ")" + HostString(12055, "}");
}

void DulResultSet::QuoteStoredProcedureParameter(DulString& text)
{
    if (!IsOneLiteral(text))
        text.AddQuotes('\'');
}

void DulResultSet::QuoteStoredProcedureParameter(CString& text)
{
    if (IsOneLiteral(text))
        return;
    DulString quoted(text);
    quoted.AddQuotes('\'');
    text = quoted;
}
