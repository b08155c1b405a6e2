/*
 * Supplies the defaults of a plain leaf row, without tool tip, children, headings or menu, so a
 * derived item overrides just what it offers; the text and field accessors stay pure virtual.
 */
#include "KvlListItem.h"

IMPLEMENT_DYNAMIC(KvlListItem, CObject)

KvlListItem::KvlListItem(UINT resource) : fResource(resource)
{
}

void KvlListItem::SetResource(UINT resource)
{
    fResource = resource;
}

UINT KvlListItem::GetResource() const
{
    return fResource;
}

BOOL KvlListItem::GetToolTip(CString& tip) const
{
    tip.Empty();
    return FALSE;
}

int KvlListItem::CompareFunction(KvlListItem*, int)
{
    // Items compare as equal in every column until a derived class orders them.
    return 0;
}

BOOL KvlListItem::HasChildren() const
{
    return FALSE;
}

BOOL KvlListItem::GetChildren(KvlListItemArray*& array, CWnd*, int, KvlWaitCallBackData*)
{
    array = nullptr;
    return FALSE;
}

BOOL KvlListItem::GetChildren(KvlListItemArray&, CWnd*, int, KvlWaitCallBackData*)
{
    return FALSE;
}

void KvlListItem::FreeChildren(CWnd*, int)
{
}

BOOL KvlListItem::GetChildColumnHeadings(KvlDisplayColumnArray&)
{
    return FALSE;
}

BOOL KvlListItem::GetContextMenu(CMenu&)
{
    return FALSE;
}
