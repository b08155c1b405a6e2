// The name utilities that need a table reference or the catalog: the key of
// a table in linkage maps, and a plain qualified name checked against a
// data source's catalog.
#include "SqlNames.h"

#include "DulCatalogColumnIds.h"
#include "DulTableReference.h"
#include "SqlReference.h"

#include <DulCatalogInfo.h>
#include <DulDataSource.h>

// System names come first, so references that reach a table by its long name and by its system
// name share one key once both are validated. An empty part keeps its slash: no qualifier, owner
// SALES and table ORD001 give `/SALES/ORD001`.
void MakeLinkageMapKey(const DulTableReference& table, CString& key)
{
    const DulTableReferenceCore& body = *table.Body();
    const DulString& owner = body.OwnerSystemName().IsEmpty() ? body.Owner() : body.OwnerSystemName();
    const DulString& name = body.TableSystemName().IsEmpty() ? body.TableName() : body.TableSystemName();
    key = CString(body.Qualifier()) + "/" + CString(owner) + "/" + CString(name);
}

namespace {

const unsigned kCatalogSource = 22336;
const unsigned kTableNotFound = 22082;
const unsigned kAmbiguous = 22083;
const unsigned kNameElements = 22085;
const unsigned kMemberNotFound = 22088;
const int kMemberNameId = 11006;

void SetCatalogError(DulSqlError& error, unsigned message)
{
    error.SetError(message, kCatalogSource, DulSqlError::kNoCodeAvailable, DulSqlError::SqlModelError);
}

// Works on a copy, so the record's own element is not turned into null by a query.
DulString NullWhenEmpty(const DulString& text)
{
    DulString value = text;
    if (value.IsEmpty())
        value.SetNull(TRUE);
    return value;
}

// The record's qualifier as the source takes it: the owner where the source
// has only qualifiers, nothing where it holds only one of two given levels.
int WorkingQualifier(const DulDataSourceInfo& info, SqlReference& record, const DulString& owner, DulString& q,
                     DulSqlError& error)
{
    const short maxQualifier = info.MaxQualifierLength();
    const short maxOwner = info.MaxOwnerLength();
    q.SetNull(TRUE);
    if (maxOwner == 0 && maxQualifier > 0 && record.Qualifier().IsEmpty()) {
        // The owner has already been resolved by the caller, so a variable arrives here as its
        // value.
        q = owner;
    } else if ((maxOwner == 0) != (maxQualifier == 0) && !record.Qualifier().IsEmpty() && !owner.IsEmpty()) {
        // With an owner length of 0 and a qualifier length of 64, giving both levels is an error.
        // A source that reports 0 for both lengths does not come here; its qualifier is passed on
        // as given.
        SetCatalogError(error, kNameElements);
        error.SetSqlText(CString(record.Qualifier()) + " " + CString(owner));
        return 0;
    } else {
        q = record.Qualifier();
    }
    if (maxOwner == 0 && maxQualifier > 0 && q.Right(1) == ":")
        q += '\\';
    return 1;
}

void Unquote(DulString& element, int host, int sensitive)
{
    // Leaves an empty or null element exactly as it is, without the round trip through CString.
    if (element.IsEmpty())
        return;
    CString text = element;
    // Quotes come off only where the name can do without them. `"ORDERS"` becomes `ORDERS`, `"MY
    // TAB"` keeps its quotes because of the blank, and `"orders"` keeps them only on the host or a
    // case-sensitive source.
    UnquoteName(text, '"', host, sensitive);
    element = text;
}

int IsUnique(const DulCatalogInfo& catalog, const CString& value, int column)
{
    long row = 0;
    return catalog.IsUniqueValue(value, column, row);
}

// The record takes the one qualifier (and, on the host, owner) the rows
// hold; no rows or several spellings are errors.
void TakeCatalogQualifier(const DulCatalogInfo& catalog, const DulDataSourceInfo& info, const DulString& table,
                          SqlReference& record, DulSqlError& error)
{
    // Tested first, because everything below reads row 0.
    if (catalog.RowExists(0, 0) != RowExists) {
        SetCatalogError(error, kTableNotFound);
        return;
    }
    CString qualifier, owner;
    int isNull = 1;
    catalog.TableQualifier(0, isNull, qualifier);
    catalog.TableOwner(0, isNull, owner);
    DulCatalogColumnIds ids(&catalog);
    // With AdminEnabled the table name is compared with the system table column, otherwise with
    // the ordinary table column.
    const int tableColumn = info.AdminEnabled() ? ids.SystemTable() : ids.Table();
    if (!IsUnique(catalog, qualifier, ids.Qualifier()) || !IsUnique(catalog, owner, ids.Owner()) ||
        !IsUnique(catalog, table, tableColumn)) {
        error.SetError(table, kAmbiguous, kCatalogSource, DulSqlError::kNoCodeAvailable, DulSqlError::SqlModelError);
        return;
    }
    // Written only after the uniqueness checks, so a failed check leaves the record unchanged. The
    // qualifier is taken over even if the record had none.
    record.Qualifier() = qualifier;
    const CString given = record.Owner();
    // *LIBL and *CURLIB stay in the record, since a fixed library in their place would end the
    // search through the list. Other host owners, including an empty one, become the library
    // found.
    if (info.IsAS400Source() && given.CompareNoCase("*LIBL") != 0 && given.CompareNoCase("*CURLIB") != 0)
        record.Owner() = owner;
}

} // namespace

// A record without a member passes without a catalog call. Otherwise the table's members are
// listed and searched for the member exactly as the record spells it. The source must not be null.
int ValidateMemberInCatalog(DulDataSource* source, const SqlReference& record, DulSqlError& error, TableType type)
{
    error.ClearError();
    // The accessors return references that can be written to, hence the cast; the record is only
    // read through it.
    SqlReference& names = const_cast<SqlReference&>(record);
    if (names.Member().IsEmpty())
        return 1;
    DulCatalogInfo* members = nullptr;
    DulString none;
    none.SetNull(TRUE);
    const DataEngineReturnStatus status =
        source->CatalogInformation(NullWhenEmpty(names.Qualifier()), NullWhenEmpty(names.Owner()), names.Table(), type,
                                   DulString("%"), none, names.UserID(), members, 0, -1, 50, 0, nullptr);
    // Returns before the lock is taken, so there is nothing to release on this path.
    if (error.SetDataEngineError(status, source->DataSourceName(), *source))
        return 0;
    members->LockResultSet();
    long row = 0;
    if (members->RowExists(0, 0) != RowExists) {
        SetCatalogError(error, kMemberNotFound);
    } else if (!members->Find(names.Member(), kMemberNameId, row)) {
        SetCatalogError(error, kMemberNotFound);
        error.SetSqlText(names.Member());
    }
    members->UnlockResultSet();
    return !error.HasError();
}

// Resolves the owner, works out the qualifier, unquotes copies, checks the member on the host and
// then queries the table. The record changes only in TakeCatalogQualifier, once the catalog has
// given a single answer.
int ValidateTableInCatalog(DulDataSource* source, SqlReference& record, DulSqlError& error, TableType type)
{
    DulDataSourceInfo info;
    if (source == nullptr || !info.Initialize(source, error))
        return 0;
    DulString owner, q;
    // The order of the two calls matters: WorkingQualifier may use the owner as the qualifier and
    // needs the resolved value.
    if (!ResolveNameElement(record.Owner(), DulTableReference::GlobalVariables(), source, owner, error) ||
        !WorkingQualifier(info, record, owner, q, error))
        return 0;
    DulString table = record.Table(), member = record.Member();
    const int host = info.IsAS400Source();
    const int sensitive = source->IsSensitiveDataSource();
    // Comes after WorkingQualifier, so an owner that became the qualifier is unquoted in both
    // places.
    for (DulString* element : {&q, &owner, &table, &member})
        Unquote(*element, host, sensitive);
    if (host && !ValidateMemberInCatalog(source, record, error, type))
        return 0;
    DulCatalogInfo* catalog = nullptr;
    const DataEngineReturnStatus status =
        source->CatalogInformation(NullWhenEmpty(q), NullWhenEmpty(owner), table, type, NullWhenEmpty(member),
                                   DulString("%"), record.UserID(), catalog, 0, -1, 50, 0, nullptr);
    if (error.SetDataEngineError(status, record.Table(), *source))
        return 0;
    // The lock covers all reading of the rows, and the single unlock below serves success and
    // failure alike, since TakeCatalogQualifier reports through the error.
    catalog->LockResultSet();
    TakeCatalogQualifier(*catalog, info, table, record, error);
    catalog->UnlockResultSet();
    return !error.HasError();
}
