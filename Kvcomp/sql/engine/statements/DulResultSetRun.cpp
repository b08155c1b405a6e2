// DulResultSet's state machine: get a statement, run the text, describe and
// bind the result columns, then fetch the first rows.
#include "DulResultSet.h"

#include "DulBindInfo.h"
#include "DulDataSource.h"
#include "DulMessageHandler.h"
#include "DulResultSetTexts.h"
#include "DulStatement.h"
#include "DulStatusDialog.h"

#include <algorithm>

using DulResultSetTexts::HostString;

// Drives a result set from no statement to its first rows as a loop over m_state. NeedsConnection
// gets a statement through EstablishConnection, StillExecuting runs the text and describes the
// columns, and MoreRows fetches the first rows. A synchronous caller stays in the loop until it
// ends. An asynchronous one gets control back after a step that leaves work to do and must call
// again, with m_state carrying the position between calls. Failures go through Failed, which saves
// the error record before cleaning up.
DataEngineReturnStatus DulResultSet::ExecuteStatement()
{
    for (;;) {
        switch (m_state) {
        case NeedsConnection:
        case StillExecuting: {
            const DataEngineReturnStatus step = RunStep();
            if (step != StillExecuting && step != MoreRows)
                return step;
            if (m_asynchronous) {
                // A cancel that arrives between asynchronous steps is acted on here, before the
                // caller gets control back; a synchronous run sees it inside DoExecDirect or
                // RunStatementStep instead.
                if (m_cancelRequested)
                    CleanUpStatement(Cancelled);
                return m_state;
            }
            break;
        }
        case MoreRows:
            // An asynchronous run reaches this in a later call than the one that bound the
            // columns, because that call returned with MoreRows as the state.
            m_state = FetchRows(m_initialRows);
            return m_state;
        case Success:
        case SuccessWithInfo:
            return m_state;
        default:
            // A state left by an earlier failure or cancel lands here, so calling again answers
            // the same status and does not run the text again.
            return Failed(m_state);
        }
    }
}

// One step of connecting or running; a failure is cleaned up and kept as the state.
DataEngineReturnStatus DulResultSet::RunStep()
{
    if (m_state == NeedsConnection) {
        m_state = EstablishConnection();
        // StillExecuting here means "connected, text not yet run". On a failure
        // EstablishConnection has already cleaned up and Failed calls CleanUpStatement once more,
        // so that method must bear being called twice.
        return m_state == StillExecuting ? m_state : Failed(m_state);
    }
    return RunStatementStep();
}

DataEngineReturnStatus DulResultSet::RunStatementStep()
{
    ShowStatus(20033, "Executing...");
    const DataEngineReturnStatus answer = SetAndRunStatement(m_dataSource, m_statement);
    if (answer == StillExecuting)
        return m_state = StillExecuting;
    if (!DulSucceeded(answer))
        return Failed(answer);
    // The text may finish before the cancel is noticed. DoExecDirect then passes on the real
    // answer, and the finished statement is dropped here before any column is described.
    if (m_cancelRequested) {
        CleanUpStatement(Cancelled);
        return m_state;
    }
    m_state = InitializeDataContainer();
    // Success is the answer for a statement without result columns, which InitializeDataContainer
    // has already cleaned up.
    if (m_state != MoreRows && m_state != Success)
        return Failed(m_state);
    return m_state;
}

DataEngineReturnStatus DulResultSet::Failed(DataEngineReturnStatus status)
{
    // The error must be copied before the cleanup. An error already recorded is kept: after a
    // failed allocation m_error holds the data source's record and there is no statement to ask.
    if (m_error.CurrentStatus() != DulError::ErrorStatus && m_statement)
        m_error = m_statement->StatementError();
    CleanUpStatement(status);
    return status;
}

void DulResultSet::ShowStatus(unsigned id, const char* fallback, const CString& argument)
{
    if (!m_statusDialog)
        return;
    CString text = HostString(id, fallback);
    if (!argument.IsEmpty())
        text.Replace("%1", argument);
    m_statusDialog->SetStatusText(text, 0);
    m_pumpPacer.Soon(); // the new text shows at the next row
}

DataEngineReturnStatus DulResultSet::EstablishConnection()
{
    ShowStatus(20032, "Connecting...");
    RemoveAllColumns();
    if (m_statement) {
        // A statement kept from an earlier run still has the driver writing into the old column
        // buffers, so those bindings must go before new columns are bound.
        m_statement->UnbindAllColumns();
    } else {
        // A result set read from an archive knows no data source until given one.
        const DataEngineReturnStatus answer =
            m_dataSource ? m_dataSource->AllocateStatement(m_userId, m_statement) : InvalidHandle;
        if (!DulSucceeded(answer)) {
            if (m_dataSource)
                m_error = m_dataSource->DataSourceError();
            // With the pointer cleared, Failed cannot replace the data source's error with one
            // from a statement that was never allocated.
            m_statement = nullptr;
            CleanUpStatement(answer);
            return answer;
        }
    }
    m_statement->SetMaximumResultRows(m_maximumRows);
    // Nothing is executing yet; this value sends the next step to RunStatementStep.
    return StillExecuting;
}

DataEngineReturnStatus DulResultSet::SetAndRunStatement(DulDataSource*, DulStatement*)
{
    // Both arguments go unused: the text runs on the m_statement member.
    return DoExecDirect(m_sql);
}

DataEngineReturnStatus DulResultSet::DoExecDirect(CString& sql)
{
    DataEngineReturnStatus answer;
    do {
        // Asks for an answer at once instead of waiting inside the statement, so that messages are
        // handled and m_cancelRequested is looked at between two polls. Asynchronously this loop
        // runs once and StillExecuting goes back to the caller.
        answer = m_statement->ExecuteDirect(sql, 1);
        DulMessageHandler::CheckMessages(m_asynchronous);
    } while (answer == StillExecuting && !m_asynchronous && !m_cancelRequested);
    if (m_cancelRequested && answer == StillExecuting) {
        m_statement->CancelStatement();
        m_statement->ExecuteDirect(sql, 0); // lets the driver finish the cancelled call
        return Cancelled;
    }
    return answer;
}

DataEngineReturnStatus DulResultSet::InitializeDataContainer()
{
    short count = 0;
    const DataEngineReturnStatus answer = m_statement->NumberOfResultColumns(count);
    if (!DulSucceeded(answer))
        return answer;
    // Set before the columns are added, so a statement without a result leaves it false.
    m_moreRows = count > 0;
    if (count <= 0) { // a statement without a result, such as an update
        CleanUpStatement(Success);
        return Success;
    }
    // ODBC counts result columns from 1 while the bind infos count from 0: with 3 columns c runs
    // 1, 2, 3 and CreateBindInfo gets 0, 1, 2.
    for (unsigned short c = 1; c <= static_cast<unsigned short>(count); ++c) {
        const DataEngineReturnStatus added = AddResultColumn(c);
        if (added != Success)
            return added;
    }
    return MoreRows;
}

DataEngineReturnStatus DulResultSet::AddResultColumn(unsigned short c)
{
    CString name;
    SqlDataType type = SqlAllTypes;
    long precision = 0;
    short scale = 0;
    NullCapability nullable = NullableUnknown;
    const DataEngineReturnStatus described = m_statement->ResultColumnAttributes(c, name, type, precision, scale, nullable);
    if (!DulSucceeded(described))
        return described;
    OdbcCDataType bindType;
    GetBindType(type, bindType);
    long length = 0, displaySize = 0;
    m_statement->ResultColumnLength(c, length);
    // The cap keeps a long text column from asking for a huge buffer. With a length of 8000, a
    // maximum of 4096 and a display size of 256, a column of type OdbcCNoType ends at 256, an
    // OdbcCChar one at 4096.
    if (m_dataSource) // a caller's statement may come without one
        length = std::min<long>(length, static_cast<long>(m_dataSource->DefaultMaximumResultColumnLength()));
    m_statement->ResultColumnDisplaySize(c, displaySize);
    if (bindType == OdbcCNoType) {
        bindType = OdbcCChar;
        length = std::min(length, displaySize);
    }
    int isUnsigned = 0, isMoney = 0, caseSensitive = 0;
    CString typeName;
    SearchCapability searchable = SearchSearchable;
    // The statuses of these calls are not looked at, so a driver that cannot tell one of these
    // attributes does not stop the column from being added.
    m_statement->ResultColumnUnsigned(c, isUnsigned);
    m_statement->ResultColumnIsMoney(c, isMoney);
    m_statement->ResultColumnDataTypeName(c, typeName);
    m_statement->ResultColumnCaseSensitive(c, caseSensitive);
    m_statement->ResultColumnSearchCapability(c, searchable);
    AddColumn(type, bindType, name, CString(), CString(), displaySize, length, precision, scale,
              nullable == Nullable || nullable == NullableUnknown, isUnsigned, isMoney, typeName, UpdateUnknown, 0,
              caseSensitive, searchable);
    return CreateBindInfo(c - 1, bindType);
}

// Chooses the C type a column is fetched as. Decimal, numeric and big integer columns come as
// text, which keeps digits that a double would round. A type not listed gives OdbcCNoType, which
// AddResultColumn turns into text limited by the display size.
void DulResultSet::GetBindType(SqlDataType type, OdbcCDataType& bindType)
{
    switch (type) {
    case SqlBigInt: case SqlChar: case SqlDecimal: case SqlLongVarChar: case SqlNumeric: case SqlVarChar:
    case SqlWLongVarChar: case SqlWVarChar: case SqlWChar:
        bindType = OdbcCChar; break;
    case SqlBit: bindType = OdbcCBit; break;
    case SqlDate: bindType = OdbcCDate; break;
    case SqlDouble: case SqlFloat: bindType = OdbcCDouble; break;
    case SqlInteger: bindType = OdbcCLong; break;
    case SqlReal: bindType = OdbcCFloat; break;
    case SqlSmallInt: bindType = OdbcCShort; break;
    case SqlTime: bindType = OdbcCTime; break;
    case SqlTimeStamp: bindType = OdbcCTimeStamp; break;
    case SqlTinyInt: bindType = OdbcCTinyInt; break;
    default: bindType = OdbcCNoType; break;
    }
}
