/*
 * Translates between stored ini texts and the state of Qt widgets. Show sets the widget from the
 * stored values and Values reads it back in the control's own spelling, one text per key in key
 * order. The two need not agree: a stored "on" may come back as "Yes", so callers compare one
 * Values result with another, not with the stored text. The widgets are held by plain pointer and
 * must outlive the control.
 */
#include "optioncontrols.h"

#include "optionrules.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>

SwitchOption::SwitchOption(QCheckBox* box, const QString& key, QString on, QString off)
    : OptionControl({key}), m_box(box), m_on(std::move(on)), m_off(std::move(off))
{
}

void SwitchOption::Show(const QStringList& stored) { m_box->setChecked(OptionRules::IsTicked(stored.value(0))); }

QStringList SwitchOption::Values() const { return {m_box->isChecked() ? m_on : m_off}; }

CountSwitchOption::CountSwitchOption(QCheckBox* box, QStringList keys, QString on, QString off)
    : OptionControl(std::move(keys)), m_box(box), m_on(std::move(on)), m_off(std::move(off))
{
}

void CountSwitchOption::Show(const QStringList& stored)
{
    // One positive count is enough: "0" and "20" tick the box, while an empty list or only missing
    // values clear it.
    m_box->setChecked(std::any_of(stored.begin(), stored.end(), OptionRules::IsPositiveNumber));
}

QStringList CountSwitchOption::Values() const
{
    const QString count = m_box->isChecked() ? m_on : m_off;
    // The count is repeated for each key, so with three keys and the box ticked the result is m_on
    // three times.
    return QStringList(Keys().size(), count);
}

ChoiceOption::ChoiceOption(std::vector<QRadioButton*> buttons, const QString& key, QStringList values, Pick pick)
    : OptionControl({key}), m_buttons(std::move(buttons)), m_values(std::move(values)), m_pick(std::move(pick))
{
}

void ChoiceOption::Show(const QStringList& stored)
{
    const int index = m_pick(stored.value(0));
    // An index outside the list, such as -1, leaves the buttons as they are, so a pick function
    // can decline to choose.
    if (index >= 0 && index < static_cast<int>(m_buttons.size()))
        m_buttons[static_cast<size_t>(index)]->setChecked(true);
}

QStringList ChoiceOption::Values() const
{
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->isChecked())
            return {m_values.value(static_cast<qsizetype>(i))};
    // With no button checked the single key still gets an entry, an empty text, which keeps the
    // result as long as the key list.
    return {QString()};
}

TextOption::TextOption(QLineEdit* edit, const QString& key, std::function<QString()> shown)
    : OptionControl({key}), m_edit(edit), m_shown(std::move(shown))
{
}

// The replacement text also becomes what Values returns, so a page that reads its starting values
// after Show sees no change until the user edits the box.
void TextOption::Show(const QStringList& stored) { m_edit->setText(m_shown ? m_shown() : stored.value(0)); }

QStringList TextOption::Values() const { return {m_edit->text()}; }
