/*
 * Edits the answers of a user-entered list in a list widget, leaving the caller's variable alone.
 * The constructor fills the widget from a private copy, and adding and removing then change only
 * the widget. Accepting builds a new variable from the widget's rows and swaps it in once every
 * row has been taken. Until then GetNewDulVariable hands out the list as it was at the start.
 */
#include "DulUserDefaultValueDialog.h"

#include "DulMessageBox.h"
#include "DulPromptUserListVariable.h"
#include "DulVariablePromptDialog.h"

#include <mfc/KvHooks.h>
#include "DulVariableControl.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// A null pointer and a variable of another class both fail the cast and give a new,
// default-constructed list, so m_variable is never null.
std::unique_ptr<DulPromptUserListVariable> WorkingCopy(DulVariable* variable)
{
    if (auto* list = dynamic_cast<DulPromptUserListVariable*>(variable))
        return std::make_unique<DulPromptUserListVariable>(*list);
    return std::make_unique<DulPromptUserListVariable>();
}

} // namespace

DulUserDefaultValueDialog::DulUserDefaultValueDialog(DulVariable* variable, QWidget* parent)
    : QDialog(parent), m_variable(WorkingCopy(variable))
{
    setWindowTitle(tr("Prompt Answers From User-Entered List"));
    auto* grid = new QGridLayout(this);
    auto* valueLabel = new QLabel(tr("&Value:"), this);
    grid->addWidget(valueLabel, 0, 0);
    m_value = new QLineEdit(this);
    valueLabel->setBuddy(m_value);
    grid->addWidget(m_value, 1, 0);
    m_add = new QPushButton(">>", this);
    m_remove = new QPushButton("<<", this);
    grid->addWidget(m_add, 1, 1);
    grid->addWidget(m_remove, 2, 1);
    auto* answersLabel = new QLabel(tr("&Answers:"), this);
    grid->addWidget(answersLabel, 0, 2);
    m_list = new QListWidget(this);
    answersLabel->setBuddy(m_list);
    // Sorting is on before the rows are added, and accept reads them back in widget order, so the
    // stored order becomes the sorted one. The comparison is by text: 9 and 10 come back as 10 and
    // 9.
    m_list->setSortingEnabled(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->addWidget(m_list, 1, 2, 3, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    grid->addWidget(buttons, 4, 0, 1, 3);
    CString text;
    for (long i = 0; i < m_variable->GetNumberOfUserValues(); ++i)
        if (m_variable->UserValue(text, i) == 1)
            m_list->addItem(ToQt(text));
    // The edit is empty and nothing is selected yet, and the handlers below run only on later
    // changes, so the starting state is set by hand.
    m_add->setEnabled(false);
    m_remove->setEnabled(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &DulUserDefaultValueDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DulUserDefaultValueDialog::reject);
    // Typing makes the add button the default, so Enter adds the value instead of closing the
    // dialog.
    connect(m_value, &QLineEdit::textChanged, this, [this](const QString& value) {
        m_add->setEnabled(!value.isEmpty());
        m_add->setDefault(true);
    });
    connect(m_add, &QPushButton::clicked, this, [this] { OnClickedAdd(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { OnClickedRemove(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnClickedRemove(); });
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        m_remove->setEnabled(DulVariable::NumberOfItemsSelected(m_list) >= 1);
        m_remove->setDefault(true);
    });
    m_value->setFocus();
}

DulUserDefaultValueDialog::~DulUserDefaultValueDialog() = default;

DulVariable* DulUserDefaultValueDialog::GetNewDulVariable() const
{
    // The caller owns the returned copy; the dialog keeps its own.
    return m_variable->CopyObject();
}

void DulUserDefaultValueDialog::OnClickedAdd()
{
    DulVariable::AddValueToListBox(m_value, m_list);
    // Runs after the value is added, because a change to the edit's text during that call fires
    // textChanged at once, which would make the add button the default again.
    m_add->setEnabled(false);
    m_value->setFocus();
    m_ok->setDefault(true);
}

// The removed answers return to the value edit.
void DulUserDefaultValueDialog::OnClickedRemove()
{
    DulVariable::RemoveSelectedValuesFromListBox(m_list, m_value);
    // Once the last answer is gone there is nothing left to select, so focus returns to the edit
    // and Enter means OK.
    if (m_list->count() == 0) {
        m_remove->setEnabled(false);
        m_value->setFocus();
        m_ok->setDefault(true);
    }
}

// An answer the list cannot hold is named and selected; nothing is dropped.
void DulUserDefaultValueDialog::accept()
{
    // Starting from a copy carries the variable's other settings over; only the answers are
    // rebuilt. The early return below discards this object, leaves m_variable as it was and keeps
    // the dialog open.
    auto updated = std::make_unique<DulPromptUserListVariable>(*m_variable);
    updated->DeleteAllUserValues();
    for (int i = 0; i < m_list->count(); ++i) {
        const int status = updated->AppendUserValue(CString(m_list->item(i)->text().toUtf8().constData()));
        if (status != DulVariableError::VariableOk) {
            DulMessageBox(DulVariablePromptDialog::ErrorMessage(status), MB_OK);
            m_list->setCurrentRow(i);
            m_list->setFocus();
            return;
        }
    }
    m_variable = std::move(updated);
    QDialog::accept();
}
