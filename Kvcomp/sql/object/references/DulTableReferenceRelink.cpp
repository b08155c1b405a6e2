// DulTableReferenceCore: checking a table and its columns again, moving the
// reference to another table with a full rollback, and finding columns in
// the table's catalog list.
#include "DulTableReference.h"

#include "DulColumnReference.h"
#include "SqlNames.h"

#include <DulCatalogInfo.h>

namespace {

const unsigned kCatalogSource = 22336;
const unsigned kColumnNotFound = 22225;
const int kColumnNameId = 11007;
const int kSystemColumnNameId = 11040;
const int kAllowInJoinsId = 11041;

// The name unquoted when it is one quoted name, else quoted.
DulString OtherQuoting(const DulString& name)
{
    // `"Sum"` becomes `Sum` and `Sum` becomes `"Sum"`. `"A"."B"` has quotes at both ends but is
    // two names, so it gains a pair instead of losing one.
    DulString toggled = name;
    if (IsOneQuotedName(toggled, '"'))
        toggled.RemoveQuotes('"');
    else
        toggled.AddQuotes('"');
    return toggled;
}

void SetColumnNotFound(DulSqlError& error, const CString& name)
{
    error.SetError(name, kColumnNotFound, kCatalogSource, DulSqlError::kNoCodeAvailable,
                   DulSqlError::SqlModelError);
}

DulString ElementOf(const DulString& argument)
{
    DulString element = argument;
    if (element.IsEmpty())
        element.SetNull(TRUE);
    return element;
}

} // namespace

// A successful table check rewrites the names with the catalog's spellings. They are saved first,
// so a failure of the table, the member or a linked column leaves the reference with the names it
// came with.
DulSqlReference::ValidationState DulTableReferenceCore::ValidateLinks(DulSqlError& error)
{
    DulTableReferenceCore saved;
    saved.CopyNames(*this);
    const bool member = DataSourceIsKestrovaSource() && !m_member.IsEmpty();
    if (!ValidateTable(error) || (member && !ValidateMember(error))) {
        CopyNames(saved);
        SetNotValid();
        return State();
    }
    for (int i = 0; i < Links().GetSize(); ++i) {
        DulColumnReference* link = static_cast<DulColumnReference*>(Links()[i]);
        if ((*link)->ValidateLinks(error) != Valid) {
            // ValidateTable returns at once while m_catalog is set. If this list stayed, the next
            // check would accept the restored names without asking the catalog.
            DropCatalogInfo();
            CopyNames(saved);
            SetLinksNotValid();
            return State();
        }
    }
    SetValid();
    UnlockCatalogInfo(0);
    return State();
}

// The new names go straight into the members, because the validation methods read them there. If
// validation fails, the old names return and are validated again, but the result and the error
// still describe the failed new table.
DulSqlReference::ValidationState DulTableReferenceCore::ChangeLink(const DulString& qualifier, const DulString& owner,
                                                                   const DulString& table, const DulString& member,
                                                                   const DulString& description, DulSqlError& error)
{
    error.ClearError();
    DulTableReferenceCore saved;
    saved.CopyNames(*this);
    m_qualifier = ElementOf(qualifier);
    m_owner = ElementOf(owner);
    m_table = ElementOf(table);
    m_member = ElementOf(member);
    m_description = ElementOf(description);
    // PrepareSystemNames fills a system name only when it is empty, and LoadTable searches by the
    // system name. An old one left here would find the old table again.
    m_tableSystemName.SetNull(TRUE);
    m_ownerSystemName.SetNull(TRUE);
    Invalidate();
    ValidationState result = NotValid;
    if (ValidateNameElements(error))
        result = ValidateLinks(error);
    if (result == Valid)
        return result;
    CopyNames(saved);
    // The second validation writes to its own error object, so the caller's error keeps the reason
    // the new table was refused.
    DulSqlError scratch;
    ValidateLinks(scratch);
    return result;
}

// Needs a loaded m_catalog, which it does not test; FindColumn and HoldsColumn call CatalogLoaded
// first. The row restarts at 0 for the second search, whatever the first one left in it.
int DulTableReferenceCore::FindInCatalog(const CString& name, long& row) const
{
    row = 0;
    if (m_catalog->Find(name, kColumnNameId, row))
        return 1;
    row = 0;
    return DataSourceIsKestrovaSource() && m_catalog->Find(name, kSystemColumnNameId, row);
}

int DulTableReferenceCore::DoCatalogFind(const CString& name, long& row, DulSqlError& error) const
{
    if (FindInCatalog(name, row))
        return 1;
    SetColumnNotFound(error, name);
    return 0;
}

int DulTableReferenceCore::CatalogLoaded(DulSqlError& error)
{
    if (m_catalog != nullptr)
        return 1;
    // LoadTable leaves the new result set locked. The callers read it and then unlock it
    // themselves.
    if (!LoadTable(error)) {
        SetNotValid();
        return 0;
    }
    SetValid();
    return 1;
}

int DulTableReferenceCore::FindColumn(const DulString& name, long& row, DulSqlError& error)
{
    error.ClearError();
    if (!CatalogLoaded(error))
        return 0;
    // The catalog may hold the name only in its quoted or its bare form;
    // only a miss of the second form is reported.
    if (!FindInCatalog(name, row)) {
        error.ClearError();
        DoCatalogFind(OtherQuoting(name), row, error);
    }
    UnlockCatalogInfo(0);
    return !error.HasError();
}

// The search of FindColumn without the error of a miss, which callers that
// only ask would clear at once.
int DulTableReferenceCore::HoldsColumn(const DulString& name, DulSqlError& error)
{
    // There are three answers: 1 for found, 0 for not found and -1 when the table cannot be
    // loaded. A plain truth test would take -1 for found.
    error.ClearError();
    if (!CatalogLoaded(error))
        return -1;
    long row = 0;
    int found = FindInCatalog(name, row);
    if (!found) {
        error.ClearError();
        found = FindInCatalog(OtherQuoting(name), row);
    }
    UnlockCatalogInfo(0);
    return found;
}

int DulTableReferenceCore::IsJoinable()
{
    if (m_catalog == nullptr) {
        DulSqlError scratch;
        if (!LoadTable(scratch)) {
            SetNotValid();
            return 0;
        }
        SetValid();
    }
    int joinable = 0;
    // One row that is null or holds Y in either case is enough, and the loop stops there. A list
    // without rows gives 0, as does a table that cannot be loaded.
    for (long row = 0; !joinable && m_catalog->RowExists(row, 0) == RowExists; ++row) {
        CString value;
        int isNull = 1;
        m_catalog->GetColumnValueAt(row, kAllowInJoinsId, isNull, value);
        joinable = isNull || value.CompareNoCase("Y") == 0;
    }
    UnlockCatalogInfo(0);
    return joinable;
}
