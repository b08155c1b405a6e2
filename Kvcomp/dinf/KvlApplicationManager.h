// The applications of a data source: the manager that caches their lists
// per application and user and hands out the items under a key of the
// list's view ("*ALL" for every application).
#pragma once

#include "KvlDataManager.h"

#include <mfc/CString.h>

class KvlApplicationList;

class KVDINF_EXPORT KvlApplicationManager : public KvlDataManager {
    DECLARE_DYNAMIC(KvlApplicationManager)

public:
    // Made on first use and added to the manager set.
    static KvlApplicationManager* GetObjectA();
    ~KvlApplicationManager() override;

    // The connection name, then application and user ("*ALL", "*USER").
    static void GenerateListName(const char* connectionName, const char* application, const char* user,
                                 CString& name);

    // Reads or finds the list (one reference is counted), registers the
    // window and copies the items under parent ("*TOP" when empty) after
    // the array's contents. 0 when the list cannot be read.
    int GetListItems(KvlDatasource& datasource, const char* listName, const char* parent, int refresh,
                     KvlListItemArray& items, int filter, CWnd* window, KvlWaitCallBackData* wait);
    // The view's own array under parent (null when there is none).
    int GetListItems(KvlDatasource& datasource, const char* listName, const char* parent, int refresh,
                     KvlListItemArray*& items, int filter, CWnd* window, KvlWaitCallBackData* wait);
    using KvlDataManager::GetListItems;

    int GetColumnHeadings(KvlDisplayColumnArray& headings) const override;
    KvlObjectList* AllocateNewList() override;
    UINT GetQueryCommentText() override { return 17004; }

    static KvlApplicationManager* m_Self;

private:
    KvlApplicationManager() = default;
    // The list read or found, its items built and the window registered.
    KvlApplicationList* ReadList(KvlDatasource& datasource, const char* listName, int refresh, CWnd* window,
                                       KvlWaitCallBackData* wait);
};
