/*
 * Sorts profile items into named arrays kept in one map: a group's name is the key of its users,
 * and keys with a leading asterisk hold the combined lists. One item sits in several arrays as a
 * bare pointer, so each removal has to visit them all. A First call sets an array and an index
 * that the matching Next call advances; the walks over groups and special groups share one such
 * pair, while the walk over users has its own. CreateSpecialGroups needs the "*PUBLIC" entry to be
 * present, and UpdateGroupCounts writes array sizes into rows of the list.
 */
#include "KvlSortedUserGroupTree.h"

#include "KvlCatalogText.h"
#include "KvlProfileList.h"

#include <KvlStringFunctions.h>

#include <cstring>

namespace {

const char kAllGroups[] = "*ALLGROUPS";
const char kSpecialGroups[] = "*SPECIALGROUPS";
const char kBoth[] = "*BOTH";
const char kAllUsers[] = "*ALLUSERS";
const char kAllProfiles[] = "*ALLPROFILES";

int CompareNames(const CString& left, const CString& right)
{
    return left.CompareNoCase(right);
}

} // namespace

// The list may be null for sorting and walking; CreateSpecialGroups and UpdateGroupCounts then do
// nothing, but MarkDeletedUser needs a list.
KvlSortedUserGroupTree::KvlSortedUserGroupTree(KvlResultData* list) : m_pList(list)
{
    Init();
}

// The five combined arrays must exist before a profile is added, because the add methods
// dereference them without a test. Arrays that are already there keep their items, so emptying the
// tree takes Cleanup first and then Init.
void KvlSortedUserGroupTree::Init()
{
    m_nGroupIndex = m_nUserIndex = -1;
    for (const auto& [key, growBy] : {std::pair{kAllGroups, 10}, {kSpecialGroups, 10}, {kBoth, 10},
                                      {kAllUsers, 50}, {kAllProfiles, 50}})
        EnsureArray(key, growBy);
    m_pSearch = m_pWalk = nullptr;
    m_pAllProfiles = m_pAllUsers = nullptr;
}

// Adopted items are deleted here, so pointers to them end with this call. The two indices keep
// their values, but with the walked arrays null the next GetNextGroup or GetNextUser returns null.
void KvlSortedUserGroupTree::Cleanup()
{
    m_arrays.clear();
    m_owned.clear();
    m_pSearch = m_pWalk = nullptr;
    m_pAllProfiles = m_pAllUsers = nullptr;
}

CString KvlSortedUserGroupTree::NameOf(const KvlListItem* item)
{
    CString name;
    item->GetField(KvlProfileList::kName, name);
    return name;
}

CString KvlSortedUserGroupTree::GroupOf(const KvlListItem* item)
{
    CString group;
    item->GetField(KvlProfileList::kGroup, group);
    return group;
}

// Only "*NONE" is matched without regard to case. Other names pass through as written and the map
// compares them exactly, so a group must be asked for in the case it was stored under.
std::string KvlSortedUserGroupTree::SearchKey(const char* group)
{
    const CString name = group ? group : "";
    return name.IsEmpty() || name.CompareNoCase("*NONE") == 0 ? "*PUBLIC" : static_cast<const char*>(name);
}

KvlListItemArray* KvlSortedUserGroupTree::Array(const std::string& key) const
{
    const auto found = m_arrays.find(key);
    return found == m_arrays.end() ? nullptr : found->second.get();
}

// The array is made on first use and given back unchanged afterwards, so users may arrive before
// their group. Adding other keys leaves pointers to it valid.
KvlListItemArray& KvlSortedUserGroupTree::EnsureArray(const std::string& key, int growBy)
{
    std::unique_ptr<KvlListItemArray>& array = m_arrays[key];
    if (!array) {
        array = std::make_unique<KvlListItemArray>();
        array->SetSize(0, growBy);
    }
    return *array;
}

void KvlSortedUserGroupTree::InsertSorted(KvlListItemArray& items, KvlListItem* item, int sorted)
{
    const CString name = NameOf(item);
    // Profiles come in name order from the host: appending is the common case.
    if (!sorted || items.GetSize() == 0 || std::strcmp(NameOf(items[items.GetSize() - 1]), name) <= 0) {
        items.Add(item);
        return;
    }
    // Binary search over the half-open range low to high. Adding D to A, C, E: middle 1 is C, so
    // low becomes 2; middle 2 is E, so high becomes 2, and D goes in at 2.
    int low = 0, high = items.GetSize();
    while (low < high) {
        const int middle = (low + high) / 2;
        const int order = CompareNames(NameOf(items[middle]), name);
        // An equal name met here leaves the array as it was: the first item stays and the caller
        // is not told.
        if (order == 0)
            return;
        if (order < 0)
            low = middle + 1;
        else
            high = middle;
    }
    items.InsertAt(low, item);
}

int KvlSortedUserGroupTree::AddProfile(KvlListItem* item, int sorted)
{
    return item->GetResource() == KvlProfileListItem::kUser ? AddUserProfile(item, sorted)
                                                           : AddGroupProfile(item, sorted);
}

// The group's own array is made even while it has no users, so GetAllUsers gives an empty array
// for it and not null. The item itself goes into all groups, all profiles and, through the last
// call, the special groups.
int KvlSortedUserGroupTree::AddGroupProfile(KvlListItem* item, int sorted)
{
    EnsureArray(static_cast<const char*>(NameOf(item)), 10);
    InsertSorted(*Array(kAllGroups), item, sorted);
    InsertSorted(*Array(kAllProfiles), item, sorted);
    if (item->GetResource() == KvlProfileListItem::kBoth)
        Array(kBoth)->Add(item);
    return AddSpecialGroupProfile(item, sorted);
}

// Ordinary groups pass through here as well, so the special array holds them next to the special
// entries, and FindGroupProfile can search that one array for both. An entry added here directly
// is not entered in all groups or all profiles.
int KvlSortedUserGroupTree::AddSpecialGroupProfile(KvlListItem* item, int sorted)
{
    const CString name = NameOf(item);
    if (name.CompareNoCase(kAllProfiles) == 0)
        m_pAllProfiles = item;
    else if (name.CompareNoCase(kAllUsers) == 0)
        m_pAllUsers = item;
    EnsureArray(static_cast<const char*>(name), 10);
    InsertSorted(*Array(kSpecialGroups), item, sorted);
    return 1;
}

// A user lands in three arrays. With group "SALES" these are "SALES", "*ALLUSERS" and
// "*ALLPROFILES"; with an empty group the first is "*PUBLIC".
int KvlSortedUserGroupTree::AddUserProfile(KvlListItem* item, int sorted)
{
    const CString group = GroupOf(item);
    const std::string key = group.IsEmpty() || group == "*NONE" ? "*PUBLIC" : static_cast<const char*>(group);
    InsertSorted(EnsureArray(key, 10), item, sorted);
    InsertSorted(*Array(kAllUsers), item, sorted);
    InsertSorted(*Array(kAllProfiles), item, sorted);
    return 1;
}

// The item must come from new and have no other owner, and may be given only once, or it would be
// deleted twice. Adopting does not enter it in an array.
void KvlSortedUserGroupTree::Adopt(KvlListItem* item)
{
    if (item != nullptr)
        m_owned.emplace_back(item);
}

// Index -1 means the walk is over and stays so until a First call. In an array of two, index 1
// steps to 2, which is past the end, so the index becomes -1 and null is returned.
KvlListItem* KvlSortedUserGroupTree::Walk(KvlListItemArray* items, int& index)
{
    if (items == nullptr || index < 0 || ++index >= items->GetSize()) {
        index = -1;
        return nullptr;
    }
    return (*items)[index];
}

KvlListItem* KvlSortedUserGroupTree::First(KvlListItemArray* items, KvlListItemArray*& walked, int& index)
{
    walked = items;
    index = items != nullptr && items->GetSize() > 0 ? 0 : -1;
    return index == 0 ? (*items)[0] : nullptr;
}

// Besides starting the walk, this chooses the array that FindByListItem searches.
KvlListItem* KvlSortedUserGroupTree::GetFirstGroup()
{
    return First(GetAllGroups(), m_pSearch, m_nGroupIndex);
}

KvlListItem* KvlSortedUserGroupTree::GetNextGroup()
{
    return Walk(m_pSearch, m_nGroupIndex);
}

KvlListItem* KvlSortedUserGroupTree::GetFirstSpecialGroup()
{
    return First(GetAllSpecialGroups(), m_pSearch, m_nGroupIndex);
}

KvlListItem* KvlSortedUserGroupTree::GetNextSpecialGroup()
{
    return Walk(m_pSearch, m_nGroupIndex);
}

// Null is tested here because GetAllUsers would turn it into "*PUBLIC" and not into all users.
KvlListItem* KvlSortedUserGroupTree::GetFirstUser(const char* group)
{
    // The null array also ends a walk still in progress, so GetNextUser returns null too.
    if (group != nullptr && CString(group).CompareNoCase("*NEW") == 0)
        return First(nullptr, m_pWalk, m_nUserIndex);
    return First(group == nullptr ? Array(kAllUsers) : GetAllUsers(group), m_pWalk, m_nUserIndex);
}

KvlListItem* KvlSortedUserGroupTree::GetNextUser()
{
    return Walk(m_pWalk, m_nUserIndex);
}

int KvlSortedUserGroupTree::GetUserCountInGroup(const char* group) const
{
    const KvlListItemArray* items = GetAllUsers(group);
    return items ? items->GetSize() : 0;
}

// Scans from the start, so it also finds names in arrays filled with sorting off. A null array
// gives -1, which lets callers pass an unknown group's result straight in.
int KvlSortedUserGroupTree::IndexOf(const KvlListItemArray* items, const char* name)
{
    for (int i = 0; items != nullptr && i < items->GetSize(); ++i)
        if (CompareNames(NameOf((*items)[i]), name) == 0)
            return i;
    return -1;
}

// Groups win: a user is returned only when no group or special entry has the name.
KvlListItem* KvlSortedUserGroupTree::FindProfile(const char* name) const
{
    KvlListItem* group = FindGroupProfile(name);
    return group ? group : FindUserProfile(name, kAllUsers);
}

KvlListItem* KvlSortedUserGroupTree::FindGroupProfile(const char* name) const
{
    const KvlListItemArray* items = GetAllSpecialGroups();
    const int index = IndexOf(items, name);
    return index < 0 ? nullptr : (*items)[index];
}

KvlListItem* KvlSortedUserGroupTree::FindUserProfile(const char* name, const char* group) const
{
    const KvlListItemArray* items = GetAllUsers(group);
    const int index = IndexOf(items, name);
    return index < 0 ? nullptr : (*items)[index];
}

void KvlSortedUserGroupTree::RemoveName(KvlListItemArray* items, const char* name)
{
    const int index = IndexOf(items, name);
    if (index >= 0)
        items->RemoveAt(index);
}

// Compares pointers, so another item with the same name stays, unlike in RemoveName.
void KvlSortedUserGroupTree::RemoveItem(KvlListItemArray* items, KvlListItem* item)
{
    for (int i = 0; items != nullptr && i < items->GetSize(); ++i)
        if ((*items)[i] == item) {
            items->RemoveAt(i);
            return;
        }
}

// The group must be the one the user is filed under; with another, the user leaves the combined
// arrays but stays in its group's array. The item is not freed, and 1 is returned even when
// nothing was found.
int KvlSortedUserGroupTree::RemoveUserProfile(const char* name, const char* group)
{
    RemoveName(GetAllUsers(group), name);
    RemoveName(Array(kAllUsers), name);
    RemoveName(Array(kAllProfiles), name);
    return 1;
}

// The group is read from the item, so its group field must still hold the value it was added with.
int KvlSortedUserGroupTree::DeleteUserProfile(KvlListItem* item)
{
    RemoveItem(GetAllUsers(GroupOf(item)), item);
    RemoveItem(Array(kAllUsers), item);
    RemoveItem(Array(kAllProfiles), item);
    return 1;
}

int KvlSortedUserGroupTree::RemoveBothProfile(KvlListItem* item)
{
    RemoveItem(Array(kBoth), item);
    return 1;
}

int KvlSortedUserGroupTree::RemoveGroupProfile(const char* name)
{
    KvlListItemArray* groups = GetAllGroups();
    const int index = IndexOf(groups, name);
    if (index >= 0) {
        // This comes before RemoveAt because the item is still reached through its position in the
        // groups array.
        if ((*groups)[index]->GetResource() == KvlProfileListItem::kBoth)
            RemoveBothProfile((*groups)[index]);
        groups->RemoveAt(index);
    }
    RemoveName(GetAllSpecialGroups(), name);
    RemoveName(Array(kAllProfiles), name);
    // Its users stay in all users and all profiles.
    const std::string key = name ? name : "";
    // A user walk may be standing in the array about to be erased. Ending it first keeps
    // GetNextUser from reading a freed array.
    if (m_pWalk == Array(key))
        First(nullptr, m_pWalk, m_nUserIndex);
    m_arrays.erase(key);
    return 1;
}

// A hit leaves index on the item, so a caller continues from index + 1. A miss leaves it at the
// array's size: searching five items in vain gives 5 and returns 0.
int KvlSortedUserGroupTree::FindByListItem(int& index, KvlListItem* item) const
{
    const KvlListItemArray* items = m_pSearch;
    const int size = items ? items->GetSize() : 0;
    for (int i = index < 0 ? 0 : index; i < size; ++i)
        if ((*items)[i] == item) {
            index = i;
            return 1;
        }
    index = size;
    return 0;
}

// The row is marked through the list, while the item stays in the tree's arrays. A hit sets index
// one past the match, so the next call goes on behind it; a miss sets -1.
int KvlSortedUserGroupTree::MarkDeletedUser(const char* name, int& index)
{
    KvlListItemArray* users = Array(kAllUsers);
    const auto mark = [&](int i) {
        auto* user = static_cast<KvlDataListItem*>((*users)[i]);
        m_pList->MoveTo(user->GetRow(), 1);
        m_pList->Delete();
        index = i + 1;
        return 1;
    };
    for (int i = index < 0 ? 0 : index; i < users->GetSize(); ++i)
        if (CompareNames(NameOf((*users)[i]), name) == 0)
            return mark(i);
    // Covers the part before the starting index: from index 3 it tries 2, 1 and 0, passing over
    // users already marked deleted.
    for (int i = (index < 0 ? users->GetSize() : index) - 1; i >= 0; --i)
        if (CompareNames(NameOf((*users)[i]), name) == 0 &&
            !static_cast<KvlDataListItem*>((*users)[i])->IsDeleted())
            return mark(i);
    index = -1;
    return 0;
}

// The caller must have made the "*PUBLIC" row current.
KvlListItem* KvlSortedUserGroupTree::AddSpecialRow(const char* name, UINT textId, const char* fallback, UINT kind)
{
    // The buffer still holds the "*PUBLIC" row: the new row keeps its other columns.
    m_pList->SetField(KvlProfileList::kName, name);
    m_pList->SetField(KvlProfileList::kText, KveLoadText(textId, fallback));
    m_pList->AddNew();
    // The item keeps the handle of the current row, so it can only be built after AddNew. The tree
    // adopts it because it is created here.
    auto* item = new KvlGroupProfileListItem(kind, reinterpret_cast<long>(m_pList->GetCurrentRowInfo()), m_pList);
    Adopt(item);
    AddSpecialGroupProfile(item, 1);
    return item;
}

void KvlSortedUserGroupTree::CreateSpecialGroups()
{
    auto* publicItem = static_cast<KvlDataListItem*>(FindGroupProfile("*PUBLIC"));
    if (publicItem == nullptr || m_pList == nullptr)
        return;
    m_pList->MoveTo(publicItem->GetRow(), 1);
    // Set before the new rows are added, so that they take this value over from the buffer.
    m_pList->SetField(KvlProfileList::kAuthority, "NNNNNNNNNNNNNNNNNNNN");
    m_pList->Edit();
    // Each entry is looked up first, so calling this again does not add a second row.
    if (FindGroupProfile(kAllUsers) == nullptr)
        AddSpecialRow(kAllUsers, 17029, "All *USER profiles", KvlProfileListItem::kSpecial);
    if (FindGroupProfile(kAllProfiles) == nullptr)
        AddSpecialRow(kAllProfiles, 17028, "All profiles (groups and users)", KvlProfileListItem::kAllProfiles);
    m_pList->ApplyChanges(-1);
}

// Moves the list's current row, and the edit waits for the caller's ApplyChanges. A null item is
// skipped, since a special entry may not have been created.
void KvlSortedUserGroupTree::SetCount(KvlListItem* item, int count)
{
    if (item == nullptr)
        return;
    CString text;
    text.Format("%d", count);
    m_pList->MoveTo(static_cast<KvlDataListItem*>(item)->GetRow(), 1);
    m_pList->SetField(KvlProfileList::kMembers, text);
    m_pList->Edit();
}

void KvlSortedUserGroupTree::UpdateGroupCounts()
{
    if (m_pList == nullptr)
        return;
    SetCount(FindGroupProfile("*PUBLIC"), GetUserCountInGroup("*PUBLIC"));
    SetCount(FindGroupProfile(kAllUsers), Array(kAllUsers)->GetSize());
    // Rows made by CreateSpecialGroups are not in this array and do not count. Two groups and five
    // users, one without a group, give 7 here, 5 for all users and 1 for "*PUBLIC".
    SetCount(FindGroupProfile(kAllProfiles), Array(kAllProfiles)->GetSize());
    m_pList->ApplyChanges(-1);
}
