// KvlConditionsDialog: one condition built with the condition builder on a
// working copy of the clauses, written into the statement on OK.
#include "KvlConditionsDialog.h"

#include "DulOwnerDrawComboBox.h"
#include "DulSelectDataSource.h"
#include "DulSelectStatement.h"
#include "KvlConditionBuilder.h"
#include "KvlSubQuery.h"

#include <KvWindowMessage.h>
#include <KvWnd.h>
#include <KvlShowCommonHelp.h>

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Edits one condition in a modal dialog without touching the statement until the end. The
// constructors only record what to start from, a line, a column text or a predicate, and copy the
// conditions into a working search list; the controls are filled when the dialog initializes. OK
// and a successful Expression... both change the copy, write it back and close, while any other
// way out drops the copy. The condition builder does the work on the controls and reports changes
// through a handler that sets the state of OK.
KvlConditionsDialog::KvlConditionsDialog(KvlDialogAttributes& attributes, DulSelectStatement& statement, int line,
                                         CWnd* parent)
    : CDialog(IDD, KvWidget(parent)), m_attributes(&attributes), m_statement(&statement), m_index(line),
      m_searchList(statement.SubQueryAt(0).GetWhereClause(), statement.SubQueryAt(0).GetHavingClause(),
                   &statement.SubQueryAt(0))
{
    BuildWindow();
}

// Index -1 marks a new condition. The text is only stored, because the controls are not ready for
// it before OnInitDialog.
KvlConditionsDialog::KvlConditionsDialog(KvlDialogAttributes& attributes, DulSelectStatement& statement,
                                         const CString& columnText, CWnd* parent)
    : KvlConditionsDialog(attributes, statement, -1, parent)
{
    m_conditionText = columnText;
}

KvlConditionsDialog::KvlConditionsDialog(KvlDialogAttributes& attributes, DulSelectStatement& statement,
                                         DulPredicate* predicate, CWnd* parent)
    : KvlConditionsDialog(attributes, statement, -1, parent)
{
    // Only the pointer is kept, so the predicate must live until OnInitDialog has read it.
    m_predicate = predicate;
}

// Defined here because the header only declares the builder's class, and the unique_ptr needs the
// full type to delete it.
KvlConditionsDialog::~KvlConditionsDialog() = default;

void KvlConditionsDialog::BuildWindow()
{
    m_builder = std::make_unique<KvlConditionBuilder>(*m_attributes, *m_statement, this, KvWnd(this));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_builder->Layout());
    auto* expression = KvControl<QPushButton>(this, IDC_EXPRESSION);
    // Qt makes buttons in a dialog auto-default, and Enter could then trigger Expression...
    // instead of OK.
    expression->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addWidget(expression);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL, IDHELP}));
    resize(620, 360);
}

BOOL KvlConditionsDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_builder->InitDialog();
    DulDataSource* source = nullptr;
    GetSelectDataSource(m_statement, source);
    // The builder has its data source before a condition is loaded into the controls.
    m_builder->SetDataSource(source);
    // An existing line takes precedence over a column text, and that over a predicate. With none
    // of them the controls keep their initial state.
    if (m_index >= 0) {
        DulPredicate predicate;
        if (m_searchList.GetPredicateAt(m_index, predicate))
            m_builder->InitializeControlsForEdit(predicate);
    } else if (!m_conditionText.IsEmpty()) {
        m_builder->InitializeControlsForEdit(m_conditionText);
    } else if (m_predicate != nullptr) {
        m_builder->InitializeControlsForEdit(*m_predicate);
    }
    // The handler is set after the controls are filled, so filling them does not trigger it; the
    // direct call that follows gives OK its first state.
    m_builder->SetChangeHandler([this] { EnableOK(); });
    EnableOK();
    if (m_builder->CombosShown())
        m_builder->ValueCombo(0).setFocus();
    else
        m_builder->ValueEdit(0).setFocus();
    // FALSE tells the framework that the focus has been set here and must not be moved to the
    // first control.
    return FALSE;
}

void KvlConditionsDialog::EnableOK()
{
    if (auto* ok = GetDlgItem<QPushButton>(IDOK))
        ok->setEnabled(m_builder->EnableOK());
}

void KvlConditionsDialog::Commit()
{
    // The working copy was made from the WHERE and HAVING clauses together, so it goes back as a
    // whole.
    m_statement->SubQueryAt(0).ReplaceSearchList(m_searchList);
}

// A condition that became a join is in the working copy like any other, so
// it is committed and the dialog closes.
void KvlConditionsDialog::OnOK()
{
    // The predicate goes into the working copy only. On failure the dialog stays open and the
    // statement is unchanged.
    if (m_builder->AddPredicate(m_searchList, m_index) == KvlConditionBuilder::AddFailed)
        return;
    Commit();
    EndDialog(IDOK);
}

void KvlConditionsDialog::OnHelp()
{
    KvlShowCommonHelp(this, IDD);
}

BOOL KvlConditionsDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low 16 bits of a command's wParam hold the control's id; the high ones can hold a
    // notification code.
    if ((wParam & 0xFFFF) == IDC_EXPRESSION) {
        OnExpression();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void KvlConditionsDialog::OnExpression()
{
    KvlConditionBuilder::SearchItems items;
    items.searchList = &m_searchList;
    items.index = m_index;
    // An existing line hands on its conjunction and negation; a new condition keeps the defaults
    // of SearchItems.
    if (m_index >= 0) {
        DulPredicate predicate;
        m_searchList.GetPredicateAt(m_index, predicate);
        CString left, op, right, right2;
        predicate.GetElements(left, op, right, right2, items.conjunction, items.negate);
    }
    // Only the answer 1 commits and closes. After any other the dialog stays open for further
    // editing.
    if (m_builder->OnExpression(items) == 1) {
        Commit();
        EndDialog(IDOK);
    }
}

// The value combos ask for their allowed values before they drop down; the
// wait cursor shows while they are read.
bool KvlConditionsDialog::event(QEvent* event)
{
    if (auto* message = KvWindowMessage::From(event)) {
        const UINT id = message->Message();
        if (id == KvlConditionBuilder::UM_FILL_VALUE1 || id == KvlConditionBuilder::UM_FILL_VALUE2) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const int answer = m_builder->RefreshAllowedValues(id == KvlConditionBuilder::UM_FILL_VALUE1 ? 0 : 1);
            QApplication::restoreOverrideCursor();
            // The answer travels back to the sender in the message itself, so it must be set
            // before the event is reported as handled.
            message->SetResult(answer);
            return true;
        }
    }
    return CDialog::event(event);
}

void KvlConditionsDialog::done(int result)
{
    // The flag lets the widths be stored once, even if done is called again.
    if (!m_destroyed) {
        m_destroyed = true;
        m_builder->StoreWidths();
    }
    CDialog::done(result);
}
