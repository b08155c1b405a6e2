/*
 * Builds the column headings of list views: the text comes from a string resource, or from the
 * fallback when loading fails, and each heading is a new object appended to the caller's array.
 */
#include "KvlDisplayColumns.h"

IMPLEMENT_DYNAMIC(KvlDisplayColumnHeading, CObject)

KvlDisplayColumnHeading::KvlDisplayColumnHeading(const char* text, int field, int kind, int width, int visible)
    : m_strHeading(text), m_nField(field), m_nKind(kind), m_nWidth(width), m_nVisible(visible)
{
}

void KvlAddColumnHeading(KvlDisplayColumnArray& headings, UINT textId, const char* fallback, int field, int kind,
                         int width, int visible)
{
    CString text;
    if (!text.LoadString(textId))
        text = fallback;
    headings.Add(new KvlDisplayColumnHeading(text, field, kind, width, visible));
}
