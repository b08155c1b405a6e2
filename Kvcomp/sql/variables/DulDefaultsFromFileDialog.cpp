/*
 * Lets the user name a PC file and the columns in it that supply a variable's answers. The
 * constructor builds the form and fills it from a private copy of the given variable; accept
 * checks the fields and writes them to that copy once they have all passed, and GetNewDulVariable
 * hands out a further copy. Column numbers are one higher on screen than in the variable, so
 * loading adds 1 and storing subtracts it. A blank description column stands for the value column
 * in both directions.
 */
#include "DulDefaultsFromFileDialog.h"

#include "DulFileDataDialog.h"
#include "DulMessageBox.h"
#include <mfc/KvHooks.h>
#include "DulPromptPcListVariable.h"
#include "DulVariableControl.h"
#include "VariableTexts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const unsigned kBrowseTitle = 24021;
const unsigned kFileRequired = 24022;
const unsigned kBadDescriptionColumn = 24140;
const unsigned long kHideReadOnly = 0x4;
// The largest value of a 16-bit short. The value column is compared with it, while the description
// column meets the same limit through toShort.
const int kMaximumColumn = 32767;

std::unique_ptr<DulPromptPcListVariable> WorkingCopy(DulVariable* variable)
{
    // A null variable and one of another kind both fail the cast and give a new, default list.
    if (auto* file = dynamic_cast<DulPromptPcListVariable*>(variable))
        return std::make_unique<DulPromptPcListVariable>(*file);
    return std::make_unique<DulPromptPcListVariable>();
}

} // namespace

DulDefaultsFromFileDialog::DulDefaultsFromFileDialog(DulVariable* variable, const char* dataFormat,
                                                     QWidget* parent)
    : QDialog(parent), m_variable(WorkingCopy(variable)), m_dataFormat(dataFormat ? dataFormat : "")
{
    setWindowTitle(tr("Prompt Answers From File"));
    auto* form = new QFormLayout(this);
    m_fileName = new QLineEdit(this);
    auto* browse = new QPushButton(tr("&Browse..."), this);
    auto* row = new QHBoxLayout;
    row->addWidget(m_fileName);
    row->addWidget(browse);
    auto* fileLabel = new QLabel(tr("&Name Of File Containing Values:"), this);
    fileLabel->setBuddy(m_fileName);
    form->addRow(fileLabel, row);
    m_valueColumn = new QLineEdit(this);
    form->addRow(tr("&Value Column Number:"), m_valueColumn);
    m_descriptionColumn = new QLineEdit(this);
    form->addRow(tr("&Description Column Number:"), m_descriptionColumn);
    m_withoutPrompting = new QCheckBox(tr("&Use values without prompting"), this);
    form->addRow(m_withoutPrompting);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &DulDefaultsFromFileDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DulDefaultsFromFileDialog::reject);
    connect(browse, &QPushButton::clicked, this, [this] { OnClickedBrowse(); });
    // The variable counts columns from 0; the dialog shows them from 1.
    CString name;
    m_variable->PcListFileName(name);
    m_fileName->setText(ToQt(name));
    const int value = m_variable->ValueColumnNumber() + 1;
    const int description = m_variable->DescriptionColumnNumber() + 1;
    m_valueColumn->setText(QString::number(value));
    // Equal columns show as a blank description, which accept reads back as the value column.
    // Stored 0 and 2 show as 1 and 3; stored 1 and 1 show as 2 and blank.
    m_descriptionColumn->setText(description != value ? QString::number(description) : QString());
    m_withoutPrompting->setChecked(m_variable->GetDoNotPrompt());
}

DulDefaultsFromFileDialog::~DulDefaultsFromFileDialog() = default;

DulVariable* DulDefaultsFromFileDialog::GetNewDulVariable() const
{
    return m_variable->CopyObject();
}

void DulDefaultsFromFileDialog::OnClickedBrowse()
{
    CString name(m_fileName->text().toUtf8().constData());
    // A name ending in a colon or slash is a drive or folder, so a pattern is added to it:
    // "C:\Data\" becomes "C:\Data\*.*".
    if (name.Right(1) == ":" || name.Right(1) == "\\" || name.Right(1) == "/")
        name += "*.*";
    DulFileDataDialog dialog(variable_texts::HostText(kBrowseTitle, "Browse"), name, "", 1, m_dataFormat,
                             kHideReadOnly, nullptr);
    if (dialog.DoModal() == IDOK)
        m_fileName->setText(ToQt(dialog.GetPathNameAndExtension()));
}

bool DulDefaultsFromFileDialog::Refuse(unsigned textId, QLineEdit* focus)
{
    DulMessageBox(variable_texts::HostText(textId, ""), MB_OK);
    focus->setFocus();
    return false;
}

// The dialog closes only through QDialog::accept at the end; each refusal returns before the first
// setter, so the working copy stays as it was.
void DulDefaultsFromFileDialog::accept()
{
    bool ok = false;
    // Empty or non-numeric text clears ok, so it gets the same message as a number out of range.
    const int value = m_valueColumn->text().trimmed().toInt(&ok);
    if (!ok || value < 1 || value > kMaximumColumn) {
        CString text;
        text.Format("Please enter an integer between 1 and %d.", kMaximumColumn);
        DulMessageBox(text, MB_OK);
        m_valueColumn->setFocus();
        return;
    }
    if (m_fileName->text().isEmpty()) {
        Refuse(kFileRequired, m_fileName);
        return;
    }
    int description = value;
    if (!m_descriptionColumn->text().trimmed().isEmpty()) {
        // toShort clears ok above 32767, so "32768" is refused here just as "0" and "abc" are.
        description = m_descriptionColumn->text().trimmed().toShort(&ok);
        if (!ok || description < 1) {
            Refuse(kBadDescriptionColumn, m_descriptionColumn);
            return;
        }
    }
    m_variable->SetPcListFileName(CString(m_fileName->text().toUtf8().constData()));
    m_variable->SetValueColumnNumber(value - 1);
    m_variable->SetDoNotPrompt(m_withoutPrompting->isChecked() ? 1 : 0);
    m_variable->SetDescriptionColumnNumber(description - 1);
    QDialog::accept();
}
