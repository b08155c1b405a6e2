/*
 * Turns one library row into displayed fields, a tooltip and authority answers. The three
 * authority checks pass the stored column value, read through Authority(), to shared helper
 * functions, while GetField hands its callers the transformed word, so the two readings of that
 * column must stay apart.
 */
#include "KvlOwnerList.h"

#include "KvlAuthority.h"
#include "KvlResultData.h"

IMPLEMENT_DYNAMIC(KvlOwnerListItem, KvlDataListItem)

KvlOwnerListItem::KvlOwnerListItem(UINT imageId, long row, KvlResultData* list) : KvlDataListItem(imageId, row, list)
{
    SetDisplayColumn(KvlOwnerList::kName);
}

BOOL KvlOwnerListItem::GetField(long n, CString& value) const
{
    const BOOL result = KvlDataListItem::GetField(n, value);
    if (n == KvlOwnerList::kAuthority)
        KveTransformAuthorityString(value);
    return result;
}

BOOL KvlOwnerListItem::GetToolTip(CString& tip) const
{
    CString text, systemName;
    KvlDataListItem::GetField(KvlOwnerList::kText, text);
    GetOwnerSystemName(systemName);
    if (!text.IsEmpty())
        tip = text + " - ";
    tip += "(" + systemName + ")";
    return TRUE;
}

void KvlOwnerListItem::GetOwnerSystemName(CString& name) const
{
    KvlDataListItem::GetField(KvlOwnerList::kSystemName, name);
}

CString KvlOwnerListItem::Authority() const
{
    CString authority;
    // Calls the base reader by name, because this class's own GetField would return the
    // transformed word instead of the stored value.
    KvlDataListItem::GetField(KvlOwnerList::kAuthority, authority);
    return authority;
}

int KvlOwnerListItem::IsReadAllowed() const
{
    return KvlIsReadAllowed(Authority());
}

int KvlOwnerListItem::IsManageAllowed() const
{
    return KvlIsManageAllowed(Authority());
}

int KvlOwnerListItem::IsExcluded() const
{
    return KvlIsExcluded(Authority());
}
