// KvlAddColumnsPage: expression columns: Edit through the assistant that fits
// the column's text, New through the assistant the user picks, Result through
// the Expression dialog, all of them storing through ValidateColumn; and the
// host's properties callback.
#include "KvlAddColumnsPage.h"

#include "BuilderTexts.h"
#include "DulGeneralExpression.h"
#include "DulIfThenElse.h"
#include "DulListBoxes.h"
#include "DulResultColumn.h"
#include "DulSelectComboBox.h"
#include "DulSelectStatement.h"
#include "DulSubstitution.h"
#include "KvlDialogAttributes.h"
#include "KvlExpressionDialog.h"
#include "KvlQueryListCtrl.h"
#include "KvlSubQuery.h"

#include <DulDataSourceReference.h>
#include <DulDataSourceReferenceCore.h>
#include <DulMessageBox.h>
#include <KvWnd.h>
#include <KvlListCtrl.h>
#include <KvlSelectItem.h>
#include <KvlSqlFormat.h>

#include <QCheckBox>

#include <memory>

namespace {

// Runs the assistants and the Expression dialog that edit or create expression columns in the
// first subquery. Each path passes ValidateColumn as the apply callback together with a number
// that tells it which column is meant and whether to replace or insert. Edit and New work on a
// copy of the statement and assign it back only after OK, while Result hands m_statement itself to
// its dialog. All three end in AfterAssistant, which reads the column from m_statement, so the
// statement must be up to date before that call.
const unsigned kEditTitle = 18009, kNewTitle = 18010, kResultTitle = 18020;
// The expression windows' table choice "<All selected columns>".
const unsigned kAllTables = static_cast<unsigned>(-1);

// The assistant's sheet over the statement copy; 1 when it ended with OK.
int EditAssistant(DulAssistant& assistant, KvlDialogAttributes& attributes, DulSelectStatement& statement,
                  CWnd* parent)
{
    // The factories return the common base, so the kind is found by cast. An assistant of any
    // other kind opens nothing, and its 0 counts as not ended with OK.
    if (auto* general = dynamic_cast<DulGeneralExpression*>(&assistant))
        return general->Edit(attributes, statement, parent, 0);
    if (auto* ifThenElse = dynamic_cast<DulIfThenElse*>(&assistant))
        return ifThenElse->Edit(attributes, statement, parent, 0);
    if (auto* substitution = dynamic_cast<DulSubstitution*>(&assistant))
        return substitution->Edit(attributes, statement, parent, 0);
    return 0;
}

bool AllowsUniqueValues(const DulSelectStatement& statement, int row)
{
    const DulResultColumn* column = statement.SubQueryAt(0).SelectClause().GetColumnAt(row);
    CString reason;
    // A row without a column counts as allowing unique values, so it does not turn DISTINCT off.
    return column == nullptr || column->AllowListOfUniqueValues(reason) != 0;
}

} // namespace

KvlDialogAttributes KvlAddColumnsPage::CopyForExpression(unsigned title, unsigned initialTable,
                                                         unsigned long param) const
{
    KvlDialogAttributes copy = m_attributes;
    copy.UsesOperators(1);
    copy.InitialTable(initialTable);
    copy.ExpressionTitle(title);
    copy.ApplyCallbackFunction(&KvlAddColumnsPage::ValidateColumn);
    // ValidateColumn reads this number back as the record's attributesParam: negative means
    // replace, otherwise it is the index to insert at.
    copy.ApplyParam(param);
    return copy;
}

void KvlAddColumnsPage::OnEdit()
{
    const int row = SelectedRow();
    const DulResultColumn* column = m_statement.SubQueryAt(0).SelectClause().GetColumnAt(row);
    if (column == nullptr)
        return;
    CString text;
    DulSqlError error;
    column->GetSqlText(KvlSqlFormat(OrvelDialogListFormat), text, error);
    // The complement makes every row negative, including row 0, which a minus sign could not do:
    // row 0 becomes -1 and row 3 becomes -4.
    KvlDialogAttributes attributes = CopyForExpression(kEditTitle, kAllTables, ~static_cast<unsigned long>(row));
    DulSelectStatement copy;
    copy.CopyForQueryGuide(m_statement);
    std::unique_ptr<DulAssistant> assistant = DulAssistant::AssistantFactory(text);
    if (assistant != nullptr && EditAssistant(*assistant, attributes, copy, KvWnd(this)) == IDOK) {
        // The assignment must come before AfterAssistant, which refreshes the row from
        // m_statement.
        m_statement = copy;
        AfterAssistant(row, false);
    }
    m_statement.ReinitializeFromClause();
}

void KvlAddColumnsPage::OnNewColumn()
{
    const DulDataSourceReference* reference = m_statement.GetDataSourceAt(0);
    std::unique_ptr<DulAssistant> assistant =
        DulAssistant::NewAssistant(0, reference != nullptr ? (*reference)->DataSource() : nullptr, KvWnd(this));
    if (assistant == nullptr)
        return;
    // Taken once, before anything is added, because the same number serves as the insert index for
    // ValidateColumn and as the list row for AfterAssistant.
    const int at = InsertIndex(*m_added);
    DulSelectStatement copy(m_statement);
    KvlDialogAttributes attributes =
        CopyForExpression(kNewTitle, static_cast<unsigned>(m_tables->currentIndex()), static_cast<unsigned long>(at));
    if (EditAssistant(*assistant, attributes, copy, KvWnd(this)) == IDOK) {
        m_statement = copy;
        AfterAssistant(at, true);
    }
    m_statement.ReinitializeFromClause();
}

void KvlAddColumnsPage::OnResultColumn()
{
    const int at = InsertIndex(*m_added);
    KvlDialogAttributes attributes = m_attributes;
    attributes.InitialTable(static_cast<unsigned>(m_tables->currentIndex()))
        .ExpressionTitle(kResultTitle)
        .ApplyCallbackFunction(&KvlAddColumnsPage::ValidateColumn)
        .ApplyParam(static_cast<unsigned long>(at));
    CString text;
    KvlExpressionDialog dialog(attributes, m_statement, text, KvWnd(this));
    // Unlike in OnNewColumn there is no copy to assign back, so only the list has to catch up.
    if (dialog.DoModal() == IDOK)
        AfterAssistant(at, true);
}

// The row of an edited or new column, selected; a column that cannot give a
// list of unique values rules DISTINCT out.
void KvlAddColumnsPage::AfterAssistant(int row, bool added)
{
    m_added->setUpdatesEnabled(false);
    if (added) {
        // Despite its name, GetListItemText puts a row into the list. An edited column already has
        // its row and only gets new texts.
        GetListItemText(row, *m_added);
    } else {
        RefreshRow(row);
    }
    m_added->SetCurSel(row);
    m_added->setUpdatesEnabled(true);
    // One row after an insert means that the list was empty before, and that change is what the
    // sheet is told about.
    if (added && m_added->GetItemCount() == 1)
        TellSheet();
    OnSelchangeAddedColumnsLc();
    // This only switches the box off; OnRemove switches it on when no remaining column rules
    // DISTINCT out.
    if (!AllowsUniqueValues(m_statement, row))
        GetDlgItem(IDC_DISTINCT)->setEnabled(false);
    m_added->viewport()->update();
    m_added->setFocus();
    SetModified(TRUE);
}

void KvlAddColumnsPage::OnProperties()
{
    const int row = SelectedRow();
    if (m_callback == nullptr || row < 0)
        return;
    // The record lives on the stack and its address travels as a number, so the callback must not
    // keep it after returning.
    KvlColumnPropertiesRecord record{m_callbackData, row};
    if (m_callback(m_statement, reinterpret_cast<unsigned long>(&record), KvWnd(this)) == 0)
        return;
    m_added->setUpdatesEnabled(false);
    // The old row has to go first, because GetListItemText inserts a new one and the column would
    // otherwise be listed twice.
    KvlListDeleteItem(*m_added, row);
    GetListItemText(row, *m_added);
    m_added->SetCurSel(row);
    m_added->setUpdatesEnabled(true);
    m_added->setFocus();
    SetModified(TRUE);
}

// The edited column keeps its names, description and a heading the user
// typed; a generated heading is made again for the new expression.
int KvlAddColumnsPage::ValidateColumn(DulSelectStatement& statement, unsigned long applyRecord, CWnd* parent)
{
    const auto* record = reinterpret_cast<const KvlExpressionApplyRecord*>(applyRecord);
    const long param = static_cast<long>(record->attributesParam);
    // A param of -4 replaces column 3, while a param of 3 inserts at 3. A set apply flag also
    // means replace, since an earlier apply has then already inserted the column at that index.
    const bool replace = param < 0 || (record->applyFlag != nullptr && *record->applyFlag != 0);
    const int index = static_cast<int>(param < 0 ? ~param : param);
    const int distinct = statement.SubQueryAt(0).IsDistinctSelect();
    DulSqlError error;
    if (replace) {
        DulResultColumn* old = statement.SubQueryAt(0).SelectClause().ColumnAt(index);
        if (old == nullptr)
            return 0;
        // Taken by value before the replacement, since the names and heading are needed after a
        // new column has taken the old one's index. The old pointer is not used past this point.
        const SelectItemRep kept = *old->SelectItem().Body();
        statement.ReplaceResultColumnAt(index, *record->text, error, nullptr, distinct, 0);
        DulResultColumn* fresh = statement.SubQueryAt(0).SelectClause().ColumnAt(index);
        // After a failed replacement nothing is carried over, and the error is reported below.
        if (!error.HasError() && fresh != nullptr) {
            SelectItemRep& item = *fresh->SelectItem().Body();
            item.SetName(kept.Name());
            item.SetSystemName(kept.SystemName());
            item.SetDescription(kept.Description());
            item.FormatInfo().SetGeneratedHeading(kept.FormatInfo().IsGeneratedHeading());
            if (kept.FormatInfo().IsGeneratedHeading())
                fresh->SetDefaultHeadingText(0);
            else
                item.SetColumnHeading(kept.ColumnHeading());
        }
    } else {
        error = statement.AddSelectItem(*record->text, DulSelectClause::TextUnchanged, 0, nullptr, index, 0, distinct);
    }
    if (error.HasError()) {
        CString text;
        error.Message(text);
        DulMessageBox(text, MB_OK, parent);
        return 0;
    }
    // Set only after a successful insert. Applying twice with param 3 therefore inserts at 3 and
    // then replaces column 3, instead of adding a second column; after a failed insert the next
    // try inserts again.
    if (!replace && record->applyFlag != nullptr)
        *record->applyFlag = 1;
    return 1;
}
