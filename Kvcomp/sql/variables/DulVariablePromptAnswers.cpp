// DulVariable: filling the prompt controls, and checking and storing the
// answers. A failing check names its control, so the dialog can focus it.
#include "DulVariable.h"

#include "DulAnswerItems.h"
#include "DulListBoxes.h"
#include "DulOwnerDrawComboBox.h"
#include "DulVariableControl.h"

#include <mfc/Arrays.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

namespace {

// The text of a combo box: a picked item's value part, or what was typed.
CString ComboText(const QComboBox& combo)
{
    // Only a pick-only combo goes through ValueOf. Text in an editable combo is returned whole, so
    // nothing the user typed is cut off.
    if (!combo.isEditable())
        return DulAnswerItems::ValueOf(combo.currentText().toUtf8().constData());
    return combo.currentText().toUtf8().constData();
}

// A value read for a control: one pair of quotes and trailing blanks off,
// unless nothing would be left.
CString Shown(const CString& value)
{
    // For example, 'abc  ' in quotes becomes abc, while '' and a quoted run of blanks would end up
    // empty and are returned unchanged, quotes included. A lone quote is too short to be a pair
    // and stays.
    CString text = value;
    if (text.GetLength() >= 2 && text[0] == '\'' && text[text.GetLength() - 1] == '\'')
        text = text.Mid(1, text.GetLength() - 2);
    text.TrimRight(' ');
    return text.IsEmpty() ? value : text;
}

// Puts the answer items into a combo box or a list box. A null window or any other kind of widget
// matches neither cast and is left alone, so the caller need not check.
void Fill(QWidget* window, const DulAnswerItems& items)
{
    QStringList texts;
    for (int i = 0; i < items.items.GetSize(); ++i)
        texts << ToQt(items.items[i]);
    if (auto* combo = qobject_cast<QComboBox*>(window)) {
        combo->addItems(texts);
        // Qt selects the first item when items are added to an empty combo. Going back to -1 keeps
        // that item from passing for an answer the user never gave.
        combo->setCurrentIndex(-1);
        if (auto* drawn = dynamic_cast<DulOwnerDrawComboBox*>(combo))
            drawn->SetCharacterTabStops(items.TabStopCharacters());
    } else if (auto* list = qobject_cast<QListWidget*>(window)) {
        list->addItems(texts);
        SetListBoxTabStops(items.TabStopCharacters(), *list);
    }
}

// Shows a default in a line edit or a combo box; other widgets and null are ignored. For a
// pick-only combo the items must already be filled in, since a default can only be selected there,
// not written.
void SetText(QWidget* window, const CString& text)
{
    const QString shown = ToQt(text);
    if (auto* edit = qobject_cast<QLineEdit*>(window)) {
        edit->setText(shown);
    } else if (auto* combo = qobject_cast<QComboBox*>(window)) {
        const int index = combo->findText(shown, Qt::MatchEndsWith);
        // An editable combo takes the text whether or not it is among the items. An empty default
        // leaves a pick-only combo without a selection.
        if (combo->isEditable())
            combo->setEditText(shown);
        else if (!text.IsEmpty() && index >= 0 && DulAnswerItems::ValueOf(combo->itemText(index).toUtf8().constData()) == text)
            combo->setCurrentIndex(index);
    }
}

} // namespace

// Adds no items and still reports success, so InitializePromptControls carries on with an empty
// list.
int DulVariable::FillAnswerItems(DulAnswerItems&)
{
    return DulVariableError::VariableOk;
}

int DulVariable::ChangeLink(const CString&, const CString&, QWidget*)
{
    return 0;
}

// Zero tells the dialog's InitializeVariables that nothing was changed, so it reports the failure
// instead of initialising the variable again.
int DulVariable::ChangeLink(DulError&, QWidget*)
{
    return 0;
}

// Reads the answer from whichever widget the control type has. A control the variable does not
// have, or a widget that is neither a line edit nor a combo box, gives an empty string, the same
// as an empty answer.
CString DulVariable::AnswerText(int type) const
{
    const DulVariableControl* control = GetDulVariableControl(type);
    QWidget* window = control ? control->VariableControlWindow() : nullptr;
    if (auto* edit = qobject_cast<QLineEdit*>(window))
        return edit->text().toUtf8().constData();
    auto* combo = qobject_cast<QComboBox*>(window);
    if (!combo)
        return CString();
    CString text = ComboText(*combo);
    // Only text from an editable combo is raised to upper case here; a picked item's value must
    // stay as the list gave it.
    if (IsUppercase() && combo->isEditable())
        text.MakeUpper();
    return text;
}

// Fills the controls that offer answers. It has to run after BuildPromptControls has made the
// controls and before InitializePromptDefaults, which selects among the items added here.
int DulVariable::InitializePromptControls(QWidget* dialog)
{
    DulAnswerItems items;
    if (HasAnswerList()) {
        // A failure returns before any control is filled, so the dialog can call this again after
        // a successful ChangeLink without doubling the items. The status is passed on unchanged
        // because the dialog treats some values differently.
        const int status = FillAnswerItems(items);
        if (status != DulVariableError::VariableOk)
            return status;
        // The test relies on the order of the control type numbers: types from EntryList up
        // receive the items, except the chosen list, which holds the user's own answers, and the
        // two buttons. A new type numbered above EntryList is therefore filled too if its widget
        // is a combo or list box.
        for (const auto& control : m_controls)
            if (control->GetVariableControlType() >= DulVariableControl::EntryList &&
                control->GetVariableControlType() != DulVariableControl::ChosenList &&
                control->GetVariableControlType() != DulVariableControl::AddButton &&
                control->GetVariableControlType() != DulVariableControl::RemoveButton)
                Fill(control->VariableControlWindow(), items);
        ConnectAnswerCombos();
    }
    if (m_valueType == ListOfValues)
        ConnectListPrompt(dialog);
    return DulVariableError::VariableOk;
}

// Collects the variable's present values as display texts. A value that cannot be read is skipped,
// so texts may be shorter than the number of values and its indexes need not match theirs.
void DulVariable::DefaultTexts(int, CStringArray& texts, CString& upper) const
{
    for (long i = 0; i < GetNumberOfValues(); ++i) {
        CString text;
        if (Value(text, i, DisplayValue, nullptr) == DulVariableError::VariableOk)
            texts.Add(Shown(text));
    }
    if (m_valueType == RangeOfValues && Value2(upper, DisplayValue) == DulVariableError::VariableOk)
        upper = Shown(upper);
}

// Shows the present values as defaults: all of them in the chosen list for a list variable,
// otherwise the first in window 0 and, for a range, the upper one in window 1. A list variable
// must already have its ChosenList control. The chosen list is added to, not cleared, so call this
// once for each build.
int DulVariable::InitializePromptDefaults(int initializationType)
{
    CStringArray texts;
    CString upper;
    DefaultTexts(initializationType, texts, upper);
    if (m_valueType == ListOfValues) {
        auto* chosen = qobject_cast<QListWidget*>(GetDulVariableControl(DulVariableControl::ChosenList)->VariableControlWindow());
        for (int i = 0; i < texts.GetSize(); ++i)
            chosen->addItem(ToQt(texts[i]));
        return DulVariableError::VariableOk;
    }
    // Without a readable value the first field is simply set to an empty text.
    const CString first = texts.GetSize() > 0 ? texts[0] : CString();
    SetText(GetWindow(0), first);
    if (m_valueType == RangeOfValues)
        SetText(GetWindow(1), upper);
    return DulVariableError::VariableOk;
}

// Checks one control's answer. A control type the variable does not have counts as valid, which
// lets ValidatePromptAnswers run through every possible type without asking which ones were built.
int DulVariable::ValidateControl(int type)
{
    const DulVariableControl* control = GetDulVariableControl(type);
    if (!control)
        return DulVariableError::VariableOk;
    const int status = ValidateValue(AnswerText(type));
    if (status != DulVariableError::VariableOk)
        m_error->SetErrantControlId(control->GetVariableControlId());
    return status;
}

int DulVariable::ValidatePromptAnswers()
{
    // The order decides which error is shown first: for a range, the minimum is checked before the
    // maximum, and the first failure ends the loop.
    if (m_valueType == OneValue || m_valueType == RangeOfValues) {
        // Single edit and combo; then the range's minimum and maximum, each
        // an edit box or a combo box.
        for (int type : {4, 11, 5, 12, 6, 13})
            if (int status = ValidateControl(type); status != DulVariableError::VariableOk)
                return status;
        return DulVariableError::VariableOk;
    }
    if (m_valueType != ListOfValues)
        return DulVariableError::VariableOk;
    const DulVariableControl* chosen = GetDulVariableControl(DulVariableControl::ChosenList);
    auto* list = qobject_cast<QListWidget*>(chosen->VariableControlWindow());
    // An empty list is an error only when the variable is not nullable. The entry field in window
    // 0 gets the blame if there is one, since that is where the user adds a value; its object name
    // is read as the control id. Otherwise the chosen list itself is named.
    if (list->count() == 0 && !IsNullable()) {
        m_error->SetErrantControlId(GetWindow(0) ? GetWindow(0)->objectName().toInt() : chosen->GetVariableControlId());
        return Fail(DulVariableError::ValueRequired);
    }
    for (int i = 0; i < list->count(); ++i) {
        if (int status = ValidateValue(list->item(i)->text().toUtf8().constData()); status != 1) {
            m_error->SetErrantControlId(chosen->GetVariableControlId());
            return status;
        }
    }
    return DulVariableError::VariableOk;
}

int DulVariable::StoreAnswer(const CString& text, int, bool upper)
{
    return upper ? SetValue2(text) : SetValue(text);
}

// Replaces the variable's values with the answers, in their order. If an append fails, the old
// values are already gone and the answers before the failing one remain.
int DulVariable::StoreListAnswers(const CStringArray& answers, int)
{
    DeleteAllValues();
    for (int i = 0; i < answers.GetSize(); ++i) {
        CString text = answers[i];
        // List answers are read straight from the list items and do not pass through AnswerText,
        // so upper case is applied here.
        if (IsUppercase())
            text.MakeUpper();
        if (int status = AppendValue(text); status != DulVariableError::VariableOk)
            return status;
    }
    return DulVariableError::VariableOk;
}

// Stores the answers without checking them; the dialog calls it only after every variable has been
// through ValidatePromptAnswers. Whatever is neither a single value nor a range is taken as a list
// and needs the ChosenList control.
int DulVariable::SetVariableToPromptAnswers(int setType)
{
    const bool listed = HasAnswerList();
    if (m_valueType == OneValue)
        return StoreAnswer(AnswerText(listed ? DulVariableControl::SingleCombo : DulVariableControl::SingleEdit), setType, false);
    if (m_valueType == RangeOfValues) {
        // A range reads combos 12 and 13 when there is an answer list, edit boxes 5 and 6 when
        // not. The maximum is stored only if the minimum was.
        const int status = StoreAnswer(AnswerText(listed ? 12 : 5), setType, false);
        return status != DulVariableError::VariableOk ? status : StoreAnswer(AnswerText(listed ? 13 : 6), setType, true);
    }
    auto* list = qobject_cast<QListWidget*>(GetDulVariableControl(DulVariableControl::ChosenList)->VariableControlWindow());
    CStringArray answers;
    for (int i = 0; i < list->count(); ++i)
        answers.Add(list->item(i)->text().toUtf8().constData());
    return StoreListAnswers(answers, setType);
}
