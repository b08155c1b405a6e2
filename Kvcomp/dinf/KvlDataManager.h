// The base of the catalog managers: the lists of one kind cached under their
// list names and counted, read through from the server when missing, and the
// windows that show them.
#pragma once

#include "KvlInfoManager.h"

#include <vector>

class CWnd;
class KvlDatasource;
class KvlListItemArray;
class KvlObjectList;
class KvlResultData;
class KvlWaitCallBackData;

class KVDINF_EXPORT KvlDataManager : public KvlInfoManager {
    DECLARE_DYNAMIC(KvlDataManager)

public:
    KvlDataManager() = default;
    ~KvlDataManager() override;
    KvlDataManager(const KvlDataManager&) = delete;
    KvlDataManager& operator=(const KvlDataManager&) = delete;

    virtual int GetListItems(KvlDatasource& datasource, const char* listName, int refresh, KvlListItemArray*& items,
                             int filter, CWnd* window, KvlWaitCallBackData* wait);
    virtual int GetListItems(KvlDatasource& datasource, const char* listName, int refresh, KvlListItemArray& items,
                             int filter, CWnd* window, KvlWaitCallBackData* wait);
    // Finds or reads the list and counts one reference; null when it cannot be read.
    virtual KvlResultData* GetResultData(KvlDatasource& datasource, const char* listName, int refresh,
                                         KvlWaitCallBackData* wait);
    // Opens a new list from the sub-file cache only, without reading the server.
    virtual int OpenFromCache(KvlConnection* connection, const char* listName, KvlObjectList*& list,
                              KvlWaitCallBackData* wait);
    virtual KvlResultData* FindResults(KvlResultData* list);
    virtual KvlResultData* FindResults(const char* listName);
    virtual KvlObjectList* AllocateNewList();
    virtual UINT GetItemCommentText();
    virtual UINT GetQueryCommentText();

    // One reference less; with free the last reference also deletes the list.
    void FreeResults(const char* listName, int free);
    void FreeResults(KvlResultData* list, int free);
    void RegisterControl(KvlResultData* list, CWnd* window);
    void RegisterControl(const char* listName, CWnd* window);
    void UnregisterControl(KvlResultData* list, CWnd* window);
    void UnregisterControl(const char* listName, CWnd* window);
    void UnregisterControl(CWnd* window);
    // Deletes every list read on the connection, whoever holds it.
    void DiscardResults(KvlConnection* connection) override;
    void SetRetrieveFilterOptions(int option) { m_nRetrieveFilter = option; }
    int GetRetrieveFilterOptions() const { return m_nRetrieveFilter; }
    int GetCachedListCount() const { return static_cast<int>(m_lists.size()); }
    // Cached list i, in the order the lists were added.
    KvlResultData* GetCachedList(int i) const { return m_lists[static_cast<size_t>(i)]; }
    // Takes a list out of the cache; the caller then owns it.
    void DetachResults(KvlResultData* list) { RemoveResults(list); }

protected:
    void RemoveResults(KvlResultData* list);
    // Caches a list the manager read in its own way.
    void AddResults(KvlResultData* list) { m_lists.push_back(list); }

private:
    // The two GetListItems: the list read or found, its items, its controls told.
    template <class Items>
    int ReadListItems(KvlDatasource& datasource, const char* listName, int refresh, Items& items, int filter,
                      CWnd* window, KvlWaitCallBackData* wait);

    std::vector<KvlResultData*> m_lists;
    int m_nRetrieveFilter = 2;
};
