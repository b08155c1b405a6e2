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

OptionPage::OptionPage(UINT templateId, const QString& dataSource)
    : CPropertyPage(templateId), m_dataSource(dataSource), m_body(new QVBoxLayout)
{
    auto* row = new QHBoxLayout;
    auto* label = KvControl<QLabel>(this, IDC_DATA_SOURCE_LABEL);
    auto* name = KvControl<QLineEdit>(this, IDC_DATA_SOURCE);
    name->setText(dataSource);
    name->setEnabled(false);
    row->addWidget(label);
    row->addWidget(name, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(m_body);
    layout->addStretch();
}

QStringList OptionPage::Stored(const OptionControl& control) const
{
    QStringList values;
    for (const QString& key : control.Keys())
        values << SheetProfile::Read(m_dataSource, key, SheetProfile::kOdbcIni);
    return values;
}

BOOL OptionPage::OnInitDialog()
{
    m_written.clear();
    for (const auto& control : m_controls) {
        control->Show(Stored(*control));
        m_written.push_back(control->Value());
    }
    return CPropertyPage::OnInitDialog();
}

void OptionPage::OnOK()
{
    for (size_t i = 0; i < m_controls.size(); ++i) {
        const QString value = m_controls[i]->Value();
        if (value == m_written[i])
            continue;
        for (const QString& key : m_controls[i]->Keys())
            SheetProfile::Write(m_dataSource, key, value, SheetProfile::kOdbcIni);
        m_written[i] = value;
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
    auto* label = KvControl<QLabel>(this, labelId);
    auto* edit = KvControl<QLineEdit>(this, id);
    label->setBuddy(edit);
    row->addWidget(label);
    row->addWidget(edit, 1);
    if (browseId != 0)
        row->addWidget(KvControl<QPushButton>(this, browseId));
    layout->addLayout(row);
    return edit;
}

QLineEdit* OptionPage::AddText(QVBoxLayout* layout, int labelId, int id, const QString& key, int browseId,
                               std::function<QString()> fallback)
{
    QLineEdit* edit = AddEditRow(layout, labelId, id, browseId);
    connect(edit, &QLineEdit::textEdited, this, [this] { SetModified(); });
    Bind(std::make_unique<TextOption>(edit, key, std::move(fallback)));
    return edit;
}
