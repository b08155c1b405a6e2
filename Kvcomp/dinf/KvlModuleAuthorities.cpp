/*
 * Answers which product modules a user may run or manage on a connection. KvlConnection reads the
 * application list once, on the first question, and keeps a level per module: 0 for none, 1 for
 * run, 2 for manage. KvlDatasource and KvlDatasourceListItem pass their questions on to the
 * connection and answer 0 when they have none.
 */
#include "KvlApplicationList.h"
#include "KvlApplicationManager.h"
#include "KvlConnection.h"
#include "KvlDatasource.h"
#include "KvlDatasourceListItem.h"

#include <KvlListItemArray.h>

namespace {

// The application id of each module, by module number.
const char* const kModuleIds[] = {nullptr,      "KVFERRANT",    "DRVALL",       "DRVQRY",      "ORVEL",
                                  "ORVELPRO",   "ORVEL_ADMIN",  "ORVEL_COVIEW", "ORVEL_RESMGR", "ORVEL_SECPLS"};

// Returns 0 for an unknown id; module numbers start at 1 and slot 0 of the table is null, so 0 is
// free for that. The comparison is case-sensitive.
int ModuleOf(const CString& id)
{
    for (int module = 1; module <= KvlConnection::kModuleCount; ++module)
        if (id == kModuleIds[module])
            return module;
    return 0;
}

} // namespace

int KvlConnection::LoadAuthorities()
{
    KvlDatasource datasource(m_strName);
    CString listName;
    KvlApplicationManager::GenerateListName(m_strName, "*ALL", "*USER", listName);
    KvlApplicationManager* manager = KvlApplicationManager::GetObjectA();
    KvlListItemArray items;
    if (!manager->GetListItems(datasource, listName, "*ALL", 0, items, 2, nullptr, nullptr))
        return 0;
    // Levels are cleared only after a successful read, so a module without a row in the list ends
    // at 0, while a failed read leaves the array untouched.
    for (int& level : m_nModuleLevels)
        level = 0;
    for (int i = 0; i < items.GetSize(); ++i) {
        const auto* item = static_cast<const KvlApplicationListItem*>(items[i]);
        CString id;
        item->GetField(KvlApplicationList::kId, id);
        // An id padded with blanks would otherwise equal no entry of kModuleIds.
        id.TrimRight();
        // Manage is tested first because it is the higher level: an item allowing both manage and
        // read gets 2, not 1.
        if (const int module = ModuleOf(id))
            m_nModuleLevels[module] = item->IsManageAllowed() ? 2 : item->IsReadAllowed() ? 1 : 0;
    }
    m_bLevelsLoaded = 1;
    // The array holds pointers to list items, so the results are given back only after the last
    // item has been read.
    manager->FreeResults(listName, 0);
    return 1;
}

// A failed load does not set m_bLevelsLoaded, so this call answers 0 and the next one tries the
// read again.
int KvlConnection::ModuleLevel(int module)
{
    if (module < 1 || module > kModuleCount)
        return 0;
    if (!m_bLevelsLoaded && !LoadAuthorities())
        return 0;
    return m_nModuleLevels[module];
}

int KvlConnection::IsRunAllowed(int module)
{
    return ModuleLevel(module) > 0;
}

int KvlConnection::IsManageAllowed(int module)
{
    return ModuleLevel(module) > 1;
}

KvlConnection* KvlDatasource::ModuleConnection()
{
    if (m_pConnection != nullptr)
        return m_pConnection;
    // Without a connection the caller gets null, which both checks below turn into a refusal.
    if (!Attach())
        return nullptr;
    KvlConnection* connection = m_pConnection;
    Release();
    return connection;
}

int KvlDatasource::IsRunAllowed(int module)
{
    KvlConnection* connection = ModuleConnection();
    return connection != nullptr && connection->IsRunAllowed(module);
}

int KvlDatasource::IsManageAllowed(int module)
{
    KvlConnection* connection = ModuleConnection();
    return connection != nullptr && connection->IsManageAllowed(module);
}

// The first call on a connection may read the application list, even though the method is const.
int KvlDatasourceListItem::IsSecurityManagerAllowed() const
{
    return m_pConnection != nullptr && m_pConnection->IsRunAllowed(KvlConnection::kSecurityManager);
}

int KvlDatasourceListItem::IsResourceManagerAllowed() const
{
    return m_pConnection != nullptr && m_pConnection->IsRunAllowed(KvlConnection::kResourceManager);
}

int KvlDatasourceListItem::IsAliasManagerAllowed() const
{
    return m_pConnection != nullptr && m_pConnection->IsRunAllowed(KvlConnection::kAliasManager);
}

// Managing needs level 2; a user who may only run the module is refused here.
int KvlDatasourceListItem::CanManageQuery() const
{
    return m_pConnection != nullptr && m_pConnection->IsManageAllowed(KvlConnection::kQuery);
}

int KvlDatasourceListItem::CanManageReportDesigner() const
{
    return m_pConnection != nullptr && m_pConnection->IsManageAllowed(KvlConnection::kReportDesigner);
}
