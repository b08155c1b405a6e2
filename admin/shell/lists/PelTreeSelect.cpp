/*
 * Moves the selection in an item tree and marks rows in a list. The tree functions that select a
 * child start at the current index, climb to the nearest ancestor that passes a test, select it,
 * open it and select its first matching child. The tests look at an item's class, its image id or
 * its identity. The list functions replace the whole selection in a single walk down the rows.
 */
#include "PelTreeSelect.h"

#include "PelListUtils.h"

#include <KvlDatasourceListItem.h>
#include <KvlListCtrl.h>
#include <KvlListItemArray.h>
#include <KvlTreeCtrl.h>

#include <functional>

namespace {

using Test = std::function<bool(KvlListItem*)>;

// Selection here means the current index, not the set of selected rows. Select below sets both
// together, so the next call sees the new place.
QModelIndex Selection(KvlItemView& tree) { return tree.selectionModel()->currentIndex(); }

void Select(KvlItemView& tree, const QModelIndex& index) {
  tree.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

// The selection or its nearest ancestor that passes; invalid when none does.
QModelIndex Ancestor(KvlItemView& tree, const Test& test) {
  // The walk begins with the selection itself, so a selected node that passes is its own answer.
  // The parent of a top-level node is invalid, which ends the loop.
  for (QModelIndex index = Selection(tree); index.isValid(); index = index.parent())
    if (KvlListItem* item = tree.GetListItem(index); item != nullptr && test(item)) return index;
  return {};
}

// Selects the first child of node that passes, opening the node once when needed.
void SelectChild(KvlItemView& tree, const QModelIndex& node, const Test& test) {
  // A model that loads lazily has no child rows until they are fetched, so this must come before
  // rowCount is read.
  if (tree.Model()->canFetchMore(node)) tree.Model()->fetchMore(node);
  tree.expand(node);
  for (int row = 0; row < tree.Model()->rowCount(node); ++row) {
    const QModelIndex child = tree.Model()->index(row, 0, node);
    if (test(tree.GetListItem(child))) {
      Select(tree, child);
      return;
    }
  }
}

// Does nothing without a selection or a passing ancestor. When the ancestor exists but item is not
// among its children, the ancestor stays selected.
void SelectChildOf(KvlItemView& tree, const Test& ancestor, KvlListItem* item) {
  if (!Selection(tree).isValid()) return;
  const QModelIndex node = Ancestor(tree, ancestor);
  if (!node.isValid()) return;
  if (node != Selection(tree)) Select(tree, node);
  SelectChild(tree, node, [item](KvlListItem* child) { return child == item; });
}

}  // namespace

void PelTreeSelectDatasource(KvlItemView& tree, UINT imageId) {
  if (!Selection(tree).isValid()) return;
  QModelIndex source = Ancestor(tree, [](KvlListItem* i) { return dynamic_cast<KvlDatasourceListItem*>(i) != nullptr; });
  // Without a data source above the selection, the first root's children are searched.
  if (!source.isValid()) source = tree.Model()->index(0, 0);
  if (source != Selection(tree)) Select(tree, source);
  SelectChild(tree, source, [imageId](KvlListItem* child) { return child->GetResource() == imageId; });
}

// Looks only at the selected node and does not climb to its ancestors.
void PelTreeExpandSelected(KvlItemView& tree, UINT imageId) {
  const QModelIndex selection = Selection(tree);
  if (KvlListItem* item = tree.GetListItem(selection); item != nullptr && item->GetResource() == imageId)
    tree.expand(selection);
}

void PelTreeExpandSelectedOfClass(KvlItemView& tree, const CRuntimeClass* runtimeClass) {
  const QModelIndex selection = Selection(tree);
  if (KvlListItem* item = tree.GetListItem(selection); item != nullptr && item->IsKindOf(runtimeClass))
    tree.expand(selection);
}

void PelTreeSelectChildOfClass(KvlItemView& tree, const CRuntimeClass* runtimeClass, KvlListItem* item) {
  // IsKindOf also accepts classes derived from runtimeClass.
  SelectChildOf(tree, [runtimeClass](KvlListItem* i) { return i->IsKindOf(runtimeClass) != FALSE; }, item);
}

void PelTreeSelectChildOfKind(KvlItemView& tree, UINT imageId, KvlListItem* item) {
  SelectChildOf(tree, [imageId](KvlListItem* i) { return i->GetResource() == imageId; }, item);
}

void PelTreeExpandSelection(KvlItemView& tree, int, int) {
  if (Selection(tree).isValid()) tree.expand(Selection(tree));
}

// Items are matched by pointer and must be in row order. With rows A, B, C, D, the items B, D
// select both; D, B select only D, since the walk has passed B. An item not in the list likewise
// keeps those after it from being selected.
void PelListSelectItems(KvlListCtrl& list, const CObArray& items) {
  PelListDeselectAll(list);
  if (list.GetItemCount() > 0)
    list.selectionModel()->setCurrentIndex(list.Model()->index(0, 0), QItemSelectionModel::NoUpdate);
  // One walk down the list: the items come in row order.
  int next = 0;
  for (int row = 0; row < list.GetItemCount() && next < items.GetSize(); ++row) {
    if (list.GetListItem(row) != items[next]) continue;
    const QModelIndex index = list.Model()->index(row, 0);
    // Select adds the row to those already chosen, and NoUpdate then moves the current index
    // without clearing them. The last match ends up as the current row.
    list.selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list.selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    ++next;
  }
  list.viewport()->update();
}

// Since matching is by pointer, only item objects that both lists share can be selected in target.
void PelListSelectItemsOf(KvlListCtrl& source, KvlListCtrl& target) {
  KvlListItemArray items;
  KvlListGetAllListItems(source, items);
  PelListSelectItems(target, items);
}
