/*
 * Fills a list control with the data sources the manager holds, then selects and scrolls to the
 * wanted row.
 */
#include "PelDatasourceList.h"

#include "PelListUtils.h"

#include <KvlDatasourceListItem.h>
#include <KvlDatasourceManager.h>
#include <KvlListCtrl.h>
#include <KvlListItemArray.h>

void PelFillDatasourceList(KvlListCtrl& list, KvlDatasourceListItem* preselected) {
  KvlDatasourceManager* manager = KvlDatasourceManager::GetObjectA();
  PelListSetManagerColumns(*manager, list, TRUE);
  // Stays null if the manager supplies no array; the list then gets no rows.
  KvlListItemArray* items = nullptr;
  manager->GetListItems(0, items, nullptr);
  if (items != nullptr) list.InsertItems(*items, 0);
  list.resizeColumnToContents(0);
  if (preselected == nullptr) {
    if (list.GetItemCount() > 0) KvlListSelectItem(list, 0);
    return;
  }
  const int row = PelListFindItem(list, preselected);
  if (row < 0) return;
  const QModelIndex index = list.Model()->index(row, 0);
  // Sets the current row and the selection together, over all columns.
  list.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  list.scrollTo(index, QAbstractItemView::EnsureVisible);
}
