/*
 * Edits one restriction through its controls and writes to it only once OK has passed all checks.
 * OnInitDialog loads the controls from the restriction, and OnRightSide then enables just the
 * field that belongs to the chosen comparison and radio button. The prompt variable is edited on a
 * copy in m_edited, which StoreVariable hands over at OK, so leaving by Cancel keeps the
 * restriction as it was. OnOK checks first and stores last, and StoreVariable must follow the
 * other fields because it decides by them.
 */
#include "RestrictionDialog.h"

#include "ColumnCombo.h"
#include "EssDecimalSymbol.h"
#include "EssRptDialogTexts.h"
#include "EssRptModule.h"
#include "EssRptTexts.h"
#include "EssUserNumbers.h"
#include "EssbaseRestriction.h"
#include "PromptVariableDialog.h"
#include "ResultGridCtrl.h"

#include <KvQtString.h>
#include <KvlMessageBox.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The comparison's index in the combo box is the value stored in the restriction, and is also
// added to the first text id to load its text.
constexpr int kComparisons = 8;
// Comparisons 0 to 5 take a right side; 6 and 7 test for missing values.
constexpr int kFirstMissingTest = 6;

} // namespace

RestrictionDialog::RestrictionDialog(const EssbaseResultSet* result, EssbaseRestriction& restriction, QWidget* parent)
    : CDialog(IDD, parent), m_result(result), m_restriction(restriction),
      m_left(KvControl<ColumnCombo>(this, IDC_LEFT)), m_comparison(KvControl<QComboBox>(this, IDC_COMPARISON))
{
    SetTextSource(&EssRptDialogTexts::Source());
    auto* grid = new QGridLayout;
    grid->addWidget(KvControl<QLabel>(this, IDC_LEFT_LABEL), 0, 0);
    grid->addWidget(m_left, 0, 1);
    grid->addWidget(KvControl<QLabel>(this, IDC_COMPARISON_LABEL), 1, 0);
    grid->addWidget(m_comparison, 1, 1);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(BuildRightSide());
    layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
    // Filling the combo box in OnInitDialog already fires this signal, so BuildRightSide must have
    // made the number and column fields by then.
    connect(m_comparison, &QComboBox::currentIndexChanged, this, [this] { OnRightSide(); });
}

// Defined here rather than in the header, where DulPromptVariable is only declared and m_edited
// could not be destroyed.
RestrictionDialog::~RestrictionDialog() = default;

QLayout* RestrictionDialog::BuildRightSide()
{
    auto* group = KvControl<QGroupBox>(this, IDC_RIGHT_GROUP);
    auto* grid = new QGridLayout(group);
    auto* kinds = new QButtonGroup(group);
    m_number = KvControl<QLineEdit>(group, IDC_NUMBER);
    m_right = KvControl<ColumnCombo>(group, IDC_RIGHT);
    QWidget* fields[] = {m_number, m_right, KvControl<QPushButton>(group, IDC_PROMPT)};
    // The kind is at once the grid row, the offset from IDC_BY_NUMBER and the rightKind that OnOK
    // stores, so the three radio ids must stay consecutive and in the order of the fields. Kind 1,
    // for example, is button 1086 beside the column combo.
    for (int kind = 0; kind < 3; ++kind) {
        auto* button = KvControl<QRadioButton>(group, IDC_BY_NUMBER + kind);
        kinds->addButton(button, kind);
        grid->addWidget(button, kind, 0);
        grid->addWidget(fields[kind], kind, 1, kind == 2 ? Qt::AlignLeft : Qt::Alignment());
        connect(button, &QRadioButton::toggled, this, [this] { OnRightSide(); });
    }
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout;
    layout->addWidget(group);
    return layout;
}

BOOL RestrictionDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int comparison = 0; comparison < kComparisons; ++comparison)
        m_comparison->addItem(KvToQString(EssRptTexts::Load(kEssRptComparisonText + comparison)));
    // A comparison outside the list falls back to the first one.
    m_comparison->setCurrentIndex(m_restriction.comparison >= 0 && m_restriction.comparison < kComparisons
                                      ? m_restriction.comparison : 0);
    const QString prefix = KvToQString(EssRptTexts::Load(kEssRptColumnPrefix));
    m_left->Fill(prefix, m_result, false);
    // A column number past the end of the result leaves the combo without a choice, which OnOK
    // refuses for the left side.
    m_left->setCurrentIndex(m_restriction.leftColumn < m_left->count() ? m_restriction.leftColumn : -1);
    m_right->Fill(prefix, m_result, false);
    m_right->setCurrentIndex(m_restriction.rightColumn < m_right->count() ? m_restriction.rightColumn : -1);
    m_number->setText(EssUserNumbers::ShowNumber(m_restriction.rightValue,
                                                 KvToQString(EssDecimalSymbol::Get())));
    const int kind = m_restriction.rightKind >= 0 && m_restriction.rightKind <= 2 ? m_restriction.rightKind : 0;
    GetDlgItem<QRadioButton>(IDC_BY_NUMBER + kind)->setChecked(true);
    // The radio buttons name the fields beside them.
    m_number->setAccessibleName(GetDlgItemText(IDC_BY_NUMBER).remove('&'));
    m_right->setAccessibleName(GetDlgItemText(IDC_BY_COLUMN).remove('&'));
    // Sets the fields once all controls are loaded, whichever signals the loading has fired.
    OnRightSide();
    return TRUE;
}

bool RestrictionDialog::Checked(int id) const { return GetDlgItem<QRadioButton>(id)->isChecked(); }

// Missing-value tests compare with nothing: the right side is off for them.
void RestrictionDialog::OnRightSide()
{
    const bool rightSide = m_comparison->currentIndex() < kFirstMissingTest;
    for (int id : {IDC_BY_NUMBER, IDC_BY_COLUMN, IDC_BY_PROMPT})
        GetDlgItem(id)->setEnabled(rightSide);
    // ReadNumber takes the enabled state of this field as the sign that the number is really
    // compared with.
    m_number->setEnabled(rightSide && Checked(IDC_BY_NUMBER));
    m_right->setEnabled(rightSide && Checked(IDC_BY_COLUMN));
    GetDlgItem(IDC_PROMPT)->setEnabled(rightSide && Checked(IDC_BY_PROMPT));
}

// Builds the variable from the controls as they stand, not from the stored restriction. It asks
// for one double value without an answer list, and is named after the left column's heading. With
// no left column chosen the heading and the prompt text are empty.
std::unique_ptr<DulPromptVariable> RestrictionDialog::MakeVariable() const
{
    const bool chosen = m_left->currentIndex() >= 0;
    const CString heading = KvToCString(EssDataColumnText(m_result, m_left->currentIndex()));
    const CString text = chosen ? EssRptTexts::Format(kEssRptRestrictionPromptText,
                                                      {heading, KvToCString(m_comparison->currentText())})
                                : CString();
    return std::make_unique<DulPromptVariable>(heading, SqlDouble, OneValue, text, 0, 0, 0, 0, 0,
                                               DulPromptVariable::NoAnswerList,
                                               DulPromptVariable::CurrentValueDefault, 1, 0, 1);
}

void RestrictionDialog::OnPrompt()
{
    bool made = false;
    // A copy made earlier in this dialog is edited further; otherwise the restriction's own
    // variable is copied, or a new one made when it has none.
    if (m_edited == nullptr) {
        made = m_restriction.GetVariable() == nullptr;
        m_edited = made ? MakeVariable() : std::make_unique<DulPromptVariable>(*m_restriction.GetVariable());
    }
    PromptVariableDialog dialog(*m_edited, nullptr, nullptr, nullptr, this);
    // A variable made just now is dropped on Cancel, so a later call builds it anew from the
    // column and comparison chosen by then. A copy of an existing variable is kept.
    if (dialog.DoModal() != IDOK && made)
        m_edited.reset();
}

BOOL RestrictionDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (static_cast<int>(wParam) != IDC_PROMPT)
        return CDialog::OnCommand(wParam, lParam);
    OnPrompt();
    return TRUE;
}

void RestrictionDialog::Warn(unsigned text)
{
    KvlMessageBox(this, EssRptTexts::Load(text), EssRptModule::ApplicationName(), MB_OK | MB_ICONWARNING);
}

// A number compared with must read whole; any other text is refused rather
// than cut at its first wrong character.
bool RestrictionDialog::ReadNumber()
{
    double value = 0;
    const auto typed = EssUserNumbers::ReadNumber(m_number->text(), KvToQString(EssDecimalSymbol::Get()), value);
    // A readable number is stored even when another kind is chosen, so it is there again when the
    // dialog is next opened.
    if (typed == EssUserNumbers::Typed::kFinite) {
        m_restriction.rightValue = value;
        return true;
    }
    // An unreadable text in a disabled field does not hold up OK; the restriction then keeps its
    // former number.
    const bool compared = m_number->isEnabled();
    if (!compared)
        return true;
    Warn(typed == EssUserNumbers::Typed::kPositiveInfinity   ? kEssRptNumberTooLarge
         : typed == EssUserNumbers::Typed::kNegativeInfinity ? kEssRptNumberTooSmall
                                                             : kEssRptNotANumber);
    m_number->selectAll();
    m_number->setFocus();
    return false;
}

// The restriction keeps a variable only while it compares with one. An edited copy replaces the
// old variable, an existing one that was not edited stays, and if there is none a default is made,
// so OK works without the prompt button ever being pressed.
void RestrictionDialog::StoreVariable()
{
    if (!m_restriction.HasRightSide() || m_restriction.rightKind != EssbaseRestriction::kVariable)
        m_restriction.SetVariable(nullptr);
    else if (m_edited != nullptr)
        m_restriction.SetVariable(std::move(m_edited));
    else if (m_restriction.GetVariable() == nullptr)
        m_restriction.SetVariable(MakeVariable());
}

void RestrictionDialog::OnOK()
{
    if (m_left->currentIndex() < 0 || (Checked(IDC_BY_COLUMN) && m_right->currentIndex() < 0)) {
        Warn(kEssRptNoColumn);
        return;
    }
    // The last check that can fail. It writes the number only when it succeeds, so a refused OK
    // leaves the restriction untouched and the dialog open.
    if (!ReadNumber())
        return;
    for (int kind = 0; kind < 3; ++kind)
        if (Checked(IDC_BY_NUMBER + kind))
            m_restriction.rightKind = kind;
    m_restriction.comparison = m_comparison->currentIndex();
    m_restriction.leftColumn = m_left->currentIndex();
    // This may be -1 when another kind is chosen; OnInitDialog then shows the combo without a
    // choice.
    m_restriction.rightColumn = m_right->currentIndex();
    StoreVariable();
    EndDialog(IDOK);
}
