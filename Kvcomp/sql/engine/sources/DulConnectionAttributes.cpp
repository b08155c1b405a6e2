// DulConnection::Initialize: the connection options every connection gets,
// and, for the suite's own driver, the user's settings read once with
// SELECT @@ATTRIBUTE_LIST.
#include "DulConnection.h"

#include "DulStatement.h"

#include <sqlext.h>

#include <vector>

namespace {

// Options of the suite's own driver: asynchronous execution permitted, and
// a second connection for cancel.
const unsigned short kAsyncPermitted = 1147;
const unsigned short kCancelConnection = 1604;
const char kErpColumn[] = "ERP_ENVIRONMENT";

// Describes one text column to fetch. The buffer is allocated only when the result has the column;
// otherwise the indicator keeps its -1 and TextOf gives an empty text.
struct TextColumn {
    const char* name;
    CString* target; // null: read into the special-authority text
    // Counts the terminator, so 9 leaves room for eight characters.
    int size;
    std::vector<char> buffer = {};
    // The same value as SQL_NULL_DATA, so a missing column and a null one read alike.
    long indicator = -1;
};

// Host texts come blank-padded to their column width: an unset library
// reads as one blank, which is no name.
CString TextOf(const TextColumn& column)
{
    if (column.indicator < 0)
        return CString();
    // The indicator holds the full length even when the driver cut the text: with size 9 and
    // indicator 12, only the 8 characters present are taken.
    const long length = column.indicator < column.size - 1 ? column.indicator : column.size - 1;
    CString text(column.buffer.data(), static_cast<int>(length));
    text.TrimRight(' ');
    return text;
}

} // namespace

// The statuses of the single options are not looked at, so a driver that lacks one can still be
// used. Only reading the attributes can make this fail.
DataEngineReturnStatus DulConnection::Initialize(int ownDriver, unsigned long maximumLength)
{
    SetConnectOption(10014, 0); // SQL_ATTR_METADATA_ID
    SetConnectOption(SQL_MAX_LENGTH, maximumLength);
    SetConnectOption(kAsyncPermitted, 1);
    SetConnectOption(SQL_ASYNC_ENABLE, 1);
    // Connections start read-only, with autocommit on and at the lowest isolation level,
    // ReadUncommitted.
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
    DulStatement* statement = nullptr;
    DataEngineReturnStatus status = AllocateStatement(statement);
    if (!DulSucceeded(status))
        return status;
    status = ReadAttributes(*statement);
    // The error belongs to the statement, so it is copied to the connection before the statement
    // is freed.
    if (!DulSucceeded(status))
        m_error = statement->StatementError();
    FreeStatement(statement);
    return status;
}

DataEngineReturnStatus DulConnection::ReadAttributes(DulStatement& statement)
{
    statement.ExecuteDirect("SELECT @@ATTRIBUTE_LIST", 0);
    short columns = 0;
    statement.NumberOfResultColumns(columns);

    // The driver writes straight into the connection's field at Fetch. A column missing from the
    // result is never bound, so its field keeps the default. The indicator must be bound as well,
    // since ODBC reports an error for a null value without one.
    struct ShortColumn {
        const char* name;
        short* target;
        long indicator = -1;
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
    // ODBC numbers columns from 1; a zero or negative count skips the loop.
    for (unsigned short column = 1; column <= static_cast<unsigned short>(columns > 0 ? columns : 0); ++column) {
        CString name;
        if (!DulSucceeded(statement.ResultColumnName(column, name)))
            continue;
        // Only the presence of the column counts; its value is not read.
        if (name.CompareNoCase(kErpColumn) == 0)
            m_erpEnvironment = 1;
        for (ShortColumn& s : shorts) {
            if (name.CompareNoCase(s.name) == 0)
                statement.BindColumn(column, OdbcCShort, s.target, 2, &s.indicator);
        }
        for (TextColumn& t : texts) {
            if (name.CompareNoCase(t.name) != 0)
                continue;
            // The buffer must have its final size before it is bound, because the driver keeps the
            // address until Fetch. These buffers and indicators are local, so the statement must
            // not fetch again after this method returns.
            t.buffer.assign(static_cast<size_t>(t.size), 0);
            statement.BindColumn(column, OdbcCChar, t.buffer.data(), t.size, &t.indicator);
        }
    }
    // Fetches a single row, which fills all the bound targets at once. On failure the text fields
    // are left as they were.
    const DataEngineReturnStatus status = statement.Fetch(0);
    if (!DulSucceeded(status))
        return status;
    CString specialAuthority;
    // Every text target is assigned, so one whose column is missing or null becomes empty.
    for (const TextColumn& t : texts)
        *(t.target ? t.target : &specialAuthority) = TextOf(t);
    // This can only grant: "Y" sets 1 over a SAVE_DATAVIEW of 0, while "N" leaves the fetched
    // value alone.
    if (!specialAuthority.IsEmpty() && (specialAuthority[0] == 'Y' || specialAuthority[0] == 'y'))
        m_saveDataView = 1;
    return status;
}
