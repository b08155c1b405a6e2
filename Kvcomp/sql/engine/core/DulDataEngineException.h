// DulDataEngineException: thrown (as a heap pointer, the catcher deletes it)
// only when the data-source manager cannot get an ODBC environment. It
// carries the ODBC operation that failed; the same causes name the failing
// call when an error record is filled.
#pragma once

#include "KvsqlExport.h"

#include <mfc/CException.h>

#include <cstdint>

class KVSQL_EXPORT DulDataEngineException : public CException {
    DECLARE_DYNAMIC(DulDataEngineException)
public:
    enum DataEngineExceptionCause : std::int32_t {
        General = 1,
        AllocEnvWithHandle = 2,
        DataSources = 5,
        AllocEnvNoHandle = 10,
        FreeStmt = 12,
        Execute = 13,
        ExecDirect = 14,
        Prepare = 15,
        BindCol = 16,
        Fetch = 17,
        GetData = 18,
        Cancel = 19,
        NumResultCols = 20,
        ExtendedFetch = 21,
        MoreResults = 22,
        NumParams = 23,
        SetParam = 24,
        DescribeParam = 25,
        GetStmtOption = 27,
        Tables = 28,
        Columns = 29,
        PrimaryKeys = 30,
        ForeignKeys = 31,
        Procedures = 32,
        ProcedureColumns = 33,
        SpecialColumns = 34,
        Statistics = 35,
        TablePrivileges = 36,
        ColumnPrivileges = 37,
        ColumnAttributes = 38,
        GetCursorName = 39,
        SetCursorName = 40,
        SetPos = 41,
        SetScrollOptions = 42,
        GetTypeInfo = 43,
        ParamOptions = 45,
        PutData = 46,
        ParamData = 47,
        AllocConnect = 48,
        AllocStmt = 50,
        ConnectOption = 53,
        Commit = 55,
        Rollback = 56,
    };

    explicit DulDataEngineException(DataEngineExceptionCause cause);
    virtual DataEngineExceptionCause CauseOfException() const { return m_cause; }

private:
    DataEngineExceptionCause m_cause;
};

using DataEngineExceptionCause = DulDataEngineException::DataEngineExceptionCause;
