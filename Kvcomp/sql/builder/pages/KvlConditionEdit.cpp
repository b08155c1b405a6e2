// KvlConditionBuilder: the controls set from an existing condition: its
// column chosen in the list, its operator, and its values as the user types
// them (quotes taken off one literal, the user's separators).
#include "KvlConditionBuilder.h"

#include "DulCatalogInfo.h"
#include "DulColumnReference.h"
#include "DulColumnReferenceCore.h"
#include "DulOwnerDrawComboBox.h"
#include "DulPreParser.h"
#include "DulResultColumn.h"
#include "DulSelectStatement.h"
#include "KvlAllColumnsListCtrl.h"
#include "KvlCatalogListItem.h"
#include "KvlSubQuery.h"

#include <DulString.h>
#include <KvQtString.h>

#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// Sets the builder's controls from a condition that already exists. The predicate is taken apart
// into left side, operator and values; the left side chooses the table entry and the column row,
// the operator chooses its list entry, and the handlers for a changed table and column run before
// the values are written. Values are turned from SQL text into what a user would type, and the
// change notice comes last, when the controls agree with each other.
const unsigned kColumnNameField = 11007;

bool StartsWithSelect(const CString& text)
{
    // Seven characters take in the blank after the keyword, so a value such as SELECTED is not
    // mistaken for a subselect.
    CString head = text.Left(7);
    head.MakeUpper();
    return head == "SELECT ";
}

// The quotes of a literal taken off as the user types it ('O''Brien' gives
// O'Brien); a text with a quote beside a blank (a list of literals) stays.
CString WithoutQuotes(const CString& text)
{
    if (text.Find("' ") >= 0 || text.Find(" '") >= 0)
        return text;
    CString result;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] == '\'') {
            // A quote is dropped and the character after it is taken unexamined, which is how a
            // doubled quote leaves one and how 'A','B' becomes A,B. A quote at the very end has
            // nothing after it and ends the loop.
            if (++i >= text.GetLength())
                break;
        }
        result += text[i];
    }
    result.TrimLeft();
    result.TrimRight();
    return result;
}

// The list row whose catalog column name is name; -1 when none.
int CatalogRowOf(const KvlAllColumnsListCtrl& list, const CString& name)
{
    const DulCatalogInfo* rows = list.CatalogInfo();
    // Without catalog rows the loop does not run and the answer is -1.
    for (int i = 0; rows != nullptr && i < list.GetItemCount(); ++i) {
        const auto* item = dynamic_cast<const KvlCatalogListItem*>(list.GetListItem(i));
        CString column;
        int isNull = 0;
        if (item != nullptr && rows->GetColumnValueAt(item->Row(), kColumnNameField, isNull, column) == 0 && !isNull) {
            // The comparison below is exact and case-sensitive, so blanks padding the catalog name
            // would make it fail.
            column.TrimRight();
            if (column == name)
                return i;
        }
    }
    return -1;
}

} // namespace

void KvlConditionBuilder::SelectColumn(const CString& columnText)
{
    KvlSubQuery& query = m_statement->SubQueryAt(0);
    DulResultColumn column(columnText, &query.FromClause());
    // Text that does not parse as a column leaves the table and column choice as it was.
    if (column.GetSqlError()->HasError())
        return;
    const int found = query.SelectClause().FindColumn(columnText);
    // A column of the select list, or an expression that refers to no column, belongs to table
    // entry 0, which lists the result columns. An expression not found there falls back to row 0.
    if (found >= 0 || column.GetNumberOfColumnReferences() == 0) {
        if (m_tables->currentIndex() != 0) {
            // The signal is held back because SelchangeTables is called directly; otherwise the
            // change could be handled twice.
            QSignalBlocker quiet(m_tables);
            m_tables->setCurrentIndex(0);
            SelchangeTables();
        }
        m_columns->SetCurSel(std::max(found, 0));
        return;
    }
    const DulColumnReference* reference = column.GetColumnReferenceAt(0);
    const int table = query.FromClause().FindTable(const_cast<DulColumnReference&>(*reference));
    {
        QSignalBlocker quiet(m_tables);
        // Entry 0 stands for the result columns, so the tables of the FROM clause are shifted by
        // one: table 2 is entry 3.
        m_tables->setCurrentIndex(table + 1);
    }
    // The column list has to follow the new table before a row is looked up in it.
    SelchangeTables();
    DulString name = (*reference)->ColumnName();
    int row = CatalogRowOf(*m_columns, name);
    // The name is tried as written first; only when that finds nothing is a quoted name tried
    // again without its quotes.
    if (row < 0 && name.IsQuoted('"')) {
        name.RemoveQuotes('"');
        row = CatalogRowOf(*m_columns, name);
    }
    m_columns->SetCurSel(std::max(row, 0));
}

void KvlConditionBuilder::SelectOperator(const CString& op)
{
    for (int i = 0; i < m_operators->count(); ++i) {
        CString text;
        m_operators->ItemText(i, text);
        // An entry may carry other text before a tab; only what follows the tab is compared. An
        // operator that matches no entry leaves the current one chosen.
        if (const int tab = text.Find('\t'); tab >= 0)
            text = text.Mid(tab + 1);
        if (text.CompareNoCase(op) == 0) {
            m_operators->setCurrentIndex(i);
            return;
        }
    }
}

void KvlConditionBuilder::InitializeControlsForEdit(const DulPredicate& predicate)
{
    CString left, op, right, right2;
    Conjunction conjunction = ConjunctionAnd;
    int negation = 0;
    const PredicateType type = predicate.GetElements(left, op, right, right2, conjunction, negation);
    SelectColumn(left);
    SelectOperator(op);
    SelchangeColumns();
    if (type == InPredicate || type == QuantifiedPredicate || type == ExistsPredicate) {
        right.TrimLeft();
        right.TrimRight();
        // The first and last characters are taken as the parentheses without a check: (1, 2)
        // becomes 1, 2.
        if (right.GetLength() >= 2)
            right = right.Mid(1, right.GetLength() - 2);
        right.TrimLeft();
        right.TrimRight();
    }
    // A subselect keeps its quotes, since they belong to literals inside its SQL.
    if (type != QuantifiedPredicate && type != ExistsPredicate && !StartsWithSelect(right)) {
        right = WithoutQuotes(right);
        right2 = WithoutQuotes(right2);
    }
    DulResultColumn column(left, &m_statement->SubQueryAt(0).FromClause());
    // A left side that does not parse counts as character data, so its values get no separators
    // added.
    const SqlDataType leftType = column.GetSqlError()->HasError() ? SqlChar : column.GetResultType();
    if (!IsCharacterType(leftType) && leftType != SqlDate && leftType != SqlTime) {
        const DulPreParser parser;
        right = parser.AddInternationalSeparators(right);
        right2 = parser.AddInternationalSeparators(right2);
    }
    // The values go in after SelchangeColumns has run, so that handler cannot disturb them.
    SetValueTexts(right, right2);
    Changed();
}

// A bare column starts as an equals condition, and no value is written.
void KvlConditionBuilder::InitializeControlsForEdit(const CString& columnText)
{
    SelectColumn(columnText);
    SelectOperator("=");
    SelchangeColumns();
    Changed();
}
