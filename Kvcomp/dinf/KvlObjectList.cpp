/*
 * Drives a catalog list from its name to filtered list items. Query or OpenFromCache collects the
 * caching settings from the virtual hooks, builds the SQL and opens the result; BuildListItems
 * later walks the rows and asks CreateNewItem for each item. GetListItems then hands out the
 * items, testing authority row by row when the wanted filter differs from the one noted at build
 * time. Derived lists override the hooks, whose defaults here mean no cache, no sort column and no
 * items.
 */
#include "KvlObjectList.h"

#include "KvlAuthority.h"
#include "KvlConnection.h"
#include "KvlDataListItem.h"
#include "KvlDatasource.h"

#include <KvProfile.h>

IMPLEMENT_DYNAMIC(KvlObjectList, KvlResultData)

namespace {

KvlRowInfo* GetItemRow(KvlListItem* item)
{
    return item->IsKindOf(RUNTIME_CLASS(KvlDataListItem)) ? static_cast<KvlDataListItem*>(item)->GetRow() : nullptr;
}

} // namespace

void KvlObjectList::BuildSQL(const char*, CString&, CString&) {}
void KvlObjectList::BuildDemoSQL(const char*, CString&) {}
int KvlObjectList::UseTempCache() { return 0; }
int KvlObjectList::ShouldUseCache() { return 0; }
int KvlObjectList::GetSortColumn() { return -1; }
int KvlObjectList::GetCacheHandleColumn() { return -1; }
int KvlObjectList::GetDefaultFilter() { return KVL_FILTER_READ; }
KvlListItem* KvlObjectList::CreateNewItem() { return nullptr; }

// Gives the same authority for each row, so a list that does not override this is kept or dropped
// as a whole by a differing filter.
void KvlObjectList::GetPrivStr(CString& authority)
{
    authority = KvlDefaultAuthority;
}

void KvlObjectList::InitListSize()
{
    m_items.SetSize(0, 50);
}

void KvlObjectList::CleanupList()
{
    DeleteItems();
}

int KvlObjectList::IsPreferenceOn(const char* entry)
{
    const QString value = KvProfile::GetString("Preferences", entry, "NO");
    return value == "1" || value.compare("Yes", Qt::CaseInsensitive) == 0;
}

int KvlObjectList::BuildListItems(int rebuild)
{
    if (rebuild)
        CleanupList();
    // Existing items are reused as they stand; an empty list counts as not built, so its rows are
    // walked again on the next call.
    if (m_items.GetSize() > 0)
        return 1;
    const int filter = GetDefaultFilter();
    InitListSize();
    const int count = GetRecordCount();
    for (int index = 0; index < count; ++index) {
        // CreateNewItem and GetPrivStr work on the current row, so the move must come first.
        MoveTo(index, 0);
        if (KvlListItem* item = CreateNewItem())
            m_items.Add(item);
    }
    // The size stays the same; only the growth step drops from the 50 used while filling to 10.
    m_items.SetSize(m_items.GetSize(), 10);
    m_nItemFilter = filter;
    return 1;
}

int KvlObjectList::GetListItems(KvlListItemArray& items, int filter, int rebuild)
{
    BuildListItems(rebuild);
    if (filter == m_nItemFilter) {
        items.Copy(m_items);
        return 1;
    }
    CString authority;
    for (int i = 0; i < m_items.GetSize(); ++i) {
        // GetPrivStr has no item argument, so the item's row must be made current; the list's
        // position is changed by this loop.
        MoveTo(GetItemRow(m_items[i]), 0);
        GetPrivStr(authority);
        if (!KvlShouldFilter(authority, filter))
            items.Add(m_items[i]);
    }
    return 1;
}

int KvlObjectList::GetListItems(KvlListItemArray*& items, int filter, int rebuild)
{
    BuildListItems(rebuild);
    // On a differing filter the caller gets null and 0, and must use the copying overload to have
    // the rows filtered.
    items = filter == m_nItemFilter ? &m_items : nullptr;
    return items != nullptr;
}

void KvlObjectList::BuildSQL(KvlDatasource& datasource, const char* listName, CString& sql, CString& validateSql)
{
    if (datasource.IsKestrovaDemoDatasource())
        BuildDemoSQL(listName, sql);
    else
        BuildSQL(listName, sql, validateSql);
}

void KvlObjectList::CreateWithSettings(KvlConnection* connection)
{
    const int temporary = UseTempCache();
    // Reading straight from the cache and validating exclude each other: a list whose
    // ShouldUseCache returns 1 is created with validate 0.
    const int validate = ShouldUseCache() ? 0 : 1;
    const int sortColumn = GetSortColumn();
    Create(connection, temporary, validate, sortColumn, GetCacheHandleColumn());
}

int KvlObjectList::Query(KvlDatasource& datasource, const char* listName)
{
    // Every connection of the name may be in use (a read in progress): nothing is read then.
    if (!datasource.Attach())
        return 0;
    m_pConnection = datasource.GetConnection();
    ByPassSecurity(1);
    CreateWithSettings(datasource.GetConnection());
    CString sql, validateSql;
    BuildSQL(datasource, listName, sql, validateSql);
    const int opened = Open(sql, validateSql.IsEmpty() ? nullptr : static_cast<const char*>(validateSql));
    // The name is recorded only for a result that opened; a failed open still reaches
    // ByPassSecurity(0) and Release below.
    if (opened)
        m_strListName = listName;
    ByPassSecurity(0);
    datasource.Release();
    return opened;
}

int KvlObjectList::OpenFromCache(KvlConnection* connection, const char* listName)
{
    CreateWithSettings(connection);
    KvlDatasource datasource(connection);
    datasource.Assume(connection);
    CString sql, validateSql;
    BuildSQL(datasource, listName, sql, validateSql);
    // The class name is needed because this class's own OpenFromCache hides the inherited one.
    const int opened = KvlResultData::OpenFromCache(sql, validateSql.IsEmpty() ? nullptr : static_cast<const char*>(validateSql));
    if (opened)
        m_strListName = listName;
    return opened;
}
