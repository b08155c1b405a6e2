// DulPromptPropertiesDialog: its controls and how they show the variable.
#include "DulPromptPropertiesDialog.h"

#include "DulPromptVariable.h"
#include "DulResultColumn.h"
#include "DulVariableControl.h"
#include "VariableTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

// First of a run of text ids: the combo item at index i shows text 24030 + i, so the fourth source
// uses 24033.
const unsigned kFirstSource = 24030;
const unsigned kFirstDefaultKind = 24040;
const unsigned kPromptText = 24050;
const int kSourceCount = 4;

// Gives the dialog a prompted variable of its own to edit. No variable gives a default one, a
// prompted variable is copied with its actual class, and any other kind is converted through the
// DulPromptVariable constructor.
std::unique_ptr<DulPromptVariable> WorkingCopy(DulVariable* variable)
{
    if (!variable)
        return std::make_unique<DulPromptVariable>();
    std::unique_ptr<DulVariable> copy(variable->CopyObject());
    if (auto* prompt = dynamic_cast<DulPromptVariable*>(copy.get())) {
        // Ownership must leave the first pointer before the second takes it, or both would delete
        // the same object.
        copy.release();
        return std::unique_ptr<DulPromptVariable>(prompt);
    }
    return std::make_unique<DulPromptVariable>(*variable);
}

} // namespace

// The caller's variable is not edited; the changes go to the working copy, fetched with
// GetNewDulVariable. Without a column, value lists count as allowed.
DulPromptPropertiesDialog::DulPromptPropertiesDialog(DulVariableManager* manager, const CString& dataSourceName,
                                                     DulVariable* variable, const DulResultColumn* column,
                                                     int showDescriptions, const char* dataFormat, QWidget* parent)
    : QDialog(parent), m_variable(WorkingCopy(variable)), m_manager(manager), m_dataSourceName(dataSourceName),
      m_column(column), m_showDescriptions(showDescriptions),
      m_listsAllowed(column == nullptr || column->AllowsValueList()), m_dataFormat(dataFormat ? dataFormat : "")
{
    // The controls must exist before ShowVariable fills them.
    BuildControls();
    ShowVariable();
}

DulPromptPropertiesDialog::~DulPromptPropertiesDialog() = default;

// Every answer-list source has a dialog for its details.
bool DulPromptPropertiesDialog::HasDetailsDialog(int source)
{
    return source == DulPromptVariable::UserList || source == DulPromptVariable::PcFileList ||
           source == DulPromptVariable::DataSourceList;
}

// Each call makes a new object that the caller has to delete; the dialog keeps its working copy.
DulVariable* DulPromptPropertiesDialog::GetNewDulVariable() const
{
    return m_variable->CopyObject();
}

void DulPromptPropertiesDialog::BuildControls()
{
    setWindowTitle(tr("Prompt Attributes"));
    auto* form = new QFormLayout(this);
    m_promptText = new QLineEdit(this);
    form->addRow(tr("&Prompt Text:"), m_promptText);
    // The required flag is carried through but never shown.
    m_required = new QCheckBox(tr("&An Answer To The Prompt Is Required"), this);
    m_required->hide();
    m_required->setEnabled(false);
    m_skip = new QCheckBox(tr("S&kip Prompt If Variable Has Value"), this);
    form->addRow(m_skip);
    m_source = new QComboBox(this);
    // The last source is offered only when lists are allowed, giving four items or three. The item
    // order must match the source numbers, because ShowVariable uses the source as the index.
    for (int i = 0; i < (m_listsAllowed ? kSourceCount : kSourceCount - 1); ++i)
        m_source->addItem(ToQt(variable_texts::HostText(kFirstSource + i, "")));
    form->addRow(tr("So&urce Of Prompt Answers:"), m_source);
    m_details = new QPushButton(tr("&Source Details..."), this);
    form->addRow(m_details);
    m_onlyFromList = new QCheckBox(tr("A&ccept Answer Only From List Of Values"), this);
    form->addRow(m_onlyFromList);
    m_defaultType = new QComboBox(this);
    for (unsigned i = 0; i < 3; ++i)
        m_defaultType->addItem(ToQt(variable_texts::HostText(kFirstDefaultKind + i, "")));
    form->addRow(tr("&Value To Use As Default Prompt Answer:"), m_defaultType);
    m_setDefault = new QPushButton(tr("S&et Default..."), this);
    form->addRow(m_setDefault);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &DulPromptPropertiesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DulPromptPropertiesDialog::reject);
    // The activated signal comes only from the user's choice, so the setCurrentIndex calls in
    // ShowVariable do not run these handlers.
    connect(m_source, &QComboBox::activated, this, [this] { OnSelendokDefaultSourceComboBox(); });
    connect(m_details, &QPushButton::clicked, this, [this] { OnClickedSourceDetailsButton(); });
    connect(m_defaultType, &QComboBox::activated, this, [this] { OnSelendokDefaultTypeCombo(); });
    connect(m_setDefault, &QPushButton::clicked, this, [this] { OnClickedSetDefaultButton(); });
}

// Fills the controls from the working copy and sets which of them can be used. The lines on the
// source come last because the list check box and the details button depend on it.
void DulPromptPropertiesDialog::ShowVariable()
{
    CString text = m_variable->PromptText();
    // A variable without a prompt text gets a suggested one, built from its name without the
    // prefix.
    if (text.IsEmpty()) {
        CString name;
        m_variable->Name(name, DulVariable::NoPrefix);
        text = variable_texts::HostText(kPromptText, "%1");
        text.Replace("%1", name);
    }
    m_promptText->setText(ToQt(text));
    m_required->setChecked(m_variable->GetResponseToPromptRequired());
    m_skip->setChecked(m_variable->GetSkipPromptIfVariableHasValue());
    // The kind of default serves directly as the combo index, so the items must stay in the order
    // of its values.
    m_defaultType->setCurrentIndex(m_variable->GetDefaultPromptAnswerType());
    // A default can be entered only when the user default is the chosen kind.
    m_setDefault->setEnabled(m_variable->GetDefaultPromptAnswerType() == DulPromptVariable::UserDefault);
    // A column that allows no value list takes no answer list at all.
    const int source = m_listsAllowed ? m_variable->GetAnswerListSource() : 0;
    m_source->setCurrentIndex(source);
    // Source 0 means no answer list, so the box is shown cleared and disabled even if the variable
    // has the flag set.
    m_onlyFromList->setChecked(source != 0 && m_variable->AcceptOnlyFromList());
    m_onlyFromList->setEnabled(source != 0);
    m_details->setEnabled(HasDetailsDialog(source));
    // With lists ruled out, the controls may show source 0 while the working copy still holds
    // another, so only this case needs the refresh.
    if (!m_listsAllowed)
        RefreshVariableObject();
}
