// Statements and transactions of a catalog connection: the editors' updates
// run here, and their failures are shown in the message-list dialog.
#include "KvlConnection.h"

#include "KvlCatalogText.h"

#include <KvlDatabase.h>
#include <KvlOdbcErrors.h>
#include <KvlStatement.h>

#include <sqlext.h>

#include <cstdint>

namespace {

enum : SQLUSMALLINT { kOptionTransactions = 1149 };

// ODBC takes integer attributes in the pointer argument itself, so value is cast and not passed by
// address.
bool SetAttribute(SQLHDBC handle, SQLINTEGER attribute, intptr_t value)
{
    return SQL_SUCCEEDED(SQLSetConnectAttr(handle, attribute, reinterpret_cast<SQLPOINTER>(value), 0));
}

} // namespace

int KvlConnection::DriverTransactions(int on)
{
    // Only the suite's driver knows the option; other drivers have transactions anyway.
    return !m_bKestrovaDriver || KvlSetDriverOption(m_pDatabase->m_hdbc, kOptionTransactions, on);
}

int KvlConnection::EnableTransactions(int on)
{
    // Switching off undoes the steps in reverse order. By the ODBC values, on means read committed
    // (2) and read-write (0); off means read uncommitted (1) and read-only (1).
    if (m_pDatabase == nullptr)
        return 0;
    SQLHDBC handle = m_pDatabase->m_hdbc;
    bool done;
    if (on)
        done = DriverTransactions(1) && SetAttribute(handle, SQL_TXN_ISOLATION, 2) &&
               SetAttribute(handle, SQL_ACCESS_MODE, 0);
    else
        done = SetAttribute(handle, SQL_ACCESS_MODE, 1) && SetAttribute(handle, SQL_TXN_ISOLATION, 1) &&
               DriverTransactions(0);
    // The && chains stop at the first refused step, and the flag then keeps its former value.
    if (done)
        m_bTransactions = on ? 1 : 0;
    return done;
}

int KvlConnection::StartTransaction()
{
    if (!m_bTransactions || m_pDatabase == nullptr)
        return 0;
    // ODBC has no begin call: with autocommit off, the next statement opens the transaction.
    if (SetAttribute(m_pDatabase->m_hdbc, SQL_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF))
        return 1;
    ShowDiagnostics();
    return 0;
}

int KvlConnection::EndTransaction(short completion)
{
    if (!m_bTransactions || m_pDatabase == nullptr)
        return 0;
    SQLHDBC handle = m_pDatabase->m_hdbc;
    const bool ended = SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, handle, completion));
    // Autocommit goes back on whether or not the transaction ended well, so later statements again
    // commit one by one.
    const bool autocommit = SetAttribute(handle, SQL_AUTOCOMMIT, SQL_AUTOCOMMIT_ON);
    if (!ended || !autocommit)
        ShowDiagnostics();
    // Reports the commit or rollback alone; a failure to restore autocommit is shown but does not
    // change the result.
    return ended;
}

int KvlConnection::Commit()
{
    return EndTransaction(SQL_COMMIT);
}

int KvlConnection::Rollback()
{
    return EndTransaction(SQL_ROLLBACK);
}

void KvlConnection::ShowDiagnostics()
{
    // Old texts are removed first so the dialog shows only this failure. Callers must have checked
    // m_pDatabase.
    m_pDatabase->m_strErrors.RemoveAll();
    m_pDatabase->GetOdbcErrors();
    KvlDisplayErrors(m_pDatabase->m_strErrors, nullptr);
}

int KvlConnection::ExecuteSQL(const char* sql)
{
    // Tested before the connection, so the demo source reports success even when not connected.
    if (IsKestrovaDemoDatasource())
        return 1;
    if (m_pDatabase == nullptr)
        return 0;
    KvlStatement statement(*m_pDatabase);
    if (statement.AllocateStatement() && statement.ExecuteDirect(sql))
        return 1;
    // The statement object is destroyed on return, so its messages are copied to where GetErrors
    // finds them.
    m_pDatabase->m_strErrors.Copy(statement.m_strErrors);
    return 0;
}

const CStringArray& KvlConnection::GetErrors() const
{
    static const CStringArray none;
    return m_pDatabase ? m_pDatabase->m_strErrors : none;
}

int KvlConnection::GetInfo(unsigned short infoType, CString& value)
{
    value.Empty();
    if (m_pDatabase == nullptr)
        return 0;
    // The result is read as text, so infoType must be one for which ODBC returns a character
    // string.
    char buffer[260] = {};
    SQLSMALLINT length = 0;
    if (SQL_SUCCEEDED(SQLGetInfo(m_pDatabase->m_hdbc, infoType, buffer, sizeof buffer, &length))) {
        value = buffer;
        return 1;
    }
    m_pDatabase->GetOdbcErrors();
    return 0;
}
