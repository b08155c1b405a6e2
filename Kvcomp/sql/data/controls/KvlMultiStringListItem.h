// List items of the builder's lists that hold one text per field: the plain
// multi-string item, and the Data Source page's item, whose default row
// sorts first whatever the order.
#pragma once

#include "KvsqlExport.h"

#include <KvlListItem.h>
#include <mfc/Arrays.h>
#include <mfc/CString.h>

#include <vector>

// The sort parameter the builder's lists hand CompareFunction: the field in
// bits 0-11, the order in bits 12-15.
namespace KvlListSort {
enum Order : int { Physical = 1, Ascending = 2, Descending = 4 };
inline int Parameter(int order, int field)
{
    return order * 4096 + field;
}
inline int FieldOf(int parameter)
{
    return parameter & 0xFFF;
}
inline int OrderOf(int parameter)
{
    return (parameter >> 12) & 0xF;
}
} // namespace KvlListSort

class KVSQL_EXPORT KvlMultiStringListItem : public KvlListItem {
public:
    KvlMultiStringListItem(const CStringArray& texts, int physicalOrder, UINT imageId);

    void AddString(const char* text);
    const CString& GetString(int field) const;
    const CString& GetString() const override { return m_display; }
    void GetString(CString& text) const override { text = m_display; }
    // A field outside the texts reads as empty.
    const CString& GetField(long field) override { return GetString(static_cast<int>(field)); }
    BOOL GetField(long field, CString& text) const override;
    // Fields have no names.
    BOOL GetField(const char* name, CString& text) const override { return FALSE; }
    // Text `field` becomes text; field 0 is the display text too.
    void ReplaceField(const CString& text, int field);
    virtual int GetPhysicalOrder() const { return m_physicalOrder; }
    // Physical order: 1 when this one is not before the other, else -1;
    // ascending and descending: the field texts in any case.
    int CompareFunction(KvlListItem* other, int parameter) override;

private:
    std::vector<CString> m_texts;
    int m_physicalOrder;
    CString m_display;
};

class KVSQL_EXPORT KvlDataSourceListItem : public KvlMultiStringListItem {
public:
    using KvlMultiStringListItem::KvlMultiStringListItem;
    // The default data source's row goes first in every order.
    int CompareFunction(KvlListItem* other, int parameter) override;
};
