// DulConnection::Initialize: the connection options every connection gets,
// and, for the suite's own driver, the user's settings read once with
// SELECT @@ATTRIBUTE_LIST.
#include "DulConnection.h"

#include "DulMessageHandler.h"

#include <sqlext.h>

#include <memory>
#include <vector>

namespace {

// Options of the suite's own driver: asynchronous execution permitted, and
// a second connection for cancel.
const unsigned short kAsyncPermitted = 1147;
// Set only when Initialize is told that the connection uses the suite's own driver.
const unsigned short kCancelConnection = 1604;
const char kErpColumn[] = "ERP_ENVIRONMENT";

// ODBC wants an asynchronous call repeated with the same arguments until it stops reporting
// SQL_STILL_EXECUTING. The lambda captures them once, and messages are checked between tries.
template <class Call>
SQLRETURN Wait(Call call)
{
    SQLRETURN rc = call();
    while (rc == SQL_STILL_EXECUTING) {
        DulMessageHandler::CheckMessages(0);
        rc = call();
    }
    return rc;
}

// The driver writes to buffer and indicator during SQLFetch, so both must stay where they are from
// binding until then.
struct TextColumn {
    const char* name;
    CString* target; // null: read into the special-authority text
    int size;
    std::vector<char> buffer = {};
    SQLLEN indicator = -1;
};

// ODBC may report the full length of a value it had to cut, so the length is capped at size - 1:
// for size 20, an indicator of 30 gives 19 characters. A negative indicator, for null or a column
// never bound, gives an empty string.
CString TextOf(const TextColumn& column)
{
    if (column.indicator < 0)
        return CString();
    const SQLLEN length = column.indicator < column.size - 1 ? column.indicator : column.size - 1;
    return CString(column.buffer.data(), static_cast<int>(length));
}

} // namespace

// The options come before ReadAttributes so that the statement it allocates already runs under
// them, asynchronous execution included. Other drivers stop at Success without a query.
DataEngineReturnStatus DulConnection::Initialize(int ownDriver, unsigned long maximumLength)
{
    SetConnectOption(10014, 0); // SQL_ATTR_METADATA_ID
    SetConnectOption(SQL_MAX_LENGTH, maximumLength);
    SetConnectOption(kAsyncPermitted, 1);
    SetConnectOption(SQL_ASYNC_ENABLE, 1);
    SetConnectOption(SQL_ACCESS_MODE, 1);
    SetConnectOption(SQL_AUTOCOMMIT, 1);
    SetConnectOption(SQL_TXN_ISOLATION, 1);
    if (!ownDriver)
        return Success;
    SetConnectOption(kAsyncPermitted, 1);
    SetConnectOption(kCancelConnection, 1);
    return ReadAttributes();
}

DataEngineReturnStatus DulConnection::ReadAttributes()
{
    SQLHSTMT hstmt = SQL_NULL_HSTMT;
    SQLRETURN rc = SQLAllocStmt(static_cast<SQLHDBC>(m_hdbc), &hstmt);
    DataEngineReturnStatus status = m_error.SetError(nullptr, m_hdbc, nullptr, rc, DulDataEngineException::AllocStmt);
    if (!DulSucceeded(status))
        return status;
    // Drops the statement handle on every return below. It is declared before the bound arrays, so
    // it is destroyed after them, with no fetch in between.
    std::unique_ptr<void, void (*)(void*)> statement(hstmt, [](void* h) { SQLFreeStmt(h, SQL_DROP); });

    Wait([&] { return SQLExecDirect(hstmt, (SQLCHAR*)"SELECT @@ATTRIBUTE_LIST", SQL_NTS); });
    SQLSMALLINT columns = 0;
    Wait([&] { return SQLNumResultCols(hstmt, &columns); });

    struct ShortColumn {
        const char* name;
        short* target;
        SQLLEN indicator = -1;
    };
    ShortColumn shorts[] = {
        {"CODEPAGE", &m_codePage},
        {"CHRID", &m_chrId},
        {"RUNTIME_ACCESS_ONLY", &m_runTimeAccessOnly},
        {"ALLOW_VIEW_DBN", &m_viewDataSource},
        {"QUERY_TYPES_ALLOWED", &m_queryTypesAllowed},
        {"BATCH_RESULTS_FILED", &m_batchResultsToFile},
        {"ALLOW_DISKETTE_SAVE", &m_saveToPcFile},
        {"ALLOW_PRINT", &m_print},
        {"ALLOW_VIEWER_CHG", &m_viewerOfChoice},
        {"ALLOW_LINK", &m_link},
        {"SECURITYTYPE", &m_securityType},
        {"SAVE_DATAVIEW", &m_saveDataView},
    };
    TextColumn texts[] = {
        {"JOBNAME", &m_jobName, 64},
        {"DBMSVER", &m_dbmsVersion, 20},
        {"BATCH_RESULTS_LIB", &m_batchResultsCollection, 132},
        {"BATCH_JOBD", &m_batchJobDescription, 64},
        {"BATCH_JOBD_LIB", &m_batchJobDescriptionLibrary, 132},
        {"BATCH_RESULTS_AUTH", &m_batchResultsAuthority, 132},
        {"LanguageId", &m_userLanguageId, 64},
        {"HostLibrary", &m_hostLibrary, 128},
        {"SPECIALAUTHORITY", nullptr, 9},
    };
    // Columns are matched by name, ignoring case, so their order and number may vary. A count
    // below zero is taken as 0, since cast to unsigned it would become a huge limit.
    for (SQLUSMALLINT column = 1; column <= static_cast<SQLUSMALLINT>(columns > 0 ? columns : 0); ++column) {
        char name[256] = {};
        SQLSMALLINT nameLength = 0, type = 0, scale = 0, nullable = 0;
        SQLULEN size = 0;
        rc = Wait([&] {
            return SQLDescribeCol(hstmt, column, (SQLCHAR*)name, sizeof name, &nameLength, &type, &size, &scale,
                                  &nullable);
        });
        if (!SQL_SUCCEEDED(rc))
            continue;
        const CString columnName(name);
        // The column's presence alone sets the flag; its value is not read.
        if (columnName.CompareNoCase(kErpColumn) == 0)
            m_erpEnvironment = 1;
        for (ShortColumn& s : shorts) {
            // Bound straight to the member, which SQLFetch fills. The indicator lets a null arrive
            // without an error and leaves the member as it was.
            if (columnName.CompareNoCase(s.name) == 0)
                SQLBindCol(hstmt, column, SQL_C_SHORT, s.target, 2, &s.indicator);
        }
        for (TextColumn& t : texts) {
            if (columnName.CompareNoCase(t.name) != 0)
                continue;
            // Sized before binding, because resizing afterwards could move the memory the driver
            // was given.
            t.buffer.assign(static_cast<size_t>(t.size), 0);
            SQLBindCol(hstmt, column, SQL_C_CHAR, t.buffer.data(), t.size, &t.indicator);
        }
    }
    rc = Wait([&] { return SQLFetch(hstmt); });
    status = m_error.SetError(nullptr, nullptr, hstmt, rc, DulDataEngineException::Fetch);
    if (!DulSucceeded(status))
        return status;
    CString specialAuthority;
    // Runs after a successful fetch only. A text whose column was absent is set to empty, unlike
    // the short members, which keep their value.
    for (const TextColumn& t : texts)
        *(t.target ? t.target : &specialAuthority) = TextOf(t);
    // Comes after the fetch so that it overrides SAVE_DATAVIEW: with 0 there and "Y" here,
    // m_saveDataView ends as 1.
    if (!specialAuthority.IsEmpty() && (specialAuthority[0] == 'Y' || specialAuthority[0] == 'y'))
        m_saveDataView = 1;
    return status;
}
