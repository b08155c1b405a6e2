// The detailed information of single profiles (SP_USER_PROFILE_INFO): one
// list per data source holds the rows of every profile asked for, found by
// profile name; the list makes no items.
#pragma once

#include "KvlDataManager.h"
#include "KvlObjectList.h"

#include <mfc/CString.h>

#include <map>
#include <string>

class KvlRowInfo;

class KVDINF_EXPORT KvlProfileInfoList : public KvlObjectList {
    DECLARE_DYNAMIC(KvlProfileInfoList)

public:
    // The profile goes in as one quoted literal; '*NEW' comes quoted already.
    void BuildSQL(const char* listName, CString& sql, CString& validateSql) override;
    void BuildDemoSQL(const char* listName, CString& sql) override;
    KvlListItem* CreateNewItem() override { return nullptr; }

    // Makes the profile's row current; 0 when the list does not know it.
    int FindProfile(const char* name);
    int KnowsProfile(const char* name) const { return m_rows.count(name ? name : "") != 0; }
    void MapProfile(const char* name, KvlRowInfo* row) { m_rows[name ? name : ""] = row; }
    void ForgetProfile(const char* name) { m_rows.erase(name ? name : ""); }
    KvlRowInfo* RowOf(const char* name) const;
    // The statement of one profile's rows.
    static CString ProfileStatement(int demo, const char* profile);

private:
    std::map<std::string, KvlRowInfo*> m_rows;
};

class KVDINF_EXPORT KvlProfileInfoManager : public KvlDataManager {
    DECLARE_DYNAMIC(KvlProfileInfoManager)

public:
    static KvlProfileInfoManager* GetObjectA();
    ~KvlProfileInfoManager() override;

    // Connection name, a backslash and the profile as it stands.
    static void GenerateListName(const char* connectionName, const char* profile, CString& name);

    int GetColumnHeadings(KvlDisplayColumnArray& headings) const override;
    KvlObjectList* AllocateNewList() override { return new KvlProfileInfoList; }
    UINT GetQueryCommentText() override { return 17008; }
    // By the connection name (field 0) alone: a data source's profiles share one list.
    KvlResultData* FindResults(const char* listName) override;
    using KvlDataManager::FindResults;
    KvlResultData* GetResultData(KvlDatasource& datasource, const char* listName, int refresh,
                                 KvlWaitCallBackData* wait) override;
    // The data source's list on the profile's row, or null.
    KvlProfileInfoList* FindProfile(KvlDatasource& datasource, const char* profile);

    static KvlProfileInfoManager* m_Self;

private:
    KvlProfileInfoManager() = default;
    // Appends the profile's rows; 1 when the list grew and the profile is mapped.
    static int AppendProfile(KvlProfileInfoList& list, KvlDatasource& datasource, const char* profile);
    KvlResultData* ReadNewList(KvlDatasource& datasource, const char* listName, const CString& profile);
};
