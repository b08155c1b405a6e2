// The profiles' manager: one profile list per data source, named by the
// connection name alone; hands out the tree's arrays by kind and forwards
// the editors' changes to the data source's list.
#pragma once

#include "KvlDataManager.h"

#include <mfc/Arrays.h>
#include <mfc/CString.h>

class KvlListItem;
class KvlProfileList;

class KVDINF_EXPORT KvlProfileManager : public KvlDataManager {
    DECLARE_DYNAMIC(KvlProfileManager)

public:
    // What GetListItems hands out.
    enum : int { kAllGroups = 1, kUsersOfGroup = 2, kAllProfiles = 3, kSpecialGroups = 4, kAllUsers = 5 };

    static KvlProfileManager* GetObjectA();
    ~KvlProfileManager() override;

    static void GenerateListName(const char* connectionName, CString& name);

    int GetColumnHeadings(KvlDisplayColumnArray& headings) const override;
    KvlObjectList* AllocateNewList() override;
    UINT GetQueryCommentText() override { return 17003; }

    // Copies the tree's items of the type after the array's contents; with a
    // pattern only the names it matches (a prefix before "%", any case).
    int GetListItems(KvlDatasource& datasource, const char* group, int type, const char* pattern, int refresh,
                     KvlListItemArray& items, int filter, CWnd* window, KvlWaitCallBackData* wait);
    // The tree's own array of the type (null for a group without one).
    int GetListItems(KvlDatasource& datasource, const char* group, int type, int refresh,
                     KvlListItemArray*& items, int filter, CWnd* window, KvlWaitCallBackData* wait);
    using KvlDataManager::GetListItems;

    int GetAllUsersInGroup(KvlDatasource& ds, const char* group, int refresh, KvlListItemArray& items, int filter)
    {
        return GetListItems(ds, group, kUsersOfGroup, nullptr, refresh, items, filter, nullptr, nullptr);
    }
    int GetAllUsers(KvlDatasource& ds, int refresh, KvlListItemArray& items, int filter)
    {
        return GetListItems(ds, nullptr, kAllUsers, nullptr, refresh, items, filter, nullptr, nullptr);
    }
    int GetAllGroups(KvlDatasource& ds, int refresh, KvlListItemArray& items, int filter)
    {
        return GetListItems(ds, nullptr, kAllGroups, nullptr, refresh, items, filter, nullptr, nullptr);
    }
    int GetAllProfiles(KvlDatasource& ds, int refresh, KvlListItemArray& items, int filter)
    {
        return GetListItems(ds, nullptr, kAllProfiles, nullptr, refresh, items, filter, nullptr, nullptr);
    }
    int GetAllUsersInGroup(KvlDatasource& ds, const char* group, int refresh, KvlListItemArray*& items)
    {
        return GetListItems(ds, group, kUsersOfGroup, refresh, items, 2, nullptr, nullptr);
    }
    int GetAllUsers(KvlDatasource& ds, int refresh, KvlListItemArray*& items)
    {
        return GetListItems(ds, nullptr, kAllUsers, refresh, items, 2, nullptr, nullptr);
    }
    int GetAllGroups(KvlDatasource& ds, int refresh, KvlListItemArray*& items)
    {
        return GetListItems(ds, nullptr, kAllGroups, refresh, items, 2, nullptr, nullptr);
    }
    int GetAllProfiles(KvlDatasource& ds, int refresh, KvlListItemArray*& items)
    {
        return GetListItems(ds, nullptr, kAllProfiles, refresh, items, 2, nullptr, nullptr);
    }

    // Each takes one reference on the list, as the editors expect.
    KvlListItem* FindProfile(KvlDatasource& datasource, const char* name);
    KvlProfileList* GetProfileList(KvlDatasource& datasource);

    void AddUser(KvlDatasource& ds, const char* name, const char* text, const char* group, const CStringArray& groups);
    void AddGroup(KvlDatasource& ds, const char* name, const char* text, int isBoth, const char* memberCount);
    void ChangeUser(KvlDatasource& ds, const char* name, const char* text, const char* group,
                    const CStringArray& groups);
    void ChangeGroup(KvlDatasource& ds, const char* name, const char* text, const char* memberCount);
    void PromoteUserToGroup(KvlDatasource& ds, const char* name, const char* text, int isBoth,
                            const char* memberCount);
    void MoveUser(KvlDatasource& ds, KvlListItem* user, const char* group);
    void MoveUsers(KvlDatasource& ds, const KvlListItemArray& users, const char* group);
    void SetGroupMemberCount(KvlDatasource& ds, const char* group, const char* count);
    int GetGroupMemberCount(KvlDatasource& ds, const char* group);
    void RemoveUsers(KvlDatasource& ds, const CStringArray& names);
    void RemoveGroups(KvlDatasource& ds, const CStringArray& names);
    void DeleteFromDataList(KvlDatasource& ds, const CStringArray& names);

    static KvlProfileManager* m_Self;

private:
    KvlProfileManager() = default;
    KvlProfileList* ReadList(KvlDatasource& datasource, int refresh, KvlWaitCallBackData* wait);
    // Runs the change on the data source's list without keeping a reference.
    template <class Change>
    int Edit(KvlDatasource& datasource, Change change);
};
