// The libraries of one pattern (SP_CACHE_TABLES with an empty table
// pattern) and the list item of one library, whose children are the
// library's tables.
#pragma once

#include "KvlDataListItem.h"
#include "KvlObjectList.h"

class KVDINF_EXPORT KvlOwnerList : public KvlObjectList {
    DECLARE_DYNAMIC(KvlOwnerList)

public:
    // Row columns: shown name, text, system name and the user's authority.
    enum : int { kName = 1, kText = 4, kSystemName = 7, kAuthority = 11 };

    void BuildSQL(const char* listName, CString& sql, CString& validateSql) override;
    void BuildDemoSQL(const char* listName, CString& sql) override;
    int ShouldUseCache() override;
    int GetSortColumn() override { return kName; }
    int GetDefaultFilter() override;
    void GetPrivStr(CString& authority) override;
    KvlListItem* CreateNewItem() override;

    // Every row of the library (system name, any case) shows the alias, and
    // the text, or the alias when the text is empty; the change is applied
    // and the windows are told (notice 2034).
    void UpdateLibraryAlias(const char* systemName, const char* alias, const char* text);
};

class KVDINF_EXPORT KvlOwnerListItem : public KvlDataListItem {
    DECLARE_DYNAMIC(KvlOwnerListItem)

public:
    enum : UINT { kImage = 16908 };
    KvlOwnerListItem(UINT imageId, long row, KvlResultData* list);

    // The authority column gives its word: MANAGE, READ or EXCLUDE.
    BOOL GetField(long n, CString& value) const override;
    using KvlDataListItem::GetField;
    // "text - (SYSTEM)", or "(SYSTEM)" appended to what tip held.
    BOOL GetToolTip(CString& tip) const override;
    BOOL HasChildren() const override { return TRUE; }
    // The library's tables from the table manager (filter 2).
    BOOL GetChildren(KvlListItemArray*& array, CWnd* control, int flag, KvlWaitCallBackData* wait) override;
    BOOL GetChildren(KvlListItemArray& array, CWnd* control, int flag, KvlWaitCallBackData* wait) override;
    void FreeChildren(CWnd* control, int flag) override;
    BOOL GetChildColumnHeadings(KvlDisplayColumnArray& headings) override;
    void GetOwnerSystemName(CString& name) const;
    int IsReadAllowed() const override;
    int IsManageAllowed() const override;
    int IsExcluded() const override;

private:
    CString Authority() const;
    // The table list of the library: its connection name, system name, "%" and no type.
    CString ChildListName() const;
};
