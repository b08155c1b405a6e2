/*
 * Shows the caller's calculations as rows of a tree and lets the user add, edit, delete and
 * reorder them. Row n of the tree stands for element n of the list, so additions, deletions and
 * moves go through Insert and Remove, which change both sides together. Buttons and double clicks
 * lead to the same OnNew and OnEdit, which work on the selected row and leave the editing itself
 * to CalcEditDialog.
 */
#include "CalculationsDialog.h"

#include "CalcEditDialog.h"
#include "EssRptDialogTexts.h"
#include "EssbaseCalculation.h"
#include "EssbaseResultSet.h"
#include "TreeRows.h"

#include <KvQtString.h>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

CalculationsDialog::CalculationsDialog(EssbaseResultSet* result, EssbaseCalculationList& calculations,
                                       QWidget* parent)
    : CDialog(IDD, parent), m_result(result), m_calculations(calculations),
      m_list(KvControl<QTreeWidget>(this, IDC_LIST))
{
    SetTextSource(&EssRptDialogTexts::Source());
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QString()});
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setDragEnabled(true);
    // The tree only starts drags. Drops come in through m_dropTarget and Drop, so that the
    // calculation is moved in the list along with its row.
    m_list->setDragDropMode(QAbstractItemView::DragOnly);
    auto* side = new QVBoxLayout;
    for (int id : {IDC_NEW, IDC_EDIT, IDC_DELETE})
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
    // Mouse events of an item view arrive at its viewport, so the filter has to sit there and not
    // on the tree itself.
    m_list->viewport()->installEventFilter(this);
}

// A double click edits the row it hits; on no row it makes a new calculation.
bool CalculationsDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_list->viewport() || event->type() != QEvent::MouseButtonDblClick)
        return CDialog::eventFilter(watched, event);
    QTreeWidgetItem* item = m_list->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    if (item == nullptr) {
        OnNew();
        return true;
    }
    // OnEdit works on the selection, so the row that was hit has to be selected first.
    SelectTopRow(m_list, m_list->indexOfTopLevelItem(item));
    OnEdit();
    return true;
}

BOOL CalculationsDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_dropTarget.RegisterTarget(this, m_list);
    for (int i = 0; i < m_calculations.GetSize(); ++i)
        m_list->addTopLevelItem(new QTreeWidgetItem(QStringList{KvToQString(m_calculations[i].GetName())}));
    SelectTopRow(m_list, 0);
    // Called directly because an empty list has no row to select and so gives no selection change
    // to react to.
    UpdateButtons();
    return TRUE;
}



void CalculationsDialog::UpdateButtons()
{
    const bool chosen = SelectedTopRow(m_list) >= 0;
    GetDlgItem(IDC_EDIT)->setEnabled(chosen);
    GetDlgItem(IDC_DELETE)->setEnabled(chosen);
}

void CalculationsDialog::Insert(int index, const EssbaseCalculation& calculation)
{
    // An index outside the list means append: in a list of three, -1 and 3 both give 3, while 1
    // inserts before the second row.
    const int at = index >= 0 && index < m_calculations.GetSize() ? index : m_calculations.GetSize();
    m_calculations.InsertAt(at, calculation);
    m_list->insertTopLevelItem(at, new QTreeWidgetItem(QStringList{KvToQString(calculation.GetName())}));
    SelectTopRow(m_list, at);
    UpdateButtons();
}

void CalculationsDialog::Remove(int row)
{
    m_calculations.RemoveAt(row);
    // takeTopLevelItem hands the item over to the caller, who has to delete it.
    delete m_list->takeTopLevelItem(row);
}

// The next handle of the result's counter, so a column keeps it across runs.
int CalculationsDialog::NewHandle()
{
    if (m_result != nullptr) {
        // With the counter at 7 the new column gets 8, and the counter is raised to 8 so that the
        // next one gets 9.
        const int handle = m_result->GetNextHandle() + 1;
        m_result->RaiseNextHandle(handle);
        return handle;
    }
    // Without a result the handle only has to differ from those in the list: 2 and 5 give 6, and
    // an empty list gives 1.
    int highest = 0;
    for (int i = 0; i < m_calculations.GetSize(); ++i)
        highest = std::max(highest, m_calculations[i].GetHandle());
    return highest + 1;
}

void CalculationsDialog::OnNew()
{
    EssbaseCalculation fresh;
    CalcEditDialog dialog(m_result, fresh, this);
    if (dialog.DoModal() != IDOK)
        return;
    // Drawn only after OK, so a cancelled dialog uses up no handle.
    fresh.SetHandle(NewHandle());
    Insert(-1, fresh);
}

void CalculationsDialog::OnEdit()
{
    const int row = SelectedTopRow(m_list);
    if (row < 0)
        return;
    // The dialog holds a reference to the list element and overwrites it on OK; only the row's
    // text is left to update here.
    CalcEditDialog dialog(m_result, m_calculations[row], this);
    if (dialog.DoModal() == IDOK)
        m_list->topLevelItem(row)->setText(0, KvToQString(m_calculations[row].GetName()));
}

void CalculationsDialog::OnDelete()
{
    const int row = SelectedTopRow(m_list);
    if (row < 0)
        return;
    Remove(row);
    // The row that moved up is selected, or the new last one: of three rows, deleting row 1
    // selects 1 again, and deleting row 2 also selects 1.
    SelectTopRow(m_list, row < m_calculations.GetSize() ? row : row - 1);
    UpdateButtons();
}

BOOL CalculationsDialog::OnCommand(WPARAM wParam, LPARAM lParam)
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
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

int CalculationsDialog::AcceptDrop(QWidget*) { return 1; }

// The dragged row is the selected one; it lands before the row under the cursor, or last.
int CalculationsDialog::Drop(QWidget*, int listRow, const QModelIndex&)
{
    const int from = SelectedTopRow(m_list);
    const int to = DropLandingRow(from, listRow, m_calculations.GetSize());
    if (to < 0)
        return 1;
    // The copy has to be made before Remove destroys the element. The landing row is then used as
    // an index into the shortened list.
    const EssbaseCalculation moved = m_calculations[from];
    Remove(from);
    Insert(to, moved);
    return 1;
}
