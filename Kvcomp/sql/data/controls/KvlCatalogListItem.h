// KvlCatalogListItem: one row of a catalog list in a builder list; its
// fields (name, description, type, precision, scale) are read from the
// catalog when asked.
#pragma once

#include "KvsqlExport.h"

#include <KvlListItem.h>
#include <mfc/CString.h>

class DulCatalogInfo;

class KVSQL_EXPORT KvlCatalogListItem : public KvlListItem {
public:
    // kind: which catalog column names the row (DulCatalogRowText::Kind).
    KvlCatalogListItem(DulCatalogInfo* catalog, int row, int showDescriptions, UINT imageId, int kind = 4);

    const CString& GetString() const override { return m_display; }
    void GetString(CString& text) const override { text = m_display; }
    // Field 0 the name, 1 the remarks (the name without them), 2 the type
    // name, 3 the precision, 4 the scale (display decimals for a whole-number
    // column); "NULL" for a field that cannot be read or does not exist.
    BOOL GetField(long field, CString& text) const override;
    const CString& GetField(long field) override;
    BOOL GetField(const char* name, CString& text) const override { return FALSE; }
    int GetFieldFromCatalog(long field, CString& text) const;
    int GetPhysicalOrder() const { return m_row; }
    int Row() const { return m_row; }
    // Physical order by row; ascending and descending: fields 3 and up as
    // numbers, the others as texts in any case.
    int CompareFunction(KvlListItem* other, int parameter) override;

private:
    DulCatalogInfo* m_catalog;
    CString m_display;
    CString m_field;
    int m_row;
    int m_showDescriptions;
    int m_kind;
};
