// What the If-then-else and Value Substitution pages share: the grid's rows
// as the cells a CASE is written from, refusing at the cell at fault, and
// handing the checked CASE to the expression windows' apply callback.
#pragma once

#include "DulCaseAssistant.h"
#include "KvlCaseText.h"

#include <KvWinTypes.h>
#include <mfc/CString.h>

#include <vector>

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

} // namespace kvl_case_page
