/*
 * Turns the rows of SP_LIST_PROFILES into user, group and special items and files them in a sorted
 * user/group tree. CreateList drives the work: BuildListItems makes the items, CreateNewItem picks
 * the item class and tree branch from the current row's type, and special entries are added when
 * the rows brought no all-profiles item. The tree points at items owned elsewhere in the list, so
 * CleanupList takes both down together.
 */
#include "KvlProfileList.h"

#include "KvlAuthority.h"
#include "KvlProfileManager.h"

#include <KvProfile.h>

IMPLEMENT_DYNAMIC(KvlProfileList, KvlObjectList)

KvlProfileList::KvlProfileList() : m_tree(this)
{
}

KvlProfileList::~KvlProfileList()
{
    CleanupList();
}

void KvlProfileList::BuildSQL(const char*, CString& sql, CString& validateSql)
{
    // The bare word NULL fills five places, so the host gets SQL nulls, not quoted text.
    sql.Format("{CALL SP_LIST_PROFILES(%s,%s,%s,%s,%s,%d)}", "NULL", "NULL", "NULL", "NULL", "NULL", 2);
    validateSql.Empty();
}

void KvlProfileList::BuildDemoSQL(const char*, CString& sql)
{
    sql = "select * from SP_LIST_PROFILES ORDER BY PROFILE_NAME";
}

int KvlProfileList::ShouldUseCache()
{
    const QString value = KvProfile::GetString("Preferences", "ReadProfilesFromCache", "YES");
    // Only "1" or "yes" in any case turns the cache on; a value such as "true" gives 0.
    return value == "1" || value.compare("Yes", Qt::CaseInsensitive) == 0;
}

void KvlProfileList::InitListSize()
{
    m_items.SetSize(0, 100);
}

int KvlProfileList::GetDefaultFilter()
{
    return KvlProfileManager::GetObjectA()->GetRetrieveFilterOptions();
}

void KvlProfileList::GetPrivStr(CString& authority)
{
    GetField(kAuthority, authority);
}

KvlListItem* KvlProfileList::CreateNewItem()
{
    CString authority, type, name;
    GetPrivStr(authority);
    GetField(kType, type);
    // Rows of type *SPECIAL stay whatever their authority, so the filter cannot hide an entry such
    // as *PUBLIC.
    if (KvlShouldFilter(authority, GetDefaultFilter()) && type != "*SPECIAL")
        return nullptr;
    const long row = reinterpret_cast<long>(GetCurrentRowInfo());
    if (type.CompareNoCase("*GRPPRF") == 0 || type.CompareNoCase("*BOTH") == 0) {
        auto* group = new KvlGroupProfileListItem(
            type.CompareNoCase("*BOTH") == 0 ? KvlProfileListItem::kBoth : KvlProfileListItem::kGroup, row, this);
        m_tree.AddGroupProfile(group, 1);
        return group;
    }
    if (type != "*SPECIAL") {
        auto* user = new KvlUserProfileListItem(KvlProfileListItem::kUser, row, this);
        m_tree.AddUserProfile(user, 1);
        return user;
    }
    GetField(kName, name);
    if (name == "*PUBLIC") {
        auto* item = new KvlGroupProfileListItem(KvlProfileListItem::kPublic, row, this);
        m_tree.AddGroupProfile(item, 1);
        return item;
    }
    auto* special = new KvlGroupProfileListItem(
        name == "*ALLPROFILES" ? KvlProfileListItem::kAllProfiles : KvlProfileListItem::kSpecial, row, this);
    // No list array holds a special entry: the tree keeps it.
    m_tree.Adopt(special);
    m_tree.AddSpecialGroupProfile(special, 1);
    return nullptr;
}

void KvlProfileList::CleanupList()
{
    // The tree goes first because it holds pointers to the items deleted next.
    m_tree.Cleanup();
    m_tree.Init();
    DeleteItems();
    for (KvlListItem* item : m_retired)
        delete item;
    m_retired.clear();
    m_bBuilt = 0;
}

int KvlProfileList::BuildListItems(int rebuild)
{
    // Rows that all fail the filter leave no items: the tree must not be built twice.
    if (!rebuild && m_bBuilt)
        return 1;
    const int result = KvlObjectList::BuildListItems(rebuild);
    m_bBuilt = 1;
    return result;
}

int KvlProfileList::CreateList(int refresh)
{
    const int result = BuildListItems(refresh);
    // Asked only after the build, since one of the host's rows may have supplied this item.
    if (m_tree.GetAllProfilesItem() == nullptr) {
        m_tree.CreateSpecialGroups();
        m_tree.UpdateGroupCounts();
    }
    return result;
}
