#include "optionpage.h"

#include "sheetprofile.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

OptionPage::OptionPage(UINT templateId, const QString& section, const char* file)
    : CPropertyPage(templateId), m_section(section), m_file(file), m_top(new QVBoxLayout), m_body(new QVBoxLayout)
{
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_top);
    layout->addLayout(m_body);
    layout->addStretch();
}

void OptionPage::ShowSectionName()
{
    auto* row = new QHBoxLayout;
    auto* name = KvControl<QLineEdit>(this, IDC_DATA_SOURCE);
    name->setText(m_section);
    name->setEnabled(false);
    row->addWidget(KvControl<QLabel>(this, IDC_DATA_SOURCE_LABEL));
    row->addWidget(name, 1);
    m_top->addLayout(row);
}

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
        m_written.push_back(control->Values());
    }
    return CPropertyPage::OnInitDialog();
}

void OptionPage::OnOK()
{
    for (size_t i = 0; i < m_controls.size(); ++i) {
        const QStringList values = m_controls[i]->Values();
        const QStringList& keys = m_controls[i]->Keys();
        for (qsizetype k = 0; k < keys.size(); ++k)
            if (values.value(k) != m_written[i].value(k))
                SheetProfile::Write(m_section, keys[k], values.value(k), m_file);
        m_written[i] = values;
    }
    CPropertyPage::OnOK();
}

void OptionPage::Bind(std::unique_ptr<OptionControl> control) { m_controls.push_back(std::move(control)); }

QCheckBox* OptionPage::AddSwitch(QVBoxLayout* layout, int id, const QString& key, const char* on, const char* off)
{
    auto* box = KvControl<QCheckBox>(this, id);
    layout->addWidget(box);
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
        auto* button = KvControl<QRadioButton>(group, id);
        layout->addWidget(button);
        connect(button, &QRadioButton::clicked, this, [this] { SetModified(); });
        buttons.push_back(button);
    }
    m_body->addWidget(group);
    Bind(std::make_unique<ChoiceOption>(std::move(buttons), key, std::move(values), std::move(pick)));
    return group;
}

QLineEdit* OptionPage::AddEditRow(QVBoxLayout* layout, int labelId, int id, int browseId)
{
    auto* row = new QHBoxLayout;
    auto* edit = KvControl<QLineEdit>(this, id);
    if (labelId != 0) {
        auto* label = KvControl<QLabel>(this, labelId);
        label->setBuddy(edit);
        row->addWidget(label);
    }
    row->addWidget(edit, 1);
    if (browseId != 0)
        row->addWidget(KvControl<QPushButton>(this, browseId));
    layout->addLayout(row);
    return edit;
}

QLineEdit* OptionPage::AddText(QVBoxLayout* layout, int labelId, int id, const QString& key, int browseId,
                               std::function<QString()> shown)
{
    QLineEdit* edit = AddEditRow(layout, labelId, id, browseId);
    connect(edit, &QLineEdit::textEdited, this, [this] { SetModified(); });
    Bind(std::make_unique<TextOption>(edit, key, std::move(shown)));
    return edit;
}
