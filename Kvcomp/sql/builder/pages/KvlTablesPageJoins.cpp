// KvlTablesPage: the join list, which shows and edits the conditions of the
// table selected in the grid. Conditions are written as text in the
// Expression dialog, which stores them through ValidateJoin.
#include "KvlTablesPage.h"

#include "BuilderTexts.h"
#include "DulMessageBox.h"
#include "DulPredicate.h"
#include "DulSelectStatement.h"
#include "KvlDialogAttributes.h"
#include "KvlExpressionDialog.h"
#include "KvlJoinsDialog.h"
#include "KvlMultiStringListItem.h"
#include "KvlQueryListCtrl.h"
#include "KvlSubQuery.h"
#include "KvlTableGrid.h"

#include <KvWnd.h>
#include <KvlListCtrl.h>

#include <QPushButton>

#include <algorithm>

namespace {

// Keeps the condition list in step with the table selected in the grid and writes its edits
// straight to that table's DulJoinList in the first SELECT. A grid selection refills the list
// through DisplayJoinConditions, and the list's own selection then sets the Edit button and the
// joins bar. A row number in the list is also the condition's index in the DulJoinList, and the
// edit, remove and move commands rely on that. Add and Edit run a modal dialog that reaches the
// condition through the address of a KvlJoinTarget.
const unsigned kExpressionTitle = 18021;

// The attributes for one run of a condition's dialog: the page's own, with
// the address of the join target as the apply parameter.
KvlDialogAttributes JoinAttributes(const KvlDialogAttributes& attributes, const KvlJoinTarget& target)
{
    // The copy holds the address of target, not its values, so the caller's target must outlive
    // the run of the dialog. OnEditJoin keeps it as a local around DoModal.
    KvlDialogAttributes copy = attributes;
    copy.ApplyParam(reinterpret_cast<unsigned long>(&target));
    copy.UsesOperators(1);
    copy.InitialTable(static_cast<unsigned>(target.table));
    copy.ExpressionTitle(kExpressionTitle);
    copy.ApplyCallbackFunction(&KvlTablesPage::ValidateJoin);
    return copy;
}

} // namespace

void KvlTablesPage::OnSelchangeAddedTables()
{
    const int table = SelectedTable();
    GetDlgItem(IDC_CHANGE_LINK)->setEnabled(table >= 0);
    // The index test comes first, so the join type is not asked for when no table is selected or
    // for the first table. A cross join takes no conditions, so it leaves the button disabled too.
    GetDlgItem(IDC_NEW_JOIN)
        ->setEnabled(table > 0 &&
                     m_statement.SubQueryAt(0).FromClause().GetJoinTypeAt(table) != DulJoinList::CrossJoin);
    // Without a selected table the list shows nothing, so no command can
    // reach the conditions of a table that is no longer selected.
    DisplayJoinConditions(table, -1);
    OnSelchangeJoinConditions();
    m_tablesBar.UpdateBar();
}

void KvlTablesPage::OnSelchangeJoinConditions()
{
    GetDlgItem(IDC_EDIT_JOIN)->setEnabled(m_joins->GetCurSel() >= 0);
    m_joinsBar.UpdateBar();
}

void KvlTablesPage::DisplayJoinConditions(int table, int joinToSelect)
{
    m_joins->setUpdatesEnabled(false);
    KvlListDeleteAllItems(*m_joins);
    // The first table (0) and no selection (negative) both give a null list, so the control is
    // left empty.
    const DulJoinList* joins = table > 0 ? m_statement.SubQueryAt(0).JoinListAt(table) : nullptr;
    if (joins != nullptr) {
        for (int join = 0; join < joins->GetNumberOfJoins(); ++join) {
            CString left, op, right;
            if (m_attributes.ShowDescriptions())
                joins->GetDescriptedElements(join, left, op, right);
            else
                joins->GetDisplayElements(join, left, op, right);
            CStringArray texts;
            texts.Add(left);
            texts.Add(op);
            texts.Add(right);
            m_joins->InsertItem(new KvlMultiStringListItem(texts, join, 0), join);
        }
        // Without a given condition the last row is selected: with three conditions, -1 selects
        // row 2. An empty list gives -1 here and selects nothing.
        const int select = joinToSelect >= 0 ? joinToSelect : m_joins->GetItemCount() - 1;
        if (select >= 0)
            m_joins->SetCurSel(select);
    }
    m_joins->setUpdatesEnabled(true);
}

void KvlTablesPage::OnAddJoin()
{
    const int table = SelectedTable();
    if (table <= 0)
        return;
    const KvlJoinTarget target = {-1, table};
    KvlDialogAttributes attributes = m_attributes;
    attributes.ApplyParam(reinterpret_cast<unsigned long>(&target));
    KvlJoinsDialog dialog(attributes, m_statement, -1, KvWnd(this));
    if (dialog.DoModal() == IDOK) {
        SetModified(TRUE);
        DisplayJoinConditions(table, -1);
    }
    OnSelchangeJoinConditions();
}

void KvlTablesPage::OnEditJoin()
{
    const int table = SelectedTable();
    const int join = m_joins->GetCurSel();
    DulJoinList* joins = SelectedJoinList();
    if (table < 0 || join < 0 || joins == nullptr || joins->GetJoinAt(join) == nullptr)
        return;
    // The dialogs get this local by address, so it has to stay in scope until DoModal returns.
    const KvlJoinTarget target = {join, table};
    bool accepted = false;
    // A simple join opens in the Joins dialog; any other condition is edited as its predicate
    // text, which ValidateJoin parses again when the dialog applies it.
    if (joins->GetJoinAt(join)->IsSimpleJoin()) {
        KvlDialogAttributes attributes = m_attributes;
        attributes.ApplyParam(reinterpret_cast<unsigned long>(&target));
        KvlJoinsDialog dialog(attributes, m_statement, join, KvWnd(this));
        accepted = dialog.DoModal() == IDOK;
    } else {
        KvlDialogAttributes attributes = JoinAttributes(m_attributes, target);
        CString text;
        joins->GetJoinAt(join)->GetPredicateText(text);
        KvlExpressionDialog dialog(attributes, m_statement, text, KvWnd(this));
        accepted = dialog.DoModal() == IDOK;
    }
    if (accepted) {
        SetModified(TRUE);
        DisplayJoinConditions(table, join);
    }
    OnSelchangeJoinConditions();
}

int KvlTablesPage::ValidateJoin(DulSelectStatement& statement, unsigned long applyRecord, CWnd* window)
{
    const auto* record = reinterpret_cast<const KvlExpressionApplyRecord*>(applyRecord);
    const auto* target = reinterpret_cast<const KvlJoinTarget*>(record->applyParam);
    KvlSubQuery& query = statement.SubQueryAt(0);
    DulJoinList* joins = query.JoinListAt(target->table);
    DulPredicate predicate(*record->text, ConjunctionAnd, 0);
    DulSqlError error = *predicate.GetSqlError();
    // Each check runs when those before it have passed, and storing comes last: the text must
    // parse, the join must be valid against the FROM clause and then as a condition of this table,
    // and the table must have a join list. So a condition refused by a check leaves the list as it
    // was. A negative join index adds a condition, any other replaces the one there.
    if (!error.HasError()) {
        CString left, op, right, right2;
        Conjunction conjunction = ConjunctionAnd;
        int negation = 0;
        predicate.GetElements(left, op, right, right2, conjunction, negation);
        DulJoin join(left, CString(), op, right, CString());
        if (DulSqlError* found = join.Validate(&query.FromClause()); found != nullptr && found->HasError())
            error = *found;
        else if (DulSqlError* found = statement.ValidateJoinCondition(join, target->table, 0);
                 found != nullptr && found->HasError())
            error = *found;
        else if (joins == nullptr)
            error.SetCurrentStatus(DulError::ErrorStatus);
        else if (DulSqlError* found = target->join < 0 ? joins->AddJoin(join) : joins->ReplaceJoinAt(target->join, join);
                 found != nullptr && found->HasError())
            error = *found;
    }
    if (!error.HasError())
        return 1;
    CString text;
    error.Message(text);
    DulMessageBox(text, MB_OK, window);
    return 0;
}

void KvlTablesPage::OnRemoveJoin()
{
    DulJoinList* joins = SelectedJoinList();
    CUIntArray selected;
    if (joins != nullptr && m_joins->GetSelections(selected) > 0) {
        std::vector<int> rows;
        for (int i = 0; i < selected.GetSize(); ++i)
            rows.push_back(static_cast<int>(selected[i]));
        // Rows are deleted from the highest down, so that a deletion does not shift the rows still
        // to go. With rows 1 and 3 of five selected, 3 goes first and then 1; three rows remain
        // and row 1 is selected. When all rows go, the index becomes -1.
        std::sort(rows.begin(), rows.end());
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
            joins->DeleteJoinAt(*row);
            KvlListDeleteItem(*m_joins, *row);
            SetModified(TRUE);
        }
        m_joins->SetCurSel(std::min(rows.front(), m_joins->GetItemCount() - 1));
    }
    m_joins->setFocus();
    OnSelchangeJoinConditions();
}

void KvlTablesPage::OnMoveJoinUp()
{
    MoveSelectedJoin(-1);
}

void KvlTablesPage::OnMoveJoinDown()
{
    MoveSelectedJoin(1);
}

void KvlTablesPage::MoveSelectedJoin(int step)
{
    DulJoinList* joins = SelectedJoinList();
    CUIntArray selected;
    if (joins == nullptr || m_joins->GetSelections(selected) != 1)
        return;
    const int join = static_cast<int>(selected[0]);
    // With step -1, condition 2 trades places with condition 1; condition 0 has no neighbour above
    // and stays.
    const int target = join + step;
    if (target < 0 || target >= m_joins->GetItemCount())
        return;
    SetModified(TRUE);
    // Both conditions are read before either is replaced, since the first replacement overwrites
    // the one being moved.
    DulJoin moved;
    joins->GetJoinAt(join, moved);
    const DulJoin copy(moved);
    DulJoin other;
    joins->GetJoinAt(target, other);
    joins->ReplaceJoinAt(join, other);
    joins->CommitUpdates();
    joins->ReplaceJoinAt(target, copy);
    joins->CommitUpdates();
    m_joins->SetSel(-1, FALSE);
    // The row moves the same way as the condition, which keeps row numbers equal to condition
    // indexes.
    m_joins->MoveItem(join, target);
    OnSelchangeJoinConditions();
}

void KvlTablesPage::OnJoinProperties()
{
    CUIntArray selected;
    // The callback takes one condition index, so nothing happens unless exactly one row is
    // selected.
    if (m_callback != nullptr && m_joins->GetSelections(selected) == 1)
        m_callback(m_statement, selected[0], KvWnd(this));
}
