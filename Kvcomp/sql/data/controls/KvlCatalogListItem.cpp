// KvlCatalogListItem: a catalog row's fields and sort order.
#include "KvlCatalogListItem.h"

#include "DulCatalogInfo.h"
#include "DulCatalogRowText.h"
#include "KvlMultiStringListItem.h"

#include <cstdlib>

// Stands for one catalog row in a list, reading its fields from the catalog by row number when
// asked; only the display text is fetched at construction. Both GetField forms and the sorting go
// through GetFieldFromCatalog. The catalog is a borrowed pointer, so it must outlive the item and
// keep its row numbering.
KvlCatalogListItem::KvlCatalogListItem(DulCatalogInfo* catalog, int row, int showDescriptions, UINT imageId,
                                       int kind)
    : KvlListItem(imageId), m_catalog(catalog), m_row(row), m_showDescriptions(showDescriptions), m_kind(kind)
{
    GetFieldFromCatalog(showDescriptions ? 1 : 0, m_display);
}

int KvlCatalogListItem::GetFieldFromCatalog(long field, CString& text) const
{
    const CString null("NULL");
    switch (field) {
    case 0: text = DulCatalogRowText::Name(*m_catalog, m_row, m_kind, null); break;
    case 1: text = DulCatalogRowText::Description(*m_catalog, m_row, m_kind, null); break;
    case 2: text = DulCatalogRowText::TypeName(*m_catalog, m_row); break;
    case 3: {
        int isNull = 1;
        // A nonzero result or a null precision both show as NULL.
        if (m_catalog->ColumnPrecisionString(m_row, isNull, text) != 0 || isNull)
            text = null;
        break;
    }
    case 4: text = DulCatalogRowText::Scale(*m_catalog, m_row); break;
    default: text = null; break;
    }
    // Reports whether there is text; the word NULL counts as text and gives 1.
    return text.IsEmpty() ? 0 : 1;
}

BOOL KvlCatalogListItem::GetField(long field, CString& text) const
{
    return GetFieldFromCatalog(field, text);
}

const CString& KvlCatalogListItem::GetField(long field)
{
    // The returned reference is to one buffer per item, overwritten by the next call.
    GetFieldFromCatalog(field, m_field);
    return m_field;
}

int KvlCatalogListItem::CompareFunction(KvlListItem* other, int parameter)
{
    // The cast is unchecked, so a list must not mix other item types in.
    auto* that = static_cast<KvlCatalogListItem*>(other);
    int field = KvlListSort::FieldOf(parameter);
    // The description column comes first when descriptions are shown.
    if (m_showDescriptions && (field == 0 || field == 1))
        field = 1 - field;
    const int order = KvlListSort::OrderOf(parameter);
    if (order == KvlListSort::Physical)
        return m_row >= that->m_row ? 1 : -1;
    if (order != KvlListSort::Ascending && order != KvlListSort::Descending)
        return 0;
    CString mine, theirs;
    GetFieldFromCatalog(field, mine);
    that->GetFieldFromCatalog(field, theirs);
    if (order == KvlListSort::Descending)
        std::swap(mine, theirs);
    // Precision and scale compare as numbers, so 9 comes before 10; atol reads NULL as 0.
    if (field >= 3)
        return std::atol(mine) >= std::atol(theirs) ? 1 : -1;
    return mine.CompareNoCase(theirs);
}
