/*
 * Reads profile details one profile at a time and gathers them in one list per connection.
 * GetResultData splits the list name into connection and profile; the first profile creates the
 * list, later ones append a row, and the list's map leads from profile name to row. A known
 * profile is served from its row unless a refresh is asked for, which deletes the row and reads it
 * again. Lists returned by GetResultData have their use count raised.
 */
#include "KvlProfileInfoManager.h"

#include "KvlCatalogText.h"
#include "KvlDatasource.h"

#include <KvlWaitCallBackData.h>

IMPLEMENT_DYNAMIC(KvlProfileInfoList, KvlObjectList)
IMPLEMENT_DYNAMIC(KvlProfileInfoManager, KvlDataManager)

KvlProfileInfoManager* KvlProfileInfoManager::m_Self = nullptr;

namespace {

CString ProfileLiteral(const char* profile)
{
    const CString name = profile ? profile : "";
    // The value '*NEW' arrives with its quotes and is passed as it is; quoting it again would
    // change it. Other names are quoted here.
    return name.CompareNoCase("'*NEW'") == 0 ? name : KveQuoteSqlText(name);
}

CString ProfileOfListName(const char* listName)
{
    // The profile is the part after the first backslash: "SALES\USER1" gives "USER1".
    return KveGetStringField(listName, 1, '\\');
}

} // namespace

CString KvlProfileInfoList::ProfileStatement(int demo, const char* profile)
{
    if (demo)
        return "select * from SP_USER_PROFILE_INFO where PROFILE_NAME=" + ProfileLiteral(profile);
    return "{CALL SP_USER_PROFILE_INFO(" + ProfileLiteral(profile) + ")}";
}

void KvlProfileInfoList::BuildSQL(const char* listName, CString& sql, CString& validateSql)
{
    sql = ProfileStatement(0, ProfileOfListName(listName));
    validateSql.Empty();
}

void KvlProfileInfoList::BuildDemoSQL(const char* listName, CString& sql)
{
    sql = ProfileStatement(1, ProfileOfListName(listName));
}

KvlRowInfo* KvlProfileInfoList::RowOf(const char* name) const
{
    // A null name is looked up as an empty string, and an unknown one gives null.
    const auto found = m_rows.find(name ? name : "");
    return found == m_rows.end() ? nullptr : found->second;
}

// Success also leaves the list positioned on the profile's row, so the caller can read its fields
// directly.
int KvlProfileInfoList::FindProfile(const char* name)
{
    KvlRowInfo* row = RowOf(name);
    return row != nullptr && MoveTo(row, 1);
}

KvlProfileInfoManager* KvlProfileInfoManager::GetObjectA()
{
    if (m_Self == nullptr) {
        m_Self = new KvlProfileInfoManager;
        KvlInfoManagerSet::AddManager(m_Self);
    }
    return m_Self;
}

KvlProfileInfoManager::~KvlProfileInfoManager()
{
    if (m_Self == this)
        m_Self = nullptr;
}

void KvlProfileInfoManager::GenerateListName(const char* connectionName, const char* profile, CString& name)
{
    name = connectionName ? connectionName : "";
    name += "\\";
    name += profile ? profile : "";
}

int KvlProfileInfoManager::GetColumnHeadings(KvlDisplayColumnArray&) const
{
    // Adds no headings and still reports success.
    return 1;
}

// Compares only the connection part, so "SALES\USER1" and "SALES\USER2" lead to the same list. The
// comparison is case-sensitive.
KvlResultData* KvlProfileInfoManager::FindResults(const char* listName)
{
    const CString connection = KveGetStringField(listName, 0, '\\');
    for (int i = 0; i < GetCachedListCount(); ++i)
        if (KveGetStringField(GetCachedList(i)->GetListName(), 0, '\\') == connection)
            return GetCachedList(i);
    return nullptr;
}

int KvlProfileInfoManager::AppendProfile(KvlProfileInfoList& list, KvlDatasource& datasource, const char* profile)
{
    // A requery can succeed without bringing a row; comparing the counts tells that apart from a
    // profile that was found.
    const int before = list.GetRecordCount();
    if (!list.RequeryWithAppend(KvlProfileInfoList::ProfileStatement(datasource.IsKestrovaDemoDatasource(), profile)))
        return 0;
    if (list.GetRecordCount() <= before)
        return 0;
    // The appended row is the last one: when the count goes from 5 to 6, the row with index 5 is
    // mapped.
    list.MapProfile(profile, list.GetRowInfo(list.GetRecordCount() - 1));
    return 1;
}

KvlResultData* KvlProfileInfoManager::ReadNewList(KvlDatasource& datasource, const char* listName,
                                                  const CString& profile)
{
    auto* list = new KvlProfileInfoList;
    // The query needs the full list name, because BuildSQL takes the profile from it. On failure
    // the list is not yet with the manager, so it is deleted here.
    if (!list->Query(datasource, listName) || list->GetRecordCount() == 0) {
        delete list;
        return nullptr;
    }
    list->MapProfile(profile, list->GetRowInfo(list->GetRecordCount() - 1));
    // The list will hold further profiles, so from here on it carries the connection name alone.
    list->SetListName(KveGetStringField(listName, 0, '\\'));
    AddResults(list);
    list->IncrementUseCount();
    return list;
}

KvlResultData* KvlProfileInfoManager::GetResultData(KvlDatasource& datasource, const char* listName, int refresh,
                                                    KvlWaitCallBackData* wait)
{
    if (wait != nullptr)
        wait->SetComment(GetQueryCommentText(), 0);
    const CString profile = ProfileOfListName(listName);
    auto* list = static_cast<KvlProfileInfoList*>(FindResults(listName));
    if (list == nullptr)
        return ReadNewList(datasource, listName, profile);
    if (list->KnowsProfile(profile)) {
        if (!refresh) {
            list->IncrementUseCount();
            return list;
        }
        // Controls are told before the row is deleted, while its data is still there; a locked
        // list sends no notice.
        if (!list->IsLocked())
            list->NotifyControls(KVL_NOTICE_REQUERY);
        // Delete works on the current row, so the list moves there first. The map entry is
        // forgotten last, because RowOf still needs it for ApplyChanges.
        list->MoveTo(list->RowOf(profile), 1);
        list->Delete();
        list->ApplyChanges(reinterpret_cast<long>(list->RowOf(profile)));
        list->ForgetProfile(profile);
    }
    // If this fails after a refresh, the old row is already gone; the caller gets null and the use
    // count stays as it was.
    if (!AppendProfile(*list, datasource, profile))
        return nullptr;
    list->IncrementUseCount();
    return list;
}

// Looks only in lists already held and reads nothing from the data source. The use count is not
// raised, so the caller has nothing to give back.
KvlProfileInfoList* KvlProfileInfoManager::FindProfile(KvlDatasource& datasource, const char* profile)
{
    CString name;
    GenerateListName(datasource.GetConnectionName(), profile, name);
    auto* list = static_cast<KvlProfileInfoList*>(FindResults(name));
    return list != nullptr && list->FindProfile(profile) ? list : nullptr;
}
