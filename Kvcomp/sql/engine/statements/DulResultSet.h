// DulResultSet: the fetched result of one SQL statement on one data source, a
// break result set that fills itself. It runs its statement through a small
// state machine (connect, run, describe and bind, fetch), loads the first rows
// and later rows whenever a reader asks for one not loaded yet.
#pragma once

#include "DataEngineReturnStatus.h"
#include "DulDataEngineError.h"
#include "DulPumpPacer.h"
#include "DulResultSetColumnIds.h"

#include <DulBreakResultSet.h>

#include <memory>
#include <vector>

class DulBindInfo;
class DulDataSource;
class DulStatement;
class DulStatusDialog;
class DulString;

class KVSQL_EXPORT DulResultSet : public DulBreakResultSet {
    DECLARE_SERIAL(DulResultSet)
public:
    // Row number that stands for the last row, whichever it is.
    static constexpr long kLastRow = 0x7FFFFFFF;

    DulResultSet();
    // Runs at once unless asynchronous or the text is empty. Without a
    // statement of the caller's it allocates and later frees its own.
    DulResultSet(DulDataSource* dataSource, const CString& sql, const CString& userId,
                 const CString& transactionId, int asynchronous, long initialRows,
                 unsigned short progressInterval, unsigned long maximumRows, DulStatusDialog* statusDialog,
                 DulStatement* statement);
    ~DulResultSet() override;
    DulResultSet& operator=(const DulResultSet& source);
    DulResultSet* Copy() const { return static_cast<DulResultSet*>(VirtualCopyCtor()); }
    // The container's columns and rows, then the run's settings; a loaded
    // result set is complete (state 4) and marked for refresh.
    void Serialize(CArchive& ar) override;

    DulDataSource* DataSource() const { return m_dataSource; }
    CString DataSourceName() const;
    const CString& SqlStatement() const { return m_sql; }
    const CString& UserId() const { return m_userId; }
    const CString& TransactionId() const { return m_transactionId; }
    void SetTransactionId(const CString& transactionId) { m_transactionId = transactionId; }
    DataEngineReturnStatus ResultSetState() const { return m_state; }
    void SetResultSetState(DataEngineReturnStatus state) { m_state = state; }
    const DulDataEngineError& ResultSetError() const { return m_error; }
    void SetResultSetError(const DulDataEngineError& error) { m_error = error; }
    long NumberOfInitialRows() const { return m_initialRows; }
    int AsynchronousProcessing() const { return m_asynchronous; }
    unsigned long MaximumResultRows() const { return m_maximumRows; }
    int MoreRowsToFetch() const { return m_moreRows; }
    void SetMoreRowsToFetch(int moreRows) { m_moreRows = moreRows; }
    int CancelInProgress() const { return m_cancelRequested; }
    int RefreshResultSetFlag() const { return m_refresh; }
    void SetRefreshResultSetFlag(int refresh) { m_refresh = refresh; }
    int UseExtendedFetch() const { return 0; }
    DataEngineReturnStatus PerformExtendedFetch(long, unsigned short) { return Success; }

    // A usage count: the data source keeps a held result set in its cache.
    void LockResultSet() { ++m_lockCount; }
    // Lets go of one hold; a result set its cache gave up is deleted by the
    // unlock that lets go of the last one.
    void UnlockResultSet();
    long LockCount() const { return m_lockCount; }
    // For a cache that drops its entry: deletes an unheld result set now and
    // leaves a held one to its last holder's UnlockResultSet.
    static void ReleaseFromCache(DulResultSet* resultSet);
    int IsReleasedFromCache() const { return m_releasedFromCache; }

    // Advances the state machine; asynchronous sets return after each step.
    virtual DataEngineReturnStatus ExecuteStatement();
    // Asks a running statement to stop at its next step; always 4.
    virtual DataEngineReturnStatus CancelStatement();
    // The host job of the connection running the statement (empty without one).
    virtual void GetJobName(CString& name) const;

    // 15 once the row is loaded (fetching up to it; kLastRow fetches all),
    // 16 when there is no such row, or a fetch's failing status.
    int RowExists(long row, int oneRound) const override;
    // -1 at the end of the loaded rows while more may follow.
    int IsBreakRow(long row) override;
    // A search with the data source's rules on quoting and case.
    using DulDataContainer::Find;
    BOOL Find(const CString& value, int c, long& row, DulDataSource* dataSource) const;

    // Catalog-style columns by the name of host string nameId, or by their
    // position in an SQLColumns result when no column has that name.
    DulData::DataErrorStatus GetColumnValueAt(long row, unsigned nameId, int& isNull, CString& value) const;
    // The column GetColumnValueAt reads for the id; -1 for none.
    int ColumnByNameId(unsigned nameId) const;
    DulData::DataErrorStatus GetColumnValueAt(long row, unsigned nameId, int& isNull, short& value) const;
    DulData::DataErrorStatus GetColumnValueAt(long row, unsigned nameId, int& isNull, long& value) const;

    // "{ CALL  procedure(parameters)}".
    static CString SqlSpFormat(CString procedure, CString parameters);
    // One single-quoted literal: a text that already is one stays, any other
    // is enclosed with its own quotes doubled.
    static void QuoteStoredProcedureParameter(DulString& text);
    static void QuoteStoredProcedureParameter(CString& text);

protected:
    friend class DulDataSource; // gives result sets read from a document their data source
    // For derived result sets that build their own statements: never runs.
    DulResultSet(DulDataSource* dataSource, const CString& userId, const CString& transactionId,
                 int asynchronous, long initialRows, unsigned short progressInterval,
                 unsigned long maximumRows, DulStatusDialog* statusDialog);
    // Takes the settings and runs the statement anew.
    DulResultSet(const DulResultSet& source);
    CObject* VirtualCopyCtor() const override;
    void VirtualAssignOp(const void* source) override;
    // Also marks the result set for refresh.
    void SetDataSource(DulDataSource* dataSource);

    DataEngineReturnStatus EstablishConnection();
    virtual DataEngineReturnStatus SetAndRunStatement(DulDataSource* dataSource, DulStatement* statement);
    DataEngineReturnStatus DoExecDirect(CString& sql);
    DataEngineReturnStatus InitializeDataContainer();
    virtual DataEngineReturnStatus CreateBindInfo(int column, OdbcCDataType type);
    DataEngineReturnStatus FetchRows(long rows);
    DataEngineReturnStatus PerformFetch(long rows);
    virtual DataEngineReturnStatus SaveFetchData();
    void CleanUpStatement(DataEngineReturnStatus status);
    void DeleteBindInfoObjects();
    static void GetBindType(SqlDataType type, OdbcCDataType& bindType);

    DulStatement* Statement() const { return m_statement; }
    // What a search on dataSource must respect: its quoting and its case.
    static DulFindRules FindRulesOf(DulDataSource* dataSource);
    DulStatusDialog* StatusDialog() const { return m_statusDialog; }

private:
    void AttachStatusDialog(DulStatusDialog* statusDialog);
    void DetachStatusDialog();
    void ShowStatus(unsigned id, const char* fallback, const CString& argument = CString());
    DataEngineReturnStatus RunStep();
    DataEngineReturnStatus RunStatementStep();
    DataEngineReturnStatus Failed(DataEngineReturnStatus status);
    DataEngineReturnStatus AddResultColumn(unsigned short column);
    DataEngineReturnStatus FetchOneRow(bool& inputWaiting);
    // Whether the row just fetched asks for the program's events.
    bool PumpDue();
    long BindLength(int c, OdbcCDataType type) const;
    unsigned long StoredLength(int c, long indicator) const;
    void CompletePendingFetch();
    void ReturnStatement();
    int FetchUpTo(long row, int oneRound);
    void CopySettings(const DulResultSet& source);
    void RunToEnd();

    DulDataSource* m_dataSource = nullptr;
    CString m_sql;
    DulStatement* m_statement = nullptr;
    CString m_userId;
    CString m_transactionId;
    long m_lockCount = 0;
    int m_moreRows = 1;
    DataEngineReturnStatus m_state = NeedsConnection;
    long m_initialRows = 0;
    int m_asynchronous = 0;
    unsigned long m_maximumRows = 0;
    DulDataEngineError m_error;
    int m_fetchPending = 0;
    std::vector<std::unique_ptr<DulBindInfo>> m_bindings;
    int m_cancelRequested = 0;
    unsigned short m_progressInterval = 50;
    int m_refresh = 0;
    DulStatusDialog* m_statusDialog = nullptr;
    DulPumpPacer m_pumpPacer;
    int m_ownsStatement = 1;
    int m_releasedFromCache = 0;
    DulResultSetColumnIds m_columnIds;
};
