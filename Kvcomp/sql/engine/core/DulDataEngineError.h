// DulDataEngineError: the error record every ODBC-calling object of the data
// engine owns. SetError turns an ODBC return code into a status and, for a
// failure or information, collects all diagnostic records of the handles.
#pragma once

#include "DataEngineReturnStatus.h"
#include "DulDataEngineException.h"
#include "DulError.h"

class KVSQL_EXPORT DulDataEngineError : public DulError {
public:
    DulDataEngineError();
    DulDataEngineError(const DulDataEngineError& other) = default;
    DulError& operator=(const DulError& other) override;
    virtual DulDataEngineError& operator=(const DulDataEngineError& other);

    // The handles are those of the failing call (null for levels that do
    // not apply). The causes name the call; they are not stored.
    virtual DataEngineReturnStatus SetError(void* henv, void* hdbc, void* hstmt, short returnCode,
                                            DataEngineExceptionCause cause,
                                            DataEngineExceptionCause cause2 = DulDataEngineException::General);
    virtual long OdbcNativeErrorCode() const { return m_nativeErrorCode; }
    virtual void SetOdbcNativeErrorCode(long code) { m_nativeErrorCode = code; }

private:
    void ReadDiagnostics(void* henv, void* hdbc, void* hstmt);

    long m_nativeErrorCode = 0;
};
