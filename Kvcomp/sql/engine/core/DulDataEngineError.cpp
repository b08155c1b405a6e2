// DulDataEngineError: ODBC return codes to data-engine statuses, and the
// diagnostic records gathered into one message and one state text.
#include "DulDataEngineError.h"

#include <sqlext.h>

// Turns the return code of an ODBC call into a data-engine status and gathers the driver's
// diagnostic records into the texts inherited from DulError. SetError picks the status first;
// ReadDiagnostics then overwrites message, states and native code, except after the codes that
// return early. The handles must be those of the call just made, since the next ODBC call on a
// handle discards its records.
DulDataEngineError::DulDataEngineError() = default;

DulError& DulDataEngineError::operator=(const DulError& other)
{
    DulError::operator=(other);
    // A source that is a plain DulError has no native code to give, so the target keeps its own.
    if (auto* engineError = dynamic_cast<const DulDataEngineError*>(&other))
        m_nativeErrorCode = engineError->m_nativeErrorCode;
    return *this;
}

DulDataEngineError& DulDataEngineError::operator=(const DulDataEngineError& other)
{
    DulError::operator=(other);
    m_nativeErrorCode = other.m_nativeErrorCode;
    return *this;
}

DataEngineReturnStatus DulDataEngineError::SetError(void* henv, void* hdbc, void* hstmt, short returnCode,
                                                    DataEngineExceptionCause, DataEngineExceptionCause)
{
    DataEngineReturnStatus result;
    switch (returnCode) {
    case SQL_INVALID_HANDLE:
        m_status = ErrorStatus;
        result = InvalidHandle;
        break;
    case SQL_ERROR:
        m_status = ErrorStatus;
        result = Error;
        break;
    case SQL_SUCCESS_WITH_INFO:
        m_status = Information;
        result = SuccessWithInfo;
        break;
    // Not an error, yet the records are read as for a failure, so texts of an earlier call are
    // replaced here too.
    case SQL_NO_DATA_FOUND:
        m_status = NoError;
        result = NoDataFound;
        break;
    default:
        // Success and the codes callers test themselves (2, 99) keep the
        // texts of an earlier failure.
        m_status = NoError;
        return Success;
    }
    ReadDiagnostics(henv, hdbc, hstmt);
    return result;
}

void DulDataEngineError::ReadDiagnostics(void* henv, void* hdbc, void* hstmt)
{
    CString messages;
    CString states;
    m_nativeErrorCode = 0;
    // Each SQLError call hands out one record and removes it, so the loop ends when none is left.
    for (bool first = true;; first = false) {
        SQLCHAR state[512] = {};
        SQLCHAR message[512] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLError(static_cast<SQLHENV>(henv), static_cast<SQLHDBC>(hdbc),
                                      static_cast<SQLHSTMT>(hstmt), state, &native, message, 511, &length);
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
            break;
        messages += reinterpret_cast<const char*>(message);
        messages += "\r\r";
        // An SQLSTATE has five characters; records 08001 and 01000 give "08001 01000 ".
        states += CString(reinterpret_cast<const char*>(state)).Left(5);
        states += " ";
        if (first)
            m_nativeErrorCode = native;
    }
    // Without any record both texts are empty, and the getters fall back to the strings of the
    // unknown ids.
    SetMessage(static_cast<const char*>(messages));
    SetErrorCode(static_cast<const char*>(states));
}
