// The user and group profiles of a data source (SP_LIST_PROFILES), their
// items and the sorted user/group tree built from them; the editing calls
// that keep rows and tree in step after the editors changed the host, and
// UpdateMembers, which sends changed group memberships as CHGUSRPRF commands.
#pragma once

#include "KvlDataListItem.h"
#include "KvlObjectList.h"
#include "KvlSortedUserGroupTree.h"

#include <mfc/Arrays.h>

#include <vector>

class KVDINF_EXPORT KvlProfileList : public KvlObjectList {
    DECLARE_DYNAMIC(KvlProfileList)

public:
    // Row columns.
    enum : int { kName = 1, kType = 2, kText = 3, kGroup = 4, kMembers = 5, kAuthority = 7, kSupplementalCount = 8,
                 kSupplementalGroups = 9 };

    KvlProfileList();
    ~KvlProfileList() override;

    void BuildSQL(const char* listName, CString& sql, CString& validateSql) override;
    void BuildDemoSQL(const char* listName, CString& sql) override;
    int ShouldUseCache() override;
    void InitListSize() override;
    int GetDefaultFilter() override;
    void GetPrivStr(CString& authority) override;
    KvlListItem* CreateNewItem() override;
    void CleanupList() override;
    int BuildListItems(int rebuild) override;

    // Builds the items and, when the host sent no "*ALLPROFILES", the special entries.
    int CreateList(int refresh);
    KvlListItem* FindProfile(const char* name) const { return m_tree.FindProfile(name); }
    KvlSortedUserGroupTree& GetTree() { return m_tree; }

    void AddUser(const char* name, const char* text, const char* group, const CStringArray& supplementalGroups);
    void AddGroup(const char* name, const char* text, int isBoth, const char* memberCount);
    void ChangeUser(const char* name, const char* text, const char* group, const CStringArray& supplementalGroups);
    void ChangeGroup(const char* name, const char* text, const char* memberCount);
    void PromoteUserToGroup(const char* name, const char* text, int isBoth, const char* memberCount);
    // Pending until UpdateMembers; a move back to the stored group undoes it.
    void MoveUser(KvlListItem* user, const char* group);
    void MoveUsers(const KvlListItemArray& users, const char* group);
    int GetGroupMemberCount(const char* group);
    void SetGroupMemberCount(const char* group, const char* count);
    void RemoveUsers(const CStringArray& names);
    void RemoveGroups(const CStringArray& names);
    // Marks the rows deleted and retires their items (windows may hold them).
    void DeleteFromDataList(const CStringArray& names);
    // Sends each pending move; 0 when one failed (its messages in m_errors).
    int UpdateMembers();

    // The CHGUSRPRF command of a move, or empty with the reason in error
    // when a name is not a profile name.
    static CString MemberCommand(const char* user, const char* group, const char* supplementalGroups,
                                 CString& error);
    static int IsProfileName(const char* name);
    // Each name padded to 10 characters and joined, as column 9 holds them.
    static CString PackGroups(const CStringArray& names);

    CStringArray m_errors;

private:
    CString StoredText(const char* name, const char* text) const;
    void SetSupplementalGroups(const CStringArray& names);
    // A new row from the buffer's fields, applied, and its item appended.
    void AddProfileRow(const std::vector<std::pair<int, CString>>& fields);
    KvlListItem* AppendItemOnCurrentRow();
    void Apply(KvlRowInfo* row);
    int SendMoves(const std::vector<KvlRowInfo*>& rows, int& sent);
    KvlListItem* ItemOfRow(KvlRowInfo* row) const;
    void Retire(int index);

    KvlSortedUserGroupTree m_tree;
    std::vector<KvlListItem*> m_retired;
    int m_bBuilt = 0;
};

class KVDINF_EXPORT KvlProfileListItem : public KvlDataListItem {
    DECLARE_DYNAMIC(KvlProfileListItem)

public:
    // The image ids, which are the kinds.
    enum : UINT { kUser = 16912, kGroup = 16911, kBoth = 16939, kPublic = 16938, kSpecial = 16940,
                  kAllProfiles = 16941 };
    KvlProfileListItem(UINT imageId, long row, KvlResultData* list);

    // The authority column as its word; the group column "N/A" but for users.
    BOOL GetField(long n, CString& value) const override;
    const CString& GetField(long n) override;
    using KvlDataListItem::GetField;
    CString GetGroup() const;
    int IsReadAllowed() const override;
    int IsManageAllowed() const override;
    int IsExcluded() const override;
    int IsUserProfile() const { return GetResource() == kUser; }
    int IsGroupProfile() const { return GetResource() == kGroup; }
    int IsBothProfile() const { return GetResource() == kBoth; }
    int IsPublicProfile() const { return GetResource() == kPublic; }
    int IsSpecialProfile() const { return GetResource() == kSpecial || GetResource() == kAllProfiles; }

private:
    CString Authority() const;
    mutable CString m_strScratch;
};

class KVDINF_EXPORT KvlUserProfileListItem : public KvlProfileListItem {
    DECLARE_DYNAMIC(KvlUserProfileListItem)

public:
    using KvlProfileListItem::KvlProfileListItem;
    BOOL GetToolTip(CString& tip) const override;
    BOOL HasChildren() const override { return FALSE; }
    // Appends the names of column 9, as many as column 8 counts and the text holds.
    void GetSupplementalGroups(CStringArray& names) const;
};

class KVDINF_EXPORT KvlGroupProfileListItem : public KvlProfileListItem {
    DECLARE_DYNAMIC(KvlGroupProfileListItem)

public:
    using KvlProfileListItem::KvlProfileListItem;
    BOOL GetToolTip(CString& tip) const override;
    BOOL HasChildren() const override { return TRUE; }
    // The group's users from the profile manager.
    BOOL GetChildren(KvlListItemArray*& array, CWnd* control, int flag, KvlWaitCallBackData* wait) override;
    BOOL GetChildren(KvlListItemArray& array, CWnd* control, int flag, KvlWaitCallBackData* wait) override;
    void FreeChildren(CWnd*, int) override {}
    BOOL GetChildColumnHeadings(KvlDisplayColumnArray& headings) override;
};
