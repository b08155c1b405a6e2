// The favourites of the data-class lists: read, added and removed with the
// notices 2028 and 2029, and renamed after an alias changed on the host.
#include "KvlDataClassManager.h"

#include "KvlCatalogText.h"
#include "KvlConnection.h"
#include "KvlDataClassList.h"
#include "KvlDataListItem.h"
#include "KvlDatasource.h"
#include "KvlDatasourceManager.h"
#include "KvlFavoriteListItem.h"
#include "KvlOwnerList.h"
#include "KvlSortedFavoritesList.h"

namespace {

// The folder name is a loaded text, so the overloads without a folder argument work on whatever
// name id 16805 yields.
CString DefaultFolder()
{
    return KveLoadText(16805, "Favorites");
}

// The cast is unchecked, so callers must test for KvlDataListItem first. A row without result data
// gives null, which the callers treat like a connection that has no list.
KvlConnection* ConnectionOf(KvlListItem* item)
{
    auto* row = static_cast<KvlDataListItem*>(item);
    return row->GetResultData() ? row->GetResultData()->GetConnection() : nullptr;
}

} // namespace

// The data source's list item travels as lParam, so a window can tell which data source the notice
// concerns. Callers send the changing notice before they touch the favourites and the changed
// notice afterwards.
void KvlDataClassManager::NotifyFavorites(KvlDataClassList& list, KvlConnection* connection, unsigned message)
{
    KvlDatasourceListItem* item = KvlDatasourceManager::GetObjectA()->GetDatasourceItem(connection);
    list.NotifyFavControls(message, reinterpret_cast<intptr_t>(item));
}

// Works through the pointer overload and appends what it finds, so entries already in the caller's
// array stay there.
int KvlDataClassManager::GetFavorites(KvlDatasource& datasource, const char* folder, KvlListItemArray& items,
                                      int notify, CWnd* window)
{
    KvlListItemArray* found = nullptr;
    const int result = GetFavorites(datasource, folder, found, notify, window);
    // Null here means that the data source has no list or the folder gave no array; result is 0 in
    // both cases.
    if (found != nullptr)
        items.Append(*found);
    return result;
}

// Looks up an existing list and creates none, so a data source without one gives 0 and null items.
// Otherwise the result says whether an array came back; an array with no entries still counts as
// 1.
int KvlDataClassManager::GetFavorites(KvlDatasource& datasource, const char* folder, KvlListItemArray*& items,
                                      int notify, CWnd* window)
{
    items = nullptr;
    KvlDataClassList* list = FindDataList(datasource);
    if (list == nullptr)
        return 0;
    KvlDatasource named(datasource.GetConnectionName());
    if (notify)
        NotifyFavorites(*list, datasource.GetConnection(), KVL_NOTICE_FAVORITES_CHANGING);
    items = list->GetFavorites().GetFavorites(named, folder);
    // The window joins between the two notices, so on its first call it receives the changed
    // notice but not the changing one.
    list->RegisterFavControl(window);
    if (notify)
        NotifyFavorites(*list, datasource.GetConnection(), KVL_NOTICE_FAVORITES_CHANGED);
    return items != nullptr;
}

// Does the work for one row without sending notices; the AddFavorite forms wrap those around it.
// The list is that of the row's own connection. Null, an item of another kind, a row without a
// connection or list, and a duplicate all give 0.
int KvlDataClassManager::AddOneFavorite(KvlListItem* item, const char* folder)
{
    if (item == nullptr || !item->IsKindOf(RUNTIME_CLASS(KvlDataListItem)))
        return 0;
    KvlConnection* connection = ConnectionOf(item);
    KvlDataClassList* list = connection ? FindDataList(connection->GetConnectionName()) : nullptr;
    if (list == nullptr)
        return 0;
    const auto& row = *static_cast<KvlDataListItem*>(item);
    // The class chosen here decides which alias update finds the favourite later:
    // UpdateLibraryAliases looks for collection items, UpdateTableAliases for table items. The
    // cast gives both arms of the conditional the same pointer type.
    KvlFavoriteListItem* favorite = item->IsKindOf(RUNTIME_CLASS(KvlOwnerListItem))
                                        ? static_cast<KvlFavoriteListItem*>(new KvlFavoriteCollectionListItem(row, folder))
                                        : new KvlFavoriteTableListItem(row, folder);
    KvlDatasource datasource(connection->GetConnectionName());
    // A nonzero result means that the list now holds the favourite, so it must not be deleted
    // here.
    if (list->GetFavorites().AddFavorite(datasource, favorite, folder, 1, 0))
        return 1;
    // Refused as a duplicate: the list did not take it.
    delete favorite;
    return 0;
}

// Repeats the checks of AddOneFavorite because the list is needed for the changing notice before
// the row is added. The changed notice follows even if the row was refused, so the two stay
// paired.
int KvlDataClassManager::AddFavorite(KvlListItem* item, const char* folder, int notify)
{
    if (item == nullptr || !item->IsKindOf(RUNTIME_CLASS(KvlDataListItem)))
        return 0;
    KvlConnection* connection = ConnectionOf(item);
    KvlDataClassList* list = connection ? FindDataList(connection->GetConnectionName()) : nullptr;
    if (notify && list != nullptr)
        NotifyFavorites(*list, connection, KVL_NOTICE_FAVORITES_CHANGING);
    const int added = AddOneFavorite(item, folder);
    if (notify && list != nullptr)
        NotifyFavorites(*list, connection, KVL_NOTICE_FAVORITES_CHANGED);
    return added;
}

// Puts one pair of notices around the whole batch rather than a pair around each row. The result
// is 1 as soon as the array holds one data row, even if every row is then refused as a duplicate.
int KvlDataClassManager::AddFavorite(const KvlListItemArray& items, const char* folder, int notify)
{
    KvlListItem* first = nullptr;
    // The first data row supplies the connection for the notices; items of other kinds before it
    // are passed over.
    for (int i = 0; i < items.GetSize() && first == nullptr; ++i)
        if (items[i]->IsKindOf(RUNTIME_CLASS(KvlDataListItem)))
            first = items[i];
    if (first == nullptr)
        return 0;
    KvlConnection* connection = ConnectionOf(first);
    KvlDataClassList* list = connection ? FindDataList(connection->GetConnectionName()) : nullptr;
    if (notify && list != nullptr)
        NotifyFavorites(*list, connection, KVL_NOTICE_FAVORITES_CHANGING);
    // Items that are not data rows are skipped inside AddOneFavorite, which also looks up the list
    // again for each row.
    for (int i = 0; i < items.GetSize(); ++i)
        AddOneFavorite(items[i], folder);
    if (notify && list != nullptr)
        NotifyFavorites(*list, connection, KVL_NOTICE_FAVORITES_CHANGED);
    return 1;
}

int KvlDataClassManager::AddFavorite(KvlListItem* item, int notify)
{
    // The temporary CString lives until the call returns, so the folder pointer stays valid
    // throughout it.
    return AddFavorite(item, DefaultFolder(), notify);
}

int KvlDataClassManager::AddFavorite(const KvlListItemArray& items, int notify)
{
    return AddFavorite(items, DefaultFolder(), notify);
}

int KvlDataClassManager::RemoveFavorite(KvlDatasource& datasource, const char* name, const char* folder, int notify)
{
    KvlDataClassList* list = FindDataList(datasource);
    if (list == nullptr)
        return 0;
    if (notify)
        NotifyFavorites(*list, datasource.GetConnection(), KVL_NOTICE_FAVORITES_CHANGING);
    const int removed = list->GetFavorites().RemoveFavorite(name, folder, 1);
    if (notify)
        NotifyFavorites(*list, datasource.GetConnection(), KVL_NOTICE_FAVORITES_CHANGED);
    return removed;
}

// Unlike the form for a single name, this one returns 1 once the list is found, whether or not a
// name matched. An empty array still sends both notices when notify is set.
int KvlDataClassManager::RemoveFavorite(KvlDatasource& datasource, const CStringArray& names, const char* folder,
                                        int notify)
{
    KvlDataClassList* list = FindDataList(datasource);
    if (list == nullptr)
        return 0;
    if (notify)
        NotifyFavorites(*list, datasource.GetConnection(), KVL_NOTICE_FAVORITES_CHANGING);
    for (int i = 0; i < names.GetSize(); ++i)
        list->GetFavorites().RemoveFavorite(names[i], folder, 1);
    if (notify)
        NotifyFavorites(*list, datasource.GetConnection(), KVL_NOTICE_FAVORITES_CHANGED);
    return 1;
}

int KvlDataClassManager::RemoveFavorite(KvlDatasource& datasource, const char* name, int notify)
{
    return RemoveFavorite(datasource, name, DefaultFolder(), notify);
}

int KvlDataClassManager::RemoveFavorite(KvlDatasource& datasource, const CStringArray& names, int notify)
{
    return RemoveFavorite(datasource, names, DefaultFolder(), notify);
}

// Returns 0 when there is no list for the data source, and 1 after the save has been called; the
// outcome of the save itself is not reported.
int KvlDataClassManager::SaveFavorites(KvlDatasource& datasource)
{
    KvlDataClassList* list = FindDataList(datasource);
    if (list == nullptr)
        return 0;
    list->GetFavorites().SaveFavorites();
    return 1;
}

// Makes sure there is a list to update, even for a data source that has not been opened. A result
// of 1 guarantees a list but not favourites, which may still be null. When created is 1 the caller
// must end with DeleteList.
int KvlDataClassManager::GetFavoritesForAliasUpdate(KvlConnection* connection, KvlDataClassList*& list,
                                                    KvlListItemArray*& favorites, int& created)
{
    created = 0;
    favorites = nullptr;
    list = connection ? FindDataList(connection->GetConnectionName()) : nullptr;
    if (connection == nullptr)
        return 0;
    if (list == nullptr) {
        // The new list has no nodes. If it stayed with the manager, a later GetListItems would
        // find it and hand out its empty node array instead of building the nodes.
        list = new KvlDataClassList(connection->GetConnectionName());
        list->IncrementUseCount();
        AddList(list);
        created = 1;
    }
    KvlDatasource datasource(connection->GetConnectionName());
    favorites = list->GetFavorites().GetFavorites(datasource, DefaultFolder());
    return 1;
}

// Changes the collection favourites of the default folder whose owner has this system name.
// Favourites in other folders and table favourites keep their texts.
void KvlDataClassManager::UpdateLibraryAliases(KvlConnection* connection, const char* systemName, const char* alias,
                                               const char* text)
{
    KvlDataClassList* list = nullptr;
    KvlListItemArray* favorites = nullptr;
    int created = 0;
    if (!GetFavoritesForAliasUpdate(connection, list, favorites, created))
        return;
    for (int i = 0; favorites != nullptr && i < favorites->GetSize(); ++i) {
        if (!(*favorites)[i]->IsKindOf(RUNTIME_CLASS(KvlFavoriteCollectionListItem)))
            continue;
        auto* library = static_cast<KvlFavoriteCollectionListItem*>((*favorites)[i]);
        CString owner;
        library->GetOwnerSystemName(owner);
        // Case is ignored, so sales matches SALES. A null system name is compared as an empty one.
        if (owner.CompareNoCase(systemName ? systemName : "") != 0)
            continue;
        library->SetField(1L, alias);
        library->SetField(3L, text);
    }
    // Saved before DeleteList, which destroys the list together with its favourites. This also
    // runs when no entry matched.
    list->GetFavorites().SaveFavorites();
    if (created)
        DeleteList(list);
}

// Follows the same path as UpdateLibraryAliases, but for table favourites, where both the library
// and the table name must match.
void KvlDataClassManager::UpdateTableAliases(KvlConnection* connection, const char* librarySystemName,
                                             const char* tableSystemName, const char* alias, const char* text)
{
    KvlDataClassList* list = nullptr;
    KvlListItemArray* favorites = nullptr;
    int created = 0;
    if (!GetFavoritesForAliasUpdate(connection, list, favorites, created))
        return;
    for (int i = 0; favorites != nullptr && i < favorites->GetSize(); ++i) {
        if (!(*favorites)[i]->IsKindOf(RUNTIME_CLASS(KvlFavoriteTableListItem)))
            continue;
        auto* table = static_cast<KvlFavoriteTableListItem*>((*favorites)[i]);
        CString owner, name;
        table->GetOwnerSystemName(owner);
        table->GetTableSystemName(name);
        // One differing name is enough to skip the entry, so a table of the same name in another
        // library is left alone.
        if (owner.CompareNoCase(librarySystemName ? librarySystemName : "") != 0 ||
            name.CompareNoCase(tableSystemName ? tableSystemName : "") != 0)
            continue;
        table->SetField(1L, alias);
        table->SetField(3L, text);
    }
    // The favourites have to be written while the list exists; a list made just for this update is
    // dropped right after.
    list->GetFavorites().SaveFavorites();
    if (created)
        DeleteList(list);
}
