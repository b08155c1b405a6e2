// DulPromptPropertiesDialog: the working variable brought in line with the
// controls, the source details, Set Default and OK.
#include "DulPromptPropertiesDialog.h"

#include "DulMessageBox.h"
#include <mfc/KvHooks.h>
#include "DulDefaultValuesFromDistinctDialog.h"
#include "DulDefaultsFromFileDialog.h"
#include "DulPromptPcListVariable.h"
#include "DulPromptSqlListVariable.h"
#include "DulPromptUserListVariable.h"
#include "DulPromptVariable.h"
#include "DulUserDefaultValueDialog.h"
#include "DulVariablePromptDialog.h"
#include "DulVariableManager.h"
#include "SqlNames.h"
#include "VariableTexts.h"

#include <mfc/Arrays.h>

#include <QCheckBox>
#include <algorithm>
#include <QComboBox>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>

namespace {

// Keeps one working variable in step with the dialog's controls. RefreshVariableObject first gives
// the variable the class its chosen source needs, then copies the controls into it; the details
// button, Set Default and OK call it before they use the variable. Selecting a source or a default
// type queues the matching follow-up dialog. An accepted details dialog hands its result to
// TakeVariable, which replaces the working object, so a pointer to the earlier one must not be
// kept across that call.
const unsigned kDetailsMissing = 24051;
const unsigned kSetDefaultTemplate = 9507;

} // namespace

void DulPromptPropertiesDialog::RefreshVariableObject()
{
    // With nothing selected the index is -1, which is raised to 0 before it is cast to a source.
    auto source = static_cast<DulPromptVariable::AnswerListSource>(std::max(m_source->currentIndex(), 0));
    // A chosen source that has no details dialog is dropped in favour of the one the variable
    // already has, so the class switch below is then passed over.
    if (source != DulPromptVariable::NoAnswerList && !HasDetailsDialog(source))
        source = m_variable->GetAnswerListSource();
    // The new object is built from the old one, so the prompt fields carry over while the list
    // details of the former class are lost. With an unchanged source the object stays, and its
    // list details with it.
    if (source != m_variable->GetAnswerListSource()) {
        // Only the sources whose details are edited here can be chosen anew.
        if (source == DulPromptVariable::UserList)
            m_variable = std::make_unique<DulPromptUserListVariable>(*m_variable);
        else if (source == DulPromptVariable::PcFileList)
            m_variable = std::make_unique<DulPromptPcListVariable>(*m_variable);
        else if (source == DulPromptVariable::DataSourceList)
            m_variable = NewSqlList(*m_variable);
        else if (source == DulPromptVariable::NoAnswerList)
            m_variable = std::make_unique<DulPromptVariable>(*m_variable);
    }
    m_variable->SetPromptText(CString(m_promptText->text().toUtf8().constData()));
    m_variable->SetResponseToPromptRequired(m_required->isChecked() ? 1 : 0);
    m_variable->SetSkipPromptIfVariableHasValue(m_skip->isChecked() ? 1 : 0);
    // The plain copy made for no answer list still carries the former source until this call
    // corrects it.
    m_variable->SetAnswerListSource(source);
    m_variable->SetDefaultPromptAnswerType(
        static_cast<DulPromptVariable::DefaultPromptAnswerType>(std::max(m_defaultType->currentIndex(), 0)));
    m_variable->SetAcceptOnlyFromList(m_onlyFromList->isChecked() ? 1 : 0);
}

// Choosing a source opens its details at once.
void DulPromptPropertiesDialog::OnSelendokDefaultSourceComboBox()
{
    const int source = m_source->currentIndex();
    m_onlyFromList->setEnabled(source != 0);
    m_details->setEnabled(HasDetailsDialog(source));
    // Queued, so the modal dialog opens from the event loop after the combo box has finished
    // handling the selection.
    if (HasDetailsDialog(source))
        QMetaObject::invokeMethod(this, [this] { OnClickedSourceDetailsButton(); }, Qt::QueuedConnection);
}

void DulPromptPropertiesDialog::OnClickedSourceDetailsButton()
{
    // Must come first: it gives the working variable the class that the details dialogs below are
    // to edit.
    RefreshVariableObject();
    if (m_source->currentIndex() == DulPromptVariable::UserList) {
        DulUserDefaultValueDialog dialog(m_variable.get(), this);
        if (dialog.exec() == QDialog::Accepted)
            TakeVariable(dialog.GetNewDulVariable());
    } else if (m_source->currentIndex() == DulPromptVariable::PcFileList) {
        DulDefaultsFromFileDialog dialog(m_variable.get(), m_dataFormat, this);
        if (dialog.exec() == QDialog::Accepted)
            TakeVariable(dialog.GetNewDulVariable());
    } else if (m_source->currentIndex() == DulPromptVariable::DataSourceList) {
        EditSqlList();
    }
}

// A new list of a data source's values reads it through the manager's data
// sources, from the dialog's data source, and starts from the column's table.
std::unique_ptr<DulPromptVariable> DulPromptPropertiesDialog::NewSqlList(const DulPromptVariable& variable) const
{
    auto list = std::make_unique<DulPromptSqlListVariable>(variable);
    list->SetDataSourceManager(m_manager ? m_manager->GetDataSourceManager() : nullptr);
    list->SetDataSource(m_dataSourceName);
    InitializeTableAttributes(list.get(), m_column);
    return list;
}

// The distinct-values dialog over the dialog's data source, or the list's
// own when the dialog was given none: 1 when it ended with OK.
int DulPromptPropertiesDialog::EditSqlList()
{
    CString dataSource = m_dataSourceName;
    // The cast is unchecked, so a caller must make sure that the working variable is a
    // DulPromptSqlListVariable.
    if (dataSource.IsEmpty())
        static_cast<DulPromptSqlListVariable&>(*m_variable).DataSource(dataSource);
    DulDefaultValuesFromDistinctDialog dialog(m_manager, dataSource, m_variable.get(), m_column, m_showDescriptions,
                                              this);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    TakeVariable(dialog.GetNewDulVariable());
    return 1;
}

void DulPromptPropertiesDialog::TakeVariable(DulVariable* variable)
{
    // Ownership passes to this method at once: a result that is not a prompt variable is deleted
    // here, and the working variable stays as it was.
    std::unique_ptr<DulVariable> result(variable);
    if (auto* prompt = dynamic_cast<DulPromptVariable*>(result.get())) {
        // Released before the reset, as otherwise two smart pointers would delete the same object.
        result.release();
        m_variable.reset(prompt);
    }
}

void DulPromptPropertiesDialog::OnSelendokDefaultTypeCombo()
{
    const int kind = m_defaultType->currentIndex();
    if (kind < 0)
        return;
    m_setDefault->setEnabled(kind == DulPromptVariable::UserDefault);
    if (kind == DulPromptVariable::UserDefault)
        QMetaObject::invokeMethod(this, [this] { OnClickedSetDefaultButton(); }, Qt::QueuedConnection);
}

void DulPromptPropertiesDialog::OnClickedSetDefaultButton()
{
    RefreshVariableObject();
    // The kind is tested first, so the message about missing details does not appear when there is
    // no user default to set.
    if (m_variable->GetDefaultPromptAnswerType() != DulPromptVariable::UserDefault || !SourceDetailsInitialized())
        return;
    // The array holds a bare pointer; the variable still belongs to m_variable.
    CObArray list;
    list.Add(m_variable.get());
    DulVariablePromptDialog dialog(&list, 0, 0, kSetDefaultTemplate, this);
    dialog.exec();
}

// A file or data-source list without its details cannot be confirmed here.
int DulPromptPropertiesDialog::SourceDetailsInitialized()
{
    // The source is read from the variable, not from the combo box, so callers refresh the
    // variable first. Complete details give 1 without a message; otherwise the user is sent to the
    // details dialog, and cancelling it gives 0.
    const int source = m_variable->GetAnswerListSource();
    if ((source == DulPromptVariable::PcFileList || source == DulPromptVariable::DataSourceList) &&
        !m_variable->SourceDetailsInitialized()) {
        DulMessageBox(variable_texts::HostText(kDetailsMissing, ""), MB_OK);
        if (source == DulPromptVariable::DataSourceList)
            return EditSqlList();
        DulDefaultsFromFileDialog dialog(m_variable.get(), nullptr, this);
        if (dialog.exec() != QDialog::Accepted)
            return 0;
        TakeVariable(dialog.GetNewDulVariable());
    }
    return 1;
}

void DulPromptPropertiesDialog::accept()
{
    RefreshVariableObject();
    // A 0 leaves the dialog open with the settings as entered, so the user can choose another
    // source.
    if (SourceDetailsInitialized())
        QDialog::accept();
}
