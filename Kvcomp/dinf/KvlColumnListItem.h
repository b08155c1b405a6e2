// The list item of one column row: its names, its data type as text, its
// tool tip, and the user's authority (manage follows the column's table).
#pragma once

#include "KvlDataListItem.h"

class KVDINF_EXPORT KvlColumnListItem : public KvlDataListItem {
    DECLARE_DYNAMIC(KvlColumnListItem)

public:
    KvlColumnListItem(UINT imageId, long row, KvlResultData* list);

    void GetOwnerSystemName(CString& name) const;
    void GetTableSystemName(CString& name) const;
    void GetColumnSystemName(CString& name) const;
    // Library, table and column as shown, joined by "/".
    void GetFullName(CString& name) const;
    void GetFullSystemName(CString& name) const;
    // Appends the type name and its length, or precision and scale, as "NAME(n)" or "NAME(p,s)".
    void GetDataTypeInfo(CString& info) const;

    BOOL GetToolTip(CString& tip) const override;
    // The authority string reads as its display word; the host's "no scale" as N/A.
    BOOL GetField(long n, CString& value) const override;
    using KvlDataListItem::GetField;
    BOOL HasChildren() const override { return FALSE; }
    int IsReadAllowed() const override;
    // The user's manage authority on the column's table.
    int IsManageAllowed() const override;
    int IsExcluded() const override;

private:
    CString Field(long n) const;
    // The authority string of the column's table, read from a table list.
    CString TableAuthority() const;
};
