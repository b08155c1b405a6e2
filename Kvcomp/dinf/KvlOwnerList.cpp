/*
 * Lists the libraries of a data source and keeps their aliases current. Rows the user's authority
 * does not admit are dropped while items are built, using the filter held by KvlOwnerManager.
 * After an alias changes, UpdateLibraryAlias patches the loaded rows and notifies the controls, so
 * no new query is needed.
 */
#include "KvlOwnerList.h"

#include "KvlAuthority.h"
#include "KvlInfoManager.h"
#include "KvlListParameters.h"
#include "KvlOwnerManager.h"

IMPLEMENT_DYNAMIC(KvlOwnerList, KvlObjectList)

void KvlOwnerList::BuildSQL(const char* listName, CString& sql, CString& validateSql)
{
    // An empty table pattern asks for the libraries themselves.
    sql.Format("{CALL SP_CACHE_TABLES(%s,%s,%s,%s,%s)}", "''", static_cast<const char*>(KveSqlParameter(listName, 1)),
               "NULL", "NULL", "NULL");
    validateSql.Empty();
}

void KvlOwnerList::BuildDemoSQL(const char* listName, CString& sql)
{
    // The demo tables are SQLite's: TABLE is a key word there, and only IS
    // NULL finds the library rows (they have no table).
    sql = "select * from SP_CACHE_TABLES";
    // Both branches write a WHERE, which lets the next condition start with AND; '%' becomes IS
    // NOT NULL.
    const CString pattern = KveSqlParameter(listName, 1);
    if (pattern == "'%'")
        sql += " WHERE OWNER IS NOT NULL";
    else
        sql += " WHERE OWNER LIKE " + pattern;
    sql += " AND \"TABLE\" IS NULL ";
    sql += " ORDER BY OWNER";
}

int KvlOwnerList::ShouldUseCache()
{
    return IsPreferenceOn("ReadCatalogsFromCache");
}

int KvlOwnerList::GetDefaultFilter()
{
    return KvlOwnerManager::GetObjectA()->GetRetrieveFilterOptions();
}

void KvlOwnerList::GetPrivStr(CString& authority)
{
    // Reads the current row, so callers move to the wanted row first.
    GetField(kAuthority, authority);
}

KvlListItem* KvlOwnerList::CreateNewItem()
{
    CString authority;
    GetPrivStr(authority);
    // Returning null makes BuildListItems skip the row.
    if (KvlShouldFilter(authority, GetDefaultFilter()))
        return nullptr;
    return new KvlOwnerListItem(KvlOwnerListItem::kImage, reinterpret_cast<long>(GetCurrentRowInfo()), this);
}

void KvlOwnerList::UpdateLibraryAlias(const char* systemName, const char* alias, const char* text)
{
    // A null or empty text falls back to the alias, so the description is not blanked.
    const char* shownText = text != nullptr && *text != '\0' ? text : alias;
    const int count = GetRecordCount();
    for (int index = 0; index < count; ++index) {
        MoveTo(index, 1);
        // The search does not stop at a match, so each row with this system name is updated,
        // whatever its case.
        if (GetField(kSystemName).CompareNoCase(systemName) != 0)
            continue;
        SetField(kName, alias);
        SetField(kText, shownText);
        Edit();
    }
    // With no matching row there is nothing to apply, and the controls are not disturbed.
    if (!IsModified())
        return;
    ApplyChanges(-1);
    NotifyControls(KVL_NOTICE_ROWS_CHANGED);
}
