// KvlSubstitutePage: the grid and its bar, loading the assistant into the
// grid and storing the rows' simple CASE. Get Values is in
// KvlSubstituteValues.cpp.
#include "KvlSubstitutePage.h"

#include "DulGeneralExpression.h"
#include "DulMessageBox.h"
#include "DulPreParser.h"
#include "DulSelectStatement.h"
#include "DulSqlError.h"
#include "DulSubstitution.h"
#include "KvlCaseGrid.h"
#include "KvlCasePage.h"
#include "KvlCaseText.h"
#include "KvlDialogAttributes.h"
#include "KvlIfThenElsePage.h"

#include <CDataExchange.h>
#include <CPropertySheet.h>
#include <KvWindowMessage.h>
#include <KvWnd.h>

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>

namespace {

// Edits a simple CASE whose tested value sits in the grid's header row and whose WHEN and THEN
// texts fill the rows below. Each activation refreshes the header from the assistant, but the rows
// are loaded only once, guarded by m_rowsLoaded, so that going back a page does not overwrite the
// user's entries. GetSubstituteString reads header and rows back into text and refreshes
// m_pairRows, which StoreCase then passes on with the assistant. Both Next and Apply go through
// StoreCase, and a refusal keeps the page open. Toolbar ids and grid commands are borrowed from
// KvlIfThenElsePage.
constexpr UINT kSubstitutionValueLabel = 18069, kSubstitutionThenLabel = 18070, kSubstitutionElseLabel = 18071;

} // namespace

KvlSubstitutePage::KvlSubstitutePage(KvlDialogAttributes& attributes, DulSelectStatement& statement,
                                     DulSubstitution& assistant, CWnd* parent, unsigned long applyContext)
    : KvlPropertyPage(IDD),
      m_grid(new KvlCaseGrid(1, 0, kSubstitutionValueLabel, kSubstitutionThenLabel, kSubstitutionElseLabel, static_cast<UINT>(-1), this)),
      m_statement(statement), m_attributes(attributes), m_assistant(assistant), m_parent(parent),
      m_applyContext(applyContext)
{
    m_grid->setObjectName(QString::number(IDC_GRID));
    Layout();
    // F1 anywhere on the page opens the page's help, as the Help button does.
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    help->setContext(Qt::WindowShortcut);
    // IDHELP is neither a grid command nor one of the page's buttons, so OnCommand passes it to
    // the base class.
    connect(help, &QShortcut::activated, this, [this] { OnCommand(IDHELP, 0); });
}

KvlSubstitutePage::~KvlSubstitutePage()
{
    // The grid goes before the bar that watches it.
    m_toolBar.setParent(nullptr);
}

// The tip with Get Values beside it, room for the bar, the grid, and
// "Expression..." below it on the right.
void KvlSubstitutePage::Layout()
{
    auto* tip = KvControl<QLabel>(this, IDC_TIP);
    tip->setWordWrap(true);
    auto* getValues = KvControl<QPushButton>(this, IDC_GET_VALUES);
    auto* expression = KvControl<QPushButton>(this, IDC_EXPRESSION_BUTTON);
    // Without this, Enter could press one of these buttons while it has the focus, as Qt makes
    // push buttons in a dialog auto-default.
    getValues->setAutoDefault(false);
    expression->setAutoDefault(false);
    auto* page = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(tip, 1);
    top->addWidget(getValues, 0, Qt::AlignTop);
    page->addLayout(top);
    // An empty strip as high as a toolbar icon plus 10 pixels; the grid's box bar takes no place
    // in this layout.
    page->addSpacing(KvlDlgToolBar().iconSize().height() + 10);
    page->addWidget(m_grid, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(expression);
    page->addLayout(bottom);
    const QFontMetrics metrics(font());
    const int baseX = std::max(
        1, metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52);
    const int baseY = std::max(1, metrics.height());
    // The size is 350 by 214 dialog units. With a 6 by 13 pixel font this gives 350 * 6 / 4 = 525
    // by 214 * 13 / 8 = 347 pixels, the division dropping the fraction.
    setMinimumSize(350 * baseX / 4, 214 * baseY / 8);
}

void KvlSubstitutePage::DoDataExchange(CDataExchange* pDX)
{
    KvlPropertyPage::DoDataExchange(pDX);
}

BOOL KvlSubstitutePage::OnInitDialog()
{
    KvlPropertyPage::OnInitDialog();
    // The ids must stay those of the If-then-else page, since OnCommand hands them to its
    // GridCommand.
    static const UINT buttons[] = {KvlIfThenElsePage::kUndo,      KvlDlgToolBar::kSeparator,
                                   KvlIfThenElsePage::kCut,       KvlIfThenElsePage::kCopy,
                                   KvlIfThenElsePage::kPaste,     KvlDlgToolBar::kSeparator,
                                   KvlIfThenElsePage::kInsertRow, KvlDlgToolBar::kSeparator,
                                   KvlIfThenElsePage::kDeleteRow, KvlIfThenElsePage::kMoveUp,
                                   KvlIfThenElsePage::kMoveDown};
    m_toolBar.CreateBoxBar(m_grid, KvlIfThenElsePage::kBarBitmap, buttons, static_cast<UINT>(std::size(buttons)),
                           KvlDlgToolBar::kStandardBarId);
    m_toolBar.LoadAccelerator(static_cast<unsigned short>(KvlIfThenElsePage::kBarAccelerators));
    m_grid->InitializeGrid(font());
    // The focus request waits in the message queue until initialisation is over, and event() then
    // carries it out.
    KvPostMessage(this, KvlIfThenElsePage::WM_FOCUS_GRID);
    return TRUE;
}

BOOL KvlSubstitutePage::OnSetActive()
{
    // The base's first activation builds the grid; the assistant goes in after.
    const BOOL shown = KvlPropertyPage::OnSetActive();
    // Needed on each activation, because the value expression may have been changed on the page
    // before.
    SetSubstituteString(DulSubstitution(m_assistant));
    return shown;
}

void KvlSubstitutePage::SetSourceExpression()
{
    CString value;
    m_assistant.GetValue(value);
    // The value is shown with the user's separators; GetSubstituteString later reads it from row
    // 0, so the header is part of the CASE and not just a caption.
    m_grid->SetHeaderText(DulPreParser().AddInternationalSeparators(value));
}

void KvlSubstitutePage::SetSubstituteString(DulSubstitution assistant)
{
    const bool undo = m_grid->UndoEnabled();
    // Covers the header as well as the rows, so neither can be undone by the user.
    m_grid->SetUndoEnabled(false);
    SetSourceExpression();
    // While the assistant has no pairs the flag stays 0, and a later activation can still load
    // them. Once set, the typed rows win over the assistant's.
    if (m_rowsLoaded == 0 && !assistant.IsWhenThenEmpty()) {
        m_grid->LockUpdates(true);
        const DulPreParser separators;
        const int pairs = assistant.GetNumberOfWhenThen();
        // Row 0 is the header and the last row is Otherwise, so 2 pairs need rows 1 and 2 with
        // LastRow at 3.
        while (m_grid->LastRow() <= pairs)
            m_grid->InsertRow(KvlCaseGrid::kRedraw);
        for (int i = 0; i < pairs; ++i) {
            CString when, then;
            assistant.GetWhen(i, when);
            assistant.GetThen(i, then);
            m_grid->SetCellText(i + 1, KvlCaseGrid::kIfValueColumn, separators.AddInternationalSeparators(when));
            m_grid->SetCellText(i + 1, KvlCaseGrid::kThenValueColumn, separators.AddInternationalSeparators(then));
        }
        m_grid->RemoveBlankRows(0, KvlCaseGrid::kRedraw);
        CString otherwise;
        assistant.GetElse(otherwise);
        // LastRow is asked again here, since removing blank rows may have moved Otherwise up.
        m_grid->SetCellText(m_grid->LastRow(), KvlCaseGrid::kThenValueColumn,
                            separators.AddInternationalSeparators(otherwise));
        m_grid->FitRowHeights(1, m_grid->LastRow());
        m_grid->LockUpdates(false);
        m_rowsLoaded = 1;
    }
    m_grid->SetUndoEnabled(undo);
}

BOOL KvlSubstitutePage::GetSubstituteString(CString& text)
{
    const KvlCaseCells cells = kvl_case_page::Cells(*m_grid, m_pairRows);
    KvlCaseFault fault;
    // Row 0 supplies the value after CASE, and the remaining cells supply the pairs and the ELSE.
    // A fault carries its own row and column, which Refuse uses to point at the cell.
    if (KvlCaseText::Substitution(m_grid->GetCellText(0, KvlCaseGrid::kIfValueColumn), cells, DulPreParser(), text,
                                  fault))
        return TRUE;
    kvl_case_page::Refuse(*this, *m_grid, fault.message, fault.messageId, fault.row, fault.column);
    return FALSE;
}

BOOL KvlSubstitutePage::StoreCase()
{
    CString text;
    // Stopping here leaves the assistant untouched, and the reason has already been shown.
    if (!GetSubstituteString(text))
        return FALSE;
    // The target takes the pair rows that GetSubstituteString has just rebuilt, so the text and
    // its row numbers have to come from the same reading of the grid.
    const kvl_case_page::Target target{m_statement, m_attributes, m_applyContext, m_applyFlag, m_pairRows};
    return kvl_case_page::StoreCase(*this, *m_grid, target, text, m_assistant) ? TRUE : FALSE;
}

BOOL KvlSubstitutePage::OnApply()
{
    return StoreCase();
}

LRESULT KvlSubstitutePage::OnWizardNext()
{
    // In a property sheet wizard -1 means stay on this page; on success the base class chooses the
    // next one.
    return StoreCase() ? KvlPropertyPage::OnWizardNext() : -1;
}

void KvlSubstitutePage::OnGeneralExpression()
{
    CString text;
    if (!GetSubstituteString(text))
        return;
    DulGeneralExpression expression(text);
    // The text is parsed before the editor opens, so a CASE in error is reported over the grid
    // instead; row -1 names no particular cell.
    if (expression.SqlError().HasError()) {
        CString message;
        expression.SqlError().Message(message);
        kvl_case_page::Refuse(*this, *m_grid, message, expression.SqlError().Message(), -1, 0);
        return;
    }
    // Only an accepted edit ends the sheet, with 1, the value of IDOK; otherwise the user is back
    // at the rows.
    if (expression.Edit(m_attributes, m_statement, KvWnd(this), 0) == IDOK && Sheet() != nullptr)
        Sheet()->done(1);
}

BOOL KvlSubstitutePage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Grid commands come first; ids GridCommand does not know return FALSE and reach the switch
    // below.
    if (KvlIfThenElsePage::GridCommand(m_grid, static_cast<UINT>(wParam)))
        return TRUE;
    switch (static_cast<int>(wParam)) {
    case IDC_GET_VALUES: OnGetValuesBtn(); return TRUE;
    case IDC_EXPRESSION_BUTTON: OnGeneralExpression(); return TRUE;
    default: return KvlPropertyPage::OnCommand(wParam, lParam);
    }
}

bool KvlSubstitutePage::event(QEvent* event)
{
    // From gives null for an event that is no window message, so the pointer is tested before its
    // id is read.
    if (auto* message = KvWindowMessage::From(event);
        message != nullptr && message->Message() == KvlIfThenElsePage::WM_FOCUS_GRID) {
        m_grid->setFocus();
        message->SetResult(0);
        return true;
    }
    return KvlPropertyPage::event(event);
}
