/*
 * Reads the members of a file, selected by library, file and member pattern, and makes a
 * KvlMemberListItem of each row. Besides the plain call it prepares a second one with room for a
 * cache handle, which KvlObjectList hands to Open. Whether the cache is checked first depends on a
 * user preference, and the default filter comes from the shared KvlMemberManager.
 */
#include "KvlMemberList.h"

#include "KvlListParameters.h"
#include "KvlMemberManager.h"

IMPLEMENT_DYNAMIC(KvlMemberList, KvlObjectList)
IMPLEMENT_DYNAMIC(KvlMemberListItem, KvlDataListItem)

void KvlMemberList::BuildSQL(const char* listName, CString& sql, CString& validateSql)
{
    const CString library = KveSqlParameter(listName, 1);
    const CString file = KveSqlParameter(listName, 2);
    const CString member = KveSqlParameter(listName, 3);
    // File goes before library here, although the list name has the library first.
    sql.Format("{CALL SP_MEMBERS(%s,%s,%s,%s)}", static_cast<const char*>(file), static_cast<const char*>(library),
               "NULL", static_cast<const char*>(member));
    // The cache handle goes in as a literal, like every other argument.
    validateSql.Format("{CALL SP_MEMBERS(%s,%s,%s,%s,%s)}", static_cast<const char*>(file),
                       static_cast<const char*>(library), "NULL", static_cast<const char*>(member), "'%s'");
}

void KvlMemberList::BuildDemoSQL(const char* listName, CString& sql)
{
    sql = "SELECT * FROM SP_MEMBERS";
    CString conditions;
    // A null parameter must add no condition, since LIKE NULL matches no row.
    if (!KveIsNullParameter(listName, 2)) {
        const CString file = KveSqlParameter(listName, 2);
        // Either the long name or the system name may match; the parentheses keep this OR from
        // mixing with the AND that follows.
        conditions = "(\"TABLE\" LIKE " + file + " OR SYSTEM_TABLE_NAME LIKE " + file + ")";
    }
    if (!KveIsNullParameter(listName, 1)) {
        const CString library = KveSqlParameter(listName, 1);
        if (!conditions.IsEmpty())
            conditions += " AND";
        conditions += "(OWNER LIKE " + library + " OR SYSTEM_LIB_NAME LIKE " + library + ")";
    }
    if (!conditions.IsEmpty())
        sql += " WHERE " + conditions;
}

int KvlMemberList::ShouldUseCache()
{
    return IsPreferenceOn("ReadCatalogsFromCache");
}

int KvlMemberList::GetDefaultFilter()
{
    return KvlMemberManager::GetObjectA()->GetRetrieveFilterOptions();
}

KvlListItem* KvlMemberList::CreateNewItem()
{
    return new KvlMemberListItem(KvlMemberListItem::kImage, reinterpret_cast<long>(GetCurrentRowInfo()), this);
}
