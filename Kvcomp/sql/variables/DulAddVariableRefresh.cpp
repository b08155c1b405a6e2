// DulAddVariableDialog: OK's checks and the working variable built from the
// controls.
#include "DulAddVariableDialog.h"

#include "DulMessageBox.h"
#include <mfc/KvHooks.h>
#include "DulPromptVariable.h"
#include "DulVariableControl.h"
#include "DulVariableTypes.h"
#include "VariableTexts.h"

#include <QCheckBox>
#include <algorithm>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

const unsigned kPromptText = 24050;
const unsigned kLengthRequired = 24101;
const unsigned kBadMinimum = 24102;
const unsigned kBadMaximum = 24103;
const unsigned kScaleOverPrecision = 24138;
const unsigned kMinimumOverMaximum = 24139;
const unsigned kNameTooLong = 24147;

CString PromptTextFor(const CString& name)
{
    // Each "%1" in the text gives way to the name, so with the text "%1" and the name "Region" the
    // prompt is "Region".
    CString text = variable_texts::HostText(kPromptText, "%1");
    text.Replace("%1", name);
    return text;
}

CString FromQt(const QString& text)
{
    return CString(text.toUtf8().constData());
}

} // namespace

// The result is 0 in every case, so a check can show the message, move the focus and report
// failure in one return statement.
int DulAddVariableDialog::Refuse(unsigned textId, QWidget* focus)
{
    DulMessageBox(variable_texts::HostText(textId, ""), MB_OK);
    focus->setFocus();
    return 0;
}

// The range checks of the size fields, with the standard message.
bool DulAddVariableDialog::ReadNumber(QLineEdit* edit, int low, int high, int& out)
{
    // A field that does not apply to the chosen type is disabled. It passes and leaves out
    // unchanged, so its content cannot block OK.
    if (!edit->isEnabled())
        return true;
    bool ok = false;
    // An empty or non-numeric text clears ok and is refused just like a number out of range.
    const int value = edit->text().trimmed().toInt(&ok);
    if (ok && value >= low && value <= high) {
        out = value;
        return true;
    }
    CString text;
    text.Format("Please enter an integer between %d and %d.", low, high);
    DulMessageBox(text, MB_OK);
    edit->setFocus();
    return false;
}

bool DulAddVariableDialog::ExchangeData()
{
    // The chain stops at the first refused field, so the user sees one message and the focus stays
    // on that field.
    return ReadNumber(m_lengthEdit, 1, 31767, m_length) && ReadNumber(m_precisionEdit, 1, 255, m_precision) &&
           ReadNumber(m_scaleEdit, 0, 255, m_scale);
}

void DulAddVariableDialog::accept()
{
    // accept is public and can be reached without the button, so the rule that disables OK is
    // applied here as well.
    if (!m_ok->isEnabled())
        return;
    // The stored name holds a number of bytes: a longer one is refused, never cut.
    CString name = FromQt(m_name->text());
    // Prefix and blanks are taken off before the length is measured, so they do not count. The
    // text is UTF-8 here: 62 characters such as "é" pass the edit's limit but take 124 bytes.
    DulVariable::StripVariableNamePrefix(name);
    name.Remove(' ');
    if (name.GetLength() > DulVariable::kMaximumNameLength) {
        Refuse(kNameTooLong, m_name);
        return;
    }
    // The ranges are checked before the variable is touched, and the dialog closes only when both
    // steps succeed.
    if (ExchangeData() && RefreshVariableObject())
        QDialog::accept();
}

void DulAddVariableDialog::reject()
{
    // Without its working copy GetNewDulVariable returns null, so nothing can be taken over after
    // a cancel.
    m_variable.reset();
    QDialog::reject();
}

bool DulAddVariableDialog::CheckSizes(SqlDataType type, int& uppercase)
{
    // Cleared first, so a type that is not character never becomes uppercase, even if the disabled
    // box is still ticked.
    uppercase = 0;
    if (variable_texts::IsCharacter(type)) {
        if (m_lengthEdit->text().trimmed().toLong() < 1)
            return Refuse(kLengthRequired, m_lengthEdit);
        uppercase = m_uppercase->isChecked() ? 1 : 0;
    }
    // Only decimal and numeric compare the two sizes. Scale 5 with precision 3 is refused, while
    // equal values pass.
    if ((type == SqlDecimal || type == SqlNumeric) &&
        m_scaleEdit->text().trimmed().toInt() > m_precisionEdit->text().trimmed().toLong())
        return Refuse(kScaleOverPrecision, m_scaleEdit);
    return true;
}

// The working variable becomes prompted or plain as the prompt box says.
void DulAddVariableDialog::ReplaceWorkingVariable(bool prompt, const CString& name)
{
    // If the class already fits the box, the object is kept, and with it the settings made in the
    // prompt dialog.
    const bool plain = m_variable->GetVariableClass() == DulVariable::PlainVariable;
    if (prompt && plain) {
        auto replacement = std::make_unique<DulPromptVariable>(*m_variable);
        replacement->SetPromptText(PromptTextFor(name));
        m_variable = std::move(replacement);
    } else if (!prompt && !plain) {
        // The plain copy is complete before the assignment frees the prompted object it was made
        // from.
        m_variable = std::make_unique<DulVariable>(*m_variable);
    }
}

// Builds or updates the working variable for both OK and the prompt button, returning 1 on success
// and 0 when something is refused. A refused bound comes after the variable has already changed,
// which does no lasting harm to the input: the dialog stays open and the next run writes all
// attributes from the controls again.
int DulAddVariableDialog::RefreshVariableObject()
{
    CString name = FromQt(m_name->text());
    DulVariable::StripVariableNamePrefix(name);
    // The max turns a missing selection, -1, into entry 0, so the lowest value type produced is 1.
    const auto valueType = static_cast<VariableValueType>(std::max(m_valueType->currentIndex(), 0) + 1);
    const int index = m_dataType->currentIndex();
    if (index < 0)
        return 0;
    const unsigned long length = m_lengthEdit->text().trimmed().toULong();
    const unsigned long precision = m_precisionEdit->text().trimmed().toULong();
    const auto scale = static_cast<unsigned short>(m_scaleEdit->text().trimmed().toInt());
    SqlDataType type = variable_types::kTypes[index].stored;
    // Only the first list entry switches type by length: above kLongCharacterLength it is stored
    // as SqlLongVarChar. This comes before CheckSizes, so the checks see the final type.
    if (index == 0 && length > variable_types::kLongCharacterLength)
        type = SqlLongVarChar;
    int uppercase = 0;
    if (!CheckSizes(type, uppercase))
        return 0;
    const int nullable = m_nullable->isChecked() ? 1 : 0;
    const bool prompt = m_prompt->isChecked();
    // The scope changes only once type and sizes have passed.
    m_scope = m_share->isChecked() ? DulVariableManager::GlobalScope : DulVariableManager::LocalScope;
    if (!m_variable) {
        if (prompt)
            m_variable = std::make_unique<DulPromptVariable>(name, type, valueType, PromptTextFor(name), length,
                                                             precision, scale, uppercase, nullable,
                                                             DulPromptVariable::NoAnswerList,
                                                             DulPromptVariable::NoDefaultAnswer, 1, 0, 1);
        else
            m_variable = std::make_unique<DulVariable>(name, type, valueType, length, precision, scale, uppercase,
                                                       nullable);
    } else {
        ReplaceWorkingVariable(prompt, name);
    }
    // These calls bring an existing variable up to date; for a new one they repeat what its
    // constructor received. The bounds follow last, when the variable already has its type and
    // sizes.
    m_variable->SetName(name);
    m_variable->SetVariableAttributes(type, length, precision, scale, nullable);
    m_variable->SetValueType(valueType);
    m_variable->SetUppercase(uppercase);
    return StoreBounds();
}

// Each bound is stored and checked alone before the two are compared, so the message names the
// first problem found. A minimum of 10 with a maximum of 5 passes the first two checks for an
// integer and is left to ValidateMinMax.
int DulAddVariableDialog::StoreBounds()
{
    if (m_variable->SetMinimumValue(FromQt(m_minimum->text())) != DulVariableError::VariableOk)
        return Refuse(kBadMinimum, m_minimum);
    if (m_variable->SetMaximumValue(FromQt(m_maximum->text())) != DulVariableError::VariableOk)
        return Refuse(kBadMaximum, m_maximum);
    if (m_variable->ValidateMinMax() != DulVariableError::VariableOk)
        return Refuse(kMinimumOverMaximum, m_minimum);
    return 1;
}
