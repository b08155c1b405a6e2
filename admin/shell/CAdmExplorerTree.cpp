// The explorer's tree view and its removal of favourites.
#include "CAdmExplorerFrame.h"

#include "PelEntryPoints.h"
#include "PelMainFrame.h"

#include <KvlDataClassManager.h>
#include <KvlDatasource.h>
#include <KvlFavoriteListItem.h>

#include <map>
#include <utility>

CAdmExplorerTreeView::CAdmExplorerTreeView(CAdmExplorerFrame* frame) : m_frame(frame) {}

QModelIndex CAdmExplorerTreeView::RootIndex() const { return Model()->index(0, 0); }

QModelIndex CAdmExplorerTreeView::SelectedIndex() const { return selectionModel()->currentIndex(); }

void CAdmExplorerTreeView::SelectRoot() {
  const QModelIndex root = RootIndex();
  selectionModel()->setCurrentIndex(root, QItemSelectionModel::ClearAndSelect);
  expand(root);
}

// Takes the first source whose text matches; making it current also refills the detail list
// through the frame's selection handler.
void CAdmExplorerTreeView::SelectLastDatasource() {
  CString name = m_frame->MainFrame()->m_strLastDatasource;
  // For "Sales (prod)" the bracket is at 6, Left(6) gives "Sales " and trimming leaves "Sales".
  // Without a bracket the whole name is compared.
  if (const int open = name.Find('('); open >= 0) name = name.Left(open);
  name.TrimRight();
  const QModelIndex root = RootIndex();
  // The sources may not have been read yet, and rowCount would then find no rows to search.
  if (Model()->canFetchMore(root)) Model()->fetchMore(root);
  for (int row = 0; row < Model()->rowCount(root); ++row) {
    const QModelIndex child = Model()->index(row, 0, root);
    if (GetListItem(child)->GetString().CompareNoCase(name) == 0) {
      selectionModel()->setCurrentIndex(child, QItemSelectionModel::ClearAndSelect);
      return;
    }
  }
}

void CAdmExplorerTreeView::SetShowSelectionAlways(BOOL on) { KvlTreeShowSelectionAlways(*this, on); }

// Collects the names first, then empties the views, removes the favourites and reads the branch
// again. Names are grouped so that each source and folder needs one call: two favourites in one
// folder and one in another make two calls.
void CAdmExplorerFrame::RemoveFavorites() {
  KvlListItemArray items;
  GetSelectedItems(items);
  // The favourites to remove by data source and folder.
  std::map<std::pair<CString, CString>, CStringArray> names;
  for (int i = 0; i < items.GetSize(); ++i) {
    auto* favorite = dynamic_cast<KvlFavoriteObjectListItem*>(items[i]);
    const bool kind = dynamic_cast<KvlFavoriteCollectionListItem*>(items[i]) != nullptr ||
                      dynamic_cast<KvlFavoriteTableListItem*>(items[i]) != nullptr;
    if (favorite == nullptr || !kind) continue;
    KvlDatasource datasource;
    favorite->GetDatasource(datasource);
    names[{datasource.GetConnectionName(), favorite->GetFolder()}].Add(favorite->GetString());
  }
  if (names.empty()) return;
  // The rows let go of the items before the favourites list deletes them.
  QModelIndex parent = m_tree->SelectedIndex();
  // Rows of the detail list are children of the tree's current node; a favourite selected in the
  // tree is itself the child, so the branch to reread is one level up.
  if (!m_detailActive) parent = parent.parent();
  m_list->Model()->Clear();
  m_tree->selectionModel()->setCurrentIndex(parent, QItemSelectionModel::ClearAndSelect);
  m_tree->Model()->ForgetChildren(parent);
  // Works from copied strings, with the data source rebuilt from its connection name, so no list
  // item is needed any more.
  for (auto& [key, list] : names) {
    KvlDatasource datasource(key.first);
    KvlDataClassManager::GetObjectA()->RemoveFavorite(datasource, list, key.second, 1);
  }
  m_tree->Model()->fetchMore(parent);
  m_tree->expand(parent);
  RefreshViews();
}

// Does nothing without an entry or a selection. The data source is the one the tree selection last
// recorded, and progress is reported to this frame.
void CAdmExplorerFrame::DeleteProfiles() {
  PelEntryPoints::Profile action = PelEntries().deleteProfiles;
  KvlListItemArray items;
  GetSelectedItems(items);
  if (action == nullptr || items.GetSize() == 0) return;
  action(MainFrame(), MainFrame()->m_pDatasourceItem, items[0], GetWaitCallBackData());
}
