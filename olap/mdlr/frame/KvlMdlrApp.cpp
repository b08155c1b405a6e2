/*
 * Starts and stops the library for a host program. Start-up makes the data source manager first,
 * because the engine and the variable manager are built on it, then the parser, and hands the set
 * to DulSqlObject. A non-null m_sources marks the set as made, so a later start reuses it.
 * Shut-down logs off the servers, deletes the set and nulls the pointers, after which a new start
 * can build it again.
 */
#include "KvlMdlrApp.h"

#include "MdlrAppIds.h"

#include <DulDataEngineException.h>
#include <DulDataSourceManager.h>
#include <DulSqlEngine.h>
#include <DulSqlObject.h>
#include <DulSqlParser.h>
#include <DulVariableManager.h>
#include <KvProfile.h>
#include <KvlPVXControlServerMgr.h>

namespace {

// The query program's choice of default data source.
const char kQueryOptionsKey[] = "Software/Kestrova/Query/Options";
const char kDefaultSourceValue[] = "DefaultSource";
const char kApplicationVersion[] = "4.00";
const long kDefaultMaximumLength = 256;
const int kSqlDialect = 3;

} // namespace

KvlMdlrApp& KvlMdlrApp::Instance()
{
    static KvlMdlrApp app;
    return app;
}

KvlMdlrApp::~KvlMdlrApp() { DeleteSqlObjects(); }

int KvlMdlrApp::InitializeApp(const char* title, int applicationId)
{
    if (title != nullptr && *title != '\0')
        m_applicationName = title;
    if (mdlr::HostUsesSqlObjects(applicationId) &&
        (m_sources != nullptr || MakeSqlObjects(mdlr::ModuleNameOfId(applicationId)))) {
        PickDefaultDataSource();
        if (mdlr::HostReadsModels(applicationId)) {
            m_models = {m_engine, m_sources, m_variables};
            m_lookups = m_models;
        }
    }
    KvlPVXControlServerMgr::Instance()->SetApplicationID(static_cast<KvClientAppType>(applicationId));
    return 1;
}

int KvlMdlrApp::ShutdownApp()
{
    KvlPVXControlServerMgr::Instance()->DisconnectAll();
    DeleteSqlObjects();
    return 1;
}

// False when no ODBC environment can be had: the library then runs without.
bool KvlMdlrApp::MakeSqlObjects(const char* moduleName)
{
    try {
        m_sources = new DulDataSourceManager(moduleName, kApplicationVersion, 0, "", kDefaultMaximumLength, 0, "", 1);
    } catch (DulDataEngineException* exception) {
        // The exception is thrown as a pointer and has to be released here. m_sources is still
        // null, so the next start tries again.
        exception->Delete();
        return false;
    }
    m_engine = new DulSqlEngine(m_sources);
    m_variables = new DulVariableManager(m_sources);
    m_parser = new DulSqlParser(SqlDialect(kSqlDialect));
    DulSqlObject::InitializeClassObjects(m_parser, m_sources, m_variables);
    return true;
}

// A name the data sources do not hold leaves the manager's own choice.
void KvlMdlrApp::PickDefaultDataSource()
{
    const CString name = KvRegistry::GetString(kQueryOptionsKey, kDefaultSourceValue).toUtf8().constData();
    if (!name.IsEmpty() && m_sources->DataSourceExists(name))
        m_sources->SetDefaultDataSource(name, 0);
}

void KvlMdlrApp::DeleteSqlObjects()
{
    // The parser is made last, so a non-null one means DulSqlObject was given the set; it must let
    // go before the objects are deleted.
    if (m_parser != nullptr)
        DulSqlObject::InitializeClassObjects(nullptr, nullptr, nullptr);
    delete m_parser;
    delete m_variables;
    delete m_engine;
    delete m_sources;
    m_parser = nullptr;
    m_variables = nullptr;
    m_engine = nullptr;
    m_sources = nullptr;
    m_models = {};
    m_lookups = {};
}
