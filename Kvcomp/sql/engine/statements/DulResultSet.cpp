// DulResultSet: construction, copies, holders, cancel, and the row questions
// that fetch on demand.
#include "DulResultSet.h"

#include "DulBindInfo.h"
#include "DulDataSource.h"
#include "DulStatement.h"
#include "DulStatusDialog.h"

// Holds a result set's life cycle around the statement it runs. Construction, copying and
// assignment set up the run and may execute it at once. Later questions about rows pull in missing
// ones through FetchUpTo, which counts on m_moreRows and m_statement to tell whether any can still
// come. Teardown keeps one order: the statement goes first, then the buffers bound to it, then the
// status dialog's pointer to the cancel flag.
IMPLEMENT_SERIAL(DulResultSet, DulDataContainer, 1)

DulResultSet::DulResultSet() = default;

DulResultSet::DulResultSet(DulDataSource* dataSource, const CString& sql, const CString& userId,
                           const CString& transactionId, int asynchronous, long initialRows,
                           unsigned short progressInterval, unsigned long maximumRows,
                           DulStatusDialog* statusDialog, DulStatement* statement)
    : m_dataSource(dataSource), m_sql(sql), m_statement(statement), m_userId(userId),
      m_transactionId(transactionId), m_initialRows(initialRows), m_asynchronous(asynchronous),
      m_maximumRows(maximumRows), m_progressInterval(progressInterval), m_ownsStatement(statement == nullptr)
{
    AttachStatusDialog(statusDialog);
    // A virtual call inside a constructor reaches DulResultSet's own ExecuteStatement, so a
    // derived class's override does not run here.
    if (!m_asynchronous && !m_sql.IsEmpty())
        ExecuteStatement();
}

DulResultSet::DulResultSet(DulDataSource* dataSource, const CString& userId, const CString& transactionId,
                           int asynchronous, long initialRows, unsigned short progressInterval,
                           unsigned long maximumRows, DulStatusDialog* statusDialog)
    : m_dataSource(dataSource), m_userId(userId), m_transactionId(transactionId), m_initialRows(initialRows),
      m_asynchronous(asynchronous), m_maximumRows(maximumRows), m_progressInterval(progressInterval)
{
    AttachStatusDialog(statusDialog);
}

// The base's default constructor: a copy starts without rows and runs anew.
DulResultSet::DulResultSet(const DulResultSet& source) : DulBreakResultSet()
{
    CopySettings(source);
    RunToEnd();
}

DulResultSet::~DulResultSet()
{
    // Must come before the buffers are deleted: it may complete a pending fetch, which still
    // writes into them.
    ReturnStatement();
    DeleteBindInfoObjects();
    DetachStatusDialog();
}

DulResultSet& DulResultSet::operator=(const DulResultSet& source)
{
    VirtualAssignOp(&source);
    return *this;
}

CObject* DulResultSet::VirtualCopyCtor() const
{
    return new DulResultSet(*this);
}

void DulResultSet::VirtualAssignOp(const void* source)
{
    const auto& other = *static_cast<const DulResultSet*>(source);
    if (&other == this)
        return;
    DulBreakResultSet::VirtualAssignOp(source);
    // Has to precede CopySettings, which overwrites the data source, statement and ownership flag
    // that decide where the old statement goes back.
    ReturnStatement();
    CopySettings(other);
    m_lockCount = 0;
    m_fetchPending = 0;
    m_cancelRequested = 0;
    // The end of a run leaves this at 0, and FetchUpTo would then ask for no rows.
    m_moreRows = 1;
    DeleteBindInfoObjects();
    RunToEnd();
}

void DulResultSet::CopySettings(const DulResultSet& source)
{
    m_dataSource = source.m_dataSource;
    m_sql = source.m_sql;
    m_userId = source.m_userId;
    m_transactionId = source.m_transactionId;
    m_initialRows = source.m_initialRows;
    m_asynchronous = source.m_asynchronous;
    m_maximumRows = source.m_maximumRows;
    m_progressInterval = source.m_progressInterval;
    m_refresh = source.m_refresh;
    // The source's statement is never shared; the copy owns whatever it allocates for its own run.
    m_statement = nullptr;
    m_ownsStatement = 1;
}

// Runs only what is still to do: a complete or failed state stays.
void DulResultSet::RunToEnd()
{
    if (m_sql.IsEmpty())
        return;
    // An asynchronous set returns after each step, so the loop repeats until an answer is neither
    // pending nor a request to connect.
    DataEngineReturnStatus answer;
    do
        answer = ExecuteStatement();
    while (answer == StillExecuting || answer == NeedsConnection || answer == MoreRows);
}

CString DulResultSet::DataSourceName() const
{
    return m_dataSource ? m_dataSource->DataSourceName() : CString();
}

void DulResultSet::SetDataSource(DulDataSource* dataSource)
{
    m_dataSource = dataSource;
    m_refresh = 1;
}

void DulResultSet::UnlockResultSet()
{
    if (m_lockCount > 0)
        --m_lockCount;
    // With two holds when the cache lets go, the first unlock leaves 1 and the second reaches 0
    // and deletes. The caller must not touch the object afterwards.
    if (m_lockCount == 0 && m_releasedFromCache)
        delete this;
}

void DulResultSet::ReleaseFromCache(DulResultSet* resultSet)
{
    if (resultSet == nullptr)
        return;
    if (resultSet->m_lockCount > 0)
        resultSet->m_releasedFromCache = 1;
    else
        delete resultSet;
}

void DulResultSet::AttachStatusDialog(DulStatusDialog* statusDialog)
{
    m_statusDialog = statusDialog;
    // The dialog keeps the address of this member, so it must be detached before the object goes.
    if (m_statusDialog)
        m_statusDialog->SetCancel(&m_cancelRequested);
}

void DulResultSet::DetachStatusDialog()
{
    if (m_statusDialog)
        m_statusDialog->SetCancel(nullptr);
    m_statusDialog = nullptr;
}

DataEngineReturnStatus DulResultSet::CancelStatement()
{
    // Only sets a flag, which the fetch loop tests between rows; CleanUpStatement clears it again.
    if (m_statement)
        m_cancelRequested = 1;
    return Success;
}

void DulResultSet::GetJobName(CString& name) const
{
    if (m_statement)
        m_statement->GetJobName(name);
    else
        name.Empty();
}

// Fetching changes only what the reader cannot see of a result set (its
// statement and the rows still to come), so the question stays const.
int DulResultSet::RowExists(long row, int oneRound) const
{
    return const_cast<DulResultSet*>(this)->FetchUpTo(row, oneRound);
}

int DulResultSet::FetchUpTo(long row, int oneRound)
{
    if (row < 0)
        return RowNotFound;
    if (row < TotalNumberOfRows())
        return DataEngineReturnStatus::RowExists;
    // Without a statement nothing more can come, whatever the flag says.
    if (m_moreRows && m_statement) {
        DataEngineReturnStatus answer;
        do {
            // With 120 rows loaded, asking for row 149 fetches 149 - 120 + 1 = 30. The count is
            // worked out anew each round because waiting input can end a round early; -1 sets no
            // limit.
            answer = FetchRows(row == kLastRow ? -1 : row - TotalNumberOfRows() + 1);
        } while (!oneRound && (answer == StillExecuting || answer == MoreRows) && row >= TotalNumberOfRows());
        const bool pending = answer == StillExecuting || answer == MoreRows;
        // Without oneRound, a pending answer here means the wanted row has already arrived, so the
        // container's check below settles it.
        if (!DulSucceeded(answer) && (oneRound || !pending))
            return answer;
    }
    return DulDataContainer::RowExists(row, oneRound);
}

int DulResultSet::IsBreakRow(long row)
{
    const int answer = DulBreakResultSet::IsBreakRow(row);
    if (answer != 0)
        return answer;
    if (m_moreRows && m_statement)
        return -1;
    // The mark moves one row per call: at 7, a question about row 8 brings it to 8.
    if (LastBreakRow() < row)
        SetLastBreakRow(LastBreakRow() + 1);
    return 0;
}

DulFindRules DulResultSet::FindRulesOf(DulDataSource* dataSource)
{
    // Without a data source the default rules stand.
    DulFindRules rules;
    if (dataSource) {
        rules.quoteLowerCase = dataSource->IsSensitiveDataSource() != 0;
        rules.caseSensitive = dataSource->UseCaseSensitiveCache() != 0;
    }
    return rules;
}

BOOL DulResultSet::Find(const CString& value, int c, long& row, DulDataSource* dataSource) const
{
    const DulFindRules rules = FindRulesOf(dataSource);
    return DulDataContainer::Find(value, c, row, &rules);
}
