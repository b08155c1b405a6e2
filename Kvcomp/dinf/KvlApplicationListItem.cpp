/*
 * Presents one catalog row as an application: its shown name, its kind, what the user may do with
 * it, and its place among the groups. Public field access turns the authority letters into a
 * display word, so the methods here read raw columns through the base class instead. Children come
 * from the application manager, while the parent group is looked up in the list that made the
 * item.
 */
#include "KvlApplicationList.h"

#include "KvlApplicationManager.h"
#include "KvlAuthority.h"
#include "KvlDatasource.h"

#include <cstdlib>

IMPLEMENT_DYNAMIC(KvlApplicationListItem, KvlDataListItem)

KvlApplicationListItem::KvlApplicationListItem(UINT imageId, long row, KvlResultData* list)
    : KvlDataListItem(imageId, row, list)
{
    SetDisplayColumn(KvlApplicationList::kName);
}

// Callers get the authority as a word such as READ. The permission checks need the letters and
// would misjudge that word, so they go through Authority().
BOOL KvlApplicationListItem::GetField(long n, CString& value) const
{
    const BOOL result = KvlDataListItem::GetField(n, value);
    if (n == KvlApplicationList::kName)
        value.TrimRight();
    else if (n == KvlApplicationList::kAuthority)
        KveTransformAuthorityString(value);
    return result;
}

// The reference points to a member that the next call overwrites; copy the text to keep it.
const CString& KvlApplicationListItem::GetString() const
{
    GetString(m_strShown);
    return m_strShown;
}

void KvlApplicationListItem::GetString(CString& text) const
{
    KvlDataListItem::GetString(text);
    text.TrimRight();
}

// A failed read or a text without a leading number gives 0, which counts as securable but not as a
// group, a member or a product application.
int KvlApplicationListItem::Kind() const
{
    CString kind;
    if (!KvlDataListItem::GetField(KvlApplicationList::kKind, kind))
        return 0;
    return std::atoi(kind);
}

CString KvlApplicationListItem::Authority() const
{
    CString authority;
    KvlDataListItem::GetField(KvlApplicationList::kAuthority, authority);
    return authority;
}

int KvlApplicationListItem::IsReadAllowed() const
{
    return KvlIsReadAllowed(Authority());
}

int KvlApplicationListItem::IsManageAllowed() const
{
    return KvlIsManageAllowed(Authority());
}

int KvlApplicationListItem::IsExcluded() const
{
    return KvlIsExcluded(Authority());
}

CString KvlApplicationListItem::Id() const
{
    CString id;
    KvlDataListItem::GetField(KvlApplicationList::kId, id);
    id.TrimRight();
    return id;
}

// Names the list of all applications for the current user, so the children are looked up in that
// list by this item's id.
CString KvlApplicationListItem::ChildListName() const
{
    KvlDatasource datasource;
    GetDatasource(datasource);
    CString name;
    KvlApplicationManager::GenerateListName(datasource.GetConnectionName(), "*ALL", "*USER", name);
    return name;
}

// Hands out the view's own array, or null when nothing is filed under this id. With no relational
// server in the list, the item "ORVEL_ADMIN" gets the older administration applications here. The
// manager ignores the filter argument 2.
BOOL KvlApplicationListItem::GetChildren(KvlListItemArray*& array, CWnd* control, int flag,
                                         KvlWaitCallBackData* wait)
{
    KvlDatasource datasource;
    GetDatasource(datasource);
    return KvlApplicationManager::GetObjectA()->GetListItems(datasource, ChildListName(), Id(), flag, array, 2,
                                                             control, wait);
}

BOOL KvlApplicationListItem::GetChildren(KvlListItemArray& array, CWnd* control, int flag, KvlWaitCallBackData* wait)
{
    KvlDatasource datasource;
    GetDatasource(datasource);
    return KvlApplicationManager::GetObjectA()->GetListItems(datasource, ChildListName(), Id(), flag, array, 2,
                                                             control, wait);
}

BOOL KvlApplicationListItem::GetChildColumnHeadings(KvlDisplayColumnArray& headings)
{
    return KvlApplicationManager::GetObjectA()->GetColumnHeadings(headings);
}

KvlListItem* KvlApplicationListItem::GetGroupListItem() const
{
    CString parent;
    KvlDataListItem::GetField(KvlApplicationList::kParent, parent);
    parent.TrimRight();
    // The cast is unchecked: an item of this class must belong to a KvlApplicationList.
    return static_cast<KvlApplicationList*>(GetResultData())->GetGroupListItem(parent);
}

int KvlApplicationListItem::IsRelationalServerActive() const
{
    return static_cast<KvlApplicationList*>(GetResultData())->IsRelationalServerActive();
}
