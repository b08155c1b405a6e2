// DulConnection: the statements made on a connection.
#include "DulConnection.h"

#include "DulStatement.h"

#include <sqlext.h>

// Allocates a statement handle on this connection and wraps it in a DulStatement, which the caller
// gives back through FreeStatement; if the handle cannot be had, statement stays null and m_error
// takes the failure.
DataEngineReturnStatus DulConnection::AllocateStatement(DulStatement*& statement)
{
    statement = nullptr;
    SQLHSTMT hstmt = SQL_NULL_HSTMT;
    const SQLRETURN rc = SQLAllocStmt(static_cast<SQLHDBC>(m_hdbc), &hstmt);
    const DataEngineReturnStatus status =
        m_error.SetError(nullptr, m_hdbc, nullptr, rc, DulDataEngineException::AllocStmt);
    if (!DulSucceeded(status))
        return status;
    statement = new DulStatement(this, hstmt);
    return Success;
}

void DulConnection::FreeStatement(DulStatement* statement)
{
    delete statement;
}
