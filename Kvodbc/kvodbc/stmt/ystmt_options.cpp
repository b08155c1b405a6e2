// Statement options: SQLSetStmtOption and SQLGetStmtOption.
#include "ystmt.h"

#include "yconnect.h"
#include "yenv.h"
#include "ystmt_messages.h"

#include <sqlext.h>

namespace {

constexpr int32_t kOptionValueChanged = 2164;  // 01S02

} // namespace

SQLRETURN YStmt::SetStmtOption(uint16_t option, SQLULEN value)
{
    functionId = kFnSetStmtOption;
    // Posts the message and yields SQL_ERROR; the cases return it before they assign, so a refused
    // option keeps its earlier value.
    auto refuse = [this](int32_t message) {
        env_->PostError(message, 1, false, 0, Log(), 0);
        return SQL_ERROR;
    };
    auto signedValue = static_cast<SQLLEN>(value);
    switch (option) {
    case SQL_QUERY_TIMEOUT: queryTimeout = static_cast<uint32_t>(value); return SQL_SUCCESS;
    case SQL_MAX_ROWS:
    case SQL_MAX_LENGTH:
        // SQLULEN is unsigned, so an application's -1 arrives as a huge number; read as signed it
        // is negative and refused, where the cast below would store 4294967295 as the limit.
        if (signedValue < 0)
            return refuse(2106);
        (option == SQL_MAX_ROWS ? maxRows : maxLength) = static_cast<uint32_t>(value);
        return SQL_SUCCESS;
    // Nothing is stored: SQL_NOSCAN_ON is refused, so GetStmtOption can answer off from its zeroed
    // output.
    case SQL_NOSCAN: return value == SQL_NOSCAN_ON ? refuse(2152) : SQL_SUCCESS;
    case SQL_ASYNC_ENABLE:
        // With 0 even a request to switch off is refused; with 1 the kAsync bit follows the value.
        // PrepareCore tests that bit after sending its request, to return SQL_STILL_EXECUTING
        // instead of waiting for the reply.
        if (connection_->settings.asyncPermitted == 0)
            return refuse(2152);
        if (connection_->settings.asyncPermitted == 1)
            options = value != SQL_ASYNC_ENABLE_OFF ? (options | kAsync) : (options & ~kAsync);
        return SQL_SUCCESS;
    case SQL_BIND_TYPE: bindType = static_cast<uint32_t>(value); return SQL_SUCCESS;
    case SQL_CURSOR_TYPE:
    case SQL_CONCURRENCY: return SetCursorOption(option, value);
    case SQL_KEYSET_SIZE:
    case SQL_SIMULATE_CURSOR:
    case SQL_USE_BOOKMARKS: return refuse(2152);
    case SQL_ROWSET_SIZE:
        // Only SQLExtendedFetch, which the driver has not, fetches more rows at a time.
        rowsetSize = static_cast<uint16_t>(value > 1 ? 1 : value);
        // A request for 10 rows has stored 1 by now, and the caller learns of it through
        // SQL_SUCCESS_WITH_INFO.
        return value > 1 ? ChangedOption() : SQL_SUCCESS;
    case SQL_RETRIEVE_DATA:
        options = value == SQL_RD_OFF ? (options | kRetrieveDataOff) : (options & ~kRetrieveDataOff);
        return SQL_SUCCESS;
    default: return refuse(2118);
    }
}

// Cursor type and concurrency: fixed once the statement is prepared.
SQLRETURN YStmt::SetCursorOption(uint16_t option, SQLULEN value)
{
    // Stays 0 only when a value was stored. The statement's state is tested before the value, and
    // the open cursor first, so a prepared statement with an open cursor reports 2046 and not
    // 2194. SQL_CONCURRENCY reaches only the last two branches.
    int32_t message = 0;
    if (state & kCursorOpen)
        message = 2046;
    else if (state & kPrepared)
        message = 2194;
    else if (option == SQL_CURSOR_TYPE && value == SQL_CURSOR_FORWARD_ONLY)
        cursorType = 0;
    // Every cursor reads forward only (there is no scrolling fetch): the
    // other types are answered with it.
    else if (option == SQL_CURSOR_TYPE &&
             (value == SQL_CURSOR_STATIC || value == SQL_CURSOR_KEYSET_DRIVEN || value == SQL_CURSOR_DYNAMIC))
        return (cursorType = 0, ChangedOption());
    else if (option == SQL_CURSOR_TYPE)
        message = 2152;
    else if (value == SQL_CONCUR_READ_ONLY || value == SQL_CONCUR_LOCK)
        concurrency = static_cast<uint16_t>(value);
    else
        message = value == SQL_CONCUR_ROWVER || value == SQL_CONCUR_VALUES ? 2152 : 2146;
    if (message == 0)
        return SQL_SUCCESS;
    env_->PostError(message, 1, false, 0, Log(), 0);
    return SQL_ERROR;
}

// A value the statement cannot have: the nearest one it has took its place.
SQLRETURN YStmt::ChangedOption()
{
    env_->PostError(kOptionValueChanged, 1, false, 0, Log(), 0);
    return SQL_SUCCESS_WITH_INFO;
}

SQLRETURN YStmt::GetStmtOption(uint16_t option, SQLPOINTER value)
{
    functionId = kFnGetStmtOption;
    if (!value) {
        env_->PostError(2106, 1, false, 0, Log(), 0);
        return SQL_ERROR;
    }
    // The whole SQLULEN is written, whatever the width of the member behind the option, so the
    // caller's buffer must be that large. It is zeroed first and holds 0 even when the option is
    // then refused.
    auto* out = static_cast<SQLULEN*>(value);
    *out = 0;
    int32_t message = 0;
    switch (option) {
    case SQL_QUERY_TIMEOUT: *out = queryTimeout; break;
    case SQL_MAX_ROWS: *out = maxRows; break;
    case SQL_MAX_LENGTH: *out = maxLength; break;
    case SQL_NOSCAN: break;
    case SQL_ASYNC_ENABLE: *out = (options & kAsync) ? SQL_ASYNC_ENABLE_ON : SQL_ASYNC_ENABLE_OFF; break;
    case SQL_BIND_TYPE: *out = bindType; break;
    case SQL_CURSOR_TYPE: *out = cursorType; break;
    case SQL_CONCURRENCY: *out = concurrency; break;
    case SQL_ROWSET_SIZE: *out = rowsetSize; break;
    case SQL_RETRIEVE_DATA: *out = (options & kRetrieveDataOff) ? SQL_RD_OFF : SQL_RD_ON; break;
    case SQL_KEYSET_SIZE:
    case SQL_SIMULATE_CURSOR:
    case SQL_GET_BOOKMARK: message = 2152; break;
    // Three outcomes: a result with its cursor open gives rowCounter; a result whose cursor is
    // closed gives 2046; with no result, or with kFetchRefused set, the call succeeds and the
    // answer stays 0.
    case SQL_ROW_NUMBER:
        if ((currentResult || catalogReaderActive) && !(flags2 & kFetchRefused) && (state & kCursorOpen))
            *out = rowCounter;
        else if ((currentResult || catalogReaderActive) && !(flags2 & kFetchRefused))
            message = 2046;
        break;
    default: message = 2118; break;
    }
    if (message == 0)
        return SQL_SUCCESS;
    env_->PostError(message, 1, false, 0, Log(), 0);
    return SQL_ERROR;
}
