// The library's application object: the host's title, and the SQL objects
// (data sources, engine, variables, parser) it makes for hosts that run
// queries through the library, kept as one set until the host shuts it down.
#pragma once

#include <mfc/CString.h>

class DulDataSourceManager;
class DulSqlEngine;
class DulSqlParser;
class DulVariableManager;

namespace mdlr {

// The engine, data sources and variables one kind of definition runs with.
struct SqlObjects {
    DulSqlEngine* engine = nullptr;
    DulDataSourceManager* sources = nullptr;
    DulVariableManager* variables = nullptr;
};

} // namespace mdlr

class KvlMdlrApp {
public:
    // The one object of the loaded library.
    static KvlMdlrApp& Instance();

    // Takes the host's title (a null or empty one keeps the last) and
    // application id: makes the SQL objects once for the hosts that use
    // them and picks the default data source again; always 1.
    int InitializeApp(const char* title, int applicationId);
    // Logs off every analysis server and deletes the SQL objects; always 1.
    int ShutdownApp();

    const CString& ApplicationName() const { return m_applicationName; }
    DulDataSourceManager* DataSources() const { return m_sources; }
    // The objects model definitions and lookups run with: set only for the
    // analysis client (id 1), else all null.
    const mdlr::SqlObjects& ModelObjects() const { return m_models; }
    const mdlr::SqlObjects& LookupObjects() const { return m_lookups; }

private:
    KvlMdlrApp() = default;
    ~KvlMdlrApp();
    KvlMdlrApp(const KvlMdlrApp&) = delete;
    KvlMdlrApp& operator=(const KvlMdlrApp&) = delete;

    bool MakeSqlObjects(const char* moduleName);
    void PickDefaultDataSource();
    void DeleteSqlObjects();

    CString m_applicationName = "Pivora";
    DulDataSourceManager* m_sources = nullptr;
    DulSqlEngine* m_engine = nullptr;
    DulVariableManager* m_variables = nullptr;
    DulSqlParser* m_parser = nullptr;
    mdlr::SqlObjects m_models;
    mdlr::SqlObjects m_lookups;
};
