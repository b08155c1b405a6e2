// The members of a file (SP_MEMBERS) and the list item of one member.
// Every row becomes an item: the host lists only members the user may see.
#pragma once

#include "KvlDataListItem.h"
#include "KvlObjectList.h"

class KVDINF_EXPORT KvlMemberList : public KvlObjectList {
    DECLARE_DYNAMIC(KvlMemberList)

public:
    // Row columns: library, file and member system names, text, authority.
    enum : int { kLibrary = 1, kFile = 2, kMember = 3, kText = 4, kAuthority = 9 };

    void BuildSQL(const char* listName, CString& sql, CString& validateSql) override;
    void BuildDemoSQL(const char* listName, CString& sql) override;
    int ShouldUseCache() override;
    int GetDefaultFilter() override;
    KvlListItem* CreateNewItem() override;
};

class KVDINF_EXPORT KvlMemberListItem : public KvlDataListItem {
    DECLARE_DYNAMIC(KvlMemberListItem)

public:
    enum : UINT { kImage = 73 };
    KvlMemberListItem(UINT imageId, long row, KvlResultData* list);

    // The authority column gives its word: MANAGE, READ or EXCLUDE.
    BOOL GetField(long n, CString& value) const override;
    using KvlDataListItem::GetField;
    BOOL GetToolTip(CString& tip) const override;
    BOOL HasChildren() const override { return FALSE; }
    void GetOwnerSystemName(CString& name) const;
    void GetTableSystemName(CString& name) const;
    void GetMemberSystemName(CString& name) const;
    // LIBRARY/FILE/MEMBER (both forms give the system names).
    void GetFullName(CString& name) const;
    void GetFullSystemName(CString& name) const;
    int IsReadAllowed() const override { return 1; }
    int IsManageAllowed() const override { return 1; }
    int IsExcluded() const override { return 0; }
};
