// DulDataSourceReferenceCore: the links to the table bodies of the data
// source: linking, re-validation through a linkage map, the columns and
// aliases reached through them, purges and the autolock of their catalogs.
#include "DulDataSourceReferenceCore.h"

#include "DulColumnReference.h"
#include "DulFromClause.h"
#include "DulTableAlias.h"
#include "SqlNames.h"

#include <DulCatalogInfo.h>
#include <mfc/CArchive.h>
#include <mfc/CException.h>

namespace {

const DulSqlError::SqlDetailCode kLinksNotValidDetail = static_cast<DulSqlError::SqlDetailCode>(5);

// Shared by every data-source reference of the process.
int g_autolockCount = 0;

void DeleteAll(CObArray& handles)
{
    // Deletes the handles; a body goes only when its last holder does.
    for (int i = 0; i < handles.GetSize(); ++i)
        delete handles[i];
    handles.RemoveAll();
}

} // namespace

DulTableReference* DulDataSourceReferenceCore::LinkAt(int i) const
{
    // The cast holds because LinkReference adds this class alone and SerializeLinks refuses an
    // object of another class.
    return static_cast<DulTableReference*>(Links()[i]);
}

void DulDataSourceReferenceCore::LinkReference(CObject* tableBody)
{
    // Compares bodies, not names, so one table body is linked once. The new handle makes this
    // reference a holder of the table until the link is removed.
    for (int i = 0; i < Links().GetSize(); ++i)
        if (LinkAt(i)->Body() == tableBody)
            return;
    Links().Add(new DulTableReference(static_cast<DulTableReferenceCore*>(tableBody)));
}

int DulDataSourceReferenceCore::UnlinkReference(const DulTableReferenceCore* table)
{
    for (int i = 0; i < Links().GetSize(); ++i) {
        DulTableReference* link = LinkAt(i);
        if (link->Body() == table) {
            // Removed before the delete, which may free the table and change this list on the way.
            // The loop ends here for the same reason, and because a body has one link at most.
            Links().RemoveAt(i);
            delete link;
            return TRUE;
        }
    }
    return FALSE;
}

// Taken out first, so that a table freed on the way finds no link of its
// own left to unlink.
void DulDataSourceReferenceCore::VirtualDeleteLinks()
{
    CObArray links;
    links.Append(Links());
    Links().RemoveAll();
    for (int i = links.GetSize() - 1; i >= 0; --i)
        delete links[i];
}

void DulDataSourceReferenceCore::InvalidateLinks()
{
    for (int i = 0; i < Links().GetSize(); ++i)
        (*LinkAt(i))->Invalidate();
}

void DulDataSourceReferenceCore::Invalidate()
{
    DulSqlReference::Invalidate();
    InvalidateLinks();
}

DulSqlReference::ValidationState DulDataSourceReferenceCore::ValidateLinks(DulSqlError& error, CMapStringToPtr& map)
{
    // A body not yet validated validates itself first, which includes a pass over its links with
    // an empty map. NotApplicable is left out because Validate sets it before calling here;
    // without that test the two would call each other without end.
    if (!IsValidated() && State() != NotApplicable && (Validate(error, 0), !IsValid()))
        return State();
    bool allValid = true;
    for (int i = 0; i < Links().GetSize(); ++i) {
        DulSqlError local;
        // The map is consulted only for a table that fails its own check, so a table still found
        // where it was is not moved.
        if ((*LinkAt(i))->ValidateLinks(local) == Valid || LinkTableFromMap(*LinkAt(i), map, local) == Valid)
            continue;
        // The first failing table supplies the error text, unless the caller's record already
        // holds an error; the later tables are still checked.
        if (allValid && !error.HasError())
            error = local;
        allValid = false;
    }
    if (!allValid) {
        SetLinksNotValid();
        error.SetDetailCode(kLinksNotValidDetail);
        return State();
    }
    SetValid();
    CObArray columns;
    ColumnReferences(columns, 0);
    for (int i = 0; i < columns.GetSize(); ++i) {
        // A failure here is dropped and does not change the valid state set above.
        DulSqlError local;
        (*static_cast<DulColumnReference*>(columns[i]))->SetQualifierRequired(local);
    }
    // ColumnReferences hands out handles the caller has to delete.
    DeleteAll(columns);
    return State();
}

DulSqlReference::ValidationState DulDataSourceReferenceCore::LinkTableFromMap(DulTableReference& table,
                                                                              CMapStringToPtr& map,
                                                                              DulSqlError& error)
{
    CString key;
    MakeLinkageMapKey(table, key);
    void* entry = nullptr;
    // Without an entry for its key the table keeps its state, which the caller compares with
    // Valid.
    if (!map.Lookup(key, entry) || entry == nullptr)
        return table->State();
    const auto* place = static_cast<const DulString*>(entry);
    DulString noDescription;
    noDescription.SetNull(TRUE);
    return table->ChangeLink(place[0], place[1], place[2], place[3], noDescription, error);
}

int DulDataSourceReferenceCore::HasLink(const DulTableReferenceCore* table) const
{
    for (int i = 0; i < Links().GetSize(); ++i)
        if (LinkAt(i)->Body() == table)
            return TRUE;
    return FALSE;
}

int DulDataSourceReferenceCore::FindTable(const DulTableReference& wanted, DulTableReference& found) const
{
    // When there is no match, found is left as it was.
    const DulTableReference* link = LinkedTable(wanted);
    if (link != nullptr)
        found = *link;
    return link != nullptr;
}

// Matches by the table references' own equality, whereas HasLink wants the very same body.
const DulTableReference* DulDataSourceReferenceCore::LinkedTable(const DulTableReference& wanted) const
{
    for (int i = 0; i < Links().GetSize(); ++i)
        if (*LinkAt(i) == wanted)
            return LinkAt(i);
    return nullptr;
}

int DulDataSourceReferenceCore::ColumnReferences(CObArray& out, int valid) const
{
    int added = 0;
    // The valid flag picks tables by their state; the inner call gets 0 either way. Handles are
    // appended to out, and the sum counts just those added by this call.
    for (int i = 0; i < Links().GetSize(); ++i)
        if (!valid || (*LinkAt(i))->IsValid())
            added += (*LinkAt(i))->ColumnReferences(out, 0);
    return added;
}

bool DulDataSourceReferenceCore::FindColumnBody(const DulString& table, const DulString& column,
                                                const DulFromClause* from, DulColumnReferenceCore*& found) const
{
    found = nullptr;
    // The search goes on after a body is found, because a later table may still answer false, and
    // that answer overrides the find.
    for (int i = 0; i < Links().GetSize(); ++i)
        if ((*LinkAt(i))->IsValid() && !(*LinkAt(i))->FindColumnBody(table, column, from, found))
            return false;
    return true;
}

int DulDataSourceReferenceCore::TableAliases(CObArray& out, int valid) const
{
    int added = 0;
    for (int i = 0; i < Links().GetSize(); ++i)
        if (!valid || (*LinkAt(i))->IsValid())
            added += (*LinkAt(i))->TableAliases(out);
    return added;
}

// The chosen links leave the list before any is deleted: a table freed on
// the way may free others of this list.
template <class Choose>
static void RemoveLinks(CObArray& links, Choose choose)
{
    CObArray doomed;
    // Runs from the end so that RemoveAt does not shift the links still to be looked at.
    for (int i = links.GetSize() - 1; i >= 0; --i) {
        if (choose(*static_cast<DulTableReference*>(links[i]))) {
            doomed.Add(links[i]);
            links.RemoveAt(i);
        }
    }
    DeleteAll(doomed);
}

int DulDataSourceReferenceCore::PurgeUnusedTables(const DulFromClause* from)
{
    const int before = Links().GetSize();
    // With no FROM clause each link is chosen; otherwise those for which the clause has no alias.
    RemoveLinks(Links(), [from](const DulTableReference& link) {
        return from == nullptr || from->GetAliasAtTableReference(&link) == nullptr;
    });
    // Counts by size, so links that went along with a deleted table are included: 5 before, 2
    // chosen and 1 more freed on the way give 3.
    return before - Links().GetSize();
}

int DulDataSourceReferenceCore::PurgeUnusedLinks()
{
    // Each table, held meanwhile, lets go of the columns nothing uses.
    CObArray tables;
    // The loop below works on copies because purging columns may change the list of links, and a
    // table must outlive its own purge.
    for (int i = 0; i < Links().GetSize(); ++i)
        tables.Add(new DulTableReference(*LinkAt(i)));
    for (int i = 0; i < tables.GetSize(); ++i)
        (*static_cast<DulTableReference*>(tables[i]))->PurgeUnusedLinks();
    // The extra handles go before HasNoCopies is asked below. The count starts after that, so
    // tables dropped during the first pass are not in the result.
    DeleteAll(tables);
    const int before = Links().GetSize();
    RemoveLinks(Links(), [](const DulTableReference& link) {
        return link->NumberOfLinks() == 0 && link->HasNoCopies();
    });
    return before - Links().GetSize();
}

void DulDataSourceReferenceCore::Autolock(int lock)
{
    // Locks add up over the process: two references locking give 1 and 2, the first unlock gives 1
    // and returns below, and the second gives 0 and goes on to the catalogs.
    g_autolockCount += lock ? 1 : -1;
    m_autolock = g_autolockCount;
    if (m_autolock != 0)
        return;
    for (int i = 0; i < Links().GetSize(); ++i) {
        DulTableReferenceCore* table = LinkAt(i)->Body();
        DulCatalogInfo* catalog = table->CatalogInfo();
        // A catalog with an autolock of its own, or whose table's data source is still autolocked,
        // is kept.
        if (catalog != nullptr && !catalog->AutoLock() && !table->DataSourceReference()->Autolock())
            table->UnlockCatalogInfo(1);
    }
}

BOOL DulDataSourceReferenceCore::HasExtendedColumns(DescriptorArray& out, ExternalCatalogType type) const
{
    if (type != HostExtendedCatalog)
        return FALSE;
    CObArray columns;
    // Asks for the columns of valid tables only; the handles are deleted again below.
    ColumnReferences(columns, 1);
    BOOL found = FALSE;
    for (int i = 0; i < columns.GetSize(); ++i) {
        Descriptor descriptor;
        if ((*static_cast<DulColumnReference*>(columns[i]))->HasExtendedAttributes(descriptor, type)) {
            out.Add(descriptor);
            found = TRUE;
        }
    }
    DeleteAll(columns);
    return found;
}

const CRuntimeClass* DulDataSourceReferenceCore::LinkClass() const
{
    return RUNTIME_CLASS(DulTableReference);
}

// A linked table must be a table of this data source, linked once.
void DulDataSourceReferenceCore::CheckLoadedLink(CObject* link, CArchive& ar)
{
    const DulTableReferenceCore* table = static_cast<DulTableReference*>(link)->Body();
    // The new link is not in the list yet, so it cannot match itself. A throw from here makes
    // SerializeLinks delete it.
    for (int i = 0; i < Links().GetSize(); ++i)
        if (LinkAt(i)->Body() == table)
            AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    // Compares addresses: the table's own handle must have been read back to this very body, or
    // the holder count in ReleaseHolder would not match the links.
    if (table->DataSourceReference().operator->() != this)
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
}
