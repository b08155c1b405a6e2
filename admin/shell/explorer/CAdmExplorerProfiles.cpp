// Reloading a data source's profiles folder in both panes after profiles
// changed elsewhere, keeping the open groups, the selected profile and the
// selected rows.
#include "CAdmExplorerFrame.h"

#include "PelListUtils.h"

#include <KvlCatalogText.h>
#include <KvlDataListItem.h>
#include <KvlDatasource.h>
#include <KvlDatasourceListItem.h>
#include <KvlDisplayColumns.h>
#include <KvlProfileList.h>

namespace {

constexpr UINT kProfilesFolderText = 16806;

// The child of parent whose text equals text (any case), looked for from
// row start on; stops at the first that sorts after it. -1 when absent.
int FindSorted(KvlListItemModel& model, const QModelIndex& parent, const CString& text, int start) {
  for (int row = start; row < model.rowCount(parent); ++row) {
    const int order = PelListCompareText(model.Item(model.index(row, 0, parent))->GetString(), text);
    if (order == 0) return row;
    // Relies on the rows being in PelListCompareText order; in an unsorted list a match further
    // down would be missed.
    if (order > 0) return -1;
  }
  return -1;
}

// Compares row by row without regard to case and returns the first match, so the rows may be in
// any order. The index is invalid when nothing matches.
QModelIndex ChildByText(KvlListItemModel& model, const QModelIndex& parent, const CString& text) {
  for (int row = 0; row < model.rowCount(parent); ++row)
    if (model.Item(model.index(row, 0, parent))->GetString().CompareNoCase(text) == 0)
      return model.index(row, 0, parent);
  return {};
}

// Sources are matched by connection name. An item that is not a KvlDataListItem, null included,
// counts as belonging to another source.
bool SameSource(KvlListItem* item, KvlDatasourceListItem* source) {
  auto* row = dynamic_cast<KvlDataListItem*>(item);
  if (row == nullptr) return false;
  KvlDatasource datasource;
  row->GetDatasource(datasource);
  return datasource.GetConnectionName() == source->GetConnectionName();
}

}  // namespace

// Nodes are remembered by text, because the forced collapse gives up the items and their indexes.
// The folder is then read again and the texts are looked up among the new rows; one that is gone
// is skipped.
void CAdmExplorerFrame::RefreshProfiles(KvlDatasourceListItem* source) {
  KvlListItemModel& model = *m_tree->Model();
  const QModelIndex sourceNode = m_tree->FindDatasourceNode(source);
  if (!sourceNode.isValid()) return;
  const QPersistentModelIndex folder = ChildByText(model, sourceNode, KveLoadText(kProfilesFolderText, "Profiles"));
  if (!folder.isValid()) return;
  setUpdatesEnabled(false);
  KvlListItem* folderItem = model.Item(folder);
  const bool showFolder = m_detail->ShownItem() == folderItem;
  // A profile of this source shown in the detail pane is about to be given up by the collapse, so
  // the pane lets go of it first.
  if (!showFolder && dynamic_cast<KvlProfileListItem*>(m_detail->ShownItem()) != nullptr &&
      SameSource(m_detail->ShownItem(), source)) {
    KvlDisplayColumnArray none;
    m_detail->ShowChildren(nullptr, none);
    m_detail->ShowNotExpanded();
  }
  const bool expanded = m_tree->isExpanded(folder);
  // A folder that was never opened holds no rows that could be out of date; it is read when it is
  // first expanded.
  if (expanded || model.ChildrenLoaded(folder)) {
    CStringArray openChildren, selectedRows;
    CString profile, group;
    bool profileExpanded = false;
    if (expanded) {
      for (int row = 0; row < model.rowCount(folder); ++row)
        if (m_tree->isExpanded(model.index(row, 0, folder)))
          openChildren.Add(model.Item(model.index(row, 0, folder))->GetString());
      const QModelIndex selected = m_tree->SelectedIndex();
      profileExpanded = m_tree->isExpanded(selected);
      if (auto* item = dynamic_cast<KvlProfileListItem*>(m_tree->GetListItem(selected))) {
        profile = item->GetString();
        // For a user selected inside a group the group is kept too, so that the user is looked for
        // there again. If the group is gone, the search falls back to the folder.
        if (dynamic_cast<KvlUserProfileListItem*>(item) != nullptr && selected.parent() != folder)
          group = m_tree->GetListItem(selected.parent())->GetString();
        PelListGetSelectedTexts(*m_detail->List(), selectedRows);
      }
    }
    // Moves the selection off the rows that the next call discards.
    if (!profile.IsEmpty()) m_tree->Select(folder);
    m_tree->CollapseBranch(folder, TRUE, TRUE);
    if (expanded) {
      m_tree->ExpandNode(folder);
      // The open children were collected from top to bottom, so each search can go on from the
      // last row found. With matches at rows 2 and 5, the second search starts at 2. A missing
      // name leaves start where it was.
      int start = 0;
      for (int i = 0; i < openChildren.GetSize(); ++i) {
        const int row = FindSorted(model, folder, openChildren[i], start);
        if (row < 0) continue;
        m_tree->ExpandNode(model.index(row, 0, folder));
        start = row;
      }
      if (!profile.IsEmpty()) {
        QModelIndex parent = folder;
        if (!group.IsEmpty()) {
          const QModelIndex groupNode = ChildByText(model, folder, group);
          if (groupNode.isValid()) {
            m_tree->ExpandNode(groupNode);
            parent = groupNode;
          }
        }
        const QModelIndex node = ChildByText(model, parent, profile);
        if (node.isValid()) {
          // Selected before it is expanded, since ExpandNode fills the detail pane only for the
          // selected node.
          m_tree->Select(node);
          if (profileExpanded) m_tree->ExpandNode(node);
        }
      }
      CAdmExplorerListCtrl& list = *m_detail->List();
      // Takes the remembered texts to be in list order, as each search resumes at the last match.
      int from = 0;
      for (int i = 0; i < selectedRows.GetSize(); ++i)
        for (int row = from; row < list.GetItemCount(); ++row)
          if (list.GetListItem(row)->GetString().CompareNoCase(selectedRows[i]) == 0) {
            KvlListSelectItem(list, row);
            list.scrollTo(list.Model()->index(row, 0));
            from = row;
            break;
          }
    }
  }
  // The folder's old rows were given up above, so a pane that was listing the folder is filled
  // again from the new ones.
  if (showFolder) m_tree->ShowItemInDetail(folder);
  setUpdatesEnabled(true);
  update();
}
