/*
 * Keeps a tree view of two columns, operator and condition, in step with the caller's restriction
 * list, where row n shows restriction n. Each command changes the list through m_restrictions
 * first and then redraws the rows it touched, since ShowRow reads its texts back from there.
 * Selection changes lead to UpdateButtons, which decides which commands are open. New and Edit
 * hand one restriction to a RestrictionDialog, while a dropped row is taken out, put back at its
 * landing place and the whole view refilled.
 */
#include "RestrictDialog.h"

#include "EssDecimalSymbol.h"
#include "EssRptDialogTexts.h"
#include "EssRptModule.h"
#include "EssRptTexts.h"
#include "EssUserNumbers.h"
#include "EssbaseRestriction.h"
#include "RestrictionDialog.h"
#include "ResultGridCtrl.h"
#include "TreeRows.h"

#include <KvQtString.h>
#include <KvlMessageBox.h>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

RestrictDialog::RestrictDialog(const EssbaseResultSet* result, EssbaseRestrictionList& restrictions, QWidget* parent)
    : CDialog(IDD, parent), m_result(result), m_restrictions(restrictions),
      m_list(KvControl<QTreeWidget>(this, IDC_LIST))
{
    SetTextSource(&EssRptDialogTexts::Source());
    m_list->setRootIsDecorated(false);
    m_list->setColumnCount(2);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setDragEnabled(true);
    // The view only starts drags; drops reach Drop through m_dropTarget, which OnInitDialog
    // registers on this same list.
    m_list->setDragDropMode(QAbstractItemView::DragOnly);
    m_list->setDefaultDropAction(Qt::MoveAction);
    auto* side = new QVBoxLayout;
    for (int id : {IDC_NEW, IDC_EDIT, IDC_DELETE, IDC_TOGGLE})
        side->addWidget(KvControl<QPushButton>(this, id));
    side->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(m_list, 1);
    body->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(KvControl<QLabel>(this, IDC_LIST_LABEL));
    layout->addLayout(body);
    layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { SelectedTopRow(m_list) >= 0 ? OnEdit() : OnNew(); });
}

// The left column's text and the comparison's name come first, the name found by adding the
// comparison to the first text id, so those ids must stay in the order of the comparisons. A
// column the result does not have gives an empty text. Any right kind other than column or
// variable is shown as a number.
CString RestrictDialog::ConditionText(const EssbaseRestriction& restriction, const EssbaseResultSet* result,
                                      const CString& decimalSymbol)
{
    CString text = KvToCString(EssDataColumnText(result, restriction.leftColumn)) + " " +
                   EssRptTexts::Load(kEssRptComparisonName + static_cast<unsigned>(restriction.comparison)) + " ";
    if (!restriction.HasRightSide())
        return text;
    switch (restriction.rightKind) {
    case EssbaseRestriction::kColumn:
        return text + KvToCString(EssDataColumnText(result, restriction.rightColumn));
    case EssbaseRestriction::kVariable:
        return text + restriction.GetPromptDisplayText();
    default:
        return text + KvToCString(EssUserNumbers::ShowNumber(restriction.rightValue, KvToQString(decimalSymbol)));
    }
}

BOOL RestrictDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_dropTarget.RegisterTarget(this, m_list);
    m_list->setHeaderLabels({LoadString(kEssRptOperatorHeading), LoadString(kEssRptConditionHeading)});
    // UpdateButtons leaves the caption alone for the first row or no row, so the button needs a
    // text to start with.
    GetDlgItem<QPushButton>(IDC_TOGGLE)->setText(LoadString(kEssRptAndCaption));
    FillList();
    SelectTopRow(m_list, 0);
    // An empty list sends no selection change, so the buttons are set here once directly.
    UpdateButtons();
    return TRUE;
}

void RestrictDialog::FillList()
{
    m_list->clear();
    for (int row = 0; row < m_restrictions.GetSize(); ++row) {
        m_list->addTopLevelItem(new QTreeWidgetItem);
        ShowRow(row);
    }
    FitColumns();
}

// The first row shows no operator, though its restriction keeps one; the operator appears again if
// the row moves down.
void RestrictDialog::ShowRow(int row)
{
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    const EssbaseRestriction& restriction = m_restrictions[row];
    item->setText(0, row == 0 ? QString()
                              : LoadString(restriction.logicalOperator == 0 ? kEssRptAndName : kEssRptOrName));
    item->setText(1, KvToQString(ConditionText(restriction, m_result, EssDecimalSymbol::Get())));
}

// The operator column fits the widest of its heading and both operator names, whichever are shown,
// so a toggle needs no new fit. With text widths of 50, 24 and 16 it becomes 65 wide.
void RestrictDialog::FitColumns()
{
    const QFontMetrics metrics = m_list->fontMetrics();
    int operatorWidth = 0;
    for (unsigned id : {kEssRptOperatorHeading, kEssRptAndName, kEssRptOrName})
        operatorWidth = std::max(operatorWidth, metrics.horizontalAdvance(LoadString(id)));
    m_list->setColumnWidth(0, operatorWidth + 15);
    m_list->resizeColumnToContents(1);
}



// The toggle is open from the second row on, because the first has nothing before it to be joined
// to. Its caption names the operator a press would set: a row with operator 0, shown as AND,
// offers OR.
void RestrictDialog::UpdateButtons()
{
    const int row = SelectedTopRow(m_list);
    GetDlgItem(IDC_EDIT)->setEnabled(row >= 0);
    GetDlgItem(IDC_DELETE)->setEnabled(row >= 0);
    GetDlgItem(IDC_TOGGLE)->setEnabled(row > 0);
    if (row > 0)
        GetDlgItem<QPushButton>(IDC_TOGGLE)->setText(
            LoadString(m_restrictions[row].logicalOperator == 0 ? kEssRptOrCaption : kEssRptAndCaption));
}

void RestrictDialog::OnNew()
{
    // With eight restrictions one more can be made; with nine the warning comes before the dialog
    // opens.
    if (m_restrictions.GetSize() >= kMostRestrictions) {
        KvlMessageBox(this, EssRptTexts::Load(kEssRptTooManyRestrictions), EssRptModule::ApplicationName(),
                      MB_OK | MB_ICONWARNING);
        return;
    }
    EssbaseRestriction fresh;
    RestrictionDialog dialog(m_result, fresh, this);
    if (dialog.DoModal() != IDOK)
        return;
    // The new restriction joins the list only after OK, so Cancel leaves no trace. It must be
    // added before ShowRow, which reads it by its row number.
    m_restrictions.Add(std::move(fresh));
    m_list->addTopLevelItem(new QTreeWidgetItem);
    ShowRow(m_restrictions.GetSize() - 1);
    FitColumns();
    SelectTopRow(m_list, m_restrictions.GetSize() - 1);
}

void RestrictDialog::OnEdit()
{
    const int row = SelectedTopRow(m_list);
    if (row < 0)
        return;
    // The dialog works on the stored restriction itself but writes to it only on OK, so Cancel
    // needs no undoing here.
    RestrictionDialog dialog(m_result, m_restrictions[row], this);
    if (dialog.DoModal() == IDOK) {
        ShowRow(row);
        FitColumns();
    }
}

void RestrictDialog::OnDelete()
{
    const int row = SelectedTopRow(m_list);
    if (row < 0)
        return;
    m_restrictions.RemoveAt(row);
    delete m_list->takeTopLevelItem(row);
    // The row that moves up to first place must lose its operator text.
    if (row == 0 && m_restrictions.GetSize() > 0)
        ShowRow(0);
    // The selection stays at the same place, or moves up when the last row went. Of three rows,
    // deleting row 1 selects the new row 1, deleting row 2 selects row 1, and deleting an only row
    // passes -1.
    SelectTopRow(m_list, row < m_restrictions.GetSize() ? row : row - 1);
    UpdateButtons();
}

void RestrictDialog::OnToggle()
{
    const int row = SelectedTopRow(m_list);
    if (row <= 0)
        return;
    // Zero stands for AND and any other value for OR, so a toggle always leaves 0 or 1.
    m_restrictions[row].logicalOperator = m_restrictions[row].logicalOperator == 0 ? 1 : 0;
    ShowRow(row);
    UpdateButtons();
}

BOOL RestrictDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (static_cast<int>(wParam)) {
    case IDC_NEW:
        OnNew();
        return TRUE;
    case IDC_EDIT:
        OnEdit();
        return TRUE;
    case IDC_DELETE:
        OnDelete();
        return TRUE;
    case IDC_TOGGLE:
        OnToggle();
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

int RestrictDialog::AcceptDrop(QWidget*) { return 1; }

// The dragged row is the selected one (a press selects the row it drags);
// it lands before the row under the cursor, or last.
int RestrictDialog::Drop(QWidget*, int listRow, const QModelIndex&)
{
    const int from = SelectedTopRow(m_list);
    const int to = DropLandingRow(from, listRow, m_restrictions.GetSize());
    if (to < 0)
        return 1;
    // The restriction is copied out before its removal, and the landing row then counts in the
    // shortened list.
    EssbaseRestriction moved = m_restrictions[from];
    m_restrictions.RemoveAt(from);
    m_restrictions.InsertAt(to, std::move(moved));
    // All rows are refilled because those between the two places shift, and a row entering or
    // leaving first place loses or gains its operator text.
    FillList();
    SelectTopRow(m_list, to);
    return 1;
}
