// KvlSubstitutePage's Get Values: the values the substitution's expression
// takes with the statement's FROM clause and conditions, each new one a row
// of the grid, as one undo step that a cancel takes back.
#include "KvlSubstitutePage.h"

#include "DulDataSource.h"
#include "DulEditMaskManager.h"
#include "BuilderTexts.h"
#include "DulMessageBox.h"
#include "DulMessageHandler.h"
#include "DulPumpPacer.h"
#include "DulResultColumn.h"
#include "DulResultSet.h"
#include "DulSelectDataSource.h"
#include "DulSelectStatement.h"
#include "DulSqlError.h"
#include "DulStatusDialog.h"
#include "DulSubstitution.h"
#include "KvlCaseGrid.h"
#include "KvlCaseText.h"
#include "KvlConditionBuilder.h"
#include "KvlSubQuery.h"

#include <DulString.h>
#include <KvWnd.h>
#include <mfc/KvHooks.h>

#include <set>
#include <vector>

namespace {

// The types whose values are written as character literals.
bool IsQuotedValueType(SqlDataType type)
{
    switch (type) {
    case SqlChar:
    case SqlDate:
    case SqlLongVarChar:
    case SqlTime:
    case SqlTimeStamp:
    case SqlVarChar:
    case SqlWLongVarChar:
    case SqlWVarChar:
    case SqlWChar: return true;
    default: return false;
    }
}

// A value as the grid's values are compared: without its enclosing quotes.
CString UnquotedValue(const CString& text)
{
    DulString value(text);
    value.TrimLeft();
    value.TrimRight();
    value.RemoveQuotes('\'');
    return value;
}

void ShowValuesError(const DulError& error, QWidget* owner, bool standard)
{
    CString message;
    error.Message(message);
    if (message.IsEmpty())
        message = builder_texts::Text(error.Message());
    if (standard)
        AfxMessageBox(message, MB_OK);
    else
        DulMessageBox(message, 0, KvWnd(owner));
}

} // namespace

BOOL KvlSubstitutePage::GetValuesExpression(CString& sql, SqlDataType& type, DulSqlError& error)
{
    {
        DulSelectStatement copy(m_statement);
        copy.DeleteSelectItemAt(0, copy.SubQueryAt(0).SelectClause().GetNumberOfColumns());
        CString value;
        m_assistant.GetValue(value);
        DulSqlError& added = copy.AddSelectItem(value, DulSelectClause::NoFunction, 0, nullptr, -1, 0, 1, 0, 1);
        if (added.HasError()) {
            error = added;
        } else {
            copy.SubQueryAt(0).SetSelectDistinctRows();
            copy.OrderByClause().Initialize(copy.SubQueryAt(0).GetFromClause(), copy.SubQueryAt(0).GetSelectClause());
            copy.OrderByClause().Validate();
            type = copy.SubQueryAt(0).SelectClause().ColumnAt(0)->GetResultType();
            copy.GetRunTimeText(sql, error, 0, nullptr, nullptr, 0);
        }
    }
    // The copy shared the tables' catalog links with the statement's own queries.
    m_statement.ReinitializeFromClause();
    return error.HasError() ? FALSE : TRUE;
}

void KvlSubstitutePage::OnGetValuesBtn()
{
    DulEditMaskManager masks;
    DulSqlError error;
    CString sql;
    SqlDataType type = SqlAllTypes;
    if (!GetValuesExpression(sql, type, error)) {
        ShowValuesError(error, this, true);
        return;
    }
    const bool quoted = IsQuotedValueType(type);
    DulEditMask* mask = KvlConditionBuilder::GetAllowedValuesMask(masks, type);
    DulDataSource* source = nullptr;
    if (!GetSelectDataSource(&m_statement, source) || source == nullptr)
        return;
    DulStatusDialog status(this, nullptr, nullptr, nullptr, 1, 0);
    DulResultSet* set = nullptr;
    const DataEngineReturnStatus fetched = source->ResultSet(sql, "", "", set, 0, -1, 50, 0, 0, &status, nullptr);
    if (fetched == Cancelled)
        return;
    if ((fetched != Success && fetched != SuccessWithInfo) || set == nullptr) {
        ShowValuesError(source->DataSourceError(), this, false);
        return;
    }
    int cancelled = 0;
    DulMessageHandler::CheckMessages(1);
    status.SetCancel(&cancelled);
    status.SetStatusText(builder_texts::Text(kAddingStatus, "0"), 0);

    m_grid->StoreEditedCell();
    m_grid->LockUpdates(true);
    m_grid->BeginTrans(kGetValuesStep);
    m_grid->RemoveBlankRows(0, KvlCaseGrid::kRedraw);
    // Listed values, unquoted; a WHEN row with both cells empty takes the
    // first value, every other value gets a new row above Otherwise.
    std::set<CString> known;
    int blankRow = -1;
    for (int row = 1; row < m_grid->LastRow(); ++row) {
        const CString value = UnquotedValue(m_grid->GetCellText(row, KvlCaseGrid::kIfValueColumn));
        if (!value.IsEmpty())
            known.insert(value);
        else if (blankRow < 0 && KvlCaseText::Trimmed(m_grid->GetCellText(row, KvlCaseGrid::kThenValueColumn)).IsEmpty())
            blankRow = row;
    }
    // The new rows go in together once the values are read: a row at a
    // time would relabel and shift every row for each value.
    std::vector<CString> newRows;
    int received = 0;
    // The status dialog's Cancel is served every few milliseconds, not after every value.
    DulPumpPacer pump;
    set->LockResultSet();
    for (long row = 0; cancelled == 0 && set->RowExists(row, 0) == RowExists; ++row) {
        CString value;
        int isNull = 0;
        set->GetValueAt(0, row, value, isNull, mask, -1);
        if (isNull)
            continue;
        value.TrimRight();
        // The fetched value is compared as it came, before any quoting.
        if (!known.insert(value).second)
            continue;
        DulString cell(value);
        if (quoted)
            cell.AddQuotes('\'');
        if (blankRow > 0) {
            m_grid->SetCellText(blankRow, KvlCaseGrid::kIfValueColumn, cell);
            blankRow = -1;
        } else {
            newRows.push_back(cell);
        }
        if (pump.Due())
            DulMessageHandler::CheckMessages(1);
        if (++received % 50 == 0) {
            status.SetStatusText(builder_texts::Text(kAddingStatus, CString(std::to_string(received).c_str())), 0);
            pump.Soon();
        }
    }
    if (set->LockCount() > 0)
        set->UnlockResultSet();
    if (cancelled != 0) {
        m_grid->Rollback();
        m_grid->LockUpdates(false);
        return;
    }
    m_grid->InsertValueRows(newRows, kGetValuesStep);
    m_grid->RemoveBlankRows(0, KvlCaseGrid::kRedraw);
    m_grid->SetCurrentCell(1, KvlCaseGrid::kThenValueColumn);
    m_grid->CommitTrans();
    m_grid->LockUpdates(false);
    m_grid->setFocus();
}
