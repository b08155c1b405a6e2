// The data-class nodes of each data source (built once, counted, dropped when
// the data source disconnects), the favourites that hang on a data source
// with their notices 2028/2029, and the user's collection setting.
#pragma once

#include "KvlInfoManager.h"

#include <mfc/CString.h>

#include <memory>
#include <vector>

class CWnd;
class KvlCollectionClassListItem;
class KvlDataClassList;
class KvlDatasource;
class KvlListItem;
class KvlListItemArray;

class KVDINF_EXPORT KvlDataClassManager : public KvlInfoManager {
    DECLARE_DYNAMIC(KvlDataClassManager)

public:
    static KvlDataClassManager* GetObjectA();
    ~KvlDataClassManager() override;

    int GetColumnHeadings(KvlDisplayColumnArray& headings) const override;
    // The nodes, built on the first call for the data source: 1 when an
    // existing list was used, else whether the new list has nodes.
    virtual int GetListItems(KvlDatasource& datasource, int refresh, KvlListItemArray*& items, CWnd* window);
    virtual int GetListItems(KvlDatasource& datasource, int refresh, KvlListItemArray& items, CWnd* window);

    KvlDataClassList* FindDataList(KvlDatasource& datasource) const;
    KvlDataClassList* FindDataList(const char* datasourceName) const;
    void RegisterControl(KvlDatasource& datasource, CWnd* window);
    void UnregisterControl(KvlDatasource& datasource, CWnd* window);
    void RegisterFavControl(KvlDatasource& datasource, CWnd* window);
    void UnregisterFavControl(KvlDatasource& datasource, CWnd* window);
    // One reference less; with flag the last one deletes the list.
    void FreeResults(KvlDatasource& datasource, int flag);
    void DiscardResults(KvlConnection* connection) override;

    int GetFavorites(KvlDatasource& datasource, const char* folder, KvlListItemArray& items, int notify,
                     CWnd* window);
    int GetFavorites(KvlDatasource& datasource, const char* folder, KvlListItemArray*& items, int notify,
                     CWnd* window);
    // A library row becomes a library favourite, any other catalog row a table favourite.
    int AddFavorite(KvlListItem* item, const char* folder, int notify);
    int AddFavorite(const KvlListItemArray& items, const char* folder, int notify);
    int AddFavorite(KvlListItem* item, int notify);
    int AddFavorite(const KvlListItemArray& items, int notify);
    int RemoveFavorite(KvlDatasource& datasource, const char* name, const char* folder, int notify);
    int RemoveFavorite(KvlDatasource& datasource, const CStringArray& names, const char* folder, int notify);
    int RemoveFavorite(KvlDatasource& datasource, const char* name, int notify);
    int RemoveFavorite(KvlDatasource& datasource, const CStringArray& names, int notify);
    int SaveFavorites(KvlDatasource& datasource);
    // The default folder's favourites of the connection's data source; created
    // is 1 when the list was made for the update (free it afterwards).
    int GetFavoritesForAliasUpdate(KvlConnection* connection, KvlDataClassList*& list, KvlListItemArray*& favorites,
                                   int& created);
    void UpdateLibraryAliases(KvlConnection* connection, const char* systemName, const char* alias, const char* text);
    void UpdateTableAliases(KvlConnection* connection, const char* librarySystemName, const char* tableSystemName,
                            const char* alias, const char* text);

    // The collection of the user's settings file, else the current library.
    void ReadUserCollection(KvlDatasource& datasource, CString& name);
    // Replaces the user's-collection node and writes the setting; null when
    // the data source's list has no such node.
    KvlCollectionClassListItem* SetUserCollection(KvlDatasource& datasource, const char* name);
    void GetUserCollection(KvlDatasource& datasource, CString& name);

    static KvlDataClassManager* m_Self;

protected:
    KvlDataClassManager() = default;
    // Hands out the nodes, counts a reference and registers the window.
    template <class Items>
    int UseList(KvlDataClassList& list, int refresh, Items& items, CWnd* window);
    static void GiveNodes(KvlDataClassList& list, KvlListItemArray& items);
    static void GiveNodes(KvlDataClassList& list, KvlListItemArray*& items);
    void AddList(KvlDataClassList* list);
    void DeleteList(KvlDataClassList* list);
    // Deletes the lists of the connection's name.
    void DiscardLists(KvlConnection* connection);

private:
    template <class Items>
    int ReadNodes(KvlDatasource& datasource, int refresh, Items& items, CWnd* window);
    void BuildNodes(KvlDatasource& datasource, KvlDataClassList& list);
    void AddAdministrationNodes(KvlDatasource& datasource, KvlDataClassList& list);
    // Sends 2028 or 2029 to the favourite windows, lParam the data source's item.
    void NotifyFavorites(KvlDataClassList& list, KvlConnection* connection, unsigned message);
    int AddOneFavorite(KvlListItem* item, const char* folder);
    int SettingsPath(KvlDatasource& datasource, int create, CString& path);

    std::vector<std::unique_ptr<KvlDataClassList>> m_lists;
};
