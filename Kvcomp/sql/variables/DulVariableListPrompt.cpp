// DulVariable: the controls of a prompt working together: ">>" adds the
// entry's value to the chosen values and "<<" takes chosen values back, each
// enabled (and the dialog's default) only while it has something to do; a
// picked answer-list item puts its value, not its description, into an
// editable box.
#include "DulVariable.h"

#include "DulAnswerItems.h"
#include "DulVariableControl.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>

namespace {

QString ValuePart(const QString& item)
{
    return ToQt(DulAnswerItems::ValueOf(item.toUtf8().constData()));
}

// Enables the button and makes it the default, or disables it and makes OK
// the default again.
void OfferButton(QPushButton* button, bool offer, QWidget* dialog)
{
    button->setEnabled(offer);
    if (offer) {
        button->setDefault(true);
        return;
    }
    auto* buttons = dialog ? dialog->findChild<QDialogButtonBox*>() : nullptr;
    if (QPushButton* ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr)
        ok->setDefault(true);
}

template <class W>
W* WindowOf(const DulVariable& variable, int type)
{
    const DulVariableControl* control = variable.GetDulVariableControl(type);
    return control ? qobject_cast<W*>(control->VariableControlWindow()) : nullptr;
}

} // namespace

void DulVariable::AddValueToListBox(QLineEdit* edit, QListWidget* list)
{
    list->addItem(edit->text());
    edit->clear();
}

void DulVariable::AddValueToListBox(QListWidget* from, QListWidget* to)
{
    for (int i = 0; i < from->count(); ++i)
        if (from->item(i)->isSelected())
            to->addItem(ValuePart(from->item(i)->text()));
    from->clearSelection();
}

// A list-only box gives its picked item's value, an editable one its text.
void DulVariable::AddValueToListBox(QComboBox* combo, QListWidget* list)
{
    if (combo->isEditable())
        list->addItem(combo->currentText());
    else
        list->addItem(combo->currentIndex() < 0 ? QString() : ValuePart(combo->currentText()));
    combo->setCurrentIndex(-1);
}

// The item at the first removed one's place (or the last) is selected next;
// the first removed text goes to the edit.
void DulVariable::RemoveSelectedValuesFromListBox(QListWidget* list, QLineEdit* edit)
{
    int first = -1;
    QString firstText;
    for (int i = list->count() - 1; i >= 0; --i) {
        if (!list->item(i)->isSelected())
            continue;
        first = i;
        firstText = list->item(i)->text();
        delete list->takeItem(i);
    }
    if (first < 0)
        return;
    if (edit)
        edit->setText(firstText);
    if (list->count() > 0)
        list->setCurrentRow(std::min(first, list->count() - 1));
}

int DulVariable::NumberOfItemsSelected(const QListWidget* list)
{
    return static_cast<int>(list->selectedItems().size());
}

// A picked item of an editable answer-list box shows its value part.
void DulVariable::ConnectAnswerCombos()
{
    for (const auto& control : m_controls) {
        auto* combo = qobject_cast<QComboBox*>(control->VariableControlWindow());
        if (!combo || !combo->isEditable())
            continue;
        QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [combo](int index) {
            if (index >= 0)
                combo->setEditText(ValuePart(combo->itemText(index)));
        });
    }
}

// The entry of a list prompt and its chosen values; both buttons start
// disabled. A prompted variable ignores trailing blanks of a typed entry and
// takes values back on a double click too.
void DulVariable::ConnectListPrompt(QWidget* dialog)
{
    auto* chosen = WindowOf<QListWidget>(*this, DulVariableControl::ChosenList);
    auto* add = WindowOf<QPushButton>(*this, DulVariableControl::AddButton);
    auto* remove = WindowOf<QPushButton>(*this, DulVariableControl::RemoveButton);
    auto* edit = WindowOf<QLineEdit>(*this, DulVariableControl::FirstEdit);
    auto* list = WindowOf<QListWidget>(*this, DulVariableControl::EntryList);
    auto* combo = WindowOf<QComboBox>(*this, DulVariableControl::EntryCombo);
    if (!chosen || !add || !remove || (!edit && !list && !combo))
        return;
    const bool prompted = GetVariableClass() != PlainVariable;
    const auto typed = [prompted, add, dialog](QString text) {
        if (prompted)
            text.remove(QRegularExpression(" +$"));
        OfferButton(add, !text.isEmpty(), dialog);
    };
    QWidget* entry = list ? static_cast<QWidget*>(list) : edit ? static_cast<QWidget*>(edit) : combo;
    const auto addEntry = [=] {
        if (list)
            AddValueToListBox(list, chosen);
        else if (edit)
            AddValueToListBox(edit, chosen);
        else
            AddValueToListBox(combo, chosen);
        entry->setFocus();
        OfferButton(remove, false, dialog);
        OfferButton(add, false, dialog);
    };
    const auto takeBack = [=] {
        RemoveSelectedValuesFromListBox(chosen, edit);
        if (!prompted || chosen->count() == 0)
            OfferButton(remove, false, dialog);
    };
    if (edit)
        QObject::connect(edit, &QLineEdit::textChanged, add, typed);
    if (combo) {
        QObject::connect(combo, &QComboBox::editTextChanged, add, typed);
        QObject::connect(combo, &QComboBox::activated, add, [add, dialog] { OfferButton(add, true, dialog); });
    }
    if (list) {
        QObject::connect(list, &QListWidget::itemSelectionChanged, add,
                         [list, add, dialog] { OfferButton(add, NumberOfItemsSelected(list) > 0, dialog); });
        QObject::connect(list, &QListWidget::itemDoubleClicked, add, addEntry);
    }
    QObject::connect(chosen, &QListWidget::itemSelectionChanged, remove,
                     [chosen, remove, dialog] { OfferButton(remove, NumberOfItemsSelected(chosen) > 0, dialog); });
    if (prompted)
        QObject::connect(chosen, &QListWidget::itemDoubleClicked, remove, takeBack);
    QObject::connect(add, &QPushButton::clicked, chosen, addEntry);
    QObject::connect(remove, &QPushButton::clicked, chosen, takeBack);
    add->setEnabled(false);
    remove->setEnabled(false);
}
