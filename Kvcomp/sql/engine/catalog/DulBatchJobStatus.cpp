// DulBatchJobStatus and DulHostObjects: construction, the status call, the
// named and positional readers, and the state sentences.
#include "DulBatchJobStatus.h"

#include "DulDataSource.h"
#include "DulResultSetTexts.h"

#include <mfc/CArchive.h>

using DulResultSetTexts::HostString;
using Status = DulData::DataErrorStatus;

// Runs sp_batch_status for one job id and reads the rows it returns. StatusStatement builds the
// call text from m_jobId, SetAndRunStatement executes it, and the readers then fetch one cell
// each, naming the column by a host string number; JobState also turns the numeric state into a
// sentence. A copy or an assignment takes over the job id and executes again until the call
// settles, so the id has to be in place before the run. DulHostObjects is the simpler list: it
// takes a finished SQL text and reads its cells by position.
IMPLEMENT_SERIAL(DulBatchJobStatus, DulResultSet, 1)
IMPLEMENT_SERIAL(DulHostObjects, DulResultSet, 1)

namespace {

// One row per known state: the number in the job's state column, the host string id of its
// sentence, and the English text handed to HostString along with that id.
struct StateSentence {
    short state;
    unsigned id;
    const char* text;
};

// Searched from top to bottom by exact number, so gaps matter: 10 is found, 12 is not and ends in
// the "unknown" sentence. A %1 marks the place of the job's message.
const StateSentence kStates[] = {
    {0, 20000, "The batch job has not yet started."},
    {5, 20001, "The batch job has been submitted, but is not yet executing."},
    {10, 20002, "The batch job is still executing."},
    {15, 20003, "The batch job has successfully completed."},
    {20, 20004, "The batch job failed due to a SQL error. %1"},
    {25, 20005, "The batch job failed with error. %1"},
    {30, 20006, "The batch job failed with no message."},
};

} // namespace

DulBatchJobStatus::DulBatchJobStatus() = default;

// m_jobId is set in the initializer list because a synchronous object builds its statement from it
// before the constructor returns.
DulBatchJobStatus::DulBatchJobStatus(DulDataSource* dataSource, const CString& batchJobId, const CString& userId,
                                     int asynchronous, long initialRows, unsigned short progressInterval,
                                     unsigned long maximumRows)
    : DulResultSet(dataSource, userId, CString(), asynchronous, initialRows, progressInterval, maximumRows, nullptr),
      m_jobId(batchJobId)
{
    // The answer is dropped here. An asynchronous object has run nothing at this point, so its
    // user must call ExecuteStatement.
    if (!asynchronous)
        ExecuteStatement();
}

DulBatchJobStatus::DulBatchJobStatus(const DulBatchJobStatus& source) : DulResultSet(source), m_jobId(source.m_jobId)
{
    // The copy makes its own status call, and the constructor returns only when that call has
    // settled, even if the source was asynchronous.
    RunUntilSettled();
}

CObject* DulBatchJobStatus::VirtualCopyCtor() const
{
    return new DulBatchJobStatus(*this);
}

void DulBatchJobStatus::VirtualAssignOp(const void* source)
{
    // The cast is unchecked: source must point to a DulBatchJobStatus.
    const auto& other = *static_cast<const DulBatchJobStatus*>(source);
    // Without this test, assigning an object to itself would run the status call again.
    if (&other == this)
        return;
    DulResultSet::VirtualAssignOp(source);
    SetResultSetState(other.ResultSetState());
    SetResultSetError(other.ResultSetError());
    // Must come before RunUntilSettled, which builds the statement from m_jobId; otherwise the
    // target would ask for its former job.
    m_jobId = other.m_jobId;
    RunUntilSettled();
}

void DulBatchJobStatus::RunUntilSettled()
{
    // Repeats while the answer means work is left: still executing, waiting for a connection, or
    // more rows to fetch. Success and failure both end the loop, and neither is returned.
    DataEngineReturnStatus answer;
    do
        answer = ExecuteStatement();
    while (answer == StillExecuting || answer == NeedsConnection || answer == MoreRows);
}

void DulBatchJobStatus::Serialize(CArchive& ar)
{
    // The base part comes first and the job id after it, in both directions; changing the order on
    // one side makes existing archives unreadable.
    DulResultSet::Serialize(ar);
    if (ar.IsStoring())
        ar << m_jobId;
    else
        ar >> m_jobId;
}

CString DulBatchJobStatus::StatusStatement(DulDataSource* dataSource) const
{
    // Works on a copy, since the quoting changes its argument in place and m_jobId must stay as
    // given for cache searches and the archive.
    CString jobId = m_jobId;
    // An empty id becomes an empty literal, so the procedure still receives one argument.
    if (jobId.IsEmpty())
        jobId = "''";
    else
        QuoteStoredProcedureParameter(jobId);
    // The trailing space separates name and argument in the plain form: id J1 gives
    // sp_batch_status 'J1'. A null data source also gets the plain form.
    CString text = HostString(11050, "sp_batch_status ");
    if (dataSource && dataSource->IsKestrovaOjdbcDataSource())
        return SqlSpFormat(text, jobId);
    return text + jobId;
}

DataEngineReturnStatus DulBatchJobStatus::SetAndRunStatement(DulDataSource* dataSource, DulStatement*)
{
    // The statement parameter is left unnamed because the text goes out through the base class's
    // DoExecDirect.
    CString sql = StatusStatement(dataSource);
    return DoExecDirect(sql);
}

Status DulBatchJobStatus::JobState(long row, int& isNull, CString& value) const
{
    // Read as a number, then matched against kStates. State 20 with the message "Table not found."
    // gives "The batch job failed due to a SQL error. Table not found."
    short state = 0;
    const Status status = GetColumnValueAt(row, 11053, isNull, state);
    if (status != 0)
        return status;
    // A null state counts as 0, so it reads as "not yet started" and is reported as a real value,
    // with the null flag cleared.
    if (isNull)
        state = 0;
    isNull = 0;
    for (const StateSentence& sentence : kStates) {
        if (sentence.state != state)
            continue;
        value = HostString(sentence.id, sentence.text);
        // Tests the text HostString returned, not the table's: if that text has no %1, the message
        // column is not read at all.
        if (value.Find("%1") >= 0) {
            CString message;
            GetColumnValueAt(row, 11060, isNull, message);
            value.Replace("%1", message);
        }
        return DulData::DataOk;
    }
    // Reached for a number that kStates lacks. The call still answers DataOk, so callers can't
    // tell this case from the status.
    value = HostString(20007, "The status of the batch job is unknown.");
    return DulData::DataOk;
}

Status DulBatchJobStatus::BatchJobId(long r, int& n, CString& v) const { return GetColumnValueAt(r, 11051, n, v); }
Status DulBatchJobStatus::JobName(long r, int& n, CString& v) const { return GetColumnValueAt(r, 11052, n, v); }
Status DulBatchJobStatus::Description(long r, int& n, CString& v) const { return GetColumnValueAt(r, 11054, n, v); }
Status DulBatchJobStatus::TableName(long r, int& n, CString& v) const { return GetColumnValueAt(r, 11055, n, v); }
Status DulBatchJobStatus::TableOwner(long r, int& n, CString& v) const { return GetColumnValueAt(r, 11056, n, v); }
Status DulBatchJobStatus::SqlCode(long r, int& n, CString& v) const { return GetColumnValueAt(r, 11057, n, v); }
Status DulBatchJobStatus::SqlState(long r, int& n, CString& v) const { return GetColumnValueAt(r, 11058, n, v); }
Status DulBatchJobStatus::MessageId(long r, int& n, CString& v) const { return GetColumnValueAt(r, 11059, n, v); }
Status DulBatchJobStatus::MessageText(long r, int& n, CString& v) const { return GetColumnValueAt(r, 11060, n, v); }
Status DulBatchJobStatus::MessageHelp(long r, int& n, CString& v) const { return GetColumnValueAt(r, 11061, n, v); }
Status DulBatchJobStatus::ResultRowCount(long r, int& n, CString& v) const { return GetColumnValueAt(r, 11062, n, v); }
// Same column as the text overload above; the type of v selects which GetColumnValueAt is used.
Status DulBatchJobStatus::ResultRowCount(long r, int& n, long& v) const { return GetColumnValueAt(r, 11062, n, v); }
Status DulBatchJobStatus::StartTime(long r, int& n, CString& v) const { return GetColumnValueAt(r, 11063, n, v); }
Status DulBatchJobStatus::CompletionTime(long r, int& n, CString& v) const { return GetColumnValueAt(r, 11064, n, v); }
Status DulBatchJobStatus::CpuUsed(long r, int& n, CString& v) const { return GetColumnValueAt(r, 11065, n, v); }
Status DulBatchJobStatus::TableCreationOption(long r, int& n, CString& v) const
{
    return GetColumnValueAt(r, 11066, n, v);
}
Status DulBatchJobStatus::Authority(long r, int& n, CString& v) const { return GetColumnValueAt(r, 11067, n, v); }
Status DulBatchJobStatus::IsolationLevel(long r, int& n, short& v) const { return GetColumnValueAt(r, 11068, n, v); }
Status DulBatchJobStatus::MaximumRowCount(long r, int& n, long& v) const { return GetColumnValueAt(r, 11069, n, v); }
Status DulBatchJobStatus::JobDescription(long r, int& n, CString& v) const { return GetColumnValueAt(r, 11070, n, v); }
Status DulBatchJobStatus::ScheduledStartDate(long r, int& n, CString& v) const
{
    return GetColumnValueAt(r, 11071, n, v);
}
Status DulBatchJobStatus::ScheduledStartTime(long r, int& n, CString& v) const
{
    return GetColumnValueAt(r, 11072, n, v);
}
Status DulBatchJobStatus::SelectStatement(long r, int& n, CString& v) const { return GetColumnValueAt(r, 11073, n, v); }

SearchResult DulBatchJobStatusSearch(const void* element, const void* searchKey)
{
    const auto& status = *static_cast<const DulBatchJobStatus*>(element);
    const auto& key = *static_cast<const BatchJobStatusSearchStruct*>(searchKey);
    // Job id and user ignore case, while the asynchronous flag must be the same integer. Row
    // limits and the progress interval are not compared, so lists differing only in those match.
    return status.InputBatchJobId().CompareNoCase(key.jobHandle) == 0 &&
                   status.UserId().CompareNoCase(key.userId) == 0 &&
                   status.AsynchronousProcessing() == key.asynchronous
               ? Match
               : NoMatch;
}

DulHostObjects::DulHostObjects() = default;

// The SQL arrives complete and the body executes nothing, unlike the batch job constructor.
DulHostObjects::DulHostObjects(DulDataSource* dataSource, const CString& sql, const CString& userId,
                               const CString& transactionId, int asynchronous, long initialRows,
                               unsigned short progressInterval, unsigned long maximumRows,
                               DulStatusDialog* statusDialog)
    : DulResultSet(dataSource, sql, userId, transactionId, asynchronous, initialRows, progressInterval, maximumRows,
                   statusDialog, nullptr)
{
}

Status DulHostObjects::Cell(short column, long row, int& isNull, CString& value) const
{
    // Positions count from 0, so a list of six columns ends at 5 and asking for 6 gives null with
    // DataOk. value is left untouched, so callers must look at isNull first.
    if (column >= NumberOfColumns()) {
        isNull = 1;
        return DulData::DataOk;
    }
    return GetValueAt(column, row, value, isNull, nullptr, -1);
}
