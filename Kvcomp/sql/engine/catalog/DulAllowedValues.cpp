// DulAllowedValues: construction with the catalog lookup of the host names,
// copies, the archive form, and the statement that lists the values.
#include "DulAllowedValues.h"

#include "DulCatalogInfo.h"
#include "DulResultSetTexts.h"

#include <mfc/CArchive.h>

using DulResultSetTexts::HostString;

// Builds and runs the query that lists the allowed values of a column. The constructor may first
// ask the catalog for the host's names, which also settles whether the server keeps a list,
// whether a list is refused, or whether a SELECT DISTINCT is to be tried. SetAndRunStatement acts
// on those flags, so they must be settled before ExecuteStatement. Copies take over the names and
// flags and run the query again until it settles.
IMPLEMENT_SERIAL(DulAllowedValues, DulResultSet, 1)

namespace {

// Asking for all columns lets one lookup serve both the value column and the description column.
const char kAllColumns[] = "%";

// The host name of a given one: null when nothing was given.
DulString HostName(const CString& given)
{
    return given.IsEmpty() ? DulString() : DulString(given);
}

// A text of the first row read without error and neither null nor empty.
bool ReadName(const DulCatalogInfo& columns, long row, unsigned nameId, CString& name)
{
    int isNull = 1;
    CString text;
    // On any failure the caller's name stays untouched, so TakeHostNames can pass one variable
    // again and again and keep the given names where the catalog has none.
    if (columns.GetColumnValueAt(row, nameId, isNull, text) != 0 || isNull || text.IsEmpty())
        return false;
    name = text;
    return true;
}

// The row of a column by its system name, else by its name.
bool FindCatalogRow(const DulCatalogInfo& columns, const CString& name, long& row)
{
    row = 0;
    if (columns.Find(name, 11040, row))
        return true;
    // Reset so that the second search does not begin from whatever the first one left in row.
    row = 0;
    return columns.Find(name, 11007, row) != 0;
}

} // namespace

DulAllowedValues::DulAllowedValues() = default;

// The flag for the procedure starts at 0 here, unlike its default in the class, so without a
// catalog lookup the list comes from a SELECT DISTINCT. A synchronous list is run before the
// constructor returns; an asynchronous one is left for later ExecuteStatement calls.
DulAllowedValues::DulAllowedValues(DulDataSource* dataSource, const CString& qualifier, const CString& owner,
                                   const CString& table, const CString& member, const CString& valueColumn,
                                   const CString& descriptionColumn, const CString& userId, int asynchronous,
                                   long initialRows, unsigned short progressInterval, unsigned long maximumRows,
                                   DulStatusDialog* statusDialog, int skipCatalogLookup,
                                   DulDataSource::AllowedValuesSortType sortType)
    : DulResultSet(dataSource, userId, CString(), asynchronous, initialRows, progressInterval, maximumRows,
                   statusDialog),
      m_qualifier(qualifier), m_hostQualifier(HostName(qualifier)), m_owner(owner), m_hostOwner(HostName(owner)),
      m_table(table), m_hostTable(HostName(table)), m_member(member), m_hostMember(HostName(member)),
      m_valueColumn(valueColumn), m_hostValueColumn(HostName(valueColumn)), m_descriptionColumn(descriptionColumn),
      m_hostDescriptionColumn(HostName(descriptionColumn)), m_fromProcedure(0), m_sortType(sortType)
{
    if (!skipCatalogLookup && dataSource && dataSource->IsKestrovaOdbcDataSource())
        LookUpHostNames(dataSource);
    if (!asynchronous)
        ExecuteStatement();
}

// The column list of the table names the host's system names and says
// whether the server keeps a list of the column's values.
void DulAllowedValues::LookUpHostNames(DulDataSource* dataSource)
{
    DulCatalogInfo* columns = nullptr;
    const DataEngineReturnStatus status =
        dataSource->CatalogInformation(m_hostQualifier, m_hostOwner, m_hostTable, TableTypeNone, m_hostMember,
                                       DulString(kAllColumns), UserId(), columns, 0, -1, 50, 0, nullptr);
    // A failed or empty lookup is no error: the given names stay and the SELECT DISTINCT is used.
    if (!DulSucceeded(status) || !columns || columns->RowExists(0, 0) != DataEngineReturnStatus::RowExists)
        return;
    // The lock spans all reads in TakeHostNames; keep any new return out of this stretch, or the
    // result set stays locked.
    columns->LockResultSet();
    TakeHostNames(*columns);
    columns->UnlockResultSet();
}

void DulAllowedValues::TakeHostNames(const DulCatalogInfo& columns)
{
    // Owner and table are taken from the first row, as all rows describe the one table asked for.
    // The two columns each need a row of their own.
    CString name;
    if (ReadName(columns, 0, 11038, name))
        m_hostOwner = name;
    if (ReadName(columns, 0, 11039, name))
        m_hostTable = name;
    long row = 0;
    if (!m_hostDescriptionColumn.IsNull() && FindCatalogRow(columns, m_hostDescriptionColumn, row) &&
        ReadName(columns, row, 11040, name))
        m_hostDescriptionColumn = name;
    bool found = FindCatalogRow(columns, m_hostValueColumn, row);
    // A name given in quotes may be listed without them, so one pair comes off per round until a
    // row is found or no quotes are left: "CODE" in quotes is tried again as CODE.
    while (!found && m_hostValueColumn.IsQuoted('"')) {
        m_hostValueColumn.RemoveQuotes('"');
        found = FindCatalogRow(columns, m_hostValueColumn, row);
    }
    // Without a row for the value column both flags stay 0, which leads to the SELECT DISTINCT.
    if (!found)
        return;
    if (ReadName(columns, row, 11040, name))
        m_hostValueColumn = name;
    // Starts as allowed, so only a successful read that says otherwise refuses the list.
    int allowed = 1;
    int isNull = 1;
    if (columns.ColumnAllowListOfUniqueValues(row, isNull, allowed) == 0 && !allowed)
        m_uniqueValuesRefused = 1;
    // A failed read, a null or 0 leaves the list to SELECT DISTINCT; any other number selects
    // sp_column_values.
    short listAvailable = 0;
    if (columns.GetColumnValueAt(row, 11029, isNull, listAvailable) == 0 && !isNull && listAvailable != 0)
        m_fromProcedure = 1;
}

DulAllowedValues::DulAllowedValues(const DulAllowedValues& source) : DulResultSet(source)
{
    CopyGivenNames(source);
    m_hostQualifier = source.m_hostQualifier;
    m_hostOwner = source.m_hostOwner;
    m_hostTable = source.m_hostTable;
    m_hostMember = source.m_hostMember;
    m_hostValueColumn = source.m_hostValueColumn;
    m_hostDescriptionColumn = source.m_hostDescriptionColumn;
    m_uniqueValuesRefused = source.m_uniqueValuesRefused;
    // The host names were copied above, so the query runs again without another catalog lookup.
    RunUntilSettled();
}

CObject* DulAllowedValues::VirtualCopyCtor() const
{
    return new DulAllowedValues(*this);
}

void DulAllowedValues::VirtualAssignOp(const void* source)
{
    const auto& other = *static_cast<const DulAllowedValues*>(source);
    // Assigning a list to itself returns here, before the query would be run again.
    if (&other == this)
        return;
    DulResultSet::VirtualAssignOp(source);
    SetResultSetState(other.ResultSetState());
    SetResultSetError(other.ResultSetError());
    CopyGivenNames(other);
    RunUntilSettled();
}

void DulAllowedValues::CopyGivenNames(const DulAllowedValues& source)
{
    m_qualifier = source.m_qualifier;
    m_owner = source.m_owner;
    m_table = source.m_table;
    m_member = source.m_member;
    m_valueColumn = source.m_valueColumn;
    m_descriptionColumn = source.m_descriptionColumn;
    m_fromProcedure = source.m_fromProcedure;
    m_sortType = source.m_sortType;
}

// Calls ExecuteStatement without a pause until it gives a final answer, so a copy blocks its
// caller even when the source is asynchronous. MoreRows keeps the loop going until the rows are
// read; an error ends it.
void DulAllowedValues::RunUntilSettled()
{
    DataEngineReturnStatus answer;
    do
        answer = ExecuteStatement();
    while (answer == StillExecuting || answer == NeedsConnection || answer == MoreRows);
}

void DulAllowedValues::Serialize(CArchive& ar)
{
    DulResultSet::Serialize(ar);
    if (ar.IsStoring()) {
        // The load below must read the same fields in the same order, with the flag as a WORD.
        // Changing either side alone makes existing archives unreadable.
        ar << m_qualifier << m_owner << m_table << m_member << m_valueColumn << m_descriptionColumn
           << static_cast<WORD>(m_fromProcedure != 0);
        return;
    }
    WORD fromProcedure = 0;
    ar >> m_qualifier >> m_owner >> m_table >> m_member >> m_valueColumn >> m_descriptionColumn >> fromProcedure;
    m_fromProcedure = fromProcedure;
}

DataEngineReturnStatus DulAllowedValues::SetAndRunStatement(DulDataSource* dataSource, DulStatement*)
{
    CString sql;
    if (m_fromProcedure) {
        CreateSpColumnValuesStatement(sql);
    } else {
        // A refusal has already set the result set's error, so its status goes back and nothing is
        // sent to the server.
        const DataEngineReturnStatus built = CreateSelectDistinctStatement(dataSource, sql);
        if (!DulSucceeded(built))
            return built;
    }
    return DoExecDirect(sql);
}

// Fills the placeholders by hand in one pass over the format. Inserted names are not scanned
// again, so a name containing %s stays literal, and a placeholder beyond the fourth is copied as
// it stands. With the fallback texts and neither owner nor qualifier the result is
// sp_column_values, the quoted table, '', '' and the quoted column. Only the column uses its host
// name.
void DulAllowedValues::CreateSpColumnValuesStatement(CString& sql) const
{
    const CString format = HostString(11035, "sp_column_values %s,%s,%s,%s");
    const CString arguments[] = {m_table, m_owner, m_qualifier, m_hostValueColumn};
    int next = 0;
    sql.Empty();
    for (int i = 0; i < format.GetLength(); ++i) {
        if (format[i] == '%' && i + 1 < format.GetLength() && format[i + 1] == 's' && next < 4) {
            CString argument = arguments[next++];
            if (argument.IsEmpty())
                argument = HostString(14022, "''");
            else
                QuoteStoredProcedureParameter(argument);
            sql += argument;
            // Steps over the s; the loop itself steps over the percent sign.
            ++i;
        } else {
            sql += format[i];
        }
    }
}

