// DulSqlEngine: the forms that take a select statement of the SQL object
// model. The statement names its data source and writes its run-time text;
// running and cancelling send the same text, so a cancel finds the run.
#include "DulSqlEngine.h"

#include "DulOdbcDataSource.h"

#include <DulDataSourceReference.h>
#include <DulSelectStatement.h>
#include <DulSqlError.h>

namespace {

// The first reference's own name, else the name of the data source it
// refers to; empty (no such source) without a reference.
CString StatementSourceName(const DulSelectStatement* statement)
{
    const DulDataSourceReference* reference = statement ? statement->GetDataSourceAt(0) : nullptr;
    if (!reference)
        return CString();
    if ((*reference)->IsDefaultReference() && (*reference)->DataSource())
        return (*reference)->DataSource()->DataSourceName();
    return (*reference)->GetName();
}

} // namespace

// The data source and the text to send: the run-time text, wrapped when the
// statement has an associative join. A text that cannot be built leaves the
// statement's message under "Error Message Unknown" and answers Error.
DataEngineReturnStatus DulSqlEngine::StatementText(DulSelectStatement* statement, int promptDisplay,
                                                   QWidget* promptParent, DulOdbcDataSource*& source, CString& text)
{
    const DataEngineReturnStatus found = FindSource(StatementSourceName(statement), source);
    if (found != Success)
        return found;
    DulSqlError error;
    statement->GetRunTimeText(text, error, promptDisplay, promptParent, nullptr, 0);
    // A statement that holds an error of its own (a text that did not parse
    // or validate) writes no text: its error is the cause.
    const DulSqlError* own = statement->GetSqlError();
    const DulSqlError& cause = own && own->HasError() ? *own : error;
    if (cause.HasError()) {
        CString message;
        cause.Message(message);
        m_error.SetCurrentStatus(DulError::ErrorStatus);
        m_error.SetMessage(message);
        return Error;
    }
    if (!statement->HasAssociativeJoin(-1))
        return Success;
    const CString runTimeText = text;
    return Finish(*source, AssociativeJoinText(*source, runTimeText, text));
}

DataEngineReturnStatus DulSqlEngine::ExecuteStatement(DulSelectStatement* statement, const CString& transactionId,
                                                      DulResultSet*& resultSet, int asynchronous, long rowsToFetch,
                                                      unsigned short rowsPerStep, unsigned long maximumRows,
                                                      int refresh, DulVariableManager::PromptDisplayType promptDisplay,
                                                      QWidget* promptParent)
{
    DulOdbcDataSource* source = nullptr;
    CString text;
    const DataEngineReturnStatus ready = StatementText(statement, promptDisplay, promptParent, source, text);
    if (!DulSucceeded(ready))
        return ready;
    return Finish(*source, source->ResultSet(text, CString(), transactionId, resultSet, asynchronous, rowsToFetch,
                                             rowsPerStep, maximumRows, refresh, nullptr, nullptr));
}

DataEngineReturnStatus DulSqlEngine::CancelStatement(DulSelectStatement* statement, const CString& transactionId)
{
    DulOdbcDataSource* source = nullptr;
    CString text;
    const DataEngineReturnStatus ready =
        StatementText(statement, DulVariableManager::PromptNothing, nullptr, source, text);
    if (!DulSucceeded(ready))
        return ready;
    return Finish(*source, source->CancelResultSet(text, CString(), transactionId));
}
