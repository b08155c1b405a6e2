// The list item of one ODBC data source in the explorer's top level: its
// DSN, description, user and driver, its kind and connection state, and the
// connection it holds while connected.
#pragma once

#include "KvdinfExport.h"

#include <KvlStringListItem.h>

class KvlConnection;
class KvlDatasource;

class KVDINF_EXPORT KvlDatasourceListItem : public KvlStringListItem {
    DECLARE_DYNAMIC(KvlDatasourceListItem)

public:
    // Image ids: kind and state.
    enum : int { kOwnConnected = 16902, kOwn = 16903, kDemoConnected = 16904, kDemo = 16905,
                 kOtherConnected = 16906, kOther = 16907 };

    KvlDatasourceListItem(const char* dsn, const char* description, const char* user, const char* driver,
                          int imageId);

    const CString& GetDatasourceName() const { return m_strDsn; }
    void GetDatasourceName(CString& value) const { value = m_strDsn; }
    void SetDatasourceName(const char* value) { m_strDsn = value; }
    const CString& GetDescription() const { return m_strDescription; }
    void GetDescription(CString& value) const { value = m_strDescription; }
    void SetDescription(const char* value) { m_strDescription = value; }
    const CString& GetUser() const { return m_strUser; }
    void GetUser(CString& value) const { value = m_strUser; }
    void SetUser(const char* value) { m_strUser = value; }
    const CString& GetDriver() const { return m_strDriver; }
    void GetDriver(CString& value) const { value = m_strDriver; }
    void SetDriver(const char* value) { m_strDriver = value; }
    KvlConnection* GetConnection() const { return m_pConnection; }
    void SetConnection(KvlConnection* connection) { m_pConnection = connection; }
    void ReleaseConnection() { m_pConnection = nullptr; }
    const CString& GetConnectionName() const { return m_strConnectionName; }

    int IsConnected() const;
    int IsKestrovaDatasource() const;
    int IsDemoDatasource() const;
    int IsODBCDatasource() const;
    // Switches the image between the connected and not-connected form of its kind.
    void SetConnectedImage(int connected);
    // "DSN (user)"; the connection name follows the state.
    void UpdateDisplayString();

    int Connect(KvlDatasource& datasource, const char* app, const char* appVersion);
    void Disconnect();
    KvlDatasource* GetDatasource() const;
    void GetDatasource(KvlDatasource& datasource) const;

    int IsAllObj() const;
    int IsSecAdmin() const;
    int IsDataAdmin() const;
    // The user's levels on the product's modules; 0 without a connection.
    int IsSecurityManagerAllowed() const;
    int IsResourceManagerAllowed() const;
    int IsAliasManagerAllowed() const;
    int CanManageQuery() const;
    int CanManageReportDesigner() const;
    double GetHostVersion();
    int GetSystemValue(const char* name, CString& value);
    int GetVariable(const char* name, CString& value);
    int GetHostLibrary(CString& value);

    BOOL GetToolTip(CString& tip) const override;
    BOOL HasChildren() const override { return TRUE; }
    // The data-class nodes of the connected data source.
    BOOL GetChildren(KvlListItemArray*& array, CWnd* control, int flag, KvlWaitCallBackData* wait) override;
    BOOL GetChildren(KvlListItemArray& array, CWnd* control, int flag, KvlWaitCallBackData* wait) override;
    void FreeChildren(CWnd* control, int flag) override;
    const CString& GetField(long column) override;
    BOOL GetField(const char* name, CString& value) const override;
    BOOL GetField(long column, CString& value) const override;

private:
    const CString* FieldText(long column) const;

    double m_dHostVersion = 0;
    CString m_strConnectionName;
    CString m_strDsn;
    CString m_strDescription;
    CString m_strUser;
    CString m_strDriver;
    KvlConnection* m_pConnection = nullptr;
    CString m_strScratch;
};
