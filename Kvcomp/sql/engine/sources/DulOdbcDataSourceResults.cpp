// DulOdbcDataSource: the result-set factories. A request with a cached key
// gets the cached result set (run again while it is pending); a new one is
// kept only when it did not fail.
#include "DulOdbcDataSource.h"

#include "DulResultSet.h"
#include "DulStateKinds.h"
#include "DulStatement.h"
#include "QueryTuner.h"

namespace {

const char kHostExtensionVersion[] = "SELECT @@HOST_EXT_VERSION";
// The trailing blank separates the procedure name from the mode digit that StartAnalyzeMode
// appends.
const char kAnalyzeQuery[] = "SP_ANALYZE_QUERY ";
const char kAnalyzeQueryEnd[] = "SP_ANALYZE_QUERY_END ";

} // namespace

// The lookup key is the SQL text, user, transaction and asynchronous flag. The row limits,
// progress interval, dialog and statement are not part of it, so a cached result set keeps the
// ones it was made with.
DataEngineReturnStatus DulOdbcDataSource::ResultSet(const CString& sql, const CString& userId,
                                                    const CString& transactionId, DulResultSet*& resultSet,
                                                    int asynchronous, long initialRows,
                                                    unsigned short progressInterval, unsigned long maximumRows,
                                                    int forceRun, DulStatusDialog* statusDialog,
                                                    DulStatement* statement)
{
    int index = -1;
    DulResultSet* cached = DulResultSetExists(sql, userId, transactionId, asynchronous, index);
    // A forced run drops even a good entry, so that the new result set replaces it instead of
    // standing beside it under the same key.
    if (cached && (forceRun || cached->ResultSetState() == Cancelled)) {
        RemoveDulResultSet(index);
        cached = nullptr;
    }
    if (cached) {
        resultSet = cached;
        // A finished result set is returned untouched; only a pending one is run further, and the
        // state returned is the one after that call.
        if (IsPendingState(cached->ResultSetState())) {
            cached->ExecuteStatement();
            m_error = cached->ResultSetError();
        }
        return cached->ResultSetState();
    }
    auto* made = new DulResultSet(this, sql, userId, transactionId, asynchronous, initialRows, progressInterval,
                                  maximumRows, statusDialog, statement);
    const DataEngineReturnStatus state = made->ResultSetState();
    if (IsFailedState(state)) {
        // The error belongs to the result set, so it is copied before the delete.
        m_error = made->ResultSetError();
        delete made;
        resultSet = nullptr;
        return state;
    }
    AddDulResultSet(made);
    resultSet = made;
    return state;
}

// Only a request made with the asynchronous flag 1 is looked up. Finding none counts as Success,
// since there is nothing to cancel.
DataEngineReturnStatus DulOdbcDataSource::CancelResultSet(const CString& sql, const CString& userId,
                                                          const CString& transactionId)
{
    int index = -1;
    DulResultSet* running = DulResultSetExists(sql, userId, transactionId, 1, index);
    return running ? running->CancelStatement() : Success;
}

DataEngineReturnStatus DulOdbcDataSource::ServerVersion(CString& version)
{
    DulResultSet* result = nullptr;
    const DataEngineReturnStatus status =
        ResultSet(kHostExtensionVersion, CString(), CString(), result, 0, -1, 50, 0, 0, nullptr, nullptr);
    // The caller's version is left unchanged when the query fails, gives no row or gives a null.
    // In the last two cases the status still reports success, so the caller should set a default
    // first.
    if (!DulSucceeded(status) || result->RowExists(0, 0) != RowExists)
        return status;
    // The lock is taken after the early return and released on the single path below, so the two
    // calls stay paired.
    result->LockResultSet();
    CString text;
    int isNull = 0;
    if (result->GetValueAt(0, 0, text, isNull, nullptr, -1) == 0 && !isNull)
        version = text;
    result->UnlockResultSet();
    return status;
}

DataEngineReturnStatus DulOdbcDataSource::StartAnalyzeMode(AnalyzeMode mode, DulStatement* statement)
{
    if (mode < 0 || mode > 2 || !statement) {
        m_error.SetCurrentStatus(DulError::ErrorStatus);
        m_error.SetMessage("The query analysis mode is not one of 0, 1 and 2.");
        return Error;
    }
    CString text = kAnalyzeQuery;
    // The procedure counts modes from 1: mode 0 sends "SP_ANALYZE_QUERY 1" and mode 2 sends a 3.
    // The range check above keeps this a single digit.
    text += static_cast<char>('1' + mode);
    const DataEngineReturnStatus status = statement->ExecuteDirect(text, 0);
    if (!DulSucceeded(status))
        m_error = statement->StatementError();
    // Closed after a failure too, and only once the statement's error has been copied.
    statement->CloseCursor();
    return status;
}

DataEngineReturnStatus DulOdbcDataSource::EndAnalyzeMode(DulStatement* statement, QueryTuner& tuner)
{
    DulResultSet* result = nullptr;
    // The run is forced because the text is the same each time, and a cached answer would repeat
    // an earlier analysis. It uses the caller's statement, the one StartAnalyzeMode was given.
    const DataEngineReturnStatus status =
        ResultSet(kAnalyzeQueryEnd, CString(), CString(), result, 0, -1, 50, 0, 1, nullptr, statement);
    if (!DulSucceeded(status))
        return status;
    tuner.AppendMessages(result);
    // The messages have been handed to the tuner, so the result set is not left in the cache.
    DeleteDulResultSet(result);
    return Success;
}
