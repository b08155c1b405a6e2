/*
 * Holds a statement's options and state and reports refusals through the environment's PostError.
 * The constructor registers the statement and the destructor removes it, so it is registered
 * exactly as long as it lives. Options set here are read back from the same fields, and both
 * directions refuse an unknown option through NotCapable.
 */
#include "ystmt.h"

#include "livehandles.h"
#include "yenv.h"

#include <sqlext.h>

Y_DEFINE_CLASS(YStmt, "YObject", 207)

YStmt::YStmt(YEnv* environment, YConnect* connection) : env_(environment), connection_(connection)
{
    RegisterStmt(this);
}

YStmt::~YStmt()
{
    UnregisterStmt(this);
}

SQLRETURN YStmt::FreeStmt(uint16_t option, int)
{
    switch (option) {
    case SQL_CLOSE:
    case SQL_DROP:
        // SQL_DROP only resets the state, as SQL_CLOSE does; the object is not deleted here.
        flags &= ~kBusy;
        rowsFetched = 0;
        return SQL_SUCCESS;
    case SQL_UNBIND:
    case SQL_RESET_PARAMS: return SQL_SUCCESS;
    default: env_->PostError(2118, 1, false, 0, nullptr, 0); return SQL_ERROR;
    }
}

SQLRETURN YStmt::SetStmtOption(uint16_t option, SQLULEN value)
{
    switch (option) {
    case SQL_QUERY_TIMEOUT: queryTimeout = static_cast<uint32_t>(value); return SQL_SUCCESS;
    case SQL_MAX_ROWS: maxRows = static_cast<uint32_t>(value); return SQL_SUCCESS;
    case SQL_MAX_LENGTH: maxLength = static_cast<uint32_t>(value); return SQL_SUCCESS;
    case SQL_ASYNC_ENABLE:
        // Any value other than 0 sets the bit; the other default bits are kept.
        defaultBits = value ? (defaultBits | kAsync) : (defaultBits & ~kAsync);
        return SQL_SUCCESS;
    default: return NotCapable();
    }
}

SQLRETURN YStmt::GetStmtOption(uint16_t option, SQLPOINTER value)
{
    if (!value) {
        env_->PostError(2106, 1, false, 0, nullptr, 0);
        return SQL_ERROR;
    }
    // Each option is written at the full width of SQLULEN, so the caller's variable must be that
    // large.
    auto* out = static_cast<SQLULEN*>(value);
    switch (option) {
    case SQL_QUERY_TIMEOUT: *out = queryTimeout; return SQL_SUCCESS;
    case SQL_MAX_ROWS: *out = maxRows; return SQL_SUCCESS;
    case SQL_MAX_LENGTH: *out = maxLength; return SQL_SUCCESS;
    case SQL_ASYNC_ENABLE: *out = (defaultBits & kAsync) ? 1 : 0; return SQL_SUCCESS;
    default: return NotCapable();
    }
}

SQLRETURN YStmt::NotCapable()
{
    env_->PostError(2152, 1, false, 0, nullptr, 0);
    return SQL_ERROR;
}
