// The owner of every catalog connection: the ODBC environment, the open
// connections by name, and which handle has attached which connection.
#pragma once

#include "KvlInfoManager.h"

#include <KvlEnvironment.h>

#include <mfc/CString.h>

#include <vector>

class KvlDatasource;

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
    // Closes the first connection of the data source's name (all of them with all),
    // dropping every cached list read on it.
    void Disconnect(KvlDatasource& datasource, int all);
    int GetColumnHeadings(KvlDisplayColumnArray& headings) const override;
    int GetConnectionCount() const { return static_cast<int>(m_connections.size()); }

    static KvlEnvironment m_Env;
    static KvlDatasourceManager* m_Self;

private:
    KvlDatasourceManager();
    KvlConnection* Attach(const char* name, int unused = 0);
    void Release(KvlConnection* connection);
    void CloseConnection(KvlConnection* connection);

    std::vector<KvlConnection*> m_connections;
};
