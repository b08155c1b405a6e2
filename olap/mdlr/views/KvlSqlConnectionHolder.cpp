#include "KvlSqlConnectionHolder.h"

#include <DulConnection.h>
#include <DulDataSource.h>
#include <DulMessageHandler.h>
#include <DulStatement.h>
#include <DulStatusDialog.h>

namespace {

// Connection options: ODBC's, and the suite's driver's own.
const unsigned short kAccessMode = 101;
const unsigned short kAutocommit = 102;
const unsigned short kIsolation = 108;
const unsigned short kCommitmentControl = 1149;
const unsigned short kOption1604 = 1604;
const unsigned short kSecurityBypass = 1616;
const unsigned long kReadCommitted = 2;
const unsigned long kReadUncommitted = 1;

} // namespace

DataEngineReturnStatus KvlSqlConnectionHolder::Open()
{
    if (m_pConnection != nullptr && m_pStatement != nullptr)
        return Success;
    DataEngineReturnStatus status = m_pDataSource->AllocateConnection("", m_pConnection);
    if (DulSucceeded(status) && m_pConnection != nullptr)
        status = m_pConnection->AllocateStatement(m_pStatement);
    if (!DulSucceeded(status) || m_pStatement == nullptr) {
        Close();
        return DulSucceeded(status) ? Error : status;
    }
    return status;
}

void KvlSqlConnectionHolder::Close()
{
    if (m_pStatement != nullptr)
        m_pConnection->FreeStatement(m_pStatement);
    m_pStatement = nullptr;
    if (m_pConnection != nullptr) {
        RestoreOptions();
        m_pDataSource->FreeConnection(m_pConnection);
    }
    m_pConnection = nullptr;
}

bool KvlSqlConnectionHolder::BeginChange(bool keepOption1604)
{
    const struct {
        unsigned short option;
        unsigned long value;
        bool skip;
    } steps[] = {{kAccessMode, 0, false},     {kCommitmentControl, 1, false}, {kOption1604, 0, keepOption1604},
                 {kAutocommit, 0, false},     {kIsolation, kReadCommitted, false}};
    for (const auto& step : steps) {
        if (!step.skip && !DulSucceeded(m_pConnection->SetConnectOption(step.option, step.value)))
            return false;
    }
    return true;
}

bool KvlSqlConnectionHolder::Commit()
{
    const bool done = DulSucceeded(m_pConnection->Commit());
    RestoreOptions();
    return done;
}

// unixODBC refuses to end the transaction of a connection that holds a
// statement whose asynchronous fetch ended without a row (it keeps that one
// executing for good). The driver takes the ROLLBACK statement as its own
// request, so the change is still taken back, never committed when
// autocommit is switched on again.
bool KvlSqlConnectionHolder::Rollback()
{
    bool done = DulSucceeded(m_pConnection->Rollback());
    if (!done && m_pStatement != nullptr)
        done = DulSucceeded(m_pStatement->ExecuteDirect("ROLLBACK", 0));
    RestoreOptions();
    return done;
}

void KvlSqlConnectionHolder::RestoreOptions()
{
    const unsigned short options[] = {kAutocommit, kIsolation, kCommitmentControl, kOption1604, kAccessMode,
                                      kSecurityBypass};
    const unsigned long values[] = {1, kReadUncommitted, 0, 1, 1, 0};
    for (size_t i = 0; i < sizeof options / sizeof options[0]; ++i)
        m_pConnection->SetConnectOption(options[i], values[i]);
}

void KvlSqlConnectionHolder::SetSecurityBypass(bool on)
{
    m_pConnection->SetConnectOption(kSecurityBypass, on ? 1 : 0);
}

// Polling lets a status window's Cancel be seen; without a window it only
// spins beside the host, and unixODBC strands a statement whose polled fetch
// ends without a row.
void KvlSqlConnectionHolder::PollOnlyUnder(const DulStatusDialog* status)
{
    m_pStatement->SetAsynchronousAttribute(status != nullptr ? 1 : 0);
}

// Polled asynchronously with the message pump between calls, so that the
// status window's Cancel is seen; a cancelled run is collected once more.
DataEngineReturnStatus KvlSqlConnectionHolder::Execute(const CString& sql, DulStatusDialog* status, bool bypass)
{
    PollOnlyUnder(status);
    m_cancel = 0;
    if (status != nullptr)
        status->SetCancel(&m_cancel);
    DataEngineReturnStatus result = Cancelled;
    if (bypass)
        SetSecurityBypass(true);
    while (m_cancel == 0) {
        result = m_pStatement->ExecuteDirect(sql, 1);
        DulMessageHandler::CheckMessages(0);
        if (result != StillExecuting)
            break;
    }
    if (m_cancel != 0 && result == StillExecuting) {
        m_pStatement->CancelStatement();
        m_pStatement->ExecuteDirect(sql, 0);
        result = Cancelled;
    }
    if (bypass)
        SetSecurityBypass(false);
    if (status != nullptr)
        status->SetCancel(nullptr);
    return result;
}

DataEngineReturnStatus KvlSqlConnectionHolder::ResultSet(const CString& sql, DulResultSet*& result,
                                                         DulStatusDialog* status, bool bypass)
{
    if (bypass)
        SetSecurityBypass(true);
    PollOnlyUnder(status);
    const DataEngineReturnStatus outcome =
        m_pDataSource->ResultSet(sql, "", "", result, 0, -1, 50, 0, 1, status, m_pStatement);
    if (bypass)
        SetSecurityBypass(false);
    return outcome;
}

CString KvlSqlConnectionHolder::StatementMessage() const
{
    CString message;
    if (m_pStatement != nullptr)
        m_pStatement->StatementError().Message(message);
    return message;
}

long KvlSqlConnectionHolder::NativeError() const
{
    return m_pStatement != nullptr ? m_pStatement->StatementError().OdbcNativeErrorCode() : 0;
}

CString KvlSqlConnectionHolder::ErrorState() const
{
    CString state;
    if (m_pStatement != nullptr)
        m_pStatement->StatementError().ErrorCode(state);
    return state;
}
