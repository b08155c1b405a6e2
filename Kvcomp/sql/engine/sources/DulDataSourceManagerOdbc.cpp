// DulDataSourceManager: transactions of all connections and the Driver
// Manager's trace settings.
#include "DulDataSourceManager.h"

#include <sqlext.h>

#include <vector>

// Commits or rolls back on all connections of the environment with a single SQLTransact, which a
// null connection handle makes possible, and reads or sets the trace options. The trace calls pass
// no environment either, so the constructor can use them before it has one. Return codes go
// through m_error; the two transaction methods return nothing, so their outcome is found only
// there.
void DulDataSourceManager::CommitAllSqlTransactions()
{
    const SQLRETURN rc = SQLTransact(static_cast<SQLHENV>(m_henv), SQL_NULL_HDBC, SQL_COMMIT);
    m_error.SetError(m_henv, nullptr, nullptr, rc, DulDataEngineException::Commit);
}

void DulDataSourceManager::RollbackAllSqlTransactions()
{
    const SQLRETURN rc = SQLTransact(static_cast<SQLHENV>(m_henv), SQL_NULL_HDBC, SQL_ROLLBACK);
    m_error.SetError(m_henv, nullptr, nullptr, rc, DulDataEngineException::Rollback);
}

DataEngineReturnStatus DulDataSourceManager::SetTraceOption(int option)
{
    const SQLRETURN rc = SQLSetConnectOption(SQL_NULL_HDBC, SQL_OPT_TRACE, static_cast<SQLULEN>(option));
    return m_error.SetError(nullptr, nullptr, nullptr, rc, DulDataEngineException::ConnectOption);
}

DataEngineReturnStatus DulDataSourceManager::GetTraceOption(int& value)
{
    SQLUINTEGER answer = 0;
    const SQLRETURN rc = SQLGetConnectOption(SQL_NULL_HDBC, SQL_OPT_TRACE, &answer);
    const DataEngineReturnStatus status =
        m_error.SetError(nullptr, nullptr, nullptr, rc, DulDataEngineException::ConnectOption);
    // On failure the caller's value keeps what it had.
    if (DulSucceeded(status))
        value = static_cast<int>(answer);
    return status;
}

DataEngineReturnStatus DulDataSourceManager::SetTraceFileName(const CString& name)
{
    // This ODBC call takes text options as a pointer passed in its integer argument, hence the
    // cast.
    const SQLRETURN rc =
        SQLSetConnectOption(SQL_NULL_HDBC, SQL_OPT_TRACEFILE, reinterpret_cast<SQLULEN>((const char*)name));
    return m_error.SetError(nullptr, nullptr, nullptr, rc, DulDataEngineException::General);
}

DataEngineReturnStatus DulDataSourceManager::GetTraceFileName(CString& name)
{
    // Zero-filled, so a call that writes nothing yields an empty name; unlike GetTraceOption, the
    // result is assigned even on failure.
    std::vector<char> buffer(512, 0);
    const SQLRETURN rc = SQLGetConnectOption(SQL_NULL_HDBC, SQL_OPT_TRACEFILE, buffer.data());
    const DataEngineReturnStatus status =
        m_error.SetError(nullptr, nullptr, nullptr, rc, DulDataEngineException::ConnectOption);
    name = buffer.data();
    return status;
}
