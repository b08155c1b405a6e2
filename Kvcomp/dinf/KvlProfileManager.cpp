/*
 * Keeps one profile list per data source and answers queries and edits from it. Queries go through
 * ReadList, which fetches the rows, then CreateList, which builds items and tree, and TreeArray,
 * which picks the array for the wanted kind. Edits go through Edit, which gets the same built
 * list, runs a small lambda on it and gives the list back. GetProfileList and FindProfile leave
 * the list referenced for their callers, who must release it.
 */
#include "KvlProfileManager.h"

#include "KvlDatasource.h"
#include "KvlDisplayColumns.h"
#include "KvlProfileList.h"

#include <KvlWaitCallBackData.h>

IMPLEMENT_DYNAMIC(KvlProfileManager, KvlDataManager)

KvlProfileManager* KvlProfileManager::m_Self = nullptr;

namespace {

// Without "%" the whole name must match. With it, only the text before the first "%" counts: "QS%"
// compares two characters and so accepts "qsecofr", "QS%X" does the same because the rest is
// ignored, and "%" alone accepts every name.
bool Matches(const CString& name, const char* pattern)
{
    const CString text = pattern;
    const int percent = text.Find('%');
    if (percent < 0)
        return name.CompareNoCase(text) == 0;
    return name.Left(percent).CompareNoCase(text.Left(percent)) == 0;
}

} // namespace

KvlProfileManager* KvlProfileManager::GetObjectA()
{
    // The manager is made on first use and handed to the manager set at the same moment, so it is
    // registered once per instance.
    if (m_Self == nullptr) {
        m_Self = new KvlProfileManager;
        KvlInfoManagerSet::AddManager(m_Self);
    }
    return m_Self;
}

KvlProfileManager::~KvlProfileManager()
{
    // Clearing the pointer lets a later GetObjectA make a new manager instead of returning the
    // destroyed one.
    if (m_Self == this)
        m_Self = nullptr;
}

void KvlProfileManager::GenerateListName(const char* connectionName, CString& name)
{
    // A null connection name becomes an empty list name.
    name = connectionName ? connectionName : "";
}

int KvlProfileManager::GetColumnHeadings(KvlDisplayColumnArray& headings) const
{
    using Heading = KvlDisplayColumnHeading;
    KvlAddColumnHeading(headings, 16830, "Profile Name", KvlProfileList::kName, Heading::kCharacter, 15, 1);
    KvlAddColumnHeading(headings, 16818, "Description", KvlProfileList::kText, Heading::kCharacter, 25, 1);
    KvlAddColumnHeading(headings, 16832, "Group Name", KvlProfileList::kGroup, Heading::kCharacter, 15, 1);
    KvlAddColumnHeading(headings, 16833, "# Users", KvlProfileList::kMembers, Heading::kNumeric, 0, 1);
    KvlAddColumnHeading(headings, 16820, "Privileges", KvlProfileList::kAuthority, Heading::kCharacter, 0, 1);
    return 1;
}

KvlObjectList* KvlProfileManager::AllocateNewList()
{
    return new KvlProfileList;
}

KvlProfileList* KvlProfileManager::ReadList(KvlDatasource& datasource, int refresh, KvlWaitCallBackData* wait)
{
    CString name;
    GenerateListName(datasource.GetConnectionName(), name);
    KvlResultData* data = GetResultData(datasource, name, refresh, wait);
    if (data == nullptr)
        return nullptr;
    // The rows are in by now, so the wait text changes to the one for items before the caller goes
    // on to CreateList.
    if (wait != nullptr)
        wait->SetComment(GetItemCommentText(), 0);
    // The cast relies on AllocateNewList, which makes nothing but KvlProfileList for this manager.
    return static_cast<KvlProfileList*>(data);
}

namespace {

// The group name matters for kUsersOfGroup alone. All profiles and all users are found as the
// members of two reserved group names, and an unknown type gives null.
KvlListItemArray* TreeArray(KvlSortedUserGroupTree& tree, const char* group, int type)
{
    switch (type) {
    case KvlProfileManager::kAllGroups: return tree.GetAllGroups();
    case KvlProfileManager::kUsersOfGroup: return tree.GetAllUsers(group);
    case KvlProfileManager::kAllProfiles: return tree.GetAllUsers("*ALLPROFILES");
    case KvlProfileManager::kSpecialGroups: return tree.GetAllSpecialGroups();
    case KvlProfileManager::kAllUsers: return tree.GetAllUsers("*ALLUSERS");
    default: return nullptr;
    }
}

} // namespace

int KvlProfileManager::GetListItems(KvlDatasource& datasource, const char* group, int type, const char* pattern,
                                    int refresh, KvlListItemArray& items, int, CWnd* window, KvlWaitCallBackData* wait)
{
    KvlProfileList* list = ReadList(datasource, refresh, wait);
    if (list == nullptr)
        return 0;
    // Must come before TreeArray, because the tree is filled while the items are built.
    list->CreateList(refresh);
    list->RegisterControl(window);
    // A group without an array adds nothing, yet the call still returns 1; 0 means only that the
    // list could not be had.
    if (const KvlListItemArray* found = TreeArray(list->GetTree(), group, type)) {
        if (pattern == nullptr) {
            items.Append(*found);
        } else {
            for (int i = 0; i < found->GetSize(); ++i)
                if (Matches(KvlSortedUserGroupTree::NameOf((*found)[i]), pattern))
                    items.Add((*found)[i]);
        }
    }
    // Comes last, so that windows told of the rebuild find the new tree complete.
    if (refresh)
        list->NotifyControls(KVL_NOTICE_REBUILT);
    return 1;
}

int KvlProfileManager::GetListItems(KvlDatasource& datasource, const char* group, int type, int refresh,
                                    KvlListItemArray*& items, int, CWnd* window, KvlWaitCallBackData* wait)
{
    // Cleared first so that a failed read leaves the caller with null, not an old pointer.
    items = nullptr;
    KvlProfileList* list = ReadList(datasource, refresh, wait);
    if (list == nullptr)
        return 0;
    list->CreateList(refresh);
    list->RegisterControl(window);
    // The array stays the tree's property and changes with later edits or rebuilds; callers must
    // neither free it nor add to it, and must test it for null even when 1 is returned.
    items = TreeArray(list->GetTree(), group, type);
    if (refresh)
        list->NotifyControls(KVL_NOTICE_REBUILT);
    return 1;
}

KvlProfileList* KvlProfileManager::GetProfileList(KvlDatasource& datasource)
{
    KvlProfileList* list = ReadList(datasource, 0, nullptr);
    if (list != nullptr)
        list->CreateList(0);
    return list;
}

KvlListItem* KvlProfileManager::FindProfile(KvlDatasource& datasource, const char* name)
{
    KvlProfileList* list = GetProfileList(datasource);
    // The list's reference stays with the caller even when the name is not found and null comes
    // back.
    return list ? list->FindProfile(name) : nullptr;
}

// Returns what the change returns, or -1 without running it when there is no list. The lambdas
// that have no result of their own return 1 just to fit this.
template <class Change>
int KvlProfileManager::Edit(KvlDatasource& datasource, Change change)
{
    KvlProfileList* list = GetProfileList(datasource);
    if (list == nullptr)
        return -1;
    const int result = change(*list);
    // The list is released only after the change has run, because the reference taken by
    // GetProfileList keeps it in use until then.
    FreeResults(list, 0);
    return result;
}

void KvlProfileManager::AddUser(KvlDatasource& ds, const char* name, const char* text, const char* group,
                                const CStringArray& groups)
{
    Edit(ds, [&](KvlProfileList& list) { list.AddUser(name, text, group, groups); return 1; });
}

void KvlProfileManager::AddGroup(KvlDatasource& ds, const char* name, const char* text, int isBoth,
                                 const char* memberCount)
{
    Edit(ds, [&](KvlProfileList& list) { list.AddGroup(name, text, isBoth, memberCount); return 1; });
}

void KvlProfileManager::ChangeUser(KvlDatasource& ds, const char* name, const char* text, const char* group,
                                   const CStringArray& groups)
{
    Edit(ds, [&](KvlProfileList& list) { list.ChangeUser(name, text, group, groups); return 1; });
}

void KvlProfileManager::ChangeGroup(KvlDatasource& ds, const char* name, const char* text, const char* memberCount)
{
    Edit(ds, [&](KvlProfileList& list) { list.ChangeGroup(name, text, memberCount); return 1; });
}

void KvlProfileManager::PromoteUserToGroup(KvlDatasource& ds, const char* name, const char* text, int isBoth,
                                           const char* memberCount)
{
    Edit(ds, [&](KvlProfileList& list) { list.PromoteUserToGroup(name, text, isBoth, memberCount); return 1; });
}

void KvlProfileManager::MoveUser(KvlDatasource& ds, KvlListItem* user, const char* group)
{
    // The move is only noted in the list; the host learns of it when UpdateMembers is called on
    // that list.
    Edit(ds, [&](KvlProfileList& list) { list.MoveUser(user, group); return 1; });
}

void KvlProfileManager::MoveUsers(KvlDatasource& ds, const KvlListItemArray& users, const char* group)
{
    Edit(ds, [&](KvlProfileList& list) { list.MoveUsers(users, group); return 1; });
}

void KvlProfileManager::SetGroupMemberCount(KvlDatasource& ds, const char* group, const char* count)
{
    Edit(ds, [&](KvlProfileList& list) { list.SetGroupMemberCount(group, count); return 1; });
}

int KvlProfileManager::GetGroupMemberCount(KvlDatasource& ds, const char* group)
{
    // Here -1 tells a missing list apart from a group's count.
    return Edit(ds, [&](KvlProfileList& list) { return list.GetGroupMemberCount(group); });
}

void KvlProfileManager::RemoveUsers(KvlDatasource& ds, const CStringArray& names)
{
    Edit(ds, [&](KvlProfileList& list) { list.RemoveUsers(names); return 1; });
}

void KvlProfileManager::RemoveGroups(KvlDatasource& ds, const CStringArray& names)
{
    Edit(ds, [&](KvlProfileList& list) { list.RemoveGroups(names); return 1; });
}

void KvlProfileManager::DeleteFromDataList(KvlDatasource& ds, const CStringArray& names)
{
    // Windows may go on using the items removed here, as the list keeps them until its next
    // CleanupList.
    Edit(ds, [&](KvlProfileList& list) { list.DeleteFromDataList(names); return 1; });
}
