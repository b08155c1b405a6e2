/*
 * Gives option pages their grid layout, their controls and the loading and saving of one ini
 * section. Derived constructors add the controls, and each bound one joins m_controls;
 * OnInitDialog then shows the stored values and records in m_written what each control gives back.
 * OnOK compares the controls with that record and writes only the differences. Both lists share
 * one index, so all controls must be bound before OnInitDialog runs.
 */
#include "optionpage.h"

#include "sheetprofile.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The file name is kept as a pointer, not copied, so it must outlive the page. The stretch under
// the grid keeps the rows at the top.
OptionPage::OptionPage(UINT templateId, const QString& section, const char* file)
    : CPropertyPage(templateId), m_section(section), m_file(file), m_grid(new QGridLayout)
{
    m_grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_grid);
    layout->addStretch();
}

// The box is bound to no key, so it is never written. The name lands on the next row, so this has
// to be called before other controls to head the page.
void OptionPage::ShowSectionName()
{
    auto* name = KvControl<QLineEdit>(this, IDC_DATA_SOURCE);
    name->setText(m_section);
    name->setEnabled(false);
    // The row is read once because adding the label makes the grid grow; a second call to rowCount
    // would put the box one row lower.
    const int row = m_grid->rowCount();
    m_grid->addWidget(KvControl<QLabel>(this, IDC_DATA_SOURCE_LABEL), row, 0);
    m_grid->addWidget(name, row, 1);
}

void OptionPage::AddWide(QWidget* control) { m_grid->addWidget(control, m_grid->rowCount(), 0, 1, 2); }

QStringList OptionPage::Stored(const OptionControl& control) const
{
    QStringList values;
    for (const QString& key : control.Keys())
        values << SheetProfile::Read(m_section, key, m_file);
    return values;
}

BOOL OptionPage::OnInitDialog()
{
    m_written.clear();
    for (const auto& control : m_controls) {
        control->Show(Stored(*control));
        // The record holds the control's own answer, not the stored text. A stored "yes" ticks a
        // box that answers "Yes", and comparing with "yes" would rewrite a key the user never
        // touched.
        m_written.push_back(control->Values());
    }
    return CPropertyPage::OnInitDialog();
}

void OptionPage::OnOK()
{
    for (size_t i = 0; i < m_controls.size(); ++i) {
        const QStringList values = m_controls[i]->Values();
        const QStringList& keys = m_controls[i]->Keys();
        // Keys are compared one by one, so a control over several keys writes just those whose
        // value changed.
        for (qsizetype k = 0; k < keys.size(); ++k)
            if (values.value(k) != m_written[i].value(k))
                SheetProfile::Write(m_section, keys[k], values.value(k), m_file);
        // Updating the record lets a later OK after Apply write only what changed in between.
        m_written[i] = values;
    }
    CPropertyPage::OnOK();
}

void OptionPage::Bind(std::unique_ptr<OptionControl> control) { m_controls.push_back(std::move(control)); }

QCheckBox* OptionPage::AddSwitch(int id, const QString& key, const char* on, const char* off)
{
    auto* box = KvControl<QCheckBox>(this, id);
    AddWide(box);
    // The clicked signal comes from the user only, so the setChecked call made while loading does
    // not mark the page changed.
    connect(box, &QCheckBox::clicked, this, [this] { SetModified(); });
    Bind(std::make_unique<SwitchOption>(box, key, on, off));
    return box;
}

QGroupBox* OptionPage::AddChoice(int groupId, std::initializer_list<int> ids, const QString& key, QStringList values,
                                 ChoiceOption::Pick pick)
{
    auto* group = KvControl<QGroupBox>(this, groupId);
    auto* layout = new QVBoxLayout(group);
    std::vector<QRadioButton*> buttons;
    for (int id : ids) {
        // The group is the parent of its buttons, and Qt makes radio buttons exclusive among
        // siblings, so several groups on one page do not disturb each other. Position in ids must
        // match position in values and the index that pick returns.
        auto* button = KvControl<QRadioButton>(group, id);
        layout->addWidget(button);
        connect(button, &QRadioButton::clicked, this, [this] { SetModified(); });
        buttons.push_back(button);
    }
    AddWide(group);
    Bind(std::make_unique<ChoiceOption>(std::move(buttons), key, std::move(values), std::move(pick)));
    return group;
}

QHBoxLayout* OptionPage::EditRow(int id, int browseId)
{
    // The row has no parent layout yet; the caller must add it to one.
    auto* row = new QHBoxLayout;
    row->addWidget(KvControl<QLineEdit>(this, id), 1);
    if (browseId != 0)
        row->addWidget(KvControl<QPushButton>(this, browseId));
    return row;
}

QLineEdit* OptionPage::AddEditRow(int labelId, int id, int browseId)
{
    QHBoxLayout* fields = EditRow(id, browseId);
    auto* label = KvControl<QLabel>(this, labelId);
    // The box was created by EditRow above and is found again by its id, so that call must come
    // first.
    auto* edit = GetDlgItem<QLineEdit>(id);
    label->setBuddy(edit);
    const int row = m_grid->rowCount();
    m_grid->addWidget(label, row, 0);
    m_grid->addLayout(fields, row, 1);
    return edit;
}

QLineEdit* OptionPage::AddText(int labelId, int id, const QString& key, int browseId, std::function<QString()> shown)
{
    QLineEdit* edit = AddEditRow(labelId, id, browseId);
    BindText(edit, key, std::move(shown));
    return edit;
}

void OptionPage::BindText(QLineEdit* edit, const QString& key, std::function<QString()> shown)
{
    // textEdited is emitted for typing but not for setText, so loading the page leaves it
    // unmarked; code that sets the text itself must call SetModified.
    connect(edit, &QLineEdit::textEdited, this, [this] { SetModified(); });
    Bind(std::make_unique<TextOption>(edit, key, std::move(shown)));
}
