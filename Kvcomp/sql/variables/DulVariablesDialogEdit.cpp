// DulVariablesDialog: Add, Properties, Set Value and Remove on the working
// copies.
#include "DulVariablesDialog.h"

#include "DulAddVariableDialog.h"
#include "DulMessageBox.h"
#include <mfc/KvHooks.h>
#include "DulNewVariableNameDialog.h"
#include "DulVariablePromptDialog.h"
#include "VariableTexts.h"

#include <mfc/Arrays.h>

#include <QListWidget>

namespace {

const unsigned kReplaceQuestion = 24020;
const unsigned kNameChanged = 24106;
const unsigned kSetValueTemplate = 9508;

CString Prefixed(const DulVariable& variable, DulVariableManager::VariableScope scope)
{
    CString name;
    variable.Name(name, scope == DulVariableManager::LocalScope ? DulVariable::LocalPrefix
                                                                 : DulVariable::GlobalPrefix);
    return name;
}

} // namespace

bool DulVariablesDialog::AddDulVariable(DulVariable* variable, DulVariableManager::VariableScope scope)
{
    // Holds the variable through the early returns, so a cancelled rename or a failed add deletes
    // it. It is released below once the manager has it.
    std::unique_ptr<DulVariable> owned(variable);
    CString name;
    variable->Name(name, DulVariable::NoPrefix);
    DulVariableManager& target = WorkingCopy(scope);
    if (target.VariableExists(name)) {
        CString question = variable_texts::HostText(kReplaceQuestion, "%1");
        question.Replace("%1", name);
        // The predefined variable cannot be replaced; only another name helps.
        if (!target.IsPredefined(name) && DulMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            // The old variable and its list item go first, so that AddVariable finds the name free
            // and the list does not show it twice.
            target.DeleteVariable(name);
            RemoveItem(name, scope);
        } else {
            // Reached by answering No as well as for a predefined name. The dialog gets the target
            // manager, the one whose names the new name must fit in with.
            DulNewVariableNameDialog dialog(&target, this);
            if (dialog.exec() != QDialog::Accepted)
                return false;
            CString newName;
            dialog.GetNewVariableName(newName);
            variable->SetName(newName);
        }
    }
    const int index = target.AddVariable(variable);
    // An index alone is not enough: the add counts when the manager holds this very object at that
    // place. Otherwise ownership stays here and the variable is deleted.
    if (index < 0 || target.GetVariable(index) != variable)
        return false;
    owned.release();
    AddItem(variable, scope);
    return true;
}

void DulVariablesDialog::OnClickedAdd()
{
    DulAddVariableDialog dialog(m_localCopy.get(), m_dataSourceName, nullptr, DulVariableManager::LocalScope,
                                m_dataFormat, this);
    // AddDulVariable takes over the variable, so it needs no cleanup here whichever way the add
    // ends.
    if (dialog.exec() == QDialog::Accepted)
        if (DulVariable* variable = dialog.GetNewDulVariable())
            AddDulVariable(variable, dialog.GetVariableScope());
}

// The changed variable takes the old one's place; the old one goes only
// once the new one is in, so a cancelled rename keeps it.
void DulVariablesDialog::OnClickedProperties()
{
    DulVariableManager::VariableScope scope = DulVariableManager::LocalScope;
    DulVariable* old = SelectedVariable(scope);
    if (!old)
        return;
    DulAddVariableDialog dialog(&WorkingCopy(scope), m_dataSourceName, old, scope, m_dataFormat, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    DulVariable* fresh = dialog.GetNewDulVariable();
    if (!fresh)
        return;
    const DulVariableManager::VariableScope newScope = dialog.GetVariableScope();
    CString oldName, newName;
    // The old names are copied now because the old variable is gone by the time the message is
    // built.
    old->Name(oldName, DulVariable::NoPrefix);
    fresh->Name(newName, DulVariable::NoPrefix);
    const CString oldPrefixed = Prefixed(*old, scope);
    // Same scope and same name apart from case, such as city changed to City, is replaced
    // directly. AddDulVariable would find the name taken by the variable being edited and ask
    // whether to replace it. Moving city from local to global takes the longer path below.
    if (newScope == scope && newName.CompareNoCase(oldName) == 0) {
        RemoveItem(oldName, scope);
        WorkingCopy(scope).ReplaceVariable(fresh);
        AddItem(fresh, scope);
        return;
    }
    // On false the fresh variable has already been deleted and must not be touched again.
    if (!AddDulVariable(fresh, newScope))
        return;
    WorkingCopy(scope).DeleteVariable(oldName);
    RemoveItem(oldName, scope);
    CString message = variable_texts::HostText(kNameChanged, "%1 %2");
    message.Replace("%1", oldPrefixed);
    // The name is read from the variable again instead of using newName, since AddDulVariable may
    // have given it another one when the first was taken.
    message.Replace("%2", Prefixed(*fresh, newScope));
    DulMessageBox(message, MB_OK);
}

void DulVariablesDialog::OnClickedSetValue()
{
    DulVariableManager::VariableScope scope = DulVariableManager::LocalScope;
    DulVariable* variable = SelectedVariable(scope);
    if (!variable)
        return;
    // The array carries the working copy's own variable, not a duplicate, so the prompt writes
    // straight into the copy. Cancelling the main dialog later still discards the new value.
    CObArray list;
    list.Add(variable);
    DulVariablePromptDialog dialog(&list, 1, 1, kSetValueTemplate, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The item's text was made when it was added and does not follow the variable, so it is
    // removed and built anew.
    CString name;
    variable->Name(name, DulVariable::NoPrefix);
    RemoveItem(name, scope);
    AddItem(variable, scope);
}

void DulVariablesDialog::OnClickedRemove()
{
    DulVariableManager::VariableScope scope = DulVariableManager::LocalScope;
    DulVariable* variable = SelectedVariable(scope);
    if (!variable)
        return;
    // The name is copied out first, because the variable must not be used after DeleteVariable and
    // RemoveItem still needs it.
    CString name;
    variable->Name(name, DulVariable::NoPrefix);
    WorkingCopy(scope).DeleteVariable(name);
    RemoveItem(name, scope);
}
