// The two roots of the query tree: the PC and the analysis servers.
#include "KvlPvxListItems.h"

#include "BrowserIds.h"
#include "ItemFields.h"
#include "KvlServerManager.h"
#include "KvlWinShell.h"

IMPLEMENT_DYNAMIC(KvQueryRootListItem, KvlStringListItem)

KvQueryRootListItem::KvQueryRootListItem(int type, const char* text, UINT image)
    : KvlStringListItem(text, image), fType(type)
{
}

BOOL KvQueryRootListItem::GetChildren(KvlListItemArray*& items, CWnd*, int refresh, KvlWaitCallBackData*)
{
    items = nullptr;
    // The "*" stands where the other server items pass a full path to the same manager call.
    if (fType == kServers)
        return KvlServerManager::Instance()->GetListItems(items, refresh, "*");
    if (fType != kComputer)
        return FALSE;
    // The desktop has no id list to pass, so the root's own text serves as the key of its cached
    // list.
    const bool found =
        KvlWinShellManager::Instance()->GetListItems(KvShellFolder::Desktop(), nullptr, GetString(), refresh, items);
    // Building the list can add icons, so they are copied on before the items are handed out. The
    // result is kept in found so that this step also runs for an empty list.
    KvlWinShellListItem::UpdateImageList();
    return found;
}

BOOL KvQueryRootListItem::GetChildren(KvlListItemArray& items, CWnd* control, int refresh, KvlWaitCallBackData* wait)
{
    KvlListItemArray* own = nullptr;
    if (!GetChildren(own, control, refresh, wait))
        return FALSE;
    // Only the pointers are appended; the items stay owned by the manager's list.
    items.Append(*own);
    return TRUE;
}

BOOL KvQueryRootListItem::GetField(long column, CString& value) const
{
    // Name and type show the same text for a root. An unknown heading arrives as -1 and gives an
    // empty text and FALSE.
    value = column == 0 || column == 1 ? GetString() : CString();
    return !value.IsEmpty();
}

BOOL KvQueryRootListItem::GetField(const char* heading, CString& value) const
{
    return GetField(kvpvx::ColumnOfHeading(heading, {kvpvx::kTextName, kvpvx::kTextType}), value);
}

const CString& KvQueryRootListItem::GetField(long column)
{
    GetField(column, fScratch);
    return fScratch;
}

// The servers come before the PC.
int KvQueryRootListItem::CompareFunction(KvlListItem*, int)
{
    return fType == kServers ? -1 : 1;
}
