// DulSqlEngine: every operation finds the data source by name and calls the
// data source's operation of the same purpose with an empty user id; the
// manager's or the data source's record of a failure becomes the engine's.
#include "DulSqlEngine.h"

#include "DulDataSource.h"
#include "DulDataSourceManager.h"
#include "DulOdbcDataSource.h"
#include "DulResultSet.h"
#include "DulResultSetTexts.h"

#include <DulString.h>

using DulResultSetTexts::HostString;

// Turns a data source name into a DulOdbcDataSource and forwards the request to it. Operations on
// a named source go through OnDataSource: FindSource looks the name up, the caller's lambda makes
// the one call, and Finish copies the source's error when the call failed. All of them share
// m_error, which a later success does not clear, so it means something only right after a failed
// status. DeleteDulResultSet stands apart and asks the result set for its own source.
DataEngineReturnStatus DulSqlEngine::FindSource(const CString& dataSourceName, DulOdbcDataSource*& source)
{
    DulDataSource* found = nullptr;
    const DataEngineReturnStatus status = m_manager->DataSource(dataSourceName, found);
    // The cast is unchecked, so the manager must hand out data sources that really are
    // DulOdbcDataSource objects.
    source = static_cast<DulOdbcDataSource*>(found);
    if (status == Success && found)
        return Success;
    m_error = m_manager->DataSourceManagerError();
    // A lookup that succeeds but yields no object becomes NotFound, so a caller that sees Success
    // can use the pointer without a test.
    return status == Success ? NotFound : status;
}

DataEngineReturnStatus DulSqlEngine::Finish(DulOdbcDataSource& source, DataEngineReturnStatus status)
{
    // These three statuses replace the engine's record. Any other, such as Cancelled or
    // NoDataFound, passes through and leaves m_error as it was. The status itself is handed on
    // unchanged.
    if (status == InvalidHandle || status == Error || status == ConnectCancelled)
        m_error = source.DataSourceError();
    return status;
}

// The lambdas capture their arguments by reference, which holds because the call runs before this
// returns. When the lookup fails the lambda does not run, so output arguments keep what the caller
// had in them. The template is defined in this source file and can be used only here; code
// elsewhere calls FindSource and Finish itself.
template <class Call>
DataEngineReturnStatus DulSqlEngine::OnDataSource(const CString& dataSourceName, Call call)
{
    DulOdbcDataSource* source = nullptr;
    const DataEngineReturnStatus found = FindSource(dataSourceName, source);
    if (found != Success)
        return found;
    return Finish(*source, call(*source));
}

// "sp_assoc_join_query" and the driver's form of the text as one literal.
DataEngineReturnStatus DulSqlEngine::AssociativeJoinText(DulOdbcDataSource& source, const CString& sqlText,
                                                         CString& text)
{
    // The driver's text goes into a local first, so a failed translation leaves the output text
    // untouched.
    CString native;
    const DataEngineReturnStatus status = source.NativeSqlStatementText(sqlText, native);
    if (!DulSucceeded(status))
        return status;
    DulString quoted(native);
    quoted.AddQuotes('\'');
    // The blank at the end of the fallback separates the procedure name from the literal, so an
    // installed string 12061 needs one too. A driver text of select 1 goes out as
    // sp_assoc_join_query 'select 1'.
    text = HostString(12061, "sp_assoc_join_query ") + CString(quoted);
    // SuccessWithInfo from the translation ends as plain Success.
    return Success;
}

DataEngineReturnStatus DulSqlEngine::ExecuteStatement(const CString& dataSourceName, const CString& sqlText,
                                                      const CString& transactionId, DulResultSet*& resultSet,
                                                      int asynchronous, long rowsToFetch,
                                                      unsigned short rowsPerStep, unsigned long maximumRows,
                                                      int refresh, int associativeJoin)
{
    return OnDataSource(dataSourceName, [&](DulOdbcDataSource& source) {
        // A copy is needed because AssociativeJoinText reads sqlText while it writes text.
        CString text = sqlText;
        if (associativeJoin) {
            const DataEngineReturnStatus wrapped = AssociativeJoinText(source, sqlText, text);
            // Returning from the lambda still leads through Finish, so a failed translation also
            // puts the source's error into m_error.
            if (!DulSucceeded(wrapped))
                return wrapped;
        }
        return source.ResultSet(text, CString(), transactionId, resultSet, asynchronous, rowsToFetch, rowsPerStep,
                                maximumRows, refresh, nullptr, nullptr);
    });
}

DataEngineReturnStatus DulSqlEngine::CancelStatement(const CString& dataSourceName, const CString& sqlText,
                                                     const CString& transactionId)
{
    return OnDataSource(dataSourceName, [&](DulOdbcDataSource& source) {
        return source.CancelResultSet(sqlText, CString(), transactionId);
    });
}

// The empty user id goes between jobOut and p3, and p3 to p16 follow in their own order. Many of
// them share a type, so the compiler would not notice two that were swapped.
DataEngineReturnStatus DulSqlEngine::SubmitBatchJobToFile(
    CString& jobOut, const CString& dataSourceName, const CString& p3, const CString& p4, const CString& p5,
    const CString& p6, const CString& p7, const CString& p8, const CString& p9, const CString& p10,
    const CString& p11, const DulString& p12, const CString& p13, const CString& p14, const DulString& p15,
    const DulString& p16, int asynchronous)
{
    return OnDataSource(dataSourceName, [&](DulOdbcDataSource& source) {
        return source.SubmitBatchJobToFile(jobOut, CString(), p3, p4, p5, p6, p7, p8, p9, p10, p11, p12, p13, p14,
                                           p15, p16, asynchronous);
    });
}

// Has the same layout as SubmitBatchJobToFile, with a shorter list in which p11 is the one
// DulString.
DataEngineReturnStatus DulSqlEngine::SubmitBatchJobToSpace(CString& jobOut, const CString& dataSourceName,
                                                           const CString& p3, const CString& p4, const CString& p5,
                                                           const CString& p6, const CString& p7, const CString& p8,
                                                           const CString& p9, const CString& p10,
                                                           const DulString& p11, int asynchronous)
{
    return OnDataSource(dataSourceName, [&](DulOdbcDataSource& source) {
        return source.SubmitBatchJobToSpace(jobOut, CString(), p3, p4, p5, p6, p7, p8, p9, p10, p11, asynchronous);
    });
}

DataEngineReturnStatus DulSqlEngine::RemoveBatchJob(const CString& dataSourceName, const CString& job, int flag)
{
    // The user id sits between the job and the flag here, not before the job's own arguments as in
    // the submit calls.
    return OnDataSource(dataSourceName,
                        [&](DulOdbcDataSource& source) { return source.RemoveBatchJob(job, CString(), flag); });
}

DataEngineReturnStatus DulSqlEngine::BatchJobSql(const CString& dataSourceName, const CString& job, CString& sqlOut,
                                                 int flag)
{
    // This call takes no user id, unlike the other operations forwarded through OnDataSource.
    return OnDataSource(dataSourceName,
                        [&](DulOdbcDataSource& source) { return source.BatchJobSql(job, sqlOut, flag); });
}

// If the name is not found, resultSet keeps the caller's old value, so the status has to be
// checked before the pointer is used.
DataEngineReturnStatus DulSqlEngine::BatchJobResultSet(const CString& dataSourceName, const CString& job,
                                                       const CString& transactionId, DulResultSet*& resultSet,
                                                       int resultsInFile, int asynchronous, long initialRows,
                                                       unsigned short progressInterval, unsigned long maximumRows)
{
    return OnDataSource(dataSourceName, [&](DulOdbcDataSource& source) {
        return source.BatchJobResultSet(job, CString(), transactionId, resultSet, resultsInFile, asynchronous,
                                        initialRows, progressInterval, maximumRows);
    });
}

// The answer is a DulBatchJobStatus object instead of a result set; as in BatchJobResultSet, the
// pointer is left alone when the lookup fails.
DataEngineReturnStatus DulSqlEngine::BatchJobStatus(const CString& dataSourceName, const CString& job,
                                                    DulBatchJobStatus*& status, int asynchronous, long initialRows,
                                                    unsigned short progressInterval, unsigned long maximumRows)
{
    return OnDataSource(dataSourceName, [&](DulOdbcDataSource& source) {
        return source.BatchJobStatus(job, CString(), status, asynchronous, initialRows, progressInterval,
                                     maximumRows);
    });
}

DataEngineReturnStatus DulSqlEngine::GetJobStatus(const CString& dataSourceName, const CString& sqlText,
                                                  const CString& transactionId, DulResultSet*& resultSet)
{
    // Cleared before the lookup, so the caller finds null even when the data source does not
    // exist.
    resultSet = nullptr;
    return OnDataSource(dataSourceName, [&](DulOdbcDataSource& source) {
        return source.GetJobStatus(sqlText, CString(), transactionId, resultSet);
    });
}

int DulSqlEngine::DeleteDulResultSet(DulResultSet* resultSet)
{
    // Nothing is deleted in this case although the answer is 1: a result set without a data source
    // stays with the caller.
    if (!resultSet || !resultSet->DataSource())
        return 1;
    // Neither the manager nor m_error takes part, so a failure shows only in the returned value.
    return resultSet->DataSource()->DeleteDulResultSet(resultSet);
}
