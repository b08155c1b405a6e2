// The ready-made list item: one tab-separated record whose field 0 is the
// display text.
#pragma once

#include "KvlListItem.h"

class KvlStringListItem : public KvlListItem {
    DECLARE_DYNAMIC(KvlStringListItem)

public:
    explicit KvlStringListItem(const char* text, UINT resource = 0);

    const CString& GetString() const override;
    void GetString(CString& text) const override;
    const CString& GetField(long column) override;
    // The item has no named fields: 0, value untouched.
    BOOL GetField(const char* name, CString& value) const override;
    // 1 when the field is not empty.
    BOOL GetField(long column, CString& value) const override;

    virtual void SetString(const char* text);

private:
    CString fText;
    // Holds what the reference-returning calls give out.
    mutable CString fScratch;
};
