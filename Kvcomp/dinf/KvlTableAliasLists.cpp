/*
 * Selects the cached lists an alias change concerns and rewrites their matching rows. An update
 * visits the rows, edits them in the callback and then finishes the list once. Lists not held in
 * memory take the same update between being opened from the cache and being freed.
 */
#include "KvlTableAliasLists.h"

#include "KvlCatalogText.h"
#include "KvlConnection.h"
#include "KvlDataManager.h"
#include "KvlInfoManager.h"
#include "KvlObjectList.h"

// The length test keeps both SetAt calls in range for an empty field. A field 'SALES' in quotes
// becomes SALES.
CString KveAliasListParameter(const char* listName, int n)
{
    CString field = KveGetStringField(listName, n, '\\');
    if (field.GetLength() > 0) {
        field.SetAt(0, ' ');
        field.SetAt(field.GetLength() - 1, ' ');
    }
    field.TrimLeft();
    field.TrimRight();
    return field;
}

int KveIsListOfConnection(const KvlResultData* list, const KvlConnection* connection)
{
    if (connection == nullptr)
        return 0;
    const CString listConnection = KveGetStringField(list->GetListName(), 0, '\\');
    return listConnection.CompareNoCase(connection->GetConnectionName()) == 0;
}

// The pointers are borrowed: the manager keeps the lists, and cached lists of another class are
// left out.
std::vector<KvlObjectList*> KveCachedObjectLists(const KvlDataManager& manager)
{
    std::vector<KvlObjectList*> lists;
    for (int i = 0; i < manager.GetCachedListCount(); ++i) {
        KvlResultData* list = manager.GetCachedList(i);
        if (list->IsKindOf(RUNTIME_CLASS(KvlObjectList)))
            lists.push_back(static_cast<KvlObjectList*>(list));
    }
    return lists;
}

void KveVisitMatchingRows(KvlResultData& list, const std::vector<int>& columns,
                          const std::vector<const char*>& values, const std::function<void()>& visit)
{
    // Handles first: an edit of the sort column moves its row in the order.
    std::vector<KvlRowInfo*> rows;
    for (int i = 0; i < list.GetRecordCount(); ++i)
        rows.push_back(list.GetRowInfo(i));
    for (KvlRowInfo* row : rows) {
        list.MoveTo(row, 1);
        bool matches = true;
        // There must be at least as many values as columns. A null value matches an empty field,
        // and the first mismatch ends the comparison.
        for (size_t c = 0; matches && c < columns.size(); ++c)
            matches = list.GetField(static_cast<long>(columns[c])).CompareNoCase(values[c] ? values[c] : "") == 0;
        if (matches)
            visit();
    }
}

void KveFinishAliasUpdate(KvlResultData& list)
{
    if (list.GetModifiedRowCount() == 0)
        return;
    list.ApplyChanges(-1);
    list.NotifyControls(KVL_NOTICE_ROWS_CHANGED);
}

void KveUpdateCacheOnlyLists(KvlDataManager& manager, KvlConnection* connection, const std::vector<CString>& names,
                             const std::function<void(KvlObjectList&)>& update)
{
    for (const CString& name : names) {
        // Lists in memory are left to the caller, which updates them itself.
        if (manager.FindResults(name) != nullptr)
            continue;
        KvlObjectList* list = nullptr;
        if (!manager.OpenFromCache(connection, name, list, nullptr))
            continue;
        update(*list);
        // Balances the successful open, and comes after update, which needs the list alive.
        manager.FreeResults(list, 1);
    }
}
