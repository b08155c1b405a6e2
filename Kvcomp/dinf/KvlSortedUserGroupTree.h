// The profiles of a profile list arranged for the explorer and the security
// editors: groups in name order, each group's users in name order ("*PUBLIC"
// holds the users without a group), and the special entries. The arrays hold
// the list's items; the tree owns only the special items it was given.
#pragma once

#include "KvdinfExport.h"

#include <KvlListItemArray.h>

#include <mfc/CString.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class KvlResultData;

class KVDINF_EXPORT KvlSortedUserGroupTree {
public:
    // The list whose rows CreateSpecialGroups and UpdateGroupCounts change.
    explicit KvlSortedUserGroupTree(KvlResultData* list);
    ~KvlSortedUserGroupTree() { Cleanup(); }
    KvlSortedUserGroupTree(const KvlSortedUserGroupTree&) = delete;
    KvlSortedUserGroupTree& operator=(const KvlSortedUserGroupTree&) = delete;

    void Init();
    void Cleanup();

    int AddProfile(KvlListItem* item, int sorted);
    int AddGroupProfile(KvlListItem* item, int sorted);
    int AddSpecialGroupProfile(KvlListItem* item, int sorted);
    int AddUserProfile(KvlListItem* item, int sorted);
    // The tree deletes the item in Cleanup (a special entry no list holds).
    void Adopt(KvlListItem* item);

    KvlListItem* GetFirstGroup();
    KvlListItem* GetNextGroup();
    KvlListItem* GetFirstSpecialGroup();
    KvlListItem* GetNextSpecialGroup();
    // A null group walks all users, "*NEW" none, an empty name "*PUBLIC".
    KvlListItem* GetFirstUser(const char* group);
    KvlListItem* GetNextUser();

    KvlListItemArray* GetAllGroups() const { return Array("*ALLGROUPS"); }
    KvlListItemArray* GetAllSpecialGroups() const { return Array("*SPECIALGROUPS"); }
    KvlListItemArray* GetAllUsers(const char* group) const { return Array(SearchKey(group)); }
    int GetUserCountInGroup(const char* group) const;
    int GetGroupCount() const { return GetAllGroups()->GetSize(); }
    int GetSpecialGroupCount() const { return GetAllSpecialGroups()->GetSize(); }
    int GetCurrentGroupIndex() const { return m_nGroupIndex; }
    void SetCurrentGroupIndex(int index) { m_nGroupIndex = index; }
    int GetCurrentUserIndex() const { return m_nUserIndex; }
    void SetCurrentUserIndex(int index) { m_nUserIndex = index; }
    KvlListItem* GetAllProfilesItem() const { return m_pAllProfiles; }
    KvlListItem* GetAllUsersItem() const { return m_pAllUsers; }

    KvlListItem* FindProfile(const char* name) const;
    KvlListItem* FindGroupProfile(const char* name) const;
    KvlListItem* FindUserProfile(const char* name, const char* group) const;

    int RemoveUserProfile(const char* name, const char* group);
    int DeleteUserProfile(KvlListItem* item);
    int RemoveGroupProfile(const char* name);
    int RemoveBothProfile(KvlListItem* item);
    // Searches the current search array from index for the item.
    int FindByListItem(int& index, KvlListItem* item) const;
    // Marks the row of a user of that name deleted, searching on from index, then back.
    int MarkDeletedUser(const char* name, int& index);

    void CreateSpecialGroups();
    void UpdateGroupCounts();

    // The name of a profile item (field 1) and a user's group (field 4).
    static CString NameOf(const KvlListItem* item);
    static CString GroupOf(const KvlListItem* item);
    // The array key of a group name: empty or "*NONE" is "*PUBLIC".
    static std::string SearchKey(const char* group);

private:
    KvlListItemArray* Array(const std::string& key) const;
    KvlListItemArray& EnsureArray(const std::string& key, int growBy);
    static void InsertSorted(KvlListItemArray& items, KvlListItem* item, int sorted);
    static int IndexOf(const KvlListItemArray* items, const char* name);
    static void RemoveName(KvlListItemArray* items, const char* name);
    static void RemoveItem(KvlListItemArray* items, KvlListItem* item);
    static KvlListItem* First(KvlListItemArray* items, KvlListItemArray*& walked, int& index);
    static KvlListItem* Walk(KvlListItemArray* items, int& index);
    KvlListItem* AddSpecialRow(const char* name, UINT textId, const char* fallback, UINT kind);
    void SetCount(KvlListItem* item, int count);

    KvlResultData* m_pList;
    std::map<std::string, std::unique_ptr<KvlListItemArray>> m_arrays;
    int m_nGroupIndex = -1;
    int m_nUserIndex = -1;
    KvlListItemArray* m_pSearch = nullptr;
    KvlListItemArray* m_pWalk = nullptr;
    KvlListItem* m_pAllProfiles = nullptr;
    KvlListItem* m_pAllUsers = nullptr;
    std::vector<std::unique_ptr<KvlListItem>> m_owned;
};
