/*
 * Edits the name, prompt text, skip flag and default answer kind of a prompt variable, plus two
 * modes when it belongs to a member prompt. OnInitDialog copies the variable into the controls and
 * Store copies them back. Store runs on OK and also before the answer dialog opens, so that dialog
 * works with what is on screen. Cancelling does not undo what Store has written, so a caller that
 * needs the old values must pass a copy, as MemberSelectDialog::ChooseMode does.
 */
#include "PromptVariableDialog.h"

#include "EssPromptTexts.h"
#include "EssRptDialogTexts.h"
#include "EssRptModule.h"
#include "EssRptTexts.h"
#include "EssbaseReport.h"

#include <DulPromptListVariable.h>
#include <DulVariablePromptDialog.h>
#include <KvQtString.h>
#include <KvlMessageBox.h>

#include <mfc/Arrays.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr unsigned kAnswerTemplate = 9500;
// The list modes a member prompt offers: never the member itself, nor level 0.
const int kListModes[] = {kEssSelChildren, kEssSelSiblings, kEssSelSameLevel, kEssSelSameGeneration,
                          kEssSelAncestors, kEssSelDescendants};

// Finds the entry by its stored mode, not its position. A value the box does not offer, such as
// the plain member in the list modes, selects the first entry.
void SelectData(QComboBox* box, int value)
{
    const int index = box->findData(value);
    box->setCurrentIndex(index >= 0 ? index : 0);
}

} // namespace

// Report, dimension and selection may be null for a variable that belongs to no member prompt: the
// modes are then hidden and AskAnswers does not fetch answers. The variable is held by reference
// and must outlive the dialog.
PromptVariableDialog::PromptVariableDialog(DulPromptVariable& variable, EssbaseReport* report,
                                           const EssbaseDimension* dimension, EssbaseMemberSelection* selection,
                                           QWidget* parent)
    : CDialog(IDD, parent), m_variable(variable), m_report(report), m_dimension(dimension), m_selection(selection),
      m_listMode(KvControl<QComboBox>(this, IDC_LIST_MODE)),
      m_relationMode(KvControl<QComboBox>(this, IDC_RELATION_MODE))
{
    SetTextSource(&EssRptDialogTexts::Source());
    auto* texts = new QGridLayout;
    texts->addWidget(KvControl<QLabel>(this, IDC_NAME_LABEL), 0, 0);
    texts->addWidget(KvControl<QLineEdit>(this, IDC_NAME), 0, 1);
    texts->addWidget(KvControl<QLabel>(this, IDC_PROMPT_TEXT_LABEL), 1, 0);
    texts->addWidget(KvControl<QLineEdit>(this, IDC_PROMPT_TEXT), 1, 1);
    auto* defaults = KvControl<QGroupBox>(this, IDC_DEFAULT_GROUP);
    auto* defaultLayout = new QGridLayout(defaults);
    auto* kinds = new QButtonGroup(defaults);
    for (int id : {IDC_NO_DEFAULT, IDC_CURRENT_DEFAULT, IDC_USER_DEFAULT}) {
        auto* button = KvControl<QRadioButton>(defaults, id);
        // The distance from the first id serves as both button id and layout row, and Store writes
        // it as the answer type. The three ids must therefore stay consecutive and in the order of
        // the variable's values 0 to 2.
        kinds->addButton(button, id - IDC_NO_DEFAULT);
        defaultLayout->addWidget(button, id - IDC_NO_DEFAULT, 0);
        connect(button, &QRadioButton::toggled, this, [this] { OnDefaultKind(); });
    }
    defaultLayout->addWidget(KvControl<QPushButton>(defaults, IDC_DEFINE_DEFAULTS), 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(texts);
    layout->addWidget(KvControl<QCheckBox>(this, IDC_SKIP));
    layout->addWidget(defaults);
    layout->addLayout(BuildModes());
    // Made before the button row, so Tab reaches it first, as the eye does.
    auto* tryButton = KvControl<QPushButton>(this, IDC_TRY);
    auto* buttons = KvButtonRow(this, {IDOK, IDCANCEL});
    buttons->insertWidget(1, tryButton);
    layout->addLayout(buttons);
}

QLayout* PromptVariableDialog::BuildModes()
{
    auto* modes = new QGridLayout;
    modes->addWidget(KvControl<QLabel>(this, IDC_LIST_MODE_LABEL), 0, 0);
    modes->addWidget(m_listMode, 0, 1);
    modes->addWidget(KvControl<QLabel>(this, IDC_RELATION_MODE_LABEL), 1, 0);
    modes->addWidget(m_relationMode, 1, 1);
    modes->setColumnStretch(1, 1);
    return modes;
}

bool PromptVariableDialog::IsMemberPrompt() const
{
    return m_selection != nullptr && m_selection->GetSelectionMode() == kEssSelMbrPrompt;
}

// Needs a selection, so it may be called only when IsMemberPrompt holds. The mode is kept as item
// data, which lets Store read it back without knowing the order of entries.
void PromptVariableDialog::FillModes()
{
    for (int mode : kListModes)
        m_listMode->addItem(KvToQString(EssPromptTexts::SelectionModeText(mode)), mode);
    // Relies on the modes from member to descendants being consecutive. Unlike the list modes,
    // this range includes the member itself.
    for (int mode = kEssSelMember; mode <= kEssSelDescendants; ++mode)
        m_relationMode->addItem(KvToQString(EssPromptTexts::SelectionModeText(mode)), mode);
    SelectData(m_listMode, m_selection->GetListMode());
    SelectData(m_relationMode, m_selection->GetRelationMode());
    // With a single answer the relation is set to the member and locked. Store still reads the
    // disabled box, so an earlier relation in the selection is replaced by the member.
    if (m_variable.GetValueType() != ListOfValues) {
        // One answer relates to nothing but itself.
        SelectData(m_relationMode, kEssSelMember);
        m_relationMode->setEnabled(false);
        GetDlgItem(IDC_RELATION_MODE_LABEL)->setEnabled(false);
    }
}

BOOL PromptVariableDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (IsMemberPrompt()) {
        FillModes();
    } else {
        for (int id : {IDC_LIST_MODE, IDC_RELATION_MODE, IDC_LIST_MODE_LABEL, IDC_RELATION_MODE_LABEL})
            GetDlgItem(id)->hide();
    }
    CString name;
    m_variable.Name(name, DulVariable::NoPrefix);
    SetDlgItemText(IDC_NAME, KvToQString(name));
    SetDlgItemText(IDC_PROMPT_TEXT, KvToQString(m_variable.PromptText()));
    GetDlgItem<QCheckBox>(IDC_SKIP)->setChecked(m_variable.GetSkipPromptIfVariableHasValue() != 0);
    const int kind = m_variable.GetDefaultPromptAnswerType();
    // A kind outside 0 to 2 falls back to the first button; 7, for example, is shown as no
    // default.
    GetDlgItem<QRadioButton>(IDC_NO_DEFAULT + (kind >= 0 && kind <= 2 ? kind : 0))->setChecked(true);
    // Called directly because toggled is emitted only when a button changes state, which
    // setChecked does not guarantee.
    OnDefaultKind();
    return TRUE;
}

void PromptVariableDialog::OnDefaultKind()
{
    GetDlgItem(IDC_DEFINE_DEFAULTS)->setEnabled(GetDlgItem<QRadioButton>(IDC_USER_DEFAULT)->isChecked());
}

// Writes without checking, so an empty name gets into the variable too; OnOK tests for it
// afterwards.
void PromptVariableDialog::Store()
{
    // Trimming turns a name of blanks into an empty one, which OnOK then refuses.
    m_variable.SetName(KvToCString(GetDlgItemText(IDC_NAME).trimmed()));
    m_variable.SetPromptText(KvToCString(GetDlgItemText(IDC_PROMPT_TEXT)));
    m_variable.SetSkipPromptIfVariableHasValue(GetDlgItem<QCheckBox>(IDC_SKIP)->isChecked() ? 1 : 0);
    for (int id : {IDC_NO_DEFAULT, IDC_CURRENT_DEFAULT, IDC_USER_DEFAULT})
        if (GetDlgItem<QRadioButton>(id)->isChecked())
            m_variable.SetDefaultPromptAnswerType(static_cast<DulPromptVariable::DefaultPromptAnswerType>(id - IDC_NO_DEFAULT));
    if (IsMemberPrompt()) {
        m_selection->SetListMode(m_listMode->currentData().toInt());
        m_selection->SetRelationMode(m_relationMode->currentData().toInt());
    }
}

// Opens the answer dialog for this one variable, passing both types through unchanged. For a list
// variable of a dimension the possible answers are first fetched through the report; if that
// fails, the answer dialog does not open.
void PromptVariableDialog::AskAnswers(int initializationType, int setType)
{
    Store();
    // Null for variables without a list of answers, which skip the fetch.
    auto* listed = dynamic_cast<DulPromptListVariable*>(&m_variable);
    if (m_report != nullptr && m_dimension != nullptr && m_selection != nullptr && listed != nullptr) {
        CString message;
        if (!m_report->FillAnswers(*m_dimension, *m_selection, *listed, message)) {
            if (!message.IsEmpty())
                KvlMessageBox(this, message, EssRptModule::ApplicationName(), MB_OK | MB_ICONWARNING);
            return;
        }
    }
    // The array holds a plain pointer, so the answer dialog works on the caller's variable itself.
    CObArray one;
    one.Add(&m_variable);
    DulVariablePromptDialog dialog(&one, initializationType, setType, kAnswerTemplate, this);
    dialog.exec();
}

BOOL PromptVariableDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (static_cast<int>(wParam)) {
    case IDC_DEFINE_DEFAULTS:
        AskAnswers(0, 0);
        return TRUE;
    case IDC_TRY:
        AskAnswers(1, 1);
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

void PromptVariableDialog::OnOK()
{
    // Stored first, because the check reads the name back from the variable. After a refusal the
    // dialog stays open with the focus on the name, and the next OK stores again.
    Store();
    CString name;
    m_variable.Name(name, DulVariable::NoPrefix);
    if (name.IsEmpty()) {
        KvlMessageBox(this, EssRptTexts::Load(kEssRptNoVariableName), EssRptModule::ApplicationName(),
                      MB_OK | MB_ICONWARNING);
        GetDlgItem(IDC_NAME)->setFocus();
        return;
    }
    EndDialog(IDOK);
}
