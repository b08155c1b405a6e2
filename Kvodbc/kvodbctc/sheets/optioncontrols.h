// The controls of an option page bound to their ODBC.INI keys: each shows
// the stored values and gives back the values it stands for, one per key,
// which the page writes where they differ from what the control first gave.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QCheckBox;
class QLineEdit;
class QRadioButton;

class OptionControl {
public:
    explicit OptionControl(QStringList keys) : m_keys(std::move(keys)) {}
    virtual ~OptionControl() = default;
    const QStringList& Keys() const { return m_keys; }
    // The stored values, one per key (empty when missing).
    virtual void Show(const QStringList& stored) = 0;
    virtual QStringList Values() const = 0;

private:
    QStringList m_keys;
};

// A check box over one key: ticked by "on", "yes" or "1" in any case.
class SwitchOption : public OptionControl {
public:
    SwitchOption(QCheckBox* box, const QString& key, QString on, QString off);
    void Show(const QStringList& stored) override;
    QStringList Values() const override;

private:
    QCheckBox* m_box;
    QString m_on, m_off;
};

// A check box over several counts: ticked when any is above 0; it writes
// the same count to each of them.
class CountSwitchOption : public OptionControl {
public:
    CountSwitchOption(QCheckBox* box, QStringList keys, QString on, QString off);
    void Show(const QStringList& stored) override;
    QStringList Values() const override;

private:
    QCheckBox* m_box;
    QString m_on, m_off;
};

// Radio buttons over one key: pick names the button for a stored value,
// values holds what each button writes.
class ChoiceOption : public OptionControl {
public:
    using Pick = std::function<int(const QString& stored)>;
    ChoiceOption(std::vector<QRadioButton*> buttons, const QString& key, QStringList values, Pick pick);
    void Show(const QStringList& stored) override;
    QStringList Values() const override;

private:
    std::vector<QRadioButton*> m_buttons;
    QStringList m_values;
    Pick m_pick;
};

// An edit box over one key. With shown given, the box shows what that
// gives in place of the stored value (left alone, nothing is written).
class TextOption : public OptionControl {
public:
    TextOption(QLineEdit* edit, const QString& key, std::function<QString()> shown = {});
    void Show(const QStringList& stored) override;
    QStringList Values() const override;

private:
    QLineEdit* m_edit;
    std::function<QString()> m_shown;
};
