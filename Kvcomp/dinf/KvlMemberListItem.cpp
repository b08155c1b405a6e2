/*
 * Shows one member row: the member name is the display column, and the system names are read from
 * the row through the base class. Only the authority column is altered on the way out, so its raw
 * code is not what callers of GetField see.
 */
#include "KvlAuthority.h"
#include "KvlMemberList.h"

KvlMemberListItem::KvlMemberListItem(UINT imageId, long row, KvlResultData* list) : KvlDataListItem(imageId, row, list)
{
    SetDisplayColumn(KvlMemberList::kMember);
}

BOOL KvlMemberListItem::GetField(long n, CString& value) const
{
    // The base fills value first, because the transformation rewrites that same string in place;
    // the base's result is returned unchanged.
    const BOOL result = KvlDataListItem::GetField(n, value);
    if (n == KvlMemberList::kAuthority)
        KveTransformAuthorityString(value);
    return result;
}

BOOL KvlMemberListItem::GetToolTip(CString& tip) const
{
    CString text, member;
    KvlDataListItem::GetField(KvlMemberList::kText, text);
    GetMemberSystemName(member);
    if (!text.IsEmpty())
        tip = text + " - ";
    tip += " - (" + member + ")";
    return TRUE;
}

void KvlMemberListItem::GetOwnerSystemName(CString& name) const
{
    KvlDataListItem::GetField(KvlMemberList::kLibrary, name);
}

void KvlMemberListItem::GetTableSystemName(CString& name) const
{
    KvlDataListItem::GetField(KvlMemberList::kFile, name);
}

void KvlMemberListItem::GetMemberSystemName(CString& name) const
{
    KvlDataListItem::GetField(KvlMemberList::kMember, name);
}

void KvlMemberListItem::GetFullName(CString& name) const
{
    CString library, file, member;
    GetOwnerSystemName(library);
    GetTableSystemName(file);
    GetMemberSystemName(member);
    // Library LIB, file SRC and member M1 give "LIB/SRC/M1".
    name = library + "/" + file + "/" + member;
}

void KvlMemberListItem::GetFullSystemName(CString& name) const
{
    GetFullName(name);
}
