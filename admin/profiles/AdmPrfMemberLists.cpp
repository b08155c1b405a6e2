/*
 * Moves catalog items between two list controls and builds the layouts around them. A move takes
 * the selected items out of one list with AdmPrfTakeSelected and hands the same array to
 * AdmPrfInsertSorted for the other. The remaining functions read a list's rows or selection
 * without changing them.
 */
#include "AdmPrfMemberLists.h"

#include "AdmPrfValues.h"

#include <KvlDataListItem.h>
#include <KvlListCtrl.h>
#include <KvlListItemArray.h>
#include <KvlListItemModel.h>
#include <PelListUtils.h>
#include <PelPropsSheets.h>

#include <KvDialogCore.h>

#include <QItemSelectionModel>
#include <QPushButton>
#include <QVBoxLayout>

void AdmPrfTakeSelected(KvlListCtrl& list, KvlListItemArray& taken) {
  // The items are collected first, because removing the rows also removes the selection that names
  // them.
  list.GetSelections(taken);
  KvlListRemoveSelections(list);
}

void AdmPrfInsertSorted(KvlListCtrl& list, const KvlListItemArray& items, bool select) {
  KvlListInsertUniqueItems(list, items, list.GetItemCount(), list.UseImages());
  list.Model()->SortWith(
      [](KvlListItem* a, KvlListItem* b) { return PelListCompareText(AdmPrfItemName(a), AdmPrfItemName(b)); },
      Qt::AscendingOrder);
  if (!select) return;
  PelListDeselectAll(list);
  int first = -1;
  for (int i = 0; i < items.GetSize(); ++i) {
    // Rows are looked up only after the sort, which moves them. An item left out because its text
    // was already listed may have no row and is skipped.
    const int row = PelListFindItem(list, items[i]);
    if (row < 0) continue;
    list.selectionModel()->select(list.Model()->index(row, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Keeps the topmost row: items found at rows 7, 3 and 5 leave first at 3.
    if (first < 0 || row < first) first = row;
  }
  if (first >= 0) list.scrollTo(list.Model()->index(first, 0));
}

// Rows whose item is not a KvlDataListItem are left out of the count.
int AdmPrfSettledRows(KvlListCtrl& list) {
  int count = 0;
  for (int row = 0; row < list.GetItemCount(); ++row)
    if (auto* item = dynamic_cast<KvlDataListItem*>(list.GetListItem(row)); item != nullptr && !item->IsModified())
      ++count;
  return count;
}

int AdmPrfSelectedCount(KvlListCtrl& list) {
  return static_cast<int>(list.selectionModel()->selectedRows().size());
}

void AdmPrfShowSelectedProperties(KvlListCtrl& list, QWidget* parent) {
  if (KvlListItem* item = PelListGetFirstSelectedData(list)) PelShowObjectProperties(item, parent);
}

CString AdmPrfJoinNames(const CStringArray& names) {
  CString joined;
  for (int i = 0; i < names.GetSize(); ++i) {
    // The length is tested before a name is added, so the text can pass 255: names of 10
    // characters give 250 after 21 and 262 after 22, and a 23rd becomes "...".
    if (joined.GetLength() >= 255) {
      joined += "...";
      break;
    }
    if (!joined.IsEmpty()) joined += ", ";
    joined += names[i];
  }
  return joined;
}

// The layout has no parent yet; the caller must put it into a layout or widget, which then owns
// it. The stretch of 1 gives the list the spare height.
QBoxLayout* AdmPrfListColumn(QWidget* owner, QWidget* heading, KvlListCtrl* list, int propertiesId) {
  auto* column = new QVBoxLayout;
  column->addWidget(heading);
  column->addWidget(list, 1);
  column->addWidget(KvControl<QPushButton>(owner, propertiesId), 0, Qt::AlignLeft);
  return column;
}

QBoxLayout* AdmPrfMoveButtons(QWidget* owner, int firstId, int secondId) {
  auto* column = new QVBoxLayout;
  column->addStretch();
  column->addWidget(KvControl<QPushButton>(owner, firstId));
  column->addWidget(KvControl<QPushButton>(owner, secondId));
  column->addStretch();
  return column;
}
