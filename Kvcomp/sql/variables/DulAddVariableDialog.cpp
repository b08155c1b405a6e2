// DulAddVariableDialog: its controls, and how they show a variable.
#include "DulAddVariableDialog.h"

#include "DulPromptPropertiesDialog.h"
#include "DulPromptVariable.h"
#include "DulVariableControl.h"
#include "DulVariableTypes.h"
#include "VariableTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

namespace {

const unsigned kAddCaption = 24060;
const unsigned kPropertiesCaption = 24061;
// The first of three consecutive text ids, one for each entry of the value type list.
const unsigned kFirstValueType = 24070;
const unsigned kNewName = 24100;
const unsigned kDefaultLength = 15004;
// The template's limit of the name edit.
const int kNameCharacters = 62;

QString Host(unsigned id, const char* fallback)
{
    return ToQt(variable_texts::HostText(id, fallback));
}

} // namespace

// The dialog edits its own copy, so the caller's variable stays as it was. A null m_variable marks
// a new variable until RefreshVariableObject creates one. The manager is kept as a plain pointer
// and must outlive the dialog. The controls have to exist before either initialiser fills them.
DulAddVariableDialog::DulAddVariableDialog(DulVariableManager* manager, const CString& dataSourceName,
                                           DulVariable* variable, DulVariableManager::VariableScope scope,
                                           const char* dataFormat, QWidget* parent)
    : QDialog(parent), m_variable(variable ? variable->CopyObject() : nullptr), m_scope(scope),
      m_manager(manager), m_dataSourceName(dataSourceName), m_dataFormat(dataFormat ? dataFormat : "")
{
    BuildControls();
    if (m_variable)
        InitializeFromVariable();
    else
        InitializeNew();
}

DulAddVariableDialog::~DulAddVariableDialog() = default;

// Returns null for a new variable that has not been built yet, and after reject has dropped the
// working copy.
DulVariable* DulAddVariableDialog::GetNewDulVariable() const
{
    return m_variable ? m_variable->CopyObject() : nullptr;
}

// The signals are connected here, before the initialisers run, so filling in the name and the
// prompt box already sets the state of the OK and attribute buttons.
void DulAddVariableDialog::BuildControls()
{
    setWindowTitle(Host(m_variable ? kPropertiesCaption : kAddCaption, ""));
    auto* form = new QFormLayout(this);
    m_name = new QLineEdit(this);
    // This limit counts characters, while accept checks the length in bytes, so both are needed.
    m_name->setMaxLength(kNameCharacters);
    form->addRow(tr("Variable &Name:"), m_name);
    m_share = new QCheckBox(tr("Share &Variable Across Queries"), this);
    form->addRow(m_share);
    m_valueType = new QComboBox(this);
    for (unsigned i = 0; i < 3; ++i)
        m_valueType->addItem(Host(kFirstValueType + i, ""));
    form->addRow(tr("Variable Value &Type:"), m_valueType);
    m_dataType = new QComboBox(this);
    // The list follows the order of kTypes, so its current index is used directly as an index into
    // that table.
    for (int i = 0; i < variable_types::kCount; ++i)
        m_dataType->addItem(Host(variable_types::kTypes[i].textId, ""));
    form->addRow(tr("Variable &Data Type:"), m_dataType);
    m_lengthLabel = new QLabel(tr("Maximum String &Length:"), this);
    m_lengthEdit = new QLineEdit(this);
    form->addRow(m_lengthLabel, m_lengthEdit);
    m_precisionLabel = new QLabel(tr("Pre&cision:"), this);
    m_precisionEdit = new QLineEdit(this);
    form->addRow(m_precisionLabel, m_precisionEdit);
    m_scaleLabel = new QLabel(tr("&Scale:"), this);
    m_scaleEdit = new QLineEdit(this);
    form->addRow(m_scaleLabel, m_scaleEdit);
    // Rows added with a ready-made label get no buddy from the form layout, and without one the
    // label's shortcut key would not reach its edit.
    for (auto [label, edit] : {std::pair{m_lengthLabel, m_lengthEdit}, std::pair{m_precisionLabel, m_precisionEdit},
                               std::pair{m_scaleLabel, m_scaleEdit}})
        label->setBuddy(edit);
    m_uppercase = new QCheckBox(tr("&Uppercase Values"), this);
    m_nullable = new QCheckBox(tr("Null Capa&ble"), this);
    form->addRow(m_uppercase);
    form->addRow(m_nullable);
    m_minimum = new QLineEdit(this);
    m_maximum = new QLineEdit(this);
    form->addRow(tr("M&inimum Variable Value:"), m_minimum);
    form->addRow(tr("Ma&ximum Variable Value:"), m_maximum);
    m_prompt = new QCheckBox(tr("&Prompt For Value At Run Time"), this);
    form->addRow(m_prompt);
    m_promptAttributes = new QPushButton(tr("Prompt &Attributes..."), this);
    // toggled fires only on a change, so the button must start disabled to match the unticked box.
    m_promptAttributes->setEnabled(false);
    form->addRow(m_promptAttributes);
    connect(m_prompt, &QCheckBox::toggled, m_promptAttributes, &QPushButton::setEnabled);
    connect(m_promptAttributes, &QPushButton::clicked, this, [this] { OnClickedPromptButton(); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &DulAddVariableDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DulAddVariableDialog::reject);
    // A name of blanks and prefixes alone would be stored empty.
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_ok->setEnabled(!DulVariable::StoredForm(CString(text.toUtf8().constData())).IsEmpty());
    });
    // activated fires only for a choice by the user, not for setCurrentIndex, which is why the
    // initialisers adjust the size fields themselves.
    connect(m_dataType, &QComboBox::activated, this, [this] { OnSelchangeDataTypeCbox(); });
}

// A nonzero argument hides the field. All three fields are also reset to their defaults, the
// visible ones included, so a caller with values of its own must write them afterwards. Disabling
// matters as well as hiding, because ReadNumber skips a disabled field.
void DulAddVariableDialog::InitializeLengthPrecisionScale(int hideLength, int hidePrecision, int hideScale)
{
    m_precisionEdit->setText("15");
    m_scaleEdit->setText("0");
    m_lengthEdit->setText("255");
    const auto apply = [](QLabel* label, QLineEdit* edit, int hide) {
        label->setVisible(!hide);
        label->setEnabled(!hide);
        edit->setVisible(!hide);
        edit->setEnabled(!hide);
    };
    apply(m_lengthLabel, m_lengthEdit, hideLength);
    apply(m_precisionLabel, m_precisionEdit, hidePrecision);
    apply(m_scaleLabel, m_scaleEdit, hideScale);
}

void DulAddVariableDialog::OnSelchangeDataTypeCbox()
{
    // The index is -1 while nothing is selected, which must not reach the table.
    const int index = m_dataType->currentIndex();
    if (index < 0)
        return;
    const variable_types::TypeEntry& entry = variable_types::kTypes[index];
    // The table tells which sizes a type has and the parameters tell which to hide, hence the
    // negations.
    InitializeLengthPrecisionScale(!entry.length, !entry.precision, !entry.scale);
    // Only the box's availability changes here and a tick may remain; CheckSizes disregards it for
    // a type that is not character.
    m_uppercase->setEnabled(entry.character);
}

void DulAddVariableDialog::InitializeNew()
{
    CString name;
    // The manager is used without a check, so it must not be null when a new variable is defined.
    m_manager->GetUniqueVariableName(variable_texts::HostText(kNewName, "Variable_Name"), name,
                                     DulVariable::NoPrefix);
    m_name->setText(ToQt(name));
    m_valueType->setCurrentIndex(0);
    m_dataType->setCurrentIndex(0);
    // The first type starts with the length alone visible. This call writes 255 into the field, so
    // the configured default length has to follow it.
    InitializeLengthPrecisionScale(0, 1, 1);
    m_lengthEdit->setText(ToQt(variable_texts::ProgramText(kDefaultLength, "255")));
    m_uppercase->setEnabled(true);
}

void DulAddVariableDialog::InitializeFromVariable()
{
    CString text;
    m_variable->Name(text, DulVariable::NoPrefix);
    m_name->setText(ToQt(text));
    // Any scope other than local is shown as shared, and RefreshVariableObject turns a ticked box
    // into GlobalScope.
    m_share->setChecked(m_scope != DulVariableManager::LocalScope);
    // Value types are numbered from 1 and the list from 0, so value type 3 selects entry 2.
    // RefreshVariableObject adds the 1 again.
    m_valueType->setCurrentIndex(static_cast<int>(m_variable->GetValueType()) - 1);
    const int index = DataTypeIndex(m_variable->DataType());
    // A type that the list lacks gives -1 and leaves nothing selected; RefreshVariableObject then
    // returns 0 until a type is chosen.
    m_dataType->setCurrentIndex(index);
    if (index >= 0) {
        // This writes default sizes into the fields, so the variable's own sizes must be filled in
        // after it.
        OnSelchangeDataTypeCbox();
        const variable_types::TypeEntry& entry = variable_types::kTypes[index];
        if (entry.length)
            m_lengthEdit->setText(QString::number(m_variable->Length()));
        if (entry.precision)
            m_precisionEdit->setText(QString::number(m_variable->Precision()));
        if (entry.scale)
            m_scaleEdit->setText(QString::number(m_variable->Scale()));
    }
    m_uppercase->setChecked(m_variable->IsUppercase());
    m_nullable->setChecked(m_variable->IsNullable());
    // A bound that cannot be read as a display value leaves its field empty.
    if (m_variable->MinimumValue(text, DisplayValue) == DulVariableError::VariableOk)
        m_minimum->setText(ToQt(text));
    if (m_variable->MaximumValue(text, DisplayValue) == DulVariableError::VariableOk)
        m_maximum->setText(ToQt(text));
    m_prompt->setChecked(m_variable->GetVariableClass() != DulVariable::PlainVariable);
}

// The controls are first carried into the working variable, so the properties dialog starts from
// what is on screen. Its button is enabled only while the prompt box is ticked, so that variable
// is a prompted one. If a check refuses the input, the second dialog does not open.
void DulAddVariableDialog::OnClickedPromptButton()
{
    if (!RefreshVariableObject())
        return;
    DulPromptPropertiesDialog dialog(m_manager, m_dataSourceName, m_variable.get(), nullptr, 1, m_dataFormat, this);
    // The returned copy passes to m_variable, which frees the old object. This is done only after
    // exec has ended, because the dialog was given a pointer to that object.
    if (dialog.exec() == QDialog::Accepted)
        if (DulVariable* result = dialog.GetNewDulVariable())
            m_variable.reset(result);
}

// One list entry can stand for several SQL types, so every entry's shown types are searched and
// the first match wins.
int DulAddVariableDialog::DataTypeIndex(SqlDataType type)
{
    for (int i = 0; i < variable_types::kCount; ++i)
        for (SqlDataType shown : variable_types::kTypes[i].shown)
            if (shown == type)
                return i;
    return -1;
}
