/*
 * Asks for a variable name and closes with OK only when the manager holds no variable under the
 * name's stored form. The OK button follows the edit field: typing enables it, and a refused name
 * disables it until the text changes again. The name is kept only on acceptance, so
 * GetNewVariableName is of use only after the dialog was accepted.
 */
#include "DulNewVariableNameDialog.h"

#include "DulMessageBox.h"
#include <mfc/KvHooks.h>
#include "DulVariableControl.h"
#include "DulVariableManager.h"
#include "VariableTexts.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const unsigned kNameTaken = 24027;
const unsigned kTitle = 24028;
const unsigned kPrompt = 24029;

QString Text(unsigned id, const char* fallback)
{
    return QString::fromUtf8(static_cast<const char*>(variable_texts::HostText(id, fallback)));
}
} // namespace

DulNewVariableNameDialog::DulNewVariableNameDialog(DulVariableManager* manager, QWidget* parent)
    : QDialog(parent), m_manager(manager)
{
    setWindowTitle(Text(kTitle, "Variable Name"));
    auto* layout = new QVBoxLayout(this);
    auto* prompt = new QLabel(Text(kPrompt, "Please &Enter A New Variable Name:"), this);
    m_edit = new QLineEdit(this);
    prompt->setBuddy(m_edit);
    layout->addWidget(prompt);
    layout->addWidget(m_edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &DulNewVariableNameDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DulNewVariableNameDialog::reject);
    // Runs only when the text changes, so OK can still be pressed on the untouched empty field;
    // accept deals with that case.
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_ok->setEnabled(!text.isEmpty());
        m_ok->setDefault(!text.isEmpty());
    });
    m_edit->setFocus();
}

void DulNewVariableNameDialog::accept()
{
    const CString typed(m_edit->text().toUtf8().constData());
    // The name is looked up as it will be stored (prefix and blanks gone, cut
    // to its limit), so two spellings of one stored name count as taken.
    const CString stored = DulVariable::StoredForm(typed);
    // Text that is not empty may still leave nothing to store, for example blanks alone.
    if (stored.IsEmpty()) {
        m_ok->setEnabled(false);
        return;
    }
    if (!m_manager->VariableExists(stored)) {
        // The name is kept as typed, not in its stored form, which serves only for the lookup.
        m_name = typed;
        QDialog::accept();
        return;
    }
    CString text = variable_texts::HostText(kNameTaken, "%1");
    text.Replace("%1", typed);
    DulMessageBox(text, MB_OK);
    m_ok->setEnabled(false);
    m_edit->setFocus();
}
