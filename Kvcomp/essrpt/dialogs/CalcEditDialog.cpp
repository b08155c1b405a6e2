/*
 * Lets a user build or change one calculated column. The constructor lays out the controls,
 * OnInitDialog fills them from the caller's calculation, and the buttons and a double click in the
 * column grid end in Insert, which writes into the formula at its cursor. OnOK parses the formula
 * into a separate EssbaseCalculation and copies that to the caller only when it reads correctly,
 * so a rejected formula changes nothing. The result set may be null; then there are no data
 * columns to offer or to refer to.
 */
#include "CalcEditDialog.h"

#include "EssDecimalSymbol.h"
#include "EssRptDialogTexts.h"
#include "EssRptModule.h"
#include "EssRptTexts.h"
#include "EssbaseCalculation.h"
#include "EssbaseResultSet.h"
#include "ResultGridCtrl.h"

#include <KvQtString.h>
#include <KvlMessageBox.h>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct FormulaButton {
    int id;
    const char* text; // what the button puts into the formula
};
// BuildFormula creates the buttons from this table, in this order, and OnCommand looks up the text
// to insert in it, so a new operator needs its row only here.
const FormulaButton kOperators[] = {{CalcEditDialog::IDC_PLUS, " + "},  {CalcEditDialog::IDC_MINUS, " - "},
                                    {CalcEditDialog::IDC_TIMES, " * "}, {CalcEditDialog::IDC_DIVIDE, " / "},
                                    {CalcEditDialog::IDC_OPEN, "("},    {CalcEditDialog::IDC_CLOSE, ")"}};

} // namespace

CalcEditDialog::CalcEditDialog(const EssbaseResultSet* result, EssbaseCalculation& calculation, QWidget* parent)
    : CDialog(IDD, parent), m_result(result), m_calculation(calculation)
{
    SetTextSource(&EssRptDialogTexts::Source());
    auto* layout = new QVBoxLayout(this);
    auto* name = new QHBoxLayout;
    name->addWidget(KvControl<QLabel>(this, IDC_NAME_LABEL));
    name->addWidget(KvControl<QLineEdit>(this, IDC_NAME), 1);
    layout->addLayout(name);
    layout->addWidget(KvControl<QLabel>(this, IDC_COLUMNS_LABEL));
    m_columns = KvControl<ResultGridCtrl>(this, IDC_COLUMNS);
    layout->addWidget(m_columns, 1);
    layout->addLayout(BuildFormula());
    auto* position = new QHBoxLayout;
    position->addWidget(KvControl<QLabel>(this, IDC_POSITION_LABEL));
    m_position = KvControl<QComboBox>(this, IDC_POSITION);
    position->addWidget(m_position, 1);
    layout->addLayout(position);
    layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
}

QLayout* CalcEditDialog::BuildFormula()
{
    auto* formula = new QGridLayout;
    formula->addWidget(KvControl<QLabel>(this, IDC_FORMULA_LABEL), 0, 0);
    m_formula = KvControl<QLineEdit>(this, IDC_FORMULA);
    formula->addWidget(m_formula, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(KvControl<QPushButton>(this, IDC_INSERT_COLUMN));
    for (const FormulaButton& button : kOperators)
        buttons->addWidget(KvControl<QPushButton>(this, button.id));
    buttons->addStretch();
    formula->addLayout(buttons, 1, 1);
    formula->setColumnStretch(1, 1);
    return formula;
}

BOOL CalcEditDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Must be loaded before the lines below: the grid headings, the formula text and later
    // InsertColumn all use this prefix.
    m_prefix = KvToQString(EssRptTexts::Load(kEssRptColumnPrefix));
    if (m_result != nullptr)
        m_columns->Fill(m_prefix, *m_result, false);
    const CString decimalSymbol = EssDecimalSymbol::Get();
    m_formula->setText(KvToQString(m_calculation.GetText(KvToCString(m_prefix), decimalSymbol)));
    SetDlgItemText(IDC_NAME, KvToQString(m_calculation.GetName()));
    m_position->addItem(KvToQString(EssRptTexts::Load(kEssRptAfterLastColumn)));
    for (int column = 0; m_result != nullptr && column < m_result->GetDataColumnCount(); ++column)
        m_position->addItem(EssDataColumnText(m_result, column));
    // Item 0 means after the last column and is stored as position -1, so items run one ahead of
    // positions: position 2 selects item 3. A position past the columns of this result falls back
    // to item 0.
    const int chosen = m_calculation.GetPosition() + 1;
    m_position->setCurrentIndex(chosen >= 0 && chosen < m_position->count() ? chosen : 0);
    m_formula->setFocus();
    // By the MFC convention FALSE says that the focus has been set here and must not be moved to
    // the first control.
    return FALSE;
}

void CalcEditDialog::Insert(const QString& text)
{
    // QLineEdit::insert replaces selected text, and giving the focus back lets the user type on
    // after clicking a button.
    m_formula->insert(text);
    m_formula->setFocus();
}

void CalcEditDialog::InsertColumn()
{
    const int column = m_columns->GetSelectedColumn();
    // The grid counts columns from 0 and formulas from 1, so grid column 0 is written as the
    // prefix followed by 1.
    Insert(column >= 0 ? m_prefix + QString::number(column + 1) : QString());
}

BOOL CalcEditDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = static_cast<int>(wParam);
    if (id == IDC_INSERT_COLUMN) {
        InsertColumn();
        return TRUE;
    }
    for (const FormulaButton& button : kOperators)
        if (button.id == id) {
            Insert(QString::fromLatin1(button.text));
            return TRUE;
        }
    return CDialog::OnCommand(wParam, lParam);
}

bool CalcEditDialog::event(QEvent* event)
{
    auto* message = KvWindowMessage::From(event);
    if (message == nullptr || (message->Message() != ResultGridCtrl::kColumnDoubleClicked &&
                               message->Message() != ResultGridCtrl::kColumnSelected))
        return CDialog::event(event);
    // Both notifications are answered here, but only the double click inserts; it takes the column
    // from the grid's selection, not from the message.
    if (message->Message() == ResultGridCtrl::kColumnDoubleClicked)
        InsertColumn();
    message->SetResult(1);
    return true;
}

void CalcEditDialog::Warn(unsigned text)
{
    KvlMessageBox(this, EssRptTexts::Load(text), EssRptModule::ApplicationName(), MB_OK | MB_ICONWARNING);
}

void CalcEditDialog::OnOK()
{
    const CString name = KvToCString(GetDlgItemText(IDC_NAME));
    if (name.IsEmpty()) {
        GetDlgItem(IDC_NAME)->setFocus();
        Warn(kEssRptNoCalculationName);
        return;
    }
    EssbaseCalculation made;
    made.SetName(name);
    made.SetPosition(m_position->currentIndex() - 1);
    // The handle identifies the column, so an edit must carry it over. For a new calculation the
    // caller sets it after the dialog closes.
    made.SetHandle(m_calculation.GetHandle());
    int at = 0;
    const int columns = m_result != nullptr ? m_result->GetDataColumnCount() : 0;
    const QByteArray typed = m_formula->text().toUtf8();
    if (!made.SetFormula(typed.constData(), columns, at, EssDecimalSymbol::Get(), true)) {
        // For example, if reading stops at byte 3 of "é1+", the first three bytes are "é1",
        // because é takes two in UTF-8, and the cursor goes to 2.
        m_formula->setFocus();
        // The parser counts bytes; the edit counts characters.
        m_formula->setCursorPosition(static_cast<int>(QString::fromUtf8(typed.left(at)).size()));
        // The message texts are numbered in the order of the parser's error codes, starting at
        // kEssRptFormulaError.
        Warn(kEssRptFormulaError + static_cast<unsigned>(made.GetErrorCode()));
        return;
    }
    m_calculation = made;
    EndDialog(IDOK);
}
