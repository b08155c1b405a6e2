// KvlIfThenElsePage: the grid and its bar, loading the assistant into the
// grid and leaving the page with the rows' CASE.
#include "KvlIfThenElsePage.h"

#include "DulGeneralExpression.h"
#include "DulIfThenElse.h"
#include "DulMessageBox.h"
#include "DulPreParser.h"
#include "DulSelectStatement.h"
#include "DulSqlError.h"
#include "KvlCaseGrid.h"
#include "KvlCasePage.h"
#include "KvlCaseText.h"
#include "KvlDialogAttributes.h"

#include <CDataExchange.h>
#include <CPropertySheet.h>
#include <DulString.h>
#include <KvQtString.h>
#include <KvWindowMessage.h>
#include <KvWnd.h>

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>

namespace {

// Edits a searched CASE in a grid: activation writes the assistant's WHEN, THEN and ELSE texts
// into rows, and leaving the page turns the rows back into one CASE text that
// kvl_case_page::StoreCase is given together with the assistant. GetIfThenElseString is the common
// way out of the grid, used by OnKillActive and by the general expression button. It also
// refreshes m_pairRows, so it has to run before StoreCase is handed that member. Commands enter
// through OnCommand, which tries the grid's own commands before the page's buttons. The builder
// supplies the lists and the text that OnAdd puts into the open cell editor.
constexpr UINT kElseIfLabel = 18074, kThenLabel = 18073, kOtherwiseLabel = 18071, kIfLabel = 18072;

} // namespace

KvlIfThenElsePage::KvlIfThenElsePage(KvlDialogAttributes& attributes, DulSelectStatement& statement,
                                     DulIfThenElse& assistant, CWnd* parent, unsigned long applyContext)
    : KvlPropertyPage(IDD), m_grid(new KvlCaseGrid(0, 1, kElseIfLabel, kThenLabel, kOtherwiseLabel, kIfLabel, this)),
      m_statement(statement), m_attributes(attributes), m_assistant(assistant), m_parent(parent),
      m_applyContext(applyContext), m_builder(statement, attributes, 2)
{
    m_grid->setObjectName(QString::number(IDC_GRID));
    m_builder.SetParentDialog(this);
    Layout(m_builder.BuildControls(this, nullptr));
    // F1 asks help for the chosen entry of the lists or the word in the open
    // cell editor; elsewhere the page's Help. No editor is opened for it.
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    // Window scope lets the key work whichever control of the window has the focus, including a
    // cell editor.
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, [this] { m_builder.Help(m_grid->CurrentEditControl(false)); });
}

KvlIfThenElsePage::~KvlIfThenElsePage()
{
    // Destroy pairs with the builder's InitDialog, so a page that was never initialised skips it.
    if (IsInitialized())
        m_builder.Destroy();
    // The grid goes before the bar that watches it.
    m_toolBar.setParent(nullptr);
}

// The lists above, "Expression..." beside Add, the grid below with room for
// its bar above it.
void KvlIfThenElsePage::Layout(QGridLayout* lists)
{
    auto* expression = KvControl<QPushButton>(this, IDC_EXPRESSION_BUTTON);
    expression->setAutoDefault(false);
    // The button joins the builder's own row at grid position 3, 0; if that position holds no
    // nested layout, it is not placed in any.
    if (QLayoutItem* row = lists->itemAtPosition(3, 0); row != nullptr && row->layout() != nullptr)
        row->layout()->addWidget(expression);
    auto* page = new QVBoxLayout(this);
    page->addLayout(lists, 3);
    page->addSpacing(KvlDlgToolBar().iconSize().height() + 10);
    page->addWidget(m_grid, 4);
    const QFontMetrics metrics(font());
    const int baseX = std::max(
        1, metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52);
    const int baseY = std::max(1, metrics.height());
    // The minimum is 357 by 218 dialog units, a unit being a quarter of the average letter width
    // and an eighth of the font height. With a 7 by 16 pixel font that gives 357 * 7 / 4 = 624 by
    // 218 * 16 / 8 = 436 pixels. The lower bound of 1 on both bases keeps the size above zero.
    setMinimumSize(357 * baseX / 4, 218 * baseY / 8);
}

void KvlIfThenElsePage::DoDataExchange(CDataExchange* pDX)
{
    KvlPropertyPage::DoDataExchange(pDX);
    // Only the saving direction is handled: the function list's text goes to the builder, and
    // nothing is written back to the list here.
    if (pDX->m_bSaveAndValidate)
        m_builder.CategoryText() = KvToCString(GetDlgItemText(KvlExpressionBuilder::IDC_FUNCTIONS_XC));
}

BOOL KvlIfThenElsePage::OnInitDialog()
{
    KvlPropertyPage::OnInitDialog();
    // Without its lists the page cannot work, so the whole sheet is cancelled and neither the bar
    // nor the grid is set up.
    if (!m_builder.InitDialog()) {
        if (Sheet() != nullptr)
            Sheet()->done(IDCANCEL);
        return TRUE;
    }
    static const UINT buttons[] = {kUndo,
                                   KvlDlgToolBar::kSeparator,
                                   kCut,
                                   kCopy,
                                   kPaste,
                                   KvlDlgToolBar::kSeparator,
                                   kInsertRow,
                                   KvlDlgToolBar::kSeparator,
                                   kDeleteRow,
                                   kMoveUp,
                                   kMoveDown};
    m_toolBar.CreateBoxBar(m_grid, kBarBitmap, buttons, static_cast<UINT>(std::size(buttons)),
                           KvlDlgToolBar::kStandardBarId);
    m_toolBar.LoadAccelerator(static_cast<unsigned short>(kBarAccelerators));
    m_grid->InitializeGrid(font());
    // Posted rather than set here, so the focus moves only after initialisation has returned;
    // event() receives the message.
    KvPostMessage(this, WM_FOCUS_GRID);
    return TRUE;
}

BOOL KvlIfThenElsePage::OnSetActive()
{
    // The base's first activation builds the grid; the assistant goes in after.
    const BOOL shown = KvlPropertyPage::OnSetActive();
    // Runs on every activation: the assistant's pairs overwrite the rows from 1 on, and rows
    // beyond them are not cleared.
    SetIfThenElseString(DulIfThenElse(m_assistant));
    return shown;
}

void KvlIfThenElsePage::SetIfThenElseString(DulIfThenElse assistant)
{
    // An empty assistant leaves the grid as it stands, typed rows included.
    if (assistant.IsEmpty())
        return;
    const bool undo = m_grid->UndoEnabled();
    // Loading must not become something the user can undo; the earlier setting is put back at the
    // end.
    m_grid->SetUndoEnabled(false);
    m_grid->LockUpdates(true);
    const DulPreParser separators;
    const int pairs = assistant.GetNumberOfWhenThen();
    // Pairs fill rows 1 to pairs and the last row is Otherwise, so LastRow has to reach pairs + 1.
    // With 3 pairs, rows are added until LastRow is 4.
    while (m_grid->LastRow() <= pairs)
        m_grid->InsertRow(KvlCaseGrid::kRedraw);
    for (int i = 0; i < pairs; ++i) {
        CString condition, value;
        assistant.GetWhen(i, condition);
        assistant.GetThen(i, value);
        m_grid->SetCellText(i + 1, KvlCaseGrid::kIfValueColumn, separators.AddInternationalSeparators(condition));
        m_grid->SetCellText(i + 1, KvlCaseGrid::kThenValueColumn, separators.AddInternationalSeparators(value));
    }
    m_grid->RemoveBlankRows(0, KvlCaseGrid::kRedraw);
    CString otherwise;
    assistant.GetElse(otherwise);
    // Written after the blank rows are removed, because removal can change which row is last.
    m_grid->SetCellText(m_grid->LastRow(), KvlCaseGrid::kThenValueColumn,
                        separators.AddInternationalSeparators(otherwise));
    m_grid->FitRowHeights(1, m_grid->LastRow());
    m_grid->LockUpdates(false);
    m_grid->SetUndoEnabled(undo);
}

BOOL KvlIfThenElsePage::GetIfThenElseString(CString& text)
{
    // Cells also fills m_pairRows, which later ties each WHEN of this text to its grid row.
    const KvlCaseCells cells = kvl_case_page::Cells(*m_grid, m_pairRows);
    KvlCaseFault fault;
    if (KvlCaseText::IfThenElse(cells, DulPreParser(), text, fault))
        return TRUE;
    kvl_case_page::Refuse(*this, *m_grid, fault.message, fault.messageId, fault.row, fault.column);
    return FALSE;
}

BOOL KvlIfThenElsePage::OnKillActive()
{
    CString text;
    if (!GetIfThenElseString(text))
        return FALSE;
    // m_pairRows matches the text only because GetIfThenElseString has just run; changing the grid
    // between the two calls would break that match.
    const kvl_case_page::Target target{m_statement, m_attributes, m_applyContext, m_applyFlag, m_pairRows};
    return kvl_case_page::StoreCase(*this, *m_grid, target, text, m_assistant) ? TRUE : FALSE;
}

void KvlIfThenElsePage::OnAdd()
{
    DulString text;
    m_builder.Add(1, text);
    m_grid->setFocus();
    // Passing true opens an editor if the current cell accepts one; with no editor the text is
    // dropped.
    if (KvlGridEditControl* editor = m_grid->CurrentEditControl(true))
        editor->Add(text);
}

void KvlIfThenElsePage::OnGeneralExpression()
{
    CString text;
    if (!GetIfThenElseString(text))
        return;
    DulGeneralExpression expression(text);
    if (expression.SqlError().HasError()) {
        CString message;
        expression.SqlError().Message(message);
        // The parser's error belongs to the whole text and not to one cell, hence row -1.
        kvl_case_page::Refuse(*this, *m_grid, message, expression.SqlError().Message(), -1, 0);
        return;
    }
    // Cancelling the inner dialog returns to the grid with its rows untouched.
    if (expression.Edit(m_attributes, m_statement, KvWnd(this), 0) == IDOK && Sheet() != nullptr)
        Sheet()->done(IDOK);
}

QWidget* KvlIfThenElsePage::GetExpressionEdit()
{
    return m_grid->CurrentEditControl(true);
}

CString KvlIfThenElsePage::HelpMacro()
{
    // Passing false asks only for an editor already open, so requesting help does not start
    // editing a cell.
    return m_builder.HelpMacro(m_grid->CurrentEditControl(false));
}

BOOL KvlIfThenElsePage::GridCommand(KvlCaseGrid* grid, UINT id)
{
    // FALSE means the id is not a grid command, and the calling page then goes on to its own
    // commands.
    switch (id) {
    case kInsertRow:
        grid->LockUpdates(true);
        grid->InsertRow(KvlCaseGrid::kRedraw);
        grid->LockUpdates(false);
        return TRUE;
    case kDeleteRow: grid->DeleteSelection(); return TRUE;
    case kMoveUp: grid->MoveUp(); return TRUE;
    case kMoveDown: grid->MoveDown(); return TRUE;
    case kUndo:
        // The open editor's text is stored first, so Undo works on the grid's cells and not on
        // text still being typed.
        grid->StoreEditedCell();
        grid->Undo();
        return TRUE;
    case kCut: grid->Cut(); return TRUE;
    case kCopy: grid->Copy(); return TRUE;
    case kPaste: grid->Paste(); return TRUE;
    default: return FALSE;
    }
}

BOOL KvlIfThenElsePage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (GridCommand(m_grid, static_cast<UINT>(wParam)))
        return TRUE;
    switch (static_cast<UINT>(wParam)) {
    case KvlExpressionBuilder::IDC_ADD: OnAdd(); return TRUE;
    case IDC_EXPRESSION_BUTTON: OnGeneralExpression(); return TRUE;
    default: return KvlPropertyPage::OnCommand(wParam, lParam);
    }
}

bool KvlIfThenElsePage::event(QEvent* event)
{
    if (auto* message = KvWindowMessage::From(event); message != nullptr && message->Message() == WM_FOCUS_GRID) {
        m_grid->setFocus();
        // The message is answered and consumed here; other events go on to the base class.
        message->SetResult(0);
        return true;
    }
    return KvlPropertyPage::event(event);
}
