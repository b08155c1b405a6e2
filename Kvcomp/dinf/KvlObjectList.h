// The base of every kind's list: which call reads it, how it is cached and
// how each row becomes a list item, filtered by the user's authority.
#pragma once

#include "KvlResultData.h"

class KvlDatasource;

class KVDINF_EXPORT KvlObjectList : public KvlResultData {
    DECLARE_DYNAMIC(KvlObjectList)

public:
    KvlObjectList() = default;

    // The stored-procedure call of the list, and the same call with the cache handle.
    virtual void BuildSQL(const char* listName, CString& sql, CString& validateSql);
    virtual int BuildListItems(int rebuild);
    virtual void InitListSize();
    virtual void CleanupList();
    // The SELECT of the demo table named like the kind's procedure.
    virtual void BuildDemoSQL(const char* listName, CString& sql);
    virtual int UseTempCache();
    virtual int ShouldUseCache();
    virtual int GetSortColumn();
    virtual int GetCacheHandleColumn();
    virtual int GetDefaultFilter();
    // The authority string of the current row.
    virtual void GetPrivStr(CString& authority);
    // The item of the current row, or null to leave the row out.
    virtual KvlListItem* CreateNewItem();

    void BuildSQL(KvlDatasource& datasource, const char* listName, CString& sql, CString& validateSql);
    int Query(KvlDatasource& datasource, const char* listName);
    int OpenFromCache(KvlConnection* connection, const char* listName);
    // Copies the items kept by filter to the caller's array, after its own contents.
    int GetListItems(KvlListItemArray& items, int filter, int rebuild);
    // Hands out the list's own items: only when they were built with this filter.
    int GetListItems(KvlListItemArray*& items, int filter, int rebuild);

protected:
    // Whether a profile preference of section "Preferences" reads as true ("1" or "Yes").
    static int IsPreferenceOn(const char* entry);
    void CreateWithSettings(KvlConnection* connection);
};
