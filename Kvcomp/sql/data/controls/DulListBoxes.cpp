// List box helpers: both work through the list's tab-stop painter, whose
// item width is the list's horizontal extent.
#include "DulListBoxes.h"

#include "DulTabStopDelegate.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QListWidget>

#include <algorithm>

namespace {

// Returns the list's tab-stop painter and installs one if the list has another delegate. Reusing
// it matters: the scroll width and the tab stops live in the same object, and a new one would lose
// what was set before.
DulTabStopDelegate& PainterOf(QListWidget& list)
{
    if (auto* painter = dynamic_cast<DulTabStopDelegate*>(list.itemDelegate()))
        return *painter;
    auto* painter = new DulTabStopDelegate(&list);
    list.setItemDelegate(painter);
    return *painter;
}

} // namespace

int InsertIndex(const QListWidget& list)
{
    const auto mode = list.selectionMode();
    if (mode == QAbstractItemView::MultiSelection || mode == QAbstractItemView::ExtendedSelection) {
        // The selected items come in no promised order, so the highest row is searched for: rows 4
        // and 1 selected give 5.
        int last = -1;
        for (const QListWidgetItem* item : list.selectedItems())
            last = std::max(last, list.row(item));
        return last >= 0 ? last + 1 : list.count();
    }
    const QListWidgetItem* current = list.currentItem();
    // The current item can be unselected, for instance after its selection was cleared; it then
    // counts as no selection.
    return current != nullptr && current->isSelected() ? list.row(current) + 1 : list.count();
}

int InsertIndex(const QAbstractItemView& list)
{
    const QAbstractItemModel* model = list.model();
    const int rows = model != nullptr ? model->rowCount(list.rootIndex()) : 0;
    const QItemSelectionModel* selection = list.selectionModel();
    if (selection == nullptr)
        return rows;
    // Lists only rows selected across all their columns; a row with just some cells selected does
    // not count.
    QModelIndexList selected = selection->selectedRows();
    if (selected.isEmpty())
        return rows;
    std::sort(selected.begin(), selected.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    const bool single = list.selectionMode() == QAbstractItemView::SingleSelection;
    return (single ? selected.front() : selected.back()).row() + 1;
}

void SetListBoxScrollWidth(QListWidget& list)
{
    int widest = 0;
    for (int row = 0; row < list.count(); ++row)
        widest = std::max(widest, list.fontMetrics().horizontalAdvance(list.item(row)->text()));
    // Sets the width outright, so unlike the overload with a character count it can also make the
    // extent smaller.
    PainterOf(list).SetMinimumWidth(widest);
    list.doItemsLayout();
}

void SetListBoxScrollWidth(int characters, QListWidget& list)
{
    // Multiplied before the division to lose less to rounding: 15 characters of average width 7
    // give 315 / 2 = 157 pixels.
    const int extent = characters * list.fontMetrics().averageCharWidth() * 3 / 2;
    DulTabStopDelegate& painter = PainterOf(list);
    if (extent > painter.MinimumWidth()) {
        painter.SetMinimumWidth(extent);
        list.doItemsLayout();
    }
}

void SetListBoxTabStops(int count, QListWidget& list)
{
    // Replaces the earlier tab stops: a count of 20 at an average width of 6 puts the only stop at
    // 120 pixels. Item sizes are left alone, so a repaint is enough.
    PainterOf(list).SetTabStops({count * list.fontMetrics().averageCharWidth()});
    list.viewport()->update();
}

void ShowEnableWindow(QWidget& window, int show)
{
    window.setVisible(show != 0);
    window.setEnabled(show != 0);
}
