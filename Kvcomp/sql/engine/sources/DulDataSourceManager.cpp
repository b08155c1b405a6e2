// DulDataSourceManager: the environment, the data-source list and its
// refresh, and lookups by name and index.
#include "DulDataSourceManager.h"

#include "DulOdbcDataSource.h"

#include <sqlext.h>

namespace {

// Builds the list of data sources from what the ODBC Driver Manager reports and answers lookups in
// it. The constructor allocates the environment handle, then fills the list through it; Refresh
// later marks or appends entries but does not take one out, so an index stays good as long as the
// manager lives. Lookups by name first turn the name into an index, -1 if unknown, and go on to
// the versions that take an index, whose range check reports NotFound.
const unsigned kDataSourceDoesNotExist = 21315;

} // namespace

DulDataSourceManager::DulDataSourceManager(const CString& applicationName, const CString& applicationVersion,
                                           int traceOption, const CString& traceFileName,
                                           long defaultMaximumLength, int, const CString&, int dataSourceFlag)
    : m_applicationName(applicationName), m_applicationVersion(applicationVersion),
      m_defaultMaximumLength(defaultMaximumLength), m_dataSourceFlag(dataSourceFlag)
{
    // Both trace calls run while m_henv is still null, which works because they pass no
    // environment handle. Their status is not looked at, so a refused trace setting does not stop
    // construction.
    SetTraceOption(traceOption);
    SetTraceFileName(traceFileName);
    SQLHENV henv = SQL_NULL_HENV;
    if (SQLAllocEnv(&henv) == SQL_ERROR) {
        // A handle that came back with the failure is freed, not leaked.
        const bool gotHandle = henv != SQL_NULL_HENV;
        // A constructor that throws gets no destructor call, so the handle has to be freed here.
        if (gotHandle)
            SQLFreeEnv(henv);
        throw new DulDataEngineException(gotHandle ? DulDataEngineException::AllocEnvWithHandle
                                                   : DulDataEngineException::AllocEnvNoHandle);
    }
    // Must be set before the next call, which reads the list through m_henv and hands the handle
    // to each new data source.
    m_henv = henv;
    CreateDulOdbcDataSourceObjects();
}

DulDataSourceManager::~DulDataSourceManager()
{
    // Data sources go before the environment they were given: ODBC does not free an environment
    // that still has connections allocated on it.
    for (int i = 0; i < m_dataSources.GetSize(); ++i)
        delete static_cast<DulDataSource*>(m_dataSources[i]);
    SQLFreeEnv(static_cast<SQLHENV>(m_henv));
}

void DulDataSourceManager::AddDataSource(const CString& name, const CString& description)
{
    m_dataSources.Add(new DulOdbcDataSource(name, description, m_henv, m_applicationName, this,
                                            m_defaultMaximumLength, m_applicationVersion, m_dataSourceFlag));
}

// Fetches entry by entry until the Driver Manager has no more. Both arrays grow together, so
// names[i] belongs to descriptions[i]. On false they may hold the entries read before the failure.
bool DulDataSourceManager::RetrieveSQLDataSources(CStringArray& names, CStringArray& descriptions)
{
    for (;;) {
        // unixODBC keeps names longer than the ODBC minimum of 32: room for any.
        SQLCHAR name[256] = {};
        SQLCHAR description[512] = {};
        SQLSMALLINT nameLength = 0, descriptionLength = 0;
        const SQLRETURN rc = SQLDataSources(static_cast<SQLHENV>(m_henv), SQL_FETCH_NEXT, name, sizeof name,
                                            &nameLength, description, sizeof description, &descriptionLength);
        if (rc == SQL_SUCCESS) {
            names.Add(CString(reinterpret_cast<const char*>(name)));
            descriptions.Add(CString(reinterpret_cast<const char*>(description)));
            continue;
        }
        // An entry cut to fit the buffers (with information) is not taken.
        if (rc == SQL_SUCCESS_WITH_INFO)
            continue;
        if (rc == SQL_NO_DATA_FOUND)
            return true;
        m_error.SetError(m_henv, nullptr, nullptr, rc, DulDataEngineException::DataSources);
        return false;
    }
}

// Appends without comparing with the entries already held, so a second call would list the sources
// twice; Refresh is the call for later updates. If reading fails midway, the entries read so far
// are still added.
void DulDataSourceManager::CreateDulOdbcDataSourceObjects()
{
    CStringArray names, descriptions;
    RetrieveSQLDataSources(names, descriptions);
    for (int i = 0; i < names.GetSize(); ++i)
        AddDataSource(names[i], descriptions[i]);
}

void DulDataSourceManager::Refresh()
{
    CStringArray names, descriptions;
    // A partial list must not be used here: sources missing from it would be marked deleted
    // although they still exist.
    if (!RetrieveSQLDataSources(names, descriptions))
        return;
    for (int i = 0; i < m_dataSources.GetSize(); ++i) {
        auto* dataSource = static_cast<DulDataSource*>(m_dataSources[i]);
        bool listed = false;
        for (int n = 0; n < names.GetSize() && !listed; ++n)
            listed = dataSource->DataSourceName() == names[n];
        // Marked, not removed: callers' indexes, m_defaultIndex and pointers handed out earlier
        // all stay valid.
        if (!listed)
            dataSource->MarkDeleted();
    }
    // Fixed before anything is appended, so names are compared with the old entries only. With A
    // and B held and A, B, C listed, held is 2 and C is added at index 2.
    const int held = m_dataSources.GetSize();
    for (int n = 0; n < names.GetSize(); ++n) {
        bool known = false;
        for (int i = 0; i < held && !known; ++i)
            known = static_cast<DulDataSource*>(m_dataSources[i])->DataSourceName() == names[n];
        if (!known)
            AddDataSource(names[n], descriptions[n]);
    }
}

// Takes the first match in list order, ignoring case, whereas Refresh compares names exactly.
DataEngineReturnStatus DulDataSourceManager::FindDataSource(int& index, const CString& name) const
{
    for (int i = 0; i < m_dataSources.GetSize(); ++i) {
        if (static_cast<DulDataSource*>(m_dataSources[i])->DataSourceName().CompareNoCase(name) == 0) {
            index = i;
            return Success;
        }
    }
    // An index that DataSource is sure to refuse, which lets callers pass it on unchecked.
    index = -1;
    return NotFound;
}

DataEngineReturnStatus DulDataSourceManager::DataSource(int index, DulDataSource*& dataSource)
{
    // On NotFound the caller's pointer is left untouched, so the status has to be checked before
    // using it.
    if (index < 0 || index >= m_dataSources.GetSize()) {
        m_error.SetMessage(kDataSourceDoesNotExist);
        return NotFound;
    }
    dataSource = static_cast<DulDataSource*>(m_dataSources[index]);
    return Success;
}

DataEngineReturnStatus DulDataSourceManager::DataSource(const CString& name, DulDataSource*& dataSource)
{
    int index = -1;
    // The status can be ignored: an unknown name gives -1, and the call below then sets the error
    // and returns NotFound.
    FindDataSource(index, name);
    return DataSource(index, dataSource);
}

bool DulDataSourceManager::DataSourceExists(const CString& name) const
{
    int index = -1;
    return FindDataSource(index, name) == Success;
}

DataEngineReturnStatus DulDataSourceManager::NameOfDataSource(int index, CString& name)
{
    DulDataSource* dataSource = nullptr;
    const DataEngineReturnStatus status = DataSource(index, dataSource);
    if (status == Success)
        name = dataSource->DataSourceName();
    return status;
}

DataEngineReturnStatus DulDataSourceManager::SetDefaultDataSource(int index, int connect)
{
    DulDataSource* dataSource = nullptr;
    const DataEngineReturnStatus status = DataSource(index, dataSource);
    if (status != Success)
        return status;
    // The default changes before the connection is tried, so it stays changed even when connecting
    // fails.
    m_defaultIndex = index;
    if (!connect)
        return Success;
    const DataEngineReturnStatus connected = dataSource->ConnectToDataSource();
    if (connected != Success) {
        // Copied so that the caller finds the reason in DataSourceManagerError() without having to
        // ask the data source.
        m_error = dataSource->DataSourceError();
        return connected;
    }
    return Success;
}

DataEngineReturnStatus DulDataSourceManager::SetDefaultDataSource(const CString& name, int connect)
{
    int index = -1;
    FindDataSource(index, name);
    return SetDefaultDataSource(index, connect);
}

void DulDataSourceManager::SetUserPassword(const char* user, const char* password)
{
    // Null is stored as an empty string.
    m_user = user ? user : "";
    m_password = password ? password : "";
}

void DulDataSourceManager::SetLibraryList(const char* list)
{
    m_libraryList = list ? list : "";
}
