// What the If-then-else and Value Substitution pages share: the grid's rows
// as the cells a CASE is written from, refusing at the cell at fault, and
// handing the checked CASE to the expression windows' apply callback.
#pragma once

#include "DulCaseAssistant.h"
#include "KvlCaseText.h"

#include <KvWinTypes.h>
#include <mfc/CString.h>

#include <vector>

class DulFromClause;
class DulSelectStatement;
class DulSqlError;
class KvlCaseGrid;
class KvlDialogAttributes;
class QWidget;

namespace kvl_case_page {

// The WHEN rows and the Otherwise cell once the edited cell is stored and
// blank rows are dropped; pairRows gets the grid row of each filled row.
KvlCaseCells Cells(KvlCaseGrid& grid, std::vector<int>& pairRows);

// Shows the message (string messageId when it is empty), puts the current
// cell on (row, column) when row is a WHEN or Otherwise row, and queues the
// grid's focus.
void Refuse(QWidget& page, KvlCaseGrid& grid, const CString& message, UINT messageId, int row, int column);

// Refuses the model's error on the cell of WHEN pair `index` (as pairRows
// maps it) or on the Otherwise cell; false when there is no error.
bool RefuseInvalid(QWidget& page, KvlCaseGrid& grid, const std::vector<int>& pairRows, DulSqlError* error,
                   int index, DulCaseAssistant::CaseLocation location);

// Hands a non-empty text to the attributes' apply callback, if they have
// one; false when the callback refused it.
bool Apply(QWidget& page, KvlDialogAttributes& attributes, DulSelectStatement& statement,
           unsigned long applyContext, CString& text, int& applyFlag);

// Where a page's CASE goes once written: the statement whose first SELECT's
// FROM clause checks it, the apply callback's attributes, context and flag,
// and the grid row of each WHEN pair of the text.
struct Target {
    DulSelectStatement& statement;
    KvlDialogAttributes& attributes;
    unsigned long applyContext;
    int& applyFlag;
    const std::vector<int>& pairRows;
};

const DulFromClause* FirstFromClause(DulSelectStatement& statement);

// The CASE text as the assistant's kind, checked against the FROM clause
// (refused on the cell at fault) and handed, normalised, to the apply
// callback; the assistant takes it only then. False keeps the page.
template <class Assistant>
bool StoreCase(QWidget& page, KvlCaseGrid& grid, const Target& target, const CString& text, Assistant& assistant)
{
    Assistant edited(text);
    int index = -1;
    DulCaseAssistant::CaseLocation location = DulCaseAssistant::NoLocation;
    DulSqlError* error = edited.Validate(FirstFromClause(target.statement), index, location);
    if (RefuseInvalid(page, grid, target.pairRows, error, index, location))
        return false;
    CString normalised;
    edited.GetText(normalised);
    if (!Apply(page, target.attributes, target.statement, target.applyContext, normalised, target.applyFlag))
        return false;
    assistant.SetText(normalised);
    return true;
}

} // namespace kvl_case_page
