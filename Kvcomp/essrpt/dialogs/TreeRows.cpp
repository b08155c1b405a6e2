/*
 * Reads and sets the selected row of a flat tree list and works out where a dragged row lands.
 */
#include "TreeRows.h"

#include <QTreeWidget>

int SelectedTopRow(const QTreeWidget* list)
{
    const QList<QTreeWidgetItem*> chosen = list->selectedItems();
    return chosen.isEmpty() ? -1 : list->indexOfTopLevelItem(chosen.front());
}

void SelectTopRow(QTreeWidget* list, int row)
{
    list->clearSelection();
    if (QTreeWidgetItem* item = list->topLevelItem(row)) {
        item->setSelected(true);
        list->setCurrentItem(item);
    }
}

int DropLandingRow(int from, int listRow, int count)
{
    const int to = listRow < 0 ? count : listRow;
    if (from < 0 || to == from || to == from + 1)
        return -1;
    // Taking the row out shifts later ones up: from 1 before 4 lands at 3, from 4 before 1 at 1.
    return to > from ? to - 1 : to;
}
