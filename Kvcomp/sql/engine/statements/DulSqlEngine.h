// DulSqlEngine: runs SQL text, select statements of the SQL object model and
// host batch jobs on a data source named by the caller (or by the
// statement), as the data source's default user, and keeps one error record
// for whatever failed (the manager's, the statement's or the data source's).
#pragma once

#include "DataEngineReturnStatus.h"
#include "DulDataEngineError.h"

#include <DulVariableManager.h>

#include <mfc/CObject.h>
#include <mfc/CString.h>

class DulBatchJobStatus;
class DulDataSourceManager;
class DulOdbcDataSource;
class DulResultSet;
class DulSelectStatement;
class DulString;
class QWidget;

class KVSQL_EXPORT DulSqlEngine : public CObject {
public:
    explicit DulSqlEngine(DulDataSourceManager* manager) : m_manager(manager) {}
    ~DulSqlEngine() override = default;

    virtual DulDataEngineError& SqlEngineError() { return m_error; }

    // The statement's run-time text (variables asked for with promptDisplay
    // over promptParent) on the data source of its first reference; a
    // statement with an associative join runs as one.
    virtual DataEngineReturnStatus ExecuteStatement(DulSelectStatement* statement, const CString& transactionId,
                                                    DulResultSet*& resultSet, int asynchronous, long rowsToFetch,
                                                    unsigned short rowsPerStep, unsigned long maximumRows,
                                                    int refresh, DulVariableManager::PromptDisplayType promptDisplay,
                                                    QWidget* promptParent);
    // The text's result set; with associativeJoin the server runs the
    // driver's form of the text as an associative join.
    virtual DataEngineReturnStatus ExecuteStatement(const CString& dataSourceName, const CString& sqlText,
                                                    const CString& transactionId, DulResultSet*& resultSet,
                                                    int asynchronous, long rowsToFetch, unsigned short rowsPerStep,
                                                    unsigned long maximumRows, int refresh, int associativeJoin);
    // Cancels the run of the statement's text as ExecuteStatement sent it,
    // asking for no variables.
    virtual DataEngineReturnStatus CancelStatement(DulSelectStatement* statement, const CString& transactionId);
    virtual DataEngineReturnStatus CancelStatement(const CString& dataSourceName, const CString& sqlText,
                                                   const CString& transactionId);
    virtual DataEngineReturnStatus SubmitBatchJobToFile(CString& jobOut, const CString& dataSourceName,
                                                        const CString& p3, const CString& p4, const CString& p5,
                                                        const CString& p6, const CString& p7, const CString& p8,
                                                        const CString& p9, const CString& p10, const CString& p11,
                                                        const DulString& p12, const CString& p13, const CString& p14,
                                                        const DulString& p15, const DulString& p16, int asynchronous);
    virtual DataEngineReturnStatus SubmitBatchJobToSpace(CString& jobOut, const CString& dataSourceName,
                                                         const CString& p3, const CString& p4, const CString& p5,
                                                         const CString& p6, const CString& p7, const CString& p8,
                                                         const CString& p9, const CString& p10, const DulString& p11,
                                                         int asynchronous);
    virtual DataEngineReturnStatus RemoveBatchJob(const CString& dataSourceName, const CString& job, int flag);
    virtual DataEngineReturnStatus BatchJobSql(const CString& dataSourceName, const CString& job, CString& sqlOut,
                                               int flag);
    virtual DataEngineReturnStatus BatchJobResultSet(const CString& dataSourceName, const CString& job,
                                                     const CString& transactionId, DulResultSet*& resultSet,
                                                     int resultsInFile, int asynchronous, long initialRows,
                                                     unsigned short progressInterval, unsigned long maximumRows);
    virtual DataEngineReturnStatus BatchJobStatus(const CString& dataSourceName, const CString& job,
                                                  DulBatchJobStatus*& status, int asynchronous, long initialRows,
                                                  unsigned short progressInterval, unsigned long maximumRows);
    virtual DataEngineReturnStatus GetJobStatus(const CString& dataSourceName, const CString& sqlText,
                                                const CString& transactionId, DulResultSet*& resultSet);
    // True for a null result set or one without a data source; otherwise
    // its data source's answer.
    virtual int DeleteDulResultSet(DulResultSet* resultSet);

private:
    template <class Call>
    DataEngineReturnStatus OnDataSource(const CString& dataSourceName, Call call);
    DataEngineReturnStatus FindSource(const CString& dataSourceName, DulOdbcDataSource*& source);
    DataEngineReturnStatus Finish(DulOdbcDataSource& source, DataEngineReturnStatus status);
    DataEngineReturnStatus AssociativeJoinText(DulOdbcDataSource& source, const CString& sqlText, CString& text);
    DataEngineReturnStatus StatementText(DulSelectStatement* statement, int promptDisplay, QWidget* promptParent,
                                         DulOdbcDataSource*& source, CString& text);

    DulDataSourceManager* m_manager;
    DulDataEngineError m_error;
};
