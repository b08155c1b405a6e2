// The favourites of one data source and user, sorted per folder, kept in the
// favourites file of the settings folder ("*" folder lines, "-" favourites).
#pragma once

#include "KvdinfExport.h"

#include <KvlListItemArray.h>

#include <mfc/CObject.h>
#include <mfc/CString.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class KvlDatasource;

class KVDINF_EXPORT KvlSortedFavoritesList : public CObject {
public:
    KvlSortedFavoritesList();
    // Writes the file, then frees every favourite.
    ~KvlSortedFavoritesList() override;
    KvlSortedFavoritesList(const KvlSortedFavoritesList&) = delete;
    KvlSortedFavoritesList& operator=(const KvlSortedFavoritesList&) = delete;

    // Takes the item unless the folder already holds its display text (0, the
    // caller keeps and frees it) and allowDuplicate is off.
    int AddFavorite(KvlDatasource& datasource, KvlListItem* item, const char* folder, int save, int allowDuplicate);
    // Removes the folder's favourite of that display text (a folder with all
    // it holds); removed items live on until the list ends. 0 when not found.
    int RemoveFavorite(const char* name, const char* folder, int save);
    // The folder's favourites, or null when the folder has none.
    KvlListItemArray* GetFavorites(KvlDatasource& datasource, const char* folder);
    // Keeps an item (a replaced node) alive until the list ends.
    void Retire(KvlListItem* item);
    // Writes the file when it was loaded; 1 when it was written.
    int SaveFavorites();
    // The file's path (empty until loaded with a user).
    const CString& GetFileName() const { return m_strPath; }

private:
    void LoadFavorites(KvlDatasource& datasource);
    int RemoveFavorite(const std::string& name, const std::string& folder, std::set<std::string>& entered);
    void RemoveFolderContents(const std::string& path, std::set<std::string>& entered);
    void Forget(KvlListItem* item, KvlListItemArray& folder);
    KvlListItemArray& Folder(const std::string& key);
    void Cleanup();

    std::map<std::string, std::unique_ptr<KvlListItemArray>> m_folders;
    std::vector<std::unique_ptr<KvlListItem>> m_all;
    std::vector<std::unique_ptr<KvlListItem>> m_retired;
    CString m_strPath;
    int m_bLoaded = 0;
};
