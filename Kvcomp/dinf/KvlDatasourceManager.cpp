/*
 * Opens, shares and closes the catalog connections and keeps the explorer's data-source items in
 * step with them. Connect finds an open connection by name or opens a new one, and in both cases
 * hands the caller's data source a connection name, not a pointer. Attach later turns such a name
 * into a connection that is not in use, and Release gives it back. Disconnect and the destructor
 * both close through CloseConnection, which tells the registered windows and clears cached lists.
 * GetObjectA supplies the one shared manager.
 */
#include "KvlDatasourceManager.h"

#include "KvlConnection.h"
#include "KvlDatasource.h"
#include "KvlDatasourceListItem.h"
#include "KvlDisplayColumns.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(KvlDatasourceManager, KvlInfoManager)

KvlEnvironment KvlDatasourceManager::m_Env;
KvlDatasourceManager* KvlDatasourceManager::m_Self = nullptr;

KvlDatasourceManager* KvlDatasourceManager::GetObjectA()
{
    if (m_Self == nullptr) {
        m_Self = new KvlDatasourceManager;
        KvlInfoManagerSet::AddManager(m_Self);
    }
    return m_Self;
}

KvlDatasourceManager::KvlDatasourceManager()
{
    m_Env.AllocEnvironment();
}

KvlDatasourceManager::~KvlDatasourceManager()
{
    // The windows may be gone by now: nobody is told.
    m_windows.clear();
    // Lists read on a connection hold its database: they go before it does.
    while (!m_connections.empty())
        CloseConnection(m_connections.front());
    // CloseConnection still looks up and updates items, so they are deleted only once the last
    // connection is closed.
    for (int i = m_items.GetSize() - 1; i >= 0; --i)
        delete m_items[i];
    // ODBC needs the connections freed before their environment, so this comes after the loop
    // above.
    m_Env.FreeEnvironment();
    if (m_Self == this)
        m_Self = nullptr;
}

// Returns 1 once datasource carries the name of an open connection, and 0 when the connection
// fails, leaving datasource as it was. Reusing a connection does not clear m_connectErrors.
int KvlDatasourceManager::Connect(const char* dsn, const char* app, const char* appVersion, const char* user,
                                  const char* password, int number, int newConnection, KvlDatasource& datasource)
{
    CString name;
    KvlConnection::GenerateConnectionName(dsn, app, appVersion, user, number, name);
    if (!newConnection) {
        // The driver may spell the user otherwise than the caller (upper case):
        // a connection is found by either name.
        for (KvlConnection* open : m_connections) {
            if (open->GetConnectionName() == name || open->GetRequestedName() == name) {
                datasource.SetConnectionName(open->GetConnectionName());
                return 1;
            }
        }
    }
    auto* connection = new KvlConnection;
    m_connectErrors.RemoveAll();
    if (!connection->Connect(m_Env, dsn, app, appVersion, user, password, number, m_connectErrors)) {
        delete connection;
        return 0;
    }
    m_connections.push_back(connection);
    datasource.SetConnectionName(connection->GetConnectionName());
    // Without a listed item for the DSN the connection is open but not shown.
    if (KvlDatasourceListItem* item = ItemForConnection(dsn, user))
        ShowConnected(item, connection);
    return 1;
}

// An unconnected item with the same DSN and user wins at once. Otherwise the last item of that DSN
// decides: it is returned if unconnected and duplicated if connected. Null means that no item has
// the DSN.
KvlDatasourceListItem* KvlDatasourceManager::ItemForConnection(const char* dsn, const char* user)
{
    KvlDatasourceListItem* last = nullptr;
    for (int i = 0; i < m_items.GetSize(); ++i) {
        auto* item = static_cast<KvlDatasourceListItem*>(m_items[i]);
        if (item->GetDatasourceName() != dsn)
            continue;
        if (item->GetUser() == (user ? user : "") && !item->IsConnected())
            return item;
        last = item;
    }
    // Below this point last is connected. Each unconnected image id is one above its connected
    // form, so a copy of an item showing 16902 starts with 16903.
    if (last == nullptr || !last->IsConnected())
        return last;
    // A second connection of a connected source gets an item of its own, listed after it.
    auto* added = new KvlDatasourceListItem(last->GetDatasourceName(), last->GetDescription(), "", last->GetDriver(),
                                            static_cast<int>(last->GetResource()) + 1);
    for (int i = 0; i < m_items.GetSize(); ++i) {
        if (m_items[i] == last) {
            m_items.InsertAt(i + 1, added);
            break;
        }
    }
    return added;
}

void KvlDatasourceManager::ShowConnected(KvlDatasourceListItem* item, KvlConnection* connection)
{
    item->SetConnection(connection);
    item->SetUser(connection->GetUser());
    item->SetConnectedImage(1);
    item->UpdateDisplayString();
    NotifyControls(KVL_NOTICE_CONNECTION, reinterpret_cast<KvLParam>(item));
}

void KvlDatasourceManager::Disconnect(KvlDatasource& datasource, int all)
{
    const CString name = datasource.GetConnectionName();
    // The handle's own attachment ends with the connection.
    if (datasource.IsAttached() && datasource.GetConnection()->GetConnectionName() == name)
        datasource.Release();
    // CloseConnection erases the entry, so the next one slides into slot i and the index must
    // stay. For A, B, A with all set, closing the first A leaves B, A; B moves i to 1, where the
    // second A is closed.
    for (size_t i = 0; i < m_connections.size();) {
        if (m_connections[i]->GetConnectionName() != name) {
            ++i;
            continue;
        }
        CloseConnection(m_connections[i]);
        if (!all)
            return;
    }
}

// Windows are told twice: first while the connection still exists, then after it is deleted and
// the item has dropped its pointer. Both notices carry null when no item shows the connection.
void KvlDatasourceManager::CloseConnection(KvlConnection* connection)
{
    KvlDatasourceListItem* item = GetDatasourceItem(connection);
    if (item != nullptr) {
        item->SetUser("");
        item->SetConnectedImage(0);
    }
    NotifyControls(KVL_NOTICE_CONNECTION, reinterpret_cast<KvLParam>(item));
    if (KvlInfoManagerSet::m_Self != nullptr)
        KvlInfoManagerSet::m_Self->DiscardResults(connection);
    // The destructor's loop ends only because this erase shortens the vector.
    m_connections.erase(std::remove(m_connections.begin(), m_connections.end(), connection), m_connections.end());
    delete connection;
    if (item != nullptr) {
        item->ReleaseConnection();
        item->UpdateDisplayString();
    }
    NotifyControls(KVL_NOTICE_CONNECTION, reinterpret_cast<KvLParam>(item));
}

// A connection serves one holder at a time. The result is null when the name is unknown or each
// connection of that name is in use.
KvlConnection* KvlDatasourceManager::Attach(const char* name, int)
{
    for (KvlConnection* connection : m_connections) {
        if (connection->GetConnectionName() == name && connection->m_nInUse == 0) {
            connection->m_nInUse = 1;
            return connection;
        }
    }
    return nullptr;
}

void KvlDatasourceManager::Release(KvlConnection* connection)
{
    if (connection != nullptr && connection->m_nInUse > 0)
        --connection->m_nInUse;
}

int KvlDatasourceManager::GetColumnHeadings(KvlDisplayColumnArray& headings) const
{
    KvlAddColumnHeading(headings, 16811, "Datasource", 0, KvlDisplayColumnHeading::kCharacter, 20, 1);
    KvlAddColumnHeading(headings, 16818, "Description", 1, KvlDisplayColumnHeading::kCharacter, 30, 1);
    KvlAddColumnHeading(headings, 16812, "User", 2, KvlDisplayColumnHeading::kCharacter, 10, 0);
    KvlAddColumnHeading(headings, 16813, "Driver", 3, KvlDisplayColumnHeading::kCharacter, 20, 0);
    return 1;
}
