/*
 * Runs the calls of one ODBC statement, polling them through KvlPollOdbc and handing their results
 * to Finish, which records the return code and collects diagnostics. AllocateStatement must
 * succeed first, since the other calls work on its handle. Fetch and GetLongData judge results
 * themselves, because running out of rows or data is no error there. Diagnostics pile up in
 * m_strErrors and m_nativeErrors from call to call; nothing here clears them.
 */
#include "KvlStatement.h"

#include "KvlOdbcErrors.h"
#include "KvlWaitPump.h"

#include <sqlext.h>

#include <vector>

namespace {

// ODBC declares its text parameters without const, hence the cast; a null text is passed as an
// empty one.
SQLCHAR* Text(const char* sql)
{
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql != nullptr ? sql : ""));
}

} // namespace

// The handles are copied now, so a connection the database makes later is not seen here.
KvlStatement::KvlStatement(const KvlDatabase& database) : m_henv(database.m_henv), m_hdbc(database.m_hdbc)
{
}

KvlStatement::KvlStatement(void* environment, void* connection)
    : m_henv(static_cast<SQLHENV>(environment)), m_hdbc(static_cast<SQLHDBC>(connection))
{
}

KvlStatement::~KvlStatement()
{
    if (m_hstmt != SQL_NULL_HSTMT)
        FreeStmt(SQL_DROP);
}

// The code is stored first because GetOdbcErrors uses it to choose between "I" and "E" lines.
// Success with information returns TRUE yet leaves lines; SQL_NO_DATA counts as a failure.
BOOL KvlStatement::Finish(SQLRETURN result)
{
    m_nRetCode = result;
    if (result != SQL_SUCCESS)
        GetOdbcErrors();
    return SQL_SUCCEEDED(result);
}

BOOL KvlStatement::AllocateStatement()
{
    SQLRETURN result = SQLAllocStmt(m_hdbc, &m_hstmt);
    // Without a valid handle the destructor must have nothing to drop, and the diagnostics are
    // then asked of the connection.
    if (!SQL_SUCCEEDED(result))
        m_hstmt = SQL_NULL_HSTMT;
    BOOL ok = Finish(result);
    // Only after plain success: a driver that had something to say runs synchronously.
    if (result == SQL_SUCCESS)
        SQLSetStmtOption(m_hstmt, SQL_ASYNC_ENABLE, SQL_ASYNC_ENABLE_ON);
    return ok;
}

BOOL KvlStatement::Prepare(const char* sql)
{
    return Finish(KvlPollOdbc([&] { return SQLPrepare(m_hstmt, Text(sql), SQL_NTS); }));
}

BOOL KvlStatement::Execute()
{
    return Finish(KvlPollOdbc([&] { return SQLExecute(m_hstmt); }));
}

BOOL KvlStatement::ExecuteDirect(const char* sql)
{
    return Finish(KvlPollOdbc([&] { return SQLExecDirect(m_hstmt, Text(sql), SQL_NTS); }));
}

BOOL KvlStatement::NumResultCols()
{
    SQLSMALLINT count = 0;
    BOOL ok = Finish(KvlPollOdbc([&] { return SQLNumResultCols(m_hstmt, &count); }));
    // After a failure m_nColumns keeps its earlier value.
    if (ok)
        m_nColumns = count;
    return ok;
}

BOOL KvlStatement::Fetch()
{
    // Rows are fetched synchronously: unixODBC leaves a statement whose
    // asynchronous fetch ends without data as still executing, so it could
    // neither be freed nor let the connection's attributes change.
    SQLSetStmtOption(m_hstmt, SQL_ASYNC_ENABLE, SQL_ASYNC_ENABLE_OFF);
    SQLRETURN result = KvlPollOdbc([&] { return SQLFetch(m_hstmt); });
    m_nRetCode = result;
    // Returning before the diagnostics are collected keeps the normal end of the rows out of
    // m_strErrors.
    if (result == SQL_NO_DATA)
        return TRUE;
    if (result != SQL_SUCCESS)
        GetOdbcErrors();
    return SQL_SUCCEEDED(result);
}

// size counts the terminator: with 11, at most 10 characters arrive. A longer text is cut and
// still returns TRUE, with the driver's truncation notice in m_strErrors. After a failure isNull
// is left unset.
BOOL KvlStatement::GetData(long column, CString& value, long size, int& isNull)
{
    if (size < 1)
        size = 1;
    char* buffer = value.GetBuffer(static_cast<int>(size));
    buffer[0] = '\0';
    SQLLEN indicator = 0;
    BOOL ok = Finish(KvlPollOdbc([&] {
        return SQLGetData(m_hstmt, static_cast<SQLUSMALLINT>(column), SQL_C_CHAR, buffer, size, &indicator);
    }));
    // ReleaseBuffer looks for the terminator, so one must exist whatever the driver wrote.
    buffer[size - 1] = '\0';
    value.ReleaseBuffer();
    if (ok) {
        isNull = indicator == SQL_NULL_DATA;
        if (isNull)
            value.Empty();
    }
    return ok;
}

// Collects the text piece by piece. For 100000 bytes the first call yields 65535 and the piece
// shrinks to 34466, which takes the remaining 34465 and a terminator. Pieces that succeed bypass
// Finish, so their truncation notices leave no lines and m_nRetCode keeps the code of the earlier
// call.
BOOL KvlStatement::GetLongData(long column, std::string& value, size_t limit)
{
    value.clear();
    // A first piece; when the driver tells the whole length, the rest comes in one more call.
    std::vector<char> piece(65536);
    for (;;) {
        SQLLEN indicator = 0;
        SQLRETURN result = KvlPollOdbc([&] {
            return SQLGetData(m_hstmt, static_cast<SQLUSMALLINT>(column), SQL_C_CHAR, piece.data(),
                              static_cast<SQLLEN>(piece.size()), &indicator);
        });
        // SQL_NO_DATA ends a text whose total the driver never told. A NULL also returns TRUE,
        // with an empty value.
        if (result == SQL_NO_DATA || indicator == SQL_NULL_DATA)
            return TRUE;
        if (!SQL_SUCCEEDED(result))
            return Finish(result);
        const SQLLEN room = static_cast<SQLLEN>(piece.size()) - 1;
        const bool more = indicator == SQL_NO_TOTAL || indicator > room;
        // A full piece ends in a terminator, which must not get into the middle of the text.
        value.append(piece.data(), static_cast<size_t>(more ? room : indicator));
        // Tested after appending, so a refused value may already exceed the limit; no diagnostic
        // is added for it.
        if (value.size() > limit)
            return FALSE;
        if (!more)
            return TRUE;
        if (indicator != SQL_NO_TOTAL)
            piece.resize(static_cast<size_t>(indicator - room) + 1);
    }
}

// The driver writes as many bytes as cType says, so Host must have exactly that width; the
// assignment then widens to the caller's type and keeps the sign. value and isNull change only on
// success.
template <typename Host, typename Value>
BOOL KvlStatement::GetNumber(long column, SQLSMALLINT cType, Value& value, int& isNull)
{
    Host number = 0;
    SQLLEN indicator = 0;
    BOOL ok = Finish(KvlPollOdbc([&] {
        return SQLGetData(m_hstmt, static_cast<SQLUSMALLINT>(column), cType, &number, 0, &indicator);
    }));
    if (ok) {
        isNull = indicator == SQL_NULL_DATA;
        value = isNull ? 0 : number;
    }
    return ok;
}

BOOL KvlStatement::GetData(long column, long& value, int& isNull)
{
    // SQL_C_LONG is 32 bits wide whatever a long is here.
    return GetNumber<SQLINTEGER>(column, SQL_C_LONG, value, isNull);
}

BOOL KvlStatement::GetData(long column, short& value, int& isNull)
{
    return GetNumber<SQLSMALLINT>(column, SQL_C_SHORT, value, isNull);
}

BOOL KvlStatement::GetData(long column, double& value, int& isNull)
{
    return GetNumber<SQLDOUBLE>(column, SQL_C_DOUBLE, value, isNull);
}

BOOL KvlStatement::DescribeCol(long column, CString& name, short& type, unsigned long& size, short& scale,
                               short& nullable)
{
    // Holds 64 characters and the terminator; a longer heading is cut, and the call still
    // succeeds.
    SQLCHAR buffer[65] = {};
    SQLSMALLINT nameLength = 0;
    SQLULEN columnSize = 0;
    BOOL ok = Finish(KvlPollOdbc([&] {
        return SQLDescribeCol(m_hstmt, static_cast<SQLUSMALLINT>(column), buffer, sizeof buffer, &nameLength, &type,
                              &columnSize, &scale, &nullable);
    }));
    if (ok) {
        buffer[sizeof buffer - 1] = '\0';
        name = reinterpret_cast<char*>(buffer);
        size = columnSize;
    }
    return ok;
}

// Only registers the addresses: buffer and indicator must stay valid through the fetches that
// follow.
BOOL KvlStatement::BindCol(long column, char* buffer, long size, SQLLEN* indicator)
{
    return Finish(KvlPollOdbc([&] {
        return SQLBindCol(m_hstmt, static_cast<SQLUSMALLINT>(column), SQL_C_CHAR, buffer, size, indicator);
    }));
}

void KvlStatement::FreeStmt(unsigned short option)
{
    m_nRetCode = SQLFreeStmt(m_hstmt, option);
    // Only SQL_DROP ends the handle's life; after other options the statement can be used again.
    if (option == SQL_DROP)
        m_hstmt = SQL_NULL_HSTMT;
}

void KvlStatement::GetOdbcErrors()
{
    KvlGetOdbcErrors(m_henv, m_hdbc, m_hstmt, m_strErrors, m_nRetCode, &m_nativeErrors);
}
