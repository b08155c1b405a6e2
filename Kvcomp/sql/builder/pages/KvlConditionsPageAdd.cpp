// KvlConditionsPage: adding a condition from the builder's controls or as
// text through the Expression dialog, and editing a line in the Conditions
// dialog or, when the controls cannot show it, in the Expression dialog.
#include "KvlConditionsPage.h"

#include "DulOwnerDrawComboBox.h"
#include "DulResultColumn.h"
#include "DulSelectStatement.h"
#include "KvlConditionBuilder.h"
#include "KvlSubQuery.h"

#include <KvWnd.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// A value the Conditions dialog can show: none, a variable, or a literal.
bool Acceptable(const CString& operand, const DulFromClause* from)
{
    if (operand.IsEmpty() || operand[0] == '&')
        return true;
    const DulResultColumn column(operand, from, DulResultColumn::Probe::Resolved);
    return !column.GetSqlError()->HasError() && column.IsLiteral();
}

} // namespace

std::vector<std::string> KvlConditionsPage::LineTexts() const
{
    std::vector<std::string> lines;
    for (int row = 0; row < m_list->count(); ++row)
        lines.push_back(m_list->item(row)->text().toStdString());
    return lines;
}

int KvlConditionsPage::AddedLine(const std::vector<std::string>& before) const
{
    const std::vector<std::string> now = LineTexts();
    if (now.size() <= before.size())
        return -1;
    for (size_t line = 0; line < before.size(); ++line)
        if (now[line] != before[line])
            return static_cast<int>(line);
    return static_cast<int>(before.size());
}

// A condition that became a join is in the working copy like any other: it
// goes into the statement, though the list shows no line for it.
void KvlConditionsPage::ShowAdded(const std::vector<std::string>& before, bool joined)
{
    SetModified(TRUE);
    WriteSearchList();
    ReadSearchList();
    ResetConditionList(0, -1);
    const int line = joined ? -1 : AddedLine(before);
    if (line >= 0)
        ResetConditionList(line);
}

int KvlConditionsPage::AddIndex() const
{
    return SelectionCount() > 0 ? KvlConditionBuilder::AfterLine(m_first) : KvlConditionBuilder::Append;
}

void KvlConditionsPage::FocusFirstValue()
{
    if (m_builder->CombosShown())
        m_builder->ValueCombo(0).setFocus();
    else
        m_builder->ValueEdit(0).setFocus();
}

void KvlConditionsPage::OnAdd()
{
    if (!m_builder->EnableOK())
        return;
    BeginWaiting();
    const std::vector<std::string> before = LineTexts();
    const int r = m_builder->AddPredicate(m_searchList, AddIndex());
    if (r != KvlConditionBuilder::AddFailed) {
        m_builder->ClearValues();
        // A null test needs no value: the operator goes back to the first.
        if (r != KvlConditionBuilder::JoinAdded && m_builder->GetPredicateType() == NullPredicate)
            m_builder->OperatorsCombo().setCurrentIndex(0);
        m_builder->SelchangeOperators();
        ShowAdded(before, r == KvlConditionBuilder::JoinAdded);
        EnableAdd();
        FocusFirstValue();
    }
    EndWaiting();
}

void KvlConditionsPage::OnExpression()
{
    KvlConditionBuilder::SearchItems items;
    items.searchList = &m_searchList;
    items.index = AddIndex();
    const std::vector<std::string> before = LineTexts();
    if (!m_builder->OnExpression(items))
        return;
    BeginWaiting();
    ShowAdded(before, items.index == KvlConditionBuilder::JoinAdded);
    FocusFirstValue();
    EndWaiting();
}

bool KvlConditionsPage::IsSimpleCondition(int line, Conjunction& conjunction, int& negate) const
{
    DulPredicate predicate;
    if (!m_searchList.GetPredicateAt(line, predicate))
        return false;
    CString left, op, right, right2;
    const PredicateType type = predicate.GetElements(left, op, right, right2, conjunction, negate);
    const DulFromClause* from = FirstSubQuery().GetFromClause();
    const DulResultColumn column(left, from, DulResultColumn::Probe::Resolved);
    const bool isColumn = !column.GetSqlError()->HasError() &&
                          (column.IsSimpleColumn() || FirstSubQuery().SelectClause().FindColumn(left) >= 0);
    CString head = right.Left(10);
    head.MakeUpper();
    switch (type) {
    case ComparisonPredicate: return Acceptable(right, from) && isColumn;
    case BetweenPredicate: return Acceptable(right2, from) && Acceptable(right, from) && isColumn;
    case InPredicate: return head.Find("SELECT ") < 0 && isColumn;
    case QuantifiedPredicate:
    case ExistsPredicate: return false;
    default: return isColumn;
    }
}

void KvlConditionsPage::OnEdit()
{
    if (SelectionCount() != 1)
        return;
    const int line = m_first;
    Conjunction conjunction = ConjunctionAnd;
    int negate = 0;
    BeginWaiting();
    bool changed = false;
    if (IsSimpleCondition(line, conjunction, negate)) {
        // The dialog edits the statement's clauses: they get the page's first.
        WriteSearchList();
        changed = m_builder->OnEdit(line, KvWnd(this)) != 0;
        if (changed)
            ReadSearchList();
    } else {
        KvlConditionBuilder::SearchItems items;
        items.searchList = &m_searchList;
        items.index = line;
        items.conjunction = conjunction;
        items.negate = negate;
        changed = m_builder->OnExpression(items) != 0;
    }
    if (changed)
        Changed(line, line);
    EndWaiting();
}

void KvlConditionsPage::EnableAdd()
{
    const bool ok = m_builder->EnableOK() != 0;
    auto* add = GetDlgItem<QPushButton>(IDC_ADD);
    add->setEnabled(ok);
    if (ok)
        add->setDefault(true);
}
