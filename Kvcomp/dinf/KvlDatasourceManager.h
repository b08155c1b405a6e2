// The owner of every catalog connection: the ODBC environment, the open
// connections by name, which handle has attached which connection, and the
// list of data sources the explorer shows.
#pragma once

#include "KvlInfoManager.h"

#include <KvWindowMessage.h>
#include <KvlEnvironment.h>
#include <KvlListItemArray.h>

#include <mfc/CString.h>

#include <vector>

class CWnd;
class KvlDatasource;
class KvlDatasourceListItem;

class KVDINF_EXPORT KvlDatasourceManager : public KvlInfoManager {
    DECLARE_DYNAMIC(KvlDatasourceManager)
    friend class KvlDatasource;

public:
    // Made on first use and added to the manager set.
    static KvlDatasourceManager* GetObjectA();
    ~KvlDatasourceManager() override;

    // Opens (or, unless newConnection, reuses) the connection and names the data source after it.
    int Connect(const char* dsn, const char* app, const char* appVersion, const char* user, const char* password,
                int number, int newConnection, KvlDatasource& datasource);
    // The driver's messages of the last connection that failed; empty when the user
    // cancelled its sign-on.
    const CStringArray& GetConnectErrors() const { return m_connectErrors; }
    // Closes the first connection of the data source's name (all of them with all),
    // dropping every cached list read on it.
    void Disconnect(KvlDatasource& datasource, int all);
    int GetColumnHeadings(KvlDisplayColumnArray& headings) const override;

    // The data-source items (read on first use; refresh reads the ODBC settings again
    // and merges): 1 when there is at least one. The window is told of changes.
    int GetListItems(int refresh, KvlListItemArray& items, CWnd* window);
    int GetListItems(int refresh, KvlListItemArray*& items, CWnd* window);
    KvlDatasourceListItem* GetDatasourceItem(KvlConnection* connection);
    void RegisterControl(CWnd* window);
    void UnregisterControl(CWnd* window);
    void NotifyControls(UINT message, KvLParam lParam);
    int GetConnectionCount() const { return static_cast<int>(m_connections.size()); }

    static KvlEnvironment m_Env;
    static KvlDatasourceManager* m_Self;

private:
    KvlDatasourceManager();
    KvlConnection* Attach(const char* name, int unused = 0);
    void Release(KvlConnection* connection);
    void CloseConnection(KvlConnection* connection);
    void LoadItems(int refresh);
    void LoadDatasources(KvlListItemArray& items);
    void UpdateDatasources(KvlListItemArray& fresh);
    void AddDatasource(const char* dsn, const char* description, const char* driver, KvlListItemArray& items);
    KvlDatasourceListItem* ItemForConnection(const char* dsn, const char* user);
    void ShowConnected(KvlDatasourceListItem* item, KvlConnection* connection);

    std::vector<KvlConnection*> m_connections;
    KvlListItemArray m_items;
    std::vector<CWnd*> m_windows;
    CStringArray m_connectErrors;
};
