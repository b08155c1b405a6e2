// A server of the user's list as a browser item.
#include "KvlPvxListItems.h"

#include "BrowserIds.h"
#include "BrowserServers.h"
#include "ItemFields.h"
#include "KvlPvxPaths.h"
#include "KvlServerManager.h"

#include <cstring>

IMPLEMENT_DYNAMIC(KvlServerListItem, KvlStringListItem)

using namespace kvpvx;

KvlServerListItem::KvlServerListItem(const char* name, UINT image) : KvlStringListItem(name, image) {}

CString KvlServerListItem::GetFullPathNameA() const
{
    // The server's own path is its root folder "/", with no file name or extension.
    char out[kKvlPathSize];
    KvlMakePath(out, GetString(), "/", "", "", "pvx");
    return out;
}

// The login may ask the user; a cancelled one gives no children.
bool KvlServerListItem::LoggedIn() const
{
    // A null server from the look-up is the only sign of a failed or cancelled login.
    return LoggedInServer(GetString()) != nullptr;
}

BOOL KvlServerListItem::GetChildren(KvlListItemArray*& items, CWnd*, int refresh, KvlWaitCallBackData*)
{
    items = nullptr;
    // The login comes first, and without one the manager is not asked, so items stays null. A
    // caller may therefore use the list only after TRUE.
    return LoggedIn() && KvlServerManager::Instance()->GetListItems(items, refresh, GetFullPathNameA());
}

BOOL KvlServerListItem::GetChildren(KvlListItemArray& items, CWnd*, int refresh, KvlWaitCallBackData*)
{
    return LoggedIn() && KvlServerManager::Instance()->GetListItems(items, refresh, GetFullPathNameA());
}

BOOL KvlServerListItem::GetField(long column, CString& value) const
{
    // The type column holds the same fixed text for every server; columns past it are empty and
    // give FALSE.
    value = column == 0 ? GetString() : column == 1 ? Text(kTextServerKind) : CString();
    return !value.IsEmpty();
}

BOOL KvlServerListItem::GetField(const char* heading, CString& value) const
{
    return GetField(ColumnOfHeading(heading, {kTextName, kTextType}), value);
}

const CString& KvlServerListItem::GetField(long column)
{
    // The text lives in fScratch until the next call on this item.
    GetField(column, fScratch);
    return fScratch;
}

int KvlServerListItem::CompareFunction(KvlListItem* other, int)
{
    // The order is by byte value, so "Zeta" comes before "alpha"; the column plays no part.
    return Sign(std::strcmp(GetString(), other->GetString()));
}
