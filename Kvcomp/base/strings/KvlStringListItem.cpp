/*
 * Stores the whole record and cuts out a tab-separated field on each request. The
 * reference-returning calls share one scratch string, so the next such call overwrites the text an
 * earlier one gave out.
 */
#include "KvlStringListItem.h"

#include "KvlStringFunctions.h"

IMPLEMENT_DYNAMIC(KvlStringListItem, KvlListItem)

KvlStringListItem::KvlStringListItem(const char* text, UINT resource) : KvlListItem(resource), fText(text)
{
}

const CString& KvlStringListItem::GetString() const
{
    fScratch = KvlStringGetColumn(fText, 0, '\t');
    return fScratch;
}

void KvlStringListItem::GetString(CString& text) const
{
    text = KvlStringGetColumn(fText, 0, '\t');
}

const CString& KvlStringListItem::GetField(long column)
{
    fScratch = KvlStringGetColumn(fText, static_cast<int>(column), '\t');
    return fScratch;
}

BOOL KvlStringListItem::GetField(const char*, CString&) const
{
    return FALSE;
}

BOOL KvlStringListItem::GetField(long column, CString& value) const
{
    value = KvlStringGetColumn(fText, static_cast<int>(column), '\t');
    // A missing field and an empty one look alike: column 1 of "a\t\tb" gives FALSE.
    return !value.IsEmpty();
}

void KvlStringListItem::SetString(const char* text)
{
    fText = text;
}
