// DulOdbcDataSource: a batch job's status rows, handed out once each so that
// every poll asks the server again; the text that reads a job's results and
// their result set; and the host job behind an asynchronous query.
#include "DulOdbcDataSource.h"

#include "DulBatchJobStatus.h"
#include "DulResultSetTexts.h"
#include "DulStateKinds.h"

#include <DulString.h>

using DulResultSetTexts::HostString;

namespace {

// BatchJobSql reads a job's results from its file in this state alone; any other state is passed
// to the caller as the native code of an error.
const short kCompleted = 15;

} // namespace

// Looks for an object already made for this job, user and mode before making a new one. The caller
// gets the state as it was before the object is marked HandedOut, so a finished job still reports
// success.
DataEngineReturnStatus DulOdbcDataSource::BatchJobStatus(const CString& jobHandle, const CString& userId,
                                                         DulBatchJobStatus*& status, int asynchronous,
                                                         long initialRows, unsigned short progressInterval,
                                                         unsigned long maximumRows)
{
    DulBatchJobStatus* cached = DulBatchJobStatusExists(jobHandle, userId, asynchronous);
    if (cached) {
        status = cached;
        // Read before ExecuteStatement runs, so a call that finds the job pending returns the
        // pending state even if that run finishes it; the next call reports the outcome.
        const DataEngineReturnStatus state = cached->ResultSetState();
        if (IsPendingState(state)) {
            cached->ExecuteStatement();
            m_error = cached->ResultSetError();
        } else if (DulSucceeded(state)) {
            cached->SetResultSetState(HandedOut);
        }
        return state;
    }
    auto* made = new DulBatchJobStatus(this, jobHandle, userId, asynchronous, initialRows, progressInterval,
                                       maximumRows);
    const DataEngineReturnStatus state = made->ResultSetState();
    if (IsFailedState(state)) {
        // The error must be copied out before the delete, since it is read through the object.
        m_error = made->ResultSetError();
        delete made;
        status = nullptr;
        return state;
    }
    if (DulSucceeded(state))
        made->SetResultSetState(HandedOut);
    // Pending objects are added as well, so that the next poll finds this one and carries on with
    // it. Failed ones never get here.
    AddDulBatchJobStatus(made);
    status = made;
    return state;
}

// The message text goes with the id of an unknown message (23000).
DataEngineReturnStatus DulOdbcDataSource::BatchJobError(const CString& text, long nativeCode)
{
    // Starts from a fresh error so that nothing of an earlier one stays beside the new text and
    // code.
    m_error = DulDataEngineError();
    m_error.SetCurrentStatus(DulError::ErrorStatus);
    m_error.SetMessage(text);
    m_error.SetOdbcNativeErrorCode(nativeCode);
    return Error;
}

// Builds one of two statements: a procedure call that carries the quoted job handle, or a SELECT
// on the file that the job's status row names. The second needs a server question first and fails
// unless the job has completed.
DataEngineReturnStatus DulOdbcDataSource::BatchJobSql(const CString& jobHandle, CString& sql, int resultsInFile)
{
    if (!resultsInFile) {
        CString quoted;
        QuoteStoredProcedureParameter(jobHandle, quoted);
        sql = HostString(12044, "sp_batch_results %1");
        sql.Replace("%1", quoted);
        return Success;
    }
    DulBatchJobStatus* status = nullptr;
    // Asked synchronously and with an empty user id, whatever mode the caller wants for the
    // results themselves.
    const DataEngineReturnStatus asked = BatchJobStatus(jobHandle, CString(), status, 0, -1, 50, 0);
    if (!DulSucceeded(asked))
        return asked;
    if (status->RowExists(0, 0) != RowExists)
        return BatchJobError(HostString(21317, "Batch job does not exist."), 0);
    short state = 0;
    int isNull = 1;
    // A failed read and a null are refused alike, so the comparison below never works on the
    // initial 0.
    if (status->GetColumnValueAt(0, 11053, isNull, state) != 0 || isNull)
        return BatchJobError(HostString(21316, "Error retrieving batch job result set."), 0);
    // State 15 goes on to the file; state 14, say, returns the job's own sentence with native code
    // 14.
    if (state != kCompleted) {
        CString sentence;
        status->JobState(0, isNull, sentence);
        return BatchJobError(sentence, state);
    }
    CString library, file;
    status->TableOwner(0, isNull, library);
    status->TableName(0, isNull, file);
    // Each part is quoted by itself so that the dot stays a separator. If quoting leaves the names
    // as they are, LIB and RES give LIB.RES, and an empty library gives RES without a dot.
    QuoteAS400Name(library, this);
    QuoteAS400Name(file, this);
    sql = HostString(12047, "SELECT * FROM ") + (library.IsEmpty() ? CString() : library + ".") + file;
    return Success;
}

DataEngineReturnStatus DulOdbcDataSource::BatchJobResultSet(const CString& jobHandle, const CString& userId,
                                                            const CString& transactionId, DulResultSet*& resultSet,
                                                            int resultsInFile, int asynchronous, long initialRows,
                                                            unsigned short progressInterval,
                                                            unsigned long maximumRows)
{
    CString sql;
    const DataEngineReturnStatus built = BatchJobSql(jobHandle, sql, resultsInFile);
    if (!DulSucceeded(built)) {
        resultSet = nullptr;
        return built;
    }
    return ResultSet(sql, userId, transactionId, resultSet, asynchronous, initialRows, progressInterval, maximumRows,
                     0, nullptr, nullptr);
}

// The arguments identify a running asynchronous query, not the status query. Unless that query is
// found and still executing, the result is BatchJobNotFound with a null result set.
DataEngineReturnStatus DulOdbcDataSource::GetJobStatus(const CString& sql, const CString& userId,
                                                       const CString& transactionId, DulResultSet*& resultSet)
{
    resultSet = nullptr;
    int index = -1;
    DulResultSet* running = DulResultSetExists(sql, userId, transactionId, 1, index);
    if (!running || running->ResultSetState() != StillExecuting)
        return BatchJobNotFound;
    CString job;
    running->GetJobName(job);
    DulString quoted(job);
    quoted.AddQuotes('\'');
    const CString text = HostString(12040, "sp_job_status ") + CString(quoted);
    // Looks up the same text, empty ids and synchronous mode that ResultSet gets below, and
    // removes the match so that an earlier poll's rows are not found again. The index now belongs
    // to this lookup, no longer to the running query.
    if (DulResultSetExists(text, CString(), CString(), 0, index))
        RemoveDulResultSet(index);
    return ResultSet(text, CString(), CString(), resultSet, 0, -1, 50, 0, 0, nullptr, nullptr);
}
