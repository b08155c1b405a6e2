// DulStatement: a fresh ODBC statement in place of one the Driver Manager
// keeps in its asynchronous state. unixODBC keeps a statement whose
// asynchronous SQLFetch ended without a row (cancelled, failed, or past the
// last row) in that state for good: it refuses every other call on it with
// S1010, SQLFreeStmt included, until SQLDisconnect frees it with the rest.
#include "DulStatement.h"

#include "DulConnection.h"
#include "DulStatementSettings.h"

#include <sqlext.h>

#include <algorithm>

void DulStatementSettings::Bind(const Column& binding)
{
    auto same = std::find_if(columns.begin(), columns.end(),
                             [&](const Column& c) { return c.column == binding.column; });
    if (same != columns.end())
        *same = binding;
    else
        columns.push_back(binding);
}

void DulStatementSettings::Set(SQLUSMALLINT option, SQLULEN value)
{
    auto same = std::find_if(options.begin(), options.end(), [&](const auto& o) { return o.first == option; });
    if (same != options.end())
        same->second = value;
    else
        options.emplace_back(option, value);
}

void DulStatementSettings::ApplyTo(SQLHSTMT hstmt) const
{
    for (const auto& [option, value] : options)
        SQLSetStmtOption(hstmt, option, value);
    for (const Column& c : columns)
        SQLBindCol(hstmt, c.column, c.cType, c.buffer, c.length, c.indicator);
}

void DulStatement::FetchEnded(short code, bool waited, bool strands)
{
    m_fetchPending = m_fetchPending || waited;
    if (code == SQL_STILL_EXECUTING)
        return;
    const bool stranded = m_fetchPending && strands;
    m_fetchPending = false;
    if (stranded)
        RenewHandle();
}

void DulStatement::RenewHandle()
{
    SQLHSTMT fresh = SQL_NULL_HSTMT;
    if (!m_connection || !SQL_SUCCEEDED(SQLAllocStmt(static_cast<SQLHDBC>(m_connection->Handle()), &fresh)))
        return; // the old handle stays; the Driver Manager refuses its calls with a message of its own
    // The old handle is not freed here (the Driver Manager refuses that too):
    // disconnecting frees it with the connection's other statements.
    m_hstmt = fresh;
    m_settings->ApplyTo(fresh);
}
