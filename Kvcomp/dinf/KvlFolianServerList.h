// The report servers of a data source: one OBINST object row of type 1200
// per server with its OBATR attribute rows (host, port, mode), read as one
// list item per server, and added, changed and removed in one transaction.
#pragma once

#include "KvlDataListItem.h"
#include "KvlObjectList.h"

#include <mfc/Arrays.h>

#include <memory>

class KvlDatasource;

enum REPORT_SERVER_TYPE : int {
    kReportServerScheduledAndDynamic = 0,
    kReportServerDedicated = 1,
    kReportServerPooled = 2,
    kReportServerDynamic = 3,
};

class KvlFolianServerListItem;

class KVDINF_EXPORT KvlFolianServerList : public KvlObjectList {
    DECLARE_DYNAMIC(KvlFolianServerList)

public:
    // Row columns of the list's statement.
    enum : int { kObjectId = 0, kObjectName = 1, kKeyword = 2, kValue = 3, kVersion = 4 };

    KvlFolianServerList();
    ~KvlFolianServerList() override;

    void BuildSQL(const char* listName, CString& sql, CString& validateSql) override;
    // The demo data source has no report servers.
    void BuildDemoSQL(const char* listName, CString& sql) override;
    int BuildListItems(int rebuild) override;
    int ShouldUseCache() override;
    int GetDefaultFilter() override;

    // Reads the servers on the data source and keeps it (owned) for the changes.
    int Query(KvlDatasource* datasource);
    using KvlObjectList::Query;
    using KvlObjectList::BuildSQL;
    int AddServer(const char* name, const char* host, const char* port, REPORT_SERVER_TYPE type);
    // confirmed becomes 0 when the user declined the change.
    int EditServer(const char* name, const char* host, const char* port, const char* objectId,
                   REPORT_SERVER_TYPE type, KvlFolianServerListItem* item, int& confirmed);
    int RemoveServer(KvlFolianServerListItem* item);
    void GetErrors(CStringArray& errors) const { errors.Copy(m_errors); }
    const KvlListItemArray& GetAddedServers() const { return m_added; }

protected:
    KvlFolianServerListItem* CreateNewListItem();
    static const char* GetObInst() { return "OBINST"; }
    static const char* GetObOrg() { return "OBORG"; }
    static const char* GetObAtr() { return "OBATR"; }

private:
    class Change;
    // The row of a server just added, holding its own id, name and version.
    KvlFolianServerListItem* AddServerRow(long id, const char* name, const char* host, const char* port);
    int InsertServer(Change& change, long& id, const char* name, const char* host, const char* port,
                     REPORT_SERVER_TYPE type);
    int UpdateServer(Change& change, long id, const char* name, const char* host, const char* port,
                     REPORT_SERVER_TYPE type, double version);
    void CleanupAdded();

    KvlListItemArray m_added;
    CStringArray m_errors;
    std::unique_ptr<KvlDatasource> m_pDatasource;
};

class KVDINF_EXPORT KvlFolianServerListItem : public KvlDataListItem {
    DECLARE_DYNAMIC(KvlFolianServerListItem)

public:
    enum : UINT { kImage = 74 };
    KvlFolianServerListItem(int imageId, long row, KvlResultData* list);

    static CString GetTextForServerType(REPORT_SERVER_TYPE type);
    // The exact mode text gives its mode, any other text the first.
    static REPORT_SERVER_TYPE GetServerTypeFromText(const char* text);
    void SetServerType(REPORT_SERVER_TYPE type) { m_strMode = GetTextForServerType(type); }
    // A mode text or digit in any case; anything else is the first mode.
    void SetServerType(const CString& text);

    // 1 mode, 2 host, 3 port ("*DEFAULT" when none), 4 object id, 5 version; else the row's.
    BOOL GetField(long n, CString& value) const override;
    const CString& GetField(long n) override;
    using KvlDataListItem::GetField;
    BOOL GetToolTip(CString& tip) const override;
    BOOL HasChildren() const override { return FALSE; }
    int IsReadAllowed() const override { return 1; }
    int IsManageAllowed() const override { return 1; }
    int IsExcluded() const override { return 0; }

    void SetHost(const char* host) { m_strHost = host; }
    void SetPort(const char* port) { m_strPort = port; }
    void SetObjectId(const char* id) { m_strObjectId = id; }
    void SetVersion(double version) { m_fVersion = version; }
    const CString& GetHost() const { return m_strHost; }
    const CString& GetPort() const { return m_strPort; }
    const CString& GetObjectId() const { return m_strObjectId; }
    const CString& GetModeText() const { return m_strMode; }
    double GetVersion() const { return m_fVersion; }

private:
    CString m_strHost;
    CString m_strPort;
    CString m_strObjectId;
    CString m_strMode;
    double m_fVersion = 0;
    CString m_strScratch;
};
