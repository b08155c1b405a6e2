// DulDataSourceManager: the root of the data engine, one per process. It owns
// the ODBC environment and one data source per entry of the Driver Manager's
// list, and the defaults (user, password, library list) new connections use.
#pragma once

#include "DataEngineReturnStatus.h"
#include "DulDataEngineError.h"
#include "DulPointerArray.h"

#include <mfc/Arrays.h>
#include <mfc/CObject.h>
#include <mfc/CString.h>

// Gives the rest of the engine its data sources by index, from 0 to NumberOfDataSources() - 1, or
// by name, along with the settings and the environment handle they share. Failures are described
// in one DulDataEngineError, reached through DataSourceManagerError(), and later calls write to
// that same object, so it should be read right after the call that failed. The constructor fills
// the list, and Refresh brings it up to date.
class DulDataSource;

class KVSQL_EXPORT DulDataSourceManager : public CObject {
public:
    // Throws DulDataEngineException* when no ODBC environment can be had.
    DulDataSourceManager(const CString& applicationName, const CString& applicationVersion, int traceOption,
                         const CString& traceFileName, long defaultMaximumLength, int, const CString&,
                         int dataSourceFlag);
    // A copy would share the environment handle and the data-source pointers, and both destructors
    // would free them.
    DulDataSourceManager(const DulDataSourceManager&) = delete;
    DulDataSourceManager& operator=(const DulDataSourceManager&) = delete;
    ~DulDataSourceManager() override;

    void CreateDulOdbcDataSourceObjects();
    // Marks vanished data sources deleted and appends new ones.
    void Refresh();
    int NumberOfDataSources() const { return m_dataSources.GetSize(); }
    // The pointer handed out still belongs to the manager; callers must not delete it or use it
    // after the manager is gone.
    DataEngineReturnStatus DataSource(int index, DulDataSource*& dataSource);
    DataEngineReturnStatus DataSource(const CString& name, DulDataSource*& dataSource);
    bool DataSourceExists(const CString& name) const;
    DataEngineReturnStatus NameOfDataSource(int index, CString& name);

    int DefaultDataSourceIndex() const { return m_defaultIndex; }
    DataEngineReturnStatus DefaultDataSourceName(CString& name) { return NameOfDataSource(m_defaultIndex, name); }
    DataEngineReturnStatus SetDefaultDataSource(int index, int connect);
    DataEngineReturnStatus SetDefaultDataSource(const CString& name, int connect);

    void SetUserPassword(const char* user, const char* password);
    const CString& User() const { return m_user; }
    const CString& Password() const { return m_password; }
    void SetLibraryList(const char* list);
    const CString& LibraryList() const { return m_libraryList; }
    // Returns a reference, so callers change the flag by assigning to the result.
    int& PromptForLogin() { return m_promptForLogin; }
    int PromptForLogin() const { return m_promptForLogin; }
    void ApplicationName(CString& name) const { name = m_applicationName; }
    // Data sources get the name when they are created, so this call reaches only those that a
    // later Refresh adds.
    void SetApplicationName(CString name) { m_applicationName = name; }
    void ApplicationVersion(CString& version) const { version = m_applicationVersion; }
    long GetDefaultMaximumLength() const { return m_defaultMaximumLength; }
    void* GetHEnv() const { return m_henv; }
    DulDataEngineError& DataSourceManagerError() { return m_error; }

    void CommitAllSqlTransactions();
    void RollbackAllSqlTransactions();
    DataEngineReturnStatus SetTraceOption(int option);
    DataEngineReturnStatus GetTraceOption(int& value);
    DataEngineReturnStatus SetTraceFileName(const CString& name);
    DataEngineReturnStatus GetTraceFileName(CString& name);

protected:
    DataEngineReturnStatus FindDataSource(int& index, const CString& name) const;
    bool RetrieveSQLDataSources(CStringArray& names, CStringArray& descriptions);

private:
    void AddDataSource(const CString& name, const CString& description);

    CString m_applicationName;
    CString m_applicationVersion;
    long m_defaultMaximumLength;
    // Raw pointers that the manager owns and its destructor deletes. Entries are only appended, so
    // positions do not shift.
    DulPointerArray m_dataSources;
    // The first listed source is the default until SetDefaultDataSource is called; with an empty
    // list, DefaultDataSourceName returns NotFound.
    int m_defaultIndex = 0;
    // Kept as void* so that this header needs no ODBC header; the sources cast it to SQLHENV.
    void* m_henv = nullptr;
    DulDataEngineError m_error;
    int m_dataSourceFlag;
    CString m_user;
    CString m_password;
    CString m_libraryList;
    int m_promptForLogin = 1;
};
