// DulResultSet's fetching: one bound buffer per column, rows fetched one by
// one and appended to the columns, and the statement given back at the end.
#include "DulResultSet.h"

#include "DulBindInfo.h"
#include "DulDataSource.h"
#include "DulMessageHandler.h"
#include "DulStatement.h"
#include "DulStatusDialog.h"

#include <sqlext.h>

#include <algorithm>

DataEngineReturnStatus DulResultSet::CreateBindInfo(int column, OdbcCDataType type)
{
    auto binding = std::make_unique<DulBindInfo>(BindLength(column, type));
    binding->AllocateBuffers();
    const DataEngineReturnStatus answer =
        m_statement->BindColumn(static_cast<unsigned short>(column + 1), type, binding->DataBuffer(),
                                binding->BindBufferLength(), binding->IndicatorBuffer());
    if (answer != Success) {
        // The statement must not keep pointers into the buffers that go.
        m_statement->UnbindAllColumns();
        DeleteBindInfoObjects();
        return answer;
    }
    m_bindings.push_back(std::move(binding));
    return Success;
}

// Text buffers hold the longest text the column can give: drivers count a
// text's length in characters, which take up to four bytes in UTF-8; a
// decimal adds its sign and point.
long DulResultSet::BindLength(int c, OdbcCDataType type) const
{
    const long length = static_cast<long>(ColumnLength(c));
    if (type != OdbcCChar)
        return std::max(length, DulDataObject(c)->GetDataValueLength() - 2);
    switch (ColumnDataType(c)) {
    case SqlDecimal: case SqlNumeric: return length + 3;
    default: return 4 * length + 1;
    }
}

DataEngineReturnStatus DulResultSet::FetchRows(long rows)
{
    if (m_cancelRequested) {
        CleanUpStatement(Cancelled);
        return Cancelled;
    }
    if (NumberOfColumns() == 0 || rows == 0 || !m_statement)
        return Success;
    const DataEngineReturnStatus answer = PerformFetch(rows);
    if (m_cancelRequested) {
        CleanUpStatement(Cancelled);
        return Cancelled;
    }
    return answer;
}

DataEngineReturnStatus DulResultSet::PerformFetch(long rows)
{
    m_fetchPending = 0;
    long rowNumber = TotalNumberOfRows();
    long fetched = 0;
    DataEngineReturnStatus stop = MoreRows;
    while (!m_cancelRequested) {
        if (m_statusDialog && m_progressInterval > 0 && rowNumber % m_progressInterval == 0)
            ShowStatus(20034, "Fetching (%1)...", CString(std::to_string(rowNumber).c_str()));
        bool inputWaiting = false;
        stop = FetchOneRow(inputWaiting);
        if (stop != Success) {
            if (stop == NoDataFound)
                stop = Success;
            break;
        }
        ++rowNumber;
        if (inputWaiting) {
            stop = MoreRows;
            break;
        }
        if (rows != -1 && ++fetched >= rows)
            break;
    }
    if (NumberOfColumns() > 0)
        ResetRowCount(NumberOfColumns() - 1);
    return stop;
}

// Until the status window shows, a widget program's events are asked for
// after the first row, after each new status text and then every few
// milliseconds: asking the window system after every row took longer than
// the rows. A showing status window (its Cancel) and a pump a test sets are
// served after every row.
bool DulResultSet::PumpDue()
{
    return (m_statusDialog != nullptr && m_statusDialog->IsShown()) || m_pumpPacer.Due();
}

// Success when a row was added; otherwise what ends the fetching: 3 with the
// fetch left pending, 4 after the last row, or a failure, cleaned up.
DataEngineReturnStatus DulResultSet::FetchOneRow(bool& inputWaiting)
{
    DataEngineReturnStatus answer;
    do {
        answer = m_statement->Fetch(1);
        inputWaiting = PumpDue() && DulMessageHandler::CheckMessages(m_asynchronous) != 0;
    } while (answer == StillExecuting && !m_asynchronous && !m_cancelRequested);
    if (answer == StillExecuting) {
        m_fetchPending = 1;
        return MoreRows;
    }
    if (answer == NoDataFound) {
        CleanUpStatement(Success);
        return NoDataFound;
    }
    if (!DulSucceeded(answer)) {
        m_error = m_statement->StatementError();
        CleanUpStatement(answer);
        return answer;
    }
    answer = SaveFetchData();
    if (answer != Success)
        CleanUpStatement(answer);
    return answer;
}

DataEngineReturnStatus DulResultSet::SaveFetchData()
{
    for (size_t i = 0; i < m_bindings.size(); ++i) {
        const DulBindInfo& binding = *m_bindings[i];
        const long indicator = binding.IndicatorValue();
        const int isNull = indicator == SQL_NULL_DATA;
        const unsigned long length = isNull ? 0 : StoredLength(static_cast<int>(i), indicator);
        if (DulDataObject(static_cast<int>(i))->SetData(binding.DataBuffer(), length, isNull, -1) != DulData::DataOk)
            return DataEngineReturnStatus::Error;
    }
    return Success;
}

// The bytes of a cell in its buffer: a text cut by the driver (or of unknown
// length) fills the buffer up to its terminator.
unsigned long DulResultSet::StoredLength(int c, long indicator) const
{
    const DulBindInfo& binding = *m_bindings[c];
    const long capacity =
        ColumnBindType(c) == OdbcCChar ? binding.BindBufferLength() - 1 : static_cast<long>(ColumnLength(c));
    return static_cast<unsigned long>(indicator < 0 ? capacity : std::min(indicator, capacity));
}

void DulResultSet::CleanUpStatement(DataEngineReturnStatus status)
{
    CompletePendingFetch();
    m_state = status;
    m_cancelRequested = 0;
    m_moreRows = 0;
    if (m_statement && m_ownsStatement) {
        if (m_dataSource->IsKestrovaOjdbcDataSource())
            m_statement->CloseCursor();
        m_dataSource->FreeStatement(m_statement);
    } else if (m_statement) {
        m_statement->CloseCursor();
        m_statement->UnbindAllColumns(); // the caller's statement outlives the buffers
    }
    m_statement = nullptr;
    DeleteBindInfoObjects();
    DetachStatusDialog();
}

void DulResultSet::CompletePendingFetch()
{
    if (!m_fetchPending || !m_statement)
        return;
    if (TotalNumberOfRows() == 0)
        m_statement->CancelStatement();
    m_statement->Fetch(0);
    m_fetchPending = 0;
}

// For the destructor and assignment: an owned statement goes back to its data
// source; the caller's keeps no binding to buffers about to go.
void DulResultSet::ReturnStatement()
{
    if (!m_statement)
        return;
    CompletePendingFetch();
    if (m_ownsStatement && m_dataSource)
        m_dataSource->FreeStatement(m_statement);
    else if (!m_ownsStatement)
        m_statement->UnbindAllColumns();
    m_statement = nullptr;
}

void DulResultSet::DeleteBindInfoObjects()
{
    m_bindings.clear();
}
