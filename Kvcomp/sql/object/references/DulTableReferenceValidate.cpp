// DulTableReferenceCore: validation against the data source's catalog: the
// name elements the source supports, the table found in the catalog with its
// spellings and system names, and (host) the member.
#include "DulTableReference.h"

#include "DulCatalogColumnIds.h"
#include "DulSqlObject.h"
#include "SqlNames.h"

#include <DulCatalogInfo.h>
#include <DulDataSource.h>

namespace {

const unsigned kCatalogSource = 22336;
const unsigned kTableReferenceSource = 22208;
const unsigned kWildcardName = 22091;
const unsigned kServerVariable = 22209;
const unsigned kNameElements = 22085;
const unsigned kTableNotFound = 22339;
const unsigned kAmbiguous = 22083;
const unsigned kMemberNotFound = 22088;
const int kMemberNameId = 11006;

// Quoted means one well-formed quoted name, never just quotes at both ends.
bool IsEnclosed(const CString& text)
{
    return IsOneQuotedName(text, '"');
}

// The bare name: one quoted name loses its quotes and its doubled inner
// quotes become single again; other text loses its outer quotes.
void StripQuotes(DulString& text)
{
    if (IsOneQuotedName(text, '"')) {
        text.RemoveQuotes('"');
        return;
    }
    text.StripFirst('"');
    text.StripLast('"');
}

// On the host these two stand for the library list and the current library, not for a library of
// that name. TakeCatalogNames therefore keeps them instead of writing in the library where the
// table was found.
bool IsLibraryListName(const CString& name)
{
    return name.CompareNoCase("*LIBL") == 0 || name.CompareNoCase("*CURLIB") == 0;
}

void NullWhenEmpty(DulString& text)
{
    if (text.IsEmpty())
        text.SetNull(TRUE);
}

void SetCatalogError(DulSqlError& error, unsigned message)
{
    error.SetError(message, kCatalogSource, DulSqlError::kNoCodeAvailable, DulSqlError::SqlModelError);
}

} // namespace

// The reference is linked to its source only after the catalog has confirmed it; a failed one
// returns its state before that call.
DulSqlReference::ValidationState DulTableReferenceCore::Validate(DulSqlError& error, int)
{
    if (!ValidateInCatalog(error)) {
        SetNotValid();
        return State();
    }
    SetValid();
    m_source->LinkReference(this);
    return State();
}

// The order matters. ValidateNameElements may move the owner into the qualifier, ValidateTable
// searches with the result and takes over the catalog's spellings, and ValidateMember then queries
// with those spellings.
int DulTableReferenceCore::ValidateInCatalog(DulSqlError& error)
{
    if (!ValidateNameElements(error) || !ValidateTable(error))
        return 0;
    return !DataSourceIsKestrovaSource() || m_member.IsEmpty() || ValidateMember(error);
}

// Checks the names without asking the catalog, and may change them. A second call finds a moved
// owner already null and the qualifier filled, so it moves nothing again.
int DulTableReferenceCore::ValidateNameElements(DulSqlError& error)
{
    const DulString* elements[] = {&m_qualifier, &m_owner, &m_table, &m_member};
    for (const DulString* element : elements) {
        if (DulSqlObject::NameElementContainsWildcard(*element)) {
            SetCatalogError(error, kWildcardName);
            return 0;
        }
    }
    // This comes before the owner can move to the qualifier, since only m_owner is tested for a
    // variable.
    if (IsVariableReference(m_owner) && !DataSourceIsKestrovaSource()) {
        error.SetError(m_owner, kServerVariable, kTableReferenceSource, DulSqlError::kNoCodeAvailable,
                       DulSqlError::SqlModelError);
        return 0;
    }
    const short maxQualifier = DataSourceMaxQualifierLength();
    const short maxOwner = DataSourceMaxOwnerLength();
    // With an owner length of 0 and a qualifier length of 64, an owner `C:\DATA` given alone
    // becomes the qualifier and the owner becomes null.
    if (maxOwner == 0 && maxQualifier >= 1 && m_qualifier.IsEmpty()) {
        m_qualifier = m_owner;
        m_owner.SetNull(TRUE);
    } else if ((maxOwner == 0 || maxQualifier == 0) && !m_qualifier.IsEmpty() && !m_owner.IsEmpty()) {
        // Both levels are given but the source lacks at least one of them. Neither can be dropped
        // without changing which table is meant, so the error shows both, as in `Q.O`.
        SetCatalogError(error, kNameElements);
        error.SetSqlText(CString(m_qualifier) + "." + CString(m_owner));
        return 0;
    }
    UnquoteNameElements();
    return 1;
}

// System names default to the names; host names too long or with blanks
// for a quoted system name lose their quotes, and no library means *LIBL.
void DulTableReferenceCore::PrepareSystemNames()
{
    // Only empty system names are filled, so one that is already set decides what LoadTable
    // searches for.
    if (m_tableSystemName.IsEmpty())
        m_tableSystemName = m_table;
    if (m_ownerSystemName.IsEmpty())
        m_ownerSystemName = m_owner;
    if (!DataSourceIsKestrovaSource())
        return;
    DulString* names[] = {&m_ownerSystemName, &m_tableSystemName};
    for (DulString* name : names) {
        // `"MY LIB"` goes on as `MY LIB` because of its blank, while a short `"MYLIB"` keeps its
        // quotes.
        if ((name->GetLength() > 128 || name->Find(' ') >= 0) && IsEnclosed(*name))
            StripQuotes(*name);
    }
    // Only the system name becomes *LIBL. m_owner stays empty, so the reference itself remains
    // unqualified.
    if (m_ownerSystemName.IsEmpty())
        m_ownerSystemName = "*LIBL";
}

// Gives the owner to search by without changing m_owner. A variable is resolved into the output
// only, so the reference keeps the variable and a later load resolves it again.
int DulTableReferenceCore::CatalogOwner(DulString& owner, DulSqlError& error) const
{
    if (IsVariableReference(m_owner)) {
        CString value;
        if (!ResolveOwner(value, error))
            return 0;
        owner = value;
    } else {
        owner = m_ownerSystemName;
        if (IsCaseSensitive())
            owner.MakeUpper();
    }
    // A source without owners gets an empty one, whatever the steps above produced.
    if (DataSourceMaxOwnerLength() == 0)
        owner.Empty();
    return 1;
}

int DulTableReferenceCore::ValidateTable(DulSqlError& error)
{
    // A list that is already loaded counts as proof of the table. Code that changes the names must
    // therefore get rid of the list before calling this, or the old table passes for the new one.
    if (m_catalog != nullptr)
        return 1;
    if (!LoadTable(error))
        return 0;
    UnlockCatalogInfo(0);
    return !error.HasError();
}

// The table found in the catalog, its list held until the caller lets go.
int DulTableReferenceCore::LoadTable(DulSqlError& error)
{
    // Without a data source there is nothing to ask, so the caller gets the error kept by
    // m_source.
    if (DataSource() == nullptr) {
        error = m_source->Error();
        return 0;
    }
    // The search works on copies, because quotes, case and the trailing backslash are adjusted for
    // the query alone. The name members take their final spelling later, from the rows found.
    DulString q = m_qualifier;
    const bool pc = DataSourceIsPcSource();
    // A bare drive such as `C:` becomes `C:\`, the root of the drive; without the backslash it
    // would mean the drive's current directory.
    if (pc && DataSourceMaxOwnerLength() == 0 && DataSourceMaxQualifierLength() > 0 && q.Right(1) == ":")
        q += '\\';
    // Must run before the next line, which reads the system name it may have just filled in.
    PrepareSystemNames();
    DulString t = m_tableSystemName;
    if (IsCaseSensitive() && !IsEnclosed(t))
        t.MakeUpper();
    if (pc) {
        StripQuotes(q);
        StripQuotes(t);
    }
    DulString o;
    if (!CatalogOwner(o, error))
        return 0;
    error.ClearError();
    return QueryTable(q, o, t, error) && TakeCatalogNames(t, o, error);
}

DataEngineReturnStatus DulTableReferenceCore::QueryCatalog(const DulString& qualifier, const DulString& owner,
                                                           const DulString& table, DulCatalogInfo*& result) const
{
    DulString q = qualifier, o = owner, member = m_member;
    NullWhenEmpty(q);
    NullWhenEmpty(o);
    NullWhenEmpty(member);
    result = nullptr;
    return DataSource()->CatalogInformation(q, o, table, DulTableReference::ValidateTableType(), member,
                                            DulString("%"), CString(), result, 0, -1, 50, 0, nullptr);
}

int DulTableReferenceCore::HasNoRows(const DulCatalogInfo* catalog) const
{
    return catalog == nullptr || catalog->RowExists(0, 0) != RowExists;
}

// The catalog asked once as given and, when that finds nothing and a name
// came quoted, once more without the quotes.
int DulTableReferenceCore::QueryTable(DulString& q, DulString& o, DulString& t, DulSqlError& error)
{
    // The second pass happens only if the first found no rows and at least one name is quoted.
    // `"LIB"` and `"TAB"` are then asked for as `LIB` and `TAB`. An engine error ends the search
    // at once, without a retry.
    for (int attempt = 0; attempt < 2; ++attempt) {
        DulCatalogInfo* found = nullptr;
        const DataEngineReturnStatus status = QueryCatalog(q, o, t, found);
        if (error.SetDataEngineError(status, DulSucceeded(status) ? CString() : MessageNameText(), *DataSource()))
            return 0;
        m_catalog = found;
        // The lock stays on when rows are found, since TakeCatalogNames and the callers of
        // LoadTable still read them.
        if (m_catalog != nullptr)
            m_catalog->LockResultSet();
        if (!HasNoRows(m_catalog))
            return 1;
        DropCatalogInfo();
        if (!IsEnclosed(o) && !IsEnclosed(t) && !IsEnclosed(q))
            break;
        // These are the caller's variables. LoadTable hands the stripped owner and table on to
        // TakeCatalogNames, which compares the catalog's names with the spelling that was actually
        // found.
        StripQuotes(o);
        StripQuotes(t);
        StripQuotes(q);
    }
    const CString sourceName = m_source->Name();
    error.SetError(MessageNameText(), sourceName, kTableNotFound, kCatalogSource, DulSqlError::kNoCodeAvailable,
                   DulSqlError::SqlModelError);
    return 0;
}

// The names were read from the first row, so they can stand for the whole list only if the other
// rows agree. The same table name under two owners fails on the owner column.
int DulTableReferenceCore::IsAmbiguous(const CString& table, const CString& owner, const CString& qualifier) const
{
    DulCatalogColumnIds ids(m_catalog);
    long row = 0;
    return !m_catalog->IsUniqueValue(table, ids.Table(), row) || !m_catalog->IsUniqueValue(owner, ids.Owner(), row) ||
           !m_catalog->IsUniqueValue(qualifier, ids.Qualifier(), row);
}

int DulTableReferenceCore::TakeCatalogNames(const DulString& givenTable, const DulString& givenOwner,
                                            DulSqlError& error)
{
    DulCatalogTableNames names;
    m_catalog->FirstRowTableNames(names);
    const CString& qualifier = names.qualifier;
    const CString& owner = names.owner;
    const CString& table = names.table;
    // Tested before any name member is written, so an ambiguous result leaves the names unchanged
    // and only drops the list.
    if (IsAmbiguous(table, owner, qualifier)) {
        error.SetError(MessageNameText(), kAmbiguous, kCatalogSource, DulSqlError::kNoCodeAvailable,
                       DulSqlError::SqlModelError);
        DropCatalogInfo();
        return 0;
    }
    m_table = names.tableNull ? CString(givenTable) : table;
    // The quoted flags record how the catalog spells the names. They have to be taken before
    // QuoteValidatedNames, which may add quotes of its own.
    m_tableQuoted = IsEnclosed(m_table);
    const bool host = DataSourceIsKestrovaSource();
    if (!m_owner.IsEmpty() && !IsVariableReference(m_owner) && !(host && IsLibraryListName(m_owner))) {
        m_owner = owner;
        m_ownerQuoted = IsEnclosed(m_owner);
    }
    // A qualifier that was not given stays empty, as an owner does above, so validation does not
    // qualify a name the user left unqualified.
    if (!m_qualifier.IsEmpty()) {
        m_qualifier = qualifier;
        m_qualifierQuoted = IsEnclosed(m_qualifier);
    }
    // Runs after the members hold the catalog's names and before they are quoted, because it
    // compares them with the given spelling.
    TakeHostSystemNames(givenTable, givenOwner);
    QuoteValidatedNames();
    return 1;
}

void DulTableReferenceCore::TakeHostSystemNames(const DulString& givenTable, const DulString& givenOwner)
{
    if (!DataSourceIsKestrovaSource()) {
        // The system names simply repeat the names here, so the use flags can be set without
        // changing which name is used.
        m_tableSystemName = m_table;
        m_ownerSystemName = m_owner;
        m_tableSystemQuoted = m_tableQuoted;
        m_ownerSystemQuoted = m_ownerQuoted;
        m_useTableSystemName = 1;
        m_useOwnerSystemName = 1;
        return;
    }
    CString systemTable, systemOwner;
    int isNull = 1;
    m_catalog->TableSystemName(0, isNull, systemTable);
    m_tableSystemName = isNull || systemTable.IsEmpty() ? CString(m_table) : systemTable;
    m_tableSystemQuoted = IsEnclosed(m_tableSystemName);
    // Set only if the table was asked for by its system name. With the name ORDERS_2020 and the
    // system name ORD001, a given ORD001 sets the flag and a given ORDERS_2020 does not. If both
    // names are the same, it stays 0.
    m_useTableSystemName = CString(m_table).CompareNoCase(givenTable) != 0 &&
                           CString(m_tableSystemName).CompareNoCase(givenTable) == 0;
    // Without an owner, the system name keeps what PrepareSystemNames gave it, such as *LIBL.
    if (m_owner.IsEmpty())
        return;
    if (IsLibraryListName(m_owner) || IsVariableReference(m_owner)) {
        m_ownerSystemName = m_owner;
    } else {
        isNull = 1;
        m_catalog->OwnerSystemName(0, isNull, systemOwner);
        m_ownerSystemName = isNull || systemOwner.IsEmpty() ? CString(m_owner) : systemOwner;
    }
    m_ownerSystemQuoted = IsEnclosed(m_owner);
    m_useOwnerSystemName = CString(m_owner).CompareNoCase(givenOwner) != 0 &&
                           CString(m_ownerSystemName).CompareNoCase(givenOwner) == 0;
}

void DulTableReferenceCore::QuoteValidatedNames()
{
    QuoteWithSystemName(m_table, m_tableSystemName);
    // A variable is not a name to quote, so both owner spellings stay as they are.
    if (IsVariableReference(m_owner))
        return;
    QuoteWithSystemName(m_owner, m_ownerSystemName);
}

// A system name spelled as the name is quoted as the name was: most
// sources give no system names of their own.
void DulTableReferenceCore::QuoteWithSystemName(DulString& name, DulString& systemName) const
{
    // Compared before QuoteIdentifier can change the name; afterwards a newly quoted name would no
    // longer match its equal system name. The comparison is exact, so a difference in case alone
    // makes them two names.
    const bool same = !name.IsEmpty() && static_cast<const CString&>(systemName) == static_cast<const CString&>(name);
    QuoteIdentifier(name, '"', DataSource());
    if (same)
        systemName = name;
    else
        QuoteIdentifier(systemName, '"', DataSource());
}

int DulTableReferenceCore::ValidateMember(DulSqlError& error)
{
    // The result is read from the error at the end, so an old error left in it would fail a valid
    // member.
    error.ClearError();
    DulString q = m_qualifier, o = m_owner;
    NullWhenEmpty(q);
    NullWhenEmpty(o);
    DulString none;
    none.SetNull(TRUE);
    DulCatalogInfo* members = nullptr;
    // Compared with QueryCatalog, the member pattern is now `%` and the column is null, so the
    // rows list the table's members. They stay in a local list, and m_catalog keeps the columns.
    const DataEngineReturnStatus status =
        DataSource()->CatalogInformation(q, o, m_table, DulTableReference::ValidateTableType(), DulString("%"), none,
                                         CString(), members, 0, -1, 50, 0, nullptr);
    if (error.SetDataEngineError(status, DataSource()->DataSourceName(), *DataSource()))
        return 0;
    members->LockResultSet();
    long row = 0;
    DulString bare = m_member;
    StripQuotes(bare);
    if (HasNoRows(members)) {
        SetCatalogError(error, kMemberNotFound);
    } else if (!members->Find(m_member, kMemberNameId, row) && !members->Find(bare, kMemberNameId, row = 0)) {
        SetCatalogError(error, kMemberNotFound);
        error.SetSqlText(m_member);
    }
    // Quoting waits until the searches are over, because they need the member as it was given.
    QuoteIdentifier(m_member, '"', DataSource());
    members->UnlockResultSet();
    return !error.HasError();
}
