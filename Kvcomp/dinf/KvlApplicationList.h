// The applications of the server product with one user's authority on each
// (SP_DSP_KV_AUT), the view that files their items by parent group, and the
// list item of one application.
#pragma once

#include "KvlDataListItem.h"
#include "KvlObjectList.h"

#include <map>
#include <memory>
#include <string>

#include <KvlListItemArray.h>

// Item arrays by key: "*ALL", "*TOP", "*GROUPS", "*OLD_ADMIN" and each parent
// group's id; the arrays never own their items.
class KvlSortedApplicationList {
public:
    KvlSortedApplicationList() { Init(); }
    void Init();
    void Cleanup() { m_arrays.clear(); }
    // Appends the item under key and under "*ALL".
    void AddApplication(const char* key, KvlListItem* item);
    // The array under key, or null.
    KvlListItemArray* GetApplications(const char* key) const;
    // "*TOP" gains the parentless groups, every group's members and the
    // older administration applications, which also join the members of
    // parent (their own array becomes them when parent has none).
    void AssembleTop(const char* parent);

private:
    std::map<std::string, std::unique_ptr<KvlListItemArray>> m_arrays;
};

class KVDINF_EXPORT KvlApplicationList : public KvlObjectList {
    DECLARE_DYNAMIC(KvlApplicationList)

public:
    // Row columns: id, shown name, kind, parent group and the user's authority.
    enum : int { kId = 0, kName = 1, kKind = 2, kParent = 3, kAuthority = 12 };

    KvlApplicationList();
    ~KvlApplicationList() override;

    void BuildSQL(const char* listName, CString& sql, CString& validateSql) override;
    void BuildDemoSQL(const char* listName, CString& sql) override;
    int UseTempCache() override { return 0; }
    int ShouldUseCache() override { return 0; }
    int GetSortColumn() override { return kName; }
    int GetCacheHandleColumn() override { return -1; }
    int GetDefaultFilter() override;
    void GetPrivStr(CString& authority) override;
    KvlListItem* CreateNewItem() override;
    void CleanupList() override;
    int BuildListItems(int rebuild) override;

    // The image of an application id.
    static UINT GetProductBitmap(const char* id);
    int IsRelationalServerActive() const { return m_bRelationalServer; }
    KvlListItem* GetRelationalServerItem() const { return m_pRelationalServer; }
    KvlListItemArray* GetApplications(const char* key) const { return m_view.GetApplications(key); }
    // The first top item whose id is groupId (any case), or null.
    KvlListItem* GetGroupListItem(const char* groupId) const;

private:
    void ResetView();

    int m_bRebuild = 1;
    int m_bRelationalServer = 0;
    KvlListItem* m_pRelationalServer = nullptr;
    KvlSortedApplicationList m_view;
};

class KVDINF_EXPORT KvlApplicationListItem : public KvlDataListItem {
    DECLARE_DYNAMIC(KvlApplicationListItem)

public:
    KvlApplicationListItem(UINT imageId, long row, KvlResultData* list);

    // The shown name without trailing blanks; the authority column as its word.
    const CString& GetString() const override;
    void GetString(CString& text) const override;
    BOOL GetField(long n, CString& value) const override;
    using KvlDataListItem::GetField;
    // The kind column: above 0 the product's, 2 a group, 3 a group's member.
    int IsKestrovaApp() const { return Kind() > 0; }
    int IsSecurable() const { return Kind() != 2; }
    int IsGroup() const { return Kind() == 2; }
    int IsMember() const { return Kind() == 3; }
    int IsReadAllowed() const override;
    int IsManageAllowed() const override;
    int IsExcluded() const override;
    BOOL HasChildren() const override { return IsGroup(); }
    // A group's members from the application manager.
    BOOL GetChildren(KvlListItemArray*& array, CWnd* control, int flag, KvlWaitCallBackData* wait) override;
    BOOL GetChildren(KvlListItemArray& array, CWnd* control, int flag, KvlWaitCallBackData* wait) override;
    void FreeChildren(CWnd*, int) override {}
    BOOL GetChildColumnHeadings(KvlDisplayColumnArray& headings) override;
    // The item of this application's parent group, or null.
    KvlListItem* GetGroupListItem() const;
    int IsRelationalServerActive() const;

private:
    int Kind() const;
    CString ChildListName() const;
    CString Id() const;

    mutable CString m_strShown;
    CString Authority() const;
};
