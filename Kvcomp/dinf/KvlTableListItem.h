// The list item of one table row: its names, its tool tip, its columns as
// children, its members, and the user's authority on the table.
#pragma once

#include "KvlDataListItem.h"

class KVDINF_EXPORT KvlTableListItem : public KvlDataListItem {
    DECLARE_DYNAMIC(KvlTableListItem)

public:
    KvlTableListItem(UINT imageId, long row, KvlResultData* list);

    void GetOwnerSystemName(CString& name) const;
    void GetTableSystemName(CString& name) const;
    // Library and table as shown, joined by "/".
    void GetFullName(CString& name) const;
    void GetFullSystemName(CString& name) const;

    BOOL GetToolTip(CString& tip) const override;
    // The authority string reads as its display word.
    BOOL GetField(long n, CString& value) const override;
    using KvlDataListItem::GetField;
    BOOL HasChildren() const override { return TRUE; }
    BOOL GetChildren(KvlListItemArray*& items, CWnd* window, int flag, KvlWaitCallBackData* wait) override;
    BOOL GetChildren(KvlListItemArray& items, CWnd* window, int flag, KvlWaitCallBackData* wait) override;
    void FreeChildren(CWnd* window, int flag) override;
    BOOL GetChildColumnHeadings(KvlDisplayColumnArray& headings) override;
    int IsReadAllowed() const override;
    int IsManageAllowed() const override;
    int IsExcluded() const override;

    // The members of the table (a physical file), read with the member manager.
    virtual int GetMembers(KvlListItemArray& items, CWnd* window, int flag, KvlWaitCallBackData* wait);

private:
    // The list name of the table's columns.
    CString ColumnListName() const;
    CString Field(long n) const;
};
