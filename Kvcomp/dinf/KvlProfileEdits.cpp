// The profile list's editing calls: rows and tree follow what the editors
// changed on the host, and UpdateMembers sends the pending group moves.
#include "KvlProfileList.h"

#include "KvlCatalogText.h"
#include "KvlConnection.h"

#include <KvlStatement.h>
#include <KvlSubFileResults.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// Maps *PUBLIC and *NONE, in any case, to an empty string, so that "no group" has a single form to
// compare; other names come back unchanged.
CString NoGroup(const CString& group)
{
    return group.CompareNoCase("*PUBLIC") == 0 || group.CompareNoCase("*NONE") == 0 ? CString() : group;
}

} // namespace

// A null, empty or *BLANK text is stored as the profile name: for USER1 and "*BLANK" the result is
// "USER1".
CString KvlProfileList::StoredText(const char* name, const char* text) const
{
    const CString given = text ? text : "";
    return given.IsEmpty() || given.CompareNoCase("*BLANK") == 0 ? CString(name) : given;
}

// Pads the names to ten characters and joins them without a separator: "DEV" and "SALES" give 20
// characters, with SALES starting at offset 10. Names may have at most ten characters, since a
// longer one is not cut and would shift those after it.
CString KvlProfileList::PackGroups(const CStringArray& names)
{
    CString packed;
    for (int i = 0; i < names.GetSize(); ++i) {
        CString name = names[i];
        while (name.GetLength() < 10)
            name += ' ';
        packed += name;
    }
    return packed;
}

// Writes to the current row, and sets count and names together so that the two columns agree. An
// empty array stores "0" and an empty string.
void KvlProfileList::SetSupplementalGroups(const CStringArray& names)
{
    CString count;
    count.Format("%d", static_cast<int>(names.GetSize()));
    SetField(kSupplementalCount, count);
    SetField(kSupplementalGroups, PackGroups(names));
}

// Makes the row's pending change permanent and leaves the list positioned on that row, which
// AppendItemOnCurrentRow depends on.
void KvlProfileList::Apply(KvlRowInfo* row)
{
    if (row != nullptr && row->IsModified())
        ApplyChanges(reinterpret_cast<long>(row));
    MoveTo(row, 1);
}

KvlListItem* KvlProfileList::AppendItemOnCurrentRow()
{
    KvlListItem* item = CreateNewItem();
    if (item != nullptr)
        m_items.Add(item);
    return item;
}

void KvlProfileList::AddProfileRow(const std::vector<std::pair<int, CString>>& fields)
{
    if (GetRecordset() == nullptr)
        return;
    // Blanks all columns first, so that those missing from fields do not carry over a value from
    // the row that was current.
    for (int column = 0; column < GetRecordset()->GetColumnCount(); ++column)
        SetField(column, "");
    for (const auto& [column, value] : fields)
        SetField(column, value);
    // The values are set first and then taken over by AddNew; the changes below follow the same
    // order with SetField and Edit.
    AddNew();
    Apply(GetCurrentRowInfo());
    AppendItemOnCurrentRow();
}

void KvlProfileList::AddUser(const char* name, const char* text, const char* group,
                             const CStringArray& supplementalGroups)
{
    CString count;
    count.Format("%d", static_cast<int>(supplementalGroups.GetSize()));
    AddProfileRow({{kName, name}, {kType, "*USRPRF"}, {kText, StoredText(name, text)}, {kGroup, group},
                   {kMembers, "0"}, {kAuthority, "YYYYYYYYYYYYYYYYYYYY"}, {kSupplementalCount, count},
                   {kSupplementalGroups, PackGroups(supplementalGroups)}});
}

void KvlProfileList::AddGroup(const char* name, const char* text, int isBoth, const char* memberCount)
{
    AddProfileRow({{kName, name}, {kType, isBoth ? "*BOTH" : "*GRPPRF"}, {kText, StoredText(name, text)},
                   {kMembers, memberCount}, {kAuthority, "YYYYYYYYYYYYYYYYYYYY"}});
}

void KvlProfileList::ChangeUser(const char* name, const char* text, const char* group,
                                const CStringArray& supplementalGroups)
{
    // Searched under *ALLUSERS, so the user is found whatever its group is.
    auto* user = static_cast<KvlDataListItem*>(m_tree.FindUserProfile(name, "*ALLUSERS"));
    if (user == nullptr)
        return;
    // Read before the row changes, because the tree removal below needs the group under which the
    // user is still filed.
    const CString oldGroup = KvlSortedUserGroupTree::GroupOf(user);
    const CString newGroup = group ? group : "";
    MoveTo(user->GetRow(), 1);
    SetField(kText, StoredText(name, text));
    const bool moved = newGroup.CompareNoCase(oldGroup) != 0;
    if (moved)
        SetField(kGroup, newGroup);
    // Supplemental groups are kept only beside a real main group. With *NONE, *PUBLIC or an empty
    // group they are cleared, even if names were passed.
    if (!NoGroup(newGroup).IsEmpty() && supplementalGroups.GetSize() > 0)
        SetSupplementalGroups(supplementalGroups);
    else
        SetSupplementalGroups(CStringArray());
    Edit();
    Apply(user->GetRow());
    if (moved) {
        // The row already holds the new group here; AddUserProfile gets only the item, so it has
        // to find the group there. A user going from DEV to SALES is removed under DEV and added
        // again from its row.
        m_tree.RemoveUserProfile(name, oldGroup);
        m_tree.AddUserProfile(user, 1);
    }
}

void KvlProfileList::ChangeGroup(const char* name, const char* text, const char* memberCount)
{
    auto* group = static_cast<KvlDataListItem*>(m_tree.FindGroupProfile(name));
    if (group == nullptr)
        return;
    MoveTo(group->GetRow(), 1);
    SetField(kText, StoredText(name, text));
    SetField(kMembers, memberCount);
    Edit();
    Apply(group->GetRow());
}

// Takes the item off the list without deleting it, since its pointer may still be held elsewhere.
// The items behind it move down by one index.
void KvlProfileList::Retire(int index)
{
    m_retired.push_back(m_items[index]);
    m_items.RemoveAt(index);
}

// Exchanges the user's item for a new one on the same row. The new item is created last, when the
// row already has its group type, because CreateNewItem works from the current row.
void KvlProfileList::PromoteUserToGroup(const char* name, const char* text, int isBoth, const char* memberCount)
{
    int index = 0;
    // The comparison is case-sensitive, and only the first match is promoted; without a match
    // nothing changes.
    while (index < m_items.GetSize() && std::strcmp(m_items[index]->GetString(), name ? name : "") != 0)
        ++index;
    if (index == m_items.GetSize())
        return;
    auto* user = static_cast<KvlDataListItem*>(m_items[index]);
    // Must precede the row changes, as the group is read from the item's row. The item stays
    // usable after Retire, which keeps it alive.
    m_tree.RemoveUserProfile(name, KvlSortedUserGroupTree::GroupOf(user));
    Retire(index);
    MoveTo(user->GetRow(), 1);
    SetField(kType, isBoth ? "*BOTH" : "*GRPPRF");
    SetField(kText, StoredText(name, text));
    SetField(kMembers, memberCount);
    Edit();
    Apply(user->GetRow());
    AppendItemOnCurrentRow();
}

// Leaves the move pending: Edit marks the row, but Apply is not called, so the change can still be
// sent or taken back.
void KvlProfileList::MoveUser(KvlListItem* user, const char* group)
{
    if (user == nullptr || !user->IsKindOf(RUNTIME_CLASS(KvlDataListItem)))
        return;
    KvlRowInfo* row = static_cast<KvlDataListItem*>(user)->GetRow();
    const CString target = NoGroup(group ? group : "");
    MoveTo(row, 1);
    CString original;
    // Moving a user back cancels the pending move. From DEV to SALES and back to DEV ends with no
    // change, and an original *NONE counts as equal to an empty target. RemoveChanges drops the
    // row's other pending changes as well.
    if (row->IsModified() && GetOriginalField(kGroup, original) && NoGroup(original).CompareNoCase(target) == 0) {
        RemoveChanges(reinterpret_cast<long>(row));
        return;
    }
    MoveTo(row, 1);
    SetField(kGroup, target);
    if (target.IsEmpty())
        SetSupplementalGroups(CStringArray());
    Edit();
}

void KvlProfileList::MoveUsers(const KvlListItemArray& users, const char* group)
{
    for (int i = 0; i < users.GetSize(); ++i)
        MoveUser(users[i], group);
}

// Returns -1 for an unknown group, which differs from 0, the result for an empty or non-numeric
// count.
int KvlProfileList::GetGroupMemberCount(const char* group)
{
    auto* item = static_cast<KvlDataListItem*>(m_tree.FindGroupProfile(KvlSortedUserGroupTree::SearchKey(group).c_str()));
    if (item == nullptr)
        return -1;
    CString count;
    item->KvlDataListItem::GetField(kMembers, count);
    return std::atoi(count);
}

// Applied at once, unlike the group moves of MoveUser, which stay pending.
void KvlProfileList::SetGroupMemberCount(const char* group, const char* count)
{
    auto* item = static_cast<KvlDataListItem*>(m_tree.FindGroupProfile(KvlSortedUserGroupTree::SearchKey(group).c_str()));
    if (item == nullptr)
        return;
    MoveTo(item->GetRow(), 1);
    SetField(kMembers, count);
    Edit();
    Apply(item->GetRow());
}

// Takes the users out of the tree only; their rows and list items stay until DeleteFromDataList
// handles them.
void KvlProfileList::RemoveUsers(const CStringArray& names)
{
    for (int i = 0; i < names.GetSize(); ++i)
        if (KvlListItem* user = m_tree.FindUserProfile(names[i], "*ALLUSERS"))
            m_tree.RemoveUserProfile(names[i], KvlSortedUserGroupTree::GroupOf(user));
}

void KvlProfileList::RemoveGroups(const CStringArray& names)
{
    for (int i = 0; i < names.GetSize(); ++i)
        if (m_tree.FindGroupProfile(names[i]) != nullptr)
            m_tree.RemoveGroupProfile(names[i]);
}

void KvlProfileList::DeleteFromDataList(const CStringArray& names)
{
    std::vector<KvlRowInfo*> deleted;
    for (int n = 0; n < names.GetSize(); ++n)
        for (int i = 0; i < m_items.GetSize(); ++i) {
            if (std::strcmp(m_items[i]->GetString(), names[n]) != 0)
                continue;
            auto* item = static_cast<KvlDataListItem*>(m_items[i]);
            MoveTo(item->GetRow(), 1);
            Delete();
            deleted.push_back(item->GetRow());
            // Retiring shifts the indexes, so the search for this name must stop right after it;
            // the row was noted above for the pass below.
            Retire(i);
            break;
        }
    // A deleted row stays marked (not applied) while its retired item may be held.
    for (int i = GetModifiedRowCount() - 1; i >= 0; --i) {
        // Runs from the end because applying a row may take it off the modified list, and the
        // lower indexes stay valid that way.
        KvlRowInfo* row = GetModifiedRowInfo(i);
        // Skips rows marked as deleted, whether now or by an earlier call. Other modified rows are
        // made permanent, a pending group move included.
        if (std::find(deleted.begin(), deleted.end(), row) == deleted.end() && !row->IsDelete())
            ApplyChanges(reinterpret_cast<long>(row));
    }
}
