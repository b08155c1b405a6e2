/*
 * Keeps a user's favourites in one sorted array per folder and stores them in a settings file. The
 * file is read on the first AddFavorite or GetFavorites, and written on request and on
 * destruction. Folder arrays hold plain pointers, while m_all owns the live items and m_retired
 * those taken out. Folders are linked by key: a folder item's path names the array with its
 * contents, so removal follows paths and must cope with cycles.
 */
#include "KvlSortedFavoritesList.h"

#include "KvlCatalogText.h"
#include "KvlConnection.h"
#include "KvlDatasource.h"
#include "KvlFavoriteListItem.h"
#include "KvlSettingsFiles.h"

#include <algorithm>
#include <cstring>

namespace {

// The first field of the value text picks the class, in any case; anything but FOLDER or LIBRARY
// becomes a table. Text without a tab has an empty first field, so even a bare "FOLDER" makes a
// table item.
KvlFavoriteListItem* MakeFavorite(const std::string& valueText, const std::string& folder,
                                  KvlConnection* connection)
{
    const CString kind = KveSplitValueText(valueText.c_str(), 2)[0];
    if (kind.CompareNoCase("FOLDER") == 0)
        return new KvlFavoriteFolderListItem(valueText.c_str(), folder.c_str(), connection);
    if (kind.CompareNoCase("LIBRARY") == 0)
        return new KvlFavoriteCollectionListItem(valueText.c_str(), folder.c_str(), connection);
    return new KvlFavoriteTableListItem(valueText.c_str(), folder.c_str(), connection);
}

int FindByText(const KvlListItemArray& items, const char* text)
{
    for (int i = 0; i < items.GetSize(); ++i)
        if (items[i]->GetString() == text)
            return i;
    return -1;
}

} // namespace

// Creates the top folder at once, so GetFavorites returns an empty array for it instead of null.
KvlSortedFavoritesList::KvlSortedFavoritesList()
{
    Folder(static_cast<const char*>(KveLoadText(16805, "Favorites")));
}

// Saving needs the items, so it comes before Cleanup destroys them.
KvlSortedFavoritesList::~KvlSortedFavoritesList()
{
    SaveFavorites();
    Cleanup();
}

// Creates the array on first use. Lookups that must not add a folder search m_folders directly.
KvlListItemArray& KvlSortedFavoritesList::Folder(const std::string& key)
{
    std::unique_ptr<KvlListItemArray>& array = m_folders[key];
    if (!array)
        array = std::make_unique<KvlListItemArray>();
    return *array;
}

void KvlSortedFavoritesList::LoadFavorites(KvlDatasource& datasource)
{
    // Set before any item is added: AddFavorite loads when this is 0 and would otherwise call back
    // here without end.
    m_bLoaded = 1;
    // 1 only when this call made the attachment, so that a datasource attached by someone else is
    // not released below.
    const int attached = datasource.IsAttached() || !datasource.Attach() ? 0 : 1;
    KvlConnection* connection = datasource.GetConnection();
    CString dsn;
    datasource.GetDatasourceName(dsn);
    // Without the connection's user the file is unknown: nothing is read or written.
    if (connection != nullptr)
        KvlSettingsFilePath(dsn, connection->GetUser(), "FAV.TRB", 1, m_strPath);
    std::string text;
    if (!m_strPath.IsEmpty() && KvlReadWholeFile(m_strPath, text)) {
        for (const KvlFavoriteLine& line : KvlReadFavoritesText(text)) {
            KvlFavoriteListItem* item = MakeFavorite(line.valueText, line.folder, connection);
            // Saving is off, or each line read would rewrite the file. A duplicate within a folder
            // is refused and still belongs to this loop, which deletes it.
            if (!AddFavorite(datasource, item, line.folder.c_str(), 0, 0))
                delete item;
        }
    }
    if (attached)
        datasource.Release();
}

// On 1 the list owns item; on 0 the caller keeps it. The stored favourites are loaded first so
// that the duplicate check sees them and a save does not lose them.
int KvlSortedFavoritesList::AddFavorite(KvlDatasource& datasource, KvlListItem* item, const char* folder, int save,
                                        int allowDuplicate)
{
    if (!m_bLoaded)
        LoadFavorites(datasource);
    if (item == nullptr)
        return 0;
    KvlListItemArray& items = Folder(folder ? folder : "");
    const CString text = item->GetString();
    if (!allowDuplicate && FindByText(items, text) >= 0)
        return 0;
    int position = 0;
    // Passes equal texts, so a permitted duplicate lands after its twin: adding B to A, B, C puts
    // it at index 2. The order is by byte value, with capitals before small letters.
    while (position < items.GetSize() && std::strcmp(items[position]->GetString(), text) <= 0)
        ++position;
    items.InsertAt(position, item);
    m_all.emplace_back(item);
    if (save)
        SaveFavorites();
    return 1;
}

int KvlSortedFavoritesList::RemoveFavorite(const char* name, const char* folder, int save)
{
    std::set<std::string> entered;
    if (!RemoveFavorite(name ? name : "", folder ? folder : "", entered))
        return 0;
    if (save)
        SaveFavorites();
    return 1;
}

// Removes the first item with this text. A folder's contents go before the folder item, and
// entered is shared by the whole recursion.
int KvlSortedFavoritesList::RemoveFavorite(const std::string& name, const std::string& folder,
                                           std::set<std::string>& entered)
{
    const auto found = m_folders.find(folder);
    if (found == m_folders.end())
        return 0;
    const int index = FindByText(*found->second, name.c_str());
    if (index < 0)
        return 0;
    KvlListItem* item = (*found->second)[index];
    if (item->IsKindOf(RUNTIME_CLASS(KvlFavoriteFolderListItem)))
        RemoveFolderContents(static_cast<const char*>(static_cast<KvlFavoriteFolderListItem*>(item)->GetPath()),
                             entered);
    // The folder may have held itself: it is gone from its array already then.
    Forget(item, *found->second);
    return 1;
}

void KvlSortedFavoritesList::RemoveFolderContents(const std::string& path, std::set<std::string>& entered)
{
    // A file may hold folders that hold each other: each is entered once.
    if (!entered.insert(path).second)
        return;
    const auto found = m_folders.find(path);
    if (found == m_folders.end())
        return;
    KvlListItemArray& items = *found->second;
    // Removing a nested folder can shrink this same array when folders refer to each other, so the
    // index is also held below the current size: at i = 4 with 2 items left, the next index is 1.
    for (int i = items.GetSize() - 1; i >= 0; i = std::min(i - 1, items.GetSize() - 1))
        RemoveFavorite(static_cast<const char*>(items[i]->GetString()), path, entered);
}

// Takes item out of its folder but keeps it alive in m_retired until Cleanup, so pointers still
// held elsewhere stay valid. A second call for the same item finds no owner in m_all and changes
// nothing.
void KvlSortedFavoritesList::Forget(KvlListItem* item, KvlListItemArray& folder)
{
    for (int i = 0; i < folder.GetSize(); ++i)
        if (folder[i] == item) {
            folder.RemoveAt(i);
            break;
        }
    const auto owned = std::find_if(m_all.begin(), m_all.end(), [item](const auto& held) { return held.get() == item; });
    if (owned == m_all.end())
        return;
    m_retired.push_back(std::move(*owned));
    m_all.erase(owned);
}

// Null means that no such folder array exists. Removing favourites empties an array but leaves it
// in m_folders, so the pointer stays valid until Cleanup.
KvlListItemArray* KvlSortedFavoritesList::GetFavorites(KvlDatasource& datasource, const char* folder)
{
    if (!m_bLoaded)
        LoadFavorites(datasource);
    const auto found = m_folders.find(folder ? folder : "");
    return found == m_folders.end() ? nullptr : found->second.get();
}

// Takes ownership of an item until Cleanup. It must not be one m_all still owns, or it would be
// deleted twice.
void KvlSortedFavoritesList::Retire(KvlListItem* item)
{
    if (item != nullptr)
        m_retired.emplace_back(item);
}

// Writes a "*" line for each folder that has items, then a "-" line per favourite, the layout
// KvlReadFavoritesText reads. Does nothing before a load or without a path, so an unread file is
// not overwritten.
int KvlSortedFavoritesList::SaveFavorites()
{
    if (!m_bLoaded || m_strPath.IsEmpty())
        return 0;
    std::string text;
    CString valueText;
    for (const auto& [key, items] : m_folders) {
        if (items->GetSize() == 0)
            continue;
        // Joining a single field adds no tab; it serves to turn line ends in the key into blanks.
        text += "*" + std::string(KveJoinValueText({key.c_str()})) + "\n";
        for (int i = 0; i < items->GetSize(); ++i) {
            KvlListItem* item = (*items)[i];
            if (!item->IsKindOf(RUNTIME_CLASS(KvlFavoriteListItem)))
                continue;
            static_cast<KvlFavoriteListItem*>(item)->GetItemSpec(valueText);
            text += "-" + std::string(valueText) + "\n";
        }
    }
    return KvlWriteWholeFile(m_strPath, text);
}

// The arrays of plain pointers go before the items they point to. Pointers obtained from
// GetFavorites are invalid afterwards.
void KvlSortedFavoritesList::Cleanup()
{
    m_folders.clear();
    m_all.clear();
    m_retired.clear();
}
