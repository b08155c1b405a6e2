// DulDataSource: the data engine's view of one ODBC data source: its identity,
// the driver kind that serves it, and the questions asked of it. The ODBC data
// source implements it; so far it declares what the SQL objects ask.
#pragma once

#include "DataEngineReturnStatus.h"
#include "DulDataEngineError.h"

#include <mfc/CObject.h>
#include <mfc/CString.h>

class DulDataSourceManager;

class KVSQL_EXPORT DulDataSource : public CObject {
public:
    DulDataSource(const CString& name, const CString& description, const CString& applicationName,
                  const CString& applicationVersion, DulDataSourceManager* manager, long defaultMaximumLength);
    ~DulDataSource() override;

    const CString& DataSourceName() const { return m_name; }
    const CString& DataSourceDescription() const { return m_description; }
    void ApplicationName(CString& name) const { name = m_applicationName; }
    void ApplicationVersion(CString& version) const { version = m_applicationVersion; }
    void SetApplicationName(CString name) { m_applicationName = name; }
    DulDataSourceManager* DataSourceManager() const { return m_manager; }
    // The manager's longest column data length, cut to 65535.
    unsigned long DefaultMaximumResultColumnLength() const { return m_defaultMaximumLength; }

    // A data source that vanished from the ODBC list keeps its place, marked.
    void MarkDeleted() { m_markedDeleted = 1; }
    int IsMarkedDeleted() const { return m_markedDeleted; }

    // SQL_QUOTED_IDENTIFIER_CASE of the driver (3: quoted names keep case).
    virtual DataEngineReturnStatus QuotedIdentifierCaseSensitivity(short& value) = 0;
    virtual DulDataEngineError& DataSourceError() const = 0;

private:
    CString m_name;
    CString m_description;
    CString m_applicationName;
    CString m_applicationVersion;
    DulDataSourceManager* m_manager;
    unsigned long m_defaultMaximumLength;
    int m_markedDeleted = 0;
};
