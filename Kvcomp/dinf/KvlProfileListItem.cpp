/*
 * Gives a profile's row the texts shown in lists and tooltips, and opens a group to its users. The
 * display GetField replaces the authority and group columns with words, while the base class's
 * GetField still yields the stored values that the permission tests, GetGroup and the tooltips
 * need. Group items keep no children of their own: they ask the profile manager for the users
 * filed under their name.
 */
#include "KvlProfileList.h"

#include "KvlAuthority.h"
#include "KvlCatalogText.h"
#include "KvlDatasource.h"
#include "KvlProfileManager.h"

#include <cstdlib>

IMPLEMENT_DYNAMIC(KvlProfileListItem, KvlDataListItem)
IMPLEMENT_DYNAMIC(KvlUserProfileListItem, KvlProfileListItem)
IMPLEMENT_DYNAMIC(KvlGroupProfileListItem, KvlProfileListItem)

KvlProfileListItem::KvlProfileListItem(UINT imageId, long row, KvlResultData* list)
    : KvlDataListItem(imageId, row, list)
{
    SetDisplayColumn(KvlProfileList::kName);
}

CString KvlProfileListItem::Authority() const
{
    CString authority;
    // The base call is needed: this class's GetField asks IsManageAllowed, which comes back here,
    // and would recurse without end.
    KvlDataListItem::GetField(KvlProfileList::kAuthority, authority);
    return authority;
}

BOOL KvlProfileListItem::GetField(long n, CString& value) const
{
    const BOOL result = KvlDataListItem::GetField(n, value);
    if (n == KvlProfileList::kAuthority) {
        // Manage is tested before read, so a profile that passes both tests shows MANAGE. Public
        // and special entries passing neither show N/A, not EXCLUDE.
        if (IsManageAllowed())
            value = KveLoadText(17025, "MANAGE");
        else if (IsReadAllowed())
            value = KveLoadText(17024, "READ");
        else if (IsPublicProfile() || IsSpecialProfile())
            value = KveLoadText(17027, "N/A");
        else
            value = KveLoadText(17026, "EXCLUDE");
    } else if (n == KvlProfileList::kGroup && !IsUserProfile()) {
        value = KveLoadText(17027, "N/A");
    }
    return result;
}

const CString& KvlProfileListItem::GetField(long n)
{
    // The returned reference is to one buffer per item, so the next call on the same item
    // overwrites the text; copy it to keep it.
    GetField(n, m_strScratch);
    return m_strScratch;
}

CString KvlProfileListItem::GetGroup() const
{
    CString group;
    // Reads the stored group, so an item that displays N/A can still return a name here.
    KvlDataListItem::GetField(KvlProfileList::kGroup, group);
    return group;
}

int KvlProfileListItem::IsReadAllowed() const
{
    return KvlIsReadAllowed(Authority());
}

int KvlProfileListItem::IsManageAllowed() const
{
    return KvlIsManageAllowed(Authority());
}

int KvlProfileListItem::IsExcluded() const
{
    return KvlIsExcluded(Authority());
}

BOOL KvlUserProfileListItem::GetToolTip(CString& tip) const
{
    const CString group = GetGroup();
    tip = KveLoadText(16901, "Belongs to group ") + (group.IsEmpty() ? CString("*PUBLIC") : group);
    return TRUE;
}

void KvlUserProfileListItem::GetSupplementalGroups(CStringArray& names) const
{
    CString count, packed;
    KvlDataListItem::GetField(KvlProfileList::kSupplementalCount, count);
    KvlDataListItem::GetField(KvlProfileList::kSupplementalGroups, packed);
    // The host's count never reads past the names it sent.
    const int wanted = std::atoi(count);
    // Names lie 10 characters apart. With a count of 3 and 15 characters, offsets 0 and 10 are
    // read and offset 20 ends the loop; the second name is then the 5 characters left.
    for (int i = 0; i < wanted && 10 * i < packed.GetLength(); ++i) {
        CString name = packed.Mid(10 * i, 10);
        name.TrimRight();
        names.Add(name);
    }
}

BOOL KvlGroupProfileListItem::GetToolTip(CString& tip) const
{
    CString members;
    KvlDataListItem::GetField(KvlProfileList::kMembers, members);
    tip = members + KveLoadText(16900, " users in group");
    return TRUE;
}

BOOL KvlGroupProfileListItem::GetChildren(KvlListItemArray*& array, CWnd* control, int flag,
                                          KvlWaitCallBackData* wait)
{
    KvlDatasource datasource;
    GetDatasource(datasource);
    CString name;
    KvlDataListItem::GetField(KvlProfileList::kName, name);
    // The array handed back is the tree's own, which is why FreeChildren has nothing to free.
    return KvlProfileManager::GetObjectA()->GetListItems(datasource, name, KvlProfileManager::kUsersOfGroup, flag,
                                                         array, 2, control, wait);
}

BOOL KvlGroupProfileListItem::GetChildren(KvlListItemArray& array, CWnd* control, int flag,
                                          KvlWaitCallBackData* wait)
{
    KvlDatasource datasource;
    GetDatasource(datasource);
    CString name;
    KvlDataListItem::GetField(KvlProfileList::kName, name);
    // The null pattern takes every user of the group; the item pointers are appended to the
    // caller's array.
    return KvlProfileManager::GetObjectA()->GetListItems(datasource, name, KvlProfileManager::kUsersOfGroup, nullptr,
                                                         flag, array, 2, control, wait);
}

BOOL KvlGroupProfileListItem::GetChildColumnHeadings(KvlDisplayColumnArray& headings)
{
    return KvlProfileManager::GetObjectA()->GetColumnHeadings(headings);
}
