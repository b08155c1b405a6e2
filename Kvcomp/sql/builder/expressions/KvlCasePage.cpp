// The grid-row steps the If-then-else and Value Substitution pages share.
#include "KvlCasePage.h"

#include "DulMessageBox.h"
#include "DulSelectStatement.h"
#include "DulSqlError.h"
#include "KvlCaseGrid.h"
#include "KvlDialogAttributes.h"
#include "KvlIfThenElsePage.h"
#include "KvlSubQuery.h"

#include <KvWnd.h>
#include <KvWindowMessage.h>

namespace kvl_case_page {

KvlCaseCells Cells(KvlCaseGrid& grid, std::vector<int>& pairRows)
{
    // The order matters: a row whose only text is still in the editor would count as blank and be
    // dropped, and dropping rows shifts the row numbers that pairRows records below.
    grid.StoreEditedCell();
    grid.RemoveBlankRows(0, KvlCaseGrid::kRedraw);
    KvlCaseCells cells;
    pairRows.clear();
    for (int row = 1; row < grid.LastRow(); ++row) {
        cells.rows.emplace_back(grid.GetCellText(row, KvlCaseGrid::kIfValueColumn),
                                grid.GetCellText(row, KvlCaseGrid::kThenValueColumn));
        // Row 1 stays even when blank. If it is, and rows 2 and 3 are filled, pairRows is {2, 3},
        // so pair 0 leads to row 2, while cells.rows still has an entry for row 1.
        if (!KvlCaseText::Trimmed(cells.rows.back().first).IsEmpty())
            pairRows.push_back(row);
    }
    cells.otherwise = grid.GetCellText(grid.LastRow(), KvlCaseGrid::kThenValueColumn);
    return cells;
}

void Refuse(QWidget& page, KvlCaseGrid& grid, const CString& message, UINT messageId, int row, int column)
{
    if (!message.IsEmpty())
        DulMessageBox(message, 0, KvWnd(&page));
    else
        DulMessageBox(messageId, 0, KvWnd(&page));
    // A row of 0 or -1 names no cell to go to, so the current cell stays.
    if (row >= 1)
        grid.SetCurrentCell(row, column);
    // Posted rather than called, so the focus moves only after the running handler has returned.
    KvPostMessage(&page, KvlIfThenElsePage::WM_FOCUS_GRID);
}

bool RefuseInvalid(QWidget& page, KvlCaseGrid& grid, const std::vector<int>& pairRows, DulSqlError* error,
                   int index, DulCaseAssistant::CaseLocation location)
{
    if (error == nullptr || !error->HasError())
        return false;
    CString message;
    error->Message(message);
    // A pair is the row it was made from: a blank first row makes no pair.
    int row = -1;
    int column = KvlCaseGrid::kThenValueColumn;
    if (location == DulCaseAssistant::ElseLocation) {
        row = grid.LastRow();
    } else if ((location == DulCaseAssistant::WhenLocation || location == DulCaseAssistant::ThenLocation) &&
               index >= 0 && index < static_cast<int>(pairRows.size())) {
        row = pairRows[static_cast<size_t>(index)];
        column = location == DulCaseAssistant::WhenLocation ? KvlCaseGrid::kIfValueColumn
                                                            : KvlCaseGrid::kThenValueColumn;
    }
    Refuse(page, grid, message, error->Message(), row, column);
    return true;
}

bool Apply(QWidget& page, KvlDialogAttributes& attributes, DulSelectStatement& statement,
           unsigned long applyContext, CString& text, int& applyFlag)
{
    // With nothing to hand over or nobody to take it, the step counts as accepted.
    if (text.IsEmpty() || attributes.ApplyCallbackFunction() == nullptr)
        return true;
    // The record points at the caller's own text and flag, so the callback can change both. It is
    // a local and must not be kept after the call.
    KvlExpressionApplyRecord record{applyContext, &text, &applyFlag, attributes.ApplyParam()};
    return attributes.ApplyCallbackFunction()(statement, reinterpret_cast<unsigned long>(&record), KvWnd(&page)) != 0;
}

const DulFromClause* FirstFromClause(DulSelectStatement& statement)
{
    return statement.SubQueryAt(0).GetFromClause();
}

} // namespace kvl_case_page
