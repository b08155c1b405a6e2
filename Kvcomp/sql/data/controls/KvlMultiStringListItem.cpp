// KvlMultiStringListItem and KvlDataSourceListItem: texts and sort order.
#include "KvlMultiStringListItem.h"

#include <mfc/KvHooks.h>

namespace {

// Keeps a row's texts in a vector indexed by field, beside a separate copy of field 0 that serves
// as the display text, so whatever changes field 0 must update both. Comparison unpacks one
// integer into an order and a field, then compares the two rows. The data source variant checks
// both rows for the default row's text first and only then falls back to that comparison.
const CString& Empty()
{
    static const CString empty;
    return empty;
}

CString DefaultRowText()
{
    CString text;
    if (!KvLoadStringResource(18002, text))
        text = "<Default data source>";
    return text;
}

} // namespace

KvlMultiStringListItem::KvlMultiStringListItem(const CStringArray& texts, int physicalOrder, UINT imageId)
    : KvlListItem(imageId), m_physicalOrder(physicalOrder)
{
    for (int i = 0; i < texts.GetSize(); ++i)
        m_texts.push_back(texts[i]);
    if (!m_texts.empty())
        m_display = m_texts[0];
}

void KvlMultiStringListItem::AddString(const char* text)
{
    m_texts.emplace_back(text);
    if (m_texts.size() == 1)
        m_display = m_texts[0];
}

const CString& KvlMultiStringListItem::GetString(int field) const
{
    return field >= 0 && field < static_cast<int>(m_texts.size()) ? m_texts[static_cast<size_t>(field)] : Empty();
}

BOOL KvlMultiStringListItem::GetField(long field, CString& text) const
{
    // A stored empty text and a field that does not exist both give FALSE, and text is overwritten
    // either way.
    text = GetString(static_cast<int>(field));
    return text.IsEmpty() ? FALSE : TRUE;
}

void KvlMultiStringListItem::ReplaceField(const CString& text, int field)
{
    if (field < 0)
        return;
    // Gaps are filled with empty texts: replacing field 3 of a one-text row leaves fields 1 and 2
    // empty.
    if (static_cast<int>(m_texts.size()) <= field)
        m_texts.resize(static_cast<size_t>(field) + 1);
    m_texts[static_cast<size_t>(field)] = text;
    if (field == 0)
        m_display = text;
}

int KvlMultiStringListItem::CompareFunction(KvlListItem* other, int parameter)
{
    auto* that = static_cast<KvlMultiStringListItem*>(other);
    // Parameter 16386 is 4 * 4096 + 2, so it means descending on field 2.
    const int field = KvlListSort::FieldOf(parameter);
    switch (KvlListSort::OrderOf(parameter)) {
    case KvlListSort::Physical: return GetPhysicalOrder() >= that->GetPhysicalOrder() ? 1 : -1;
    case KvlListSort::Ascending: return GetString(field).CompareNoCase(that->GetString(field));
    case KvlListSort::Descending: return that->GetString(field).CompareNoCase(GetString(field));
    default: return 0;
    }
}

int KvlDataSourceListItem::CompareFunction(KvlListItem* other, int parameter)
{
    const CString defaultRow = DefaultRowText();
    if (GetString() == defaultRow)
        return -1;
    if (other->GetString() == defaultRow)
        return 1;
    return KvlMultiStringListItem::CompareFunction(other, parameter);
}
