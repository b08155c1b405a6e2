// The explorer's tree: selecting, collapsing with or without discarding
// children, and following the catalog's change notices.
#include "CAdmExplorerFrame.h"

#include "PelMainFrame.h"
#include "PelPropsSheets.h"
#include "PelWinApp.h"

#include <KvWindowMessage.h>
#include <KvWnd.h>
#include <KvlApplicationList.h>
#include <KvlColumnListItem.h>
#include <KvlDataClassListItem.h>
#include <KvlDataListItem.h>
#include <KvlDatasource.h>
#include <KvlDatasourceListItem.h>
#include <KvlDisplayColumns.h>
#include <KvlFolianServerList.h>
#include <KvlInfoManager.h>
#include <KvlProfileList.h>
#include <KvlWinApp.h>

#include <QApplication>
#include <QMenu>

#include <functional>

namespace {

// Compared with GetResource() of a data source's children to find its favourites folder.
constexpr UINT kFavoritesFolderKind = 16919;

// While this holds, CollapseNode discards children even without force, and CollapseBranch also
// goes into closed branches. RefreshAll turns it on for the length of its collapse.
bool Refreshing() { return PelGetApp() != nullptr && PelGetApp()->m_nRefresh == 1; }

// Whether item is a catalog row of list.
bool IsDataItemOf(KvlListItem* item, const void* list) {
  auto* row = dynamic_cast<KvlDataListItem*>(item);
  // Only addresses are compared; list itself is not dereferenced here, and null matches nothing.
  return row != nullptr && list != nullptr && static_cast<const void*>(row->GetResultData()) == list;
}

// Qt stacks override cursors, so each set needs its restore; the destructor does it on whichever
// path the scope is left.
struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// Leaves that have a sheet open it on a double click; the control still
// expands or collapses the node as usual.
static bool OpensSheetOnDoubleClick(KvlListItem* item) {
  if (item == nullptr) return false;
  // Field 0 is compared without trailing blanks and in any case, so "orvel_admin  " opens no sheet
  // either, while other applications do.
  if (item->IsKindOf(RUNTIME_CLASS(KvlApplicationListItem))) {
    CString name;
    item->GetField(0L, name);
    name.TrimRight();
    return name.CompareNoCase("ORVEL_ADMIN") != 0;
  }
  return item->IsKindOf(RUNTIME_CLASS(KvlColumnListItem)) || item->IsKindOf(RUNTIME_CLASS(KvlUserProfileListItem)) ||
         item->IsKindOf(RUNTIME_CLASS(KvlFolianServerListItem));
}

CAdmExplorerTreeView::CAdmExplorerTreeView(CAdmExplorerFrame* frame) : m_frame(frame) {
  connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    KvlListItem* item = GetListItem(index);
    if (OpensSheetOnDoubleClick(item)) PelShowObjectProperties(item, m_frame);
  });
}

QModelIndex CAdmExplorerTreeView::RootIndex() const { return Model()->index(0, 0); }

QModelIndex CAdmExplorerTreeView::SelectedIndex() const { return selectionModel()->currentIndex(); }

// Sets the current index and the selection together, so that SelectedIndex, which reads the
// current index, agrees with what is highlighted.
void CAdmExplorerTreeView::Select(const QModelIndex& node) {
  selectionModel()->setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
}

void CAdmExplorerTreeView::SelectRoot() { Select(RootIndex()); }

void CAdmExplorerTreeView::SelectRootAndExpand() {
  SelectRoot();
  ExpandNode(RootIndex());
}

QModelIndex CAdmExplorerTreeView::FindDatasourceNode(const KvlListItem* item) const {
  return item == nullptr ? QModelIndex() : Model()->Find(item, RootIndex());
}

// The remembered name may carry a part in parentheses: "PROD (admin)" is cut at position 5 and
// trimmed to "PROD", and a child matching either form is selected. Without a match the selection
// stays as it is.
void CAdmExplorerTreeView::SelectCurrentDatasource() {
  const CString whole = m_frame->MainFrame()->m_strLastDatasource;
  CString name = whole;
  if (const int open = name.Find('('); open >= 0) name = name.Left(open);
  name.TrimRight();
  const QModelIndex root = RootIndex();
  // The sources must be loaded before they can be searched; this loads them without opening the
  // root.
  if (Model()->canFetchMore(root)) Model()->fetchMore(root);
  for (int row = 0; row < Model()->rowCount(root); ++row) {
    const QModelIndex child = Model()->index(row, 0, root);
    const CString& text = GetListItem(child)->GetString();
    if (text.CompareNoCase(whole) == 0 || text.CompareNoCase(name) == 0) {
      Select(child);
      scrollTo(child);
      viewport()->update();
      return;
    }
  }
}

void CAdmExplorerTreeView::SetShowSelectionAlways(BOOL on) { KvlTreeShowSelectionAlways(*this, on); }

void CAdmExplorerTreeView::SetItemHasChildren(const QModelIndex& node, BOOL on) { Model()->SetHasChildren(node, on); }

// The root has no parent, so there the selection stays put.
void CAdmExplorerTreeView::GoUp() {
  const QModelIndex selected = SelectedIndex();
  if (selected.isValid() && selected.parent().isValid()) Select(selected.parent());
}

// Loads the children if need be, then opens the node. Returns false, leaving the node closed, when
// the index is invalid or the children could not be loaded. The detail pane follows only if the
// node is the selected one.
bool CAdmExplorerTreeView::ExpandNode(const QModelIndex& node) {
  if (!node.isValid()) return false;
  if (Model()->canFetchMore(node)) Model()->fetchMore(node);
  if (!Model()->ChildrenLoaded(node)) return false;
  expand(node);
  if (node == SelectedIndex()) ShowItemInDetail(node);
  return true;
}

// Without force, and outside a refresh, the node merely closes and keeps its rows. With a reset
// the rows are dropped and the item gives up its children, so that the next ExpandNode reads them
// again.
void CAdmExplorerTreeView::CollapseNode(const QModelIndex& node, BOOL force, bool stayRegistered) {
  const bool reset = force || Refreshing();
  if (Model()->rowCount(node) > 0) {
    collapse(node);
    if (reset) {
      // The model forgets its rows before the item frees the children behind them; the other way
      // round, the model would still hold rows for freed items.
      Model()->ForgetChildren(node);
      if (KvlListItem* item = GetListItem(node)) item->FreeChildren(stayRegistered ? nullptr : KvWnd(this), 1);
    }
  }
  if (reset) {
    collapse(node);
    Model()->ForgetChildren(node);
    // Keeps the node expandable although it has no rows now; they are fetched on the next opening.
    SetItemHasChildren(node, TRUE);
  }
}

void CAdmExplorerTreeView::CollapseBranch(const QModelIndex& node, BOOL includeSelf, BOOL force) {
  if (!node.isValid()) return;
  WaitCursor wait;
  const QPersistentModelIndex start(node);
  // Depth first, each node after its descendants; children are visited only
  // below an expanded first child (or always while refreshing).
  std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
    const int count = Model()->rowCount(parent);
    if (count == 0) return;
    if (!Refreshing() && !isExpanded(Model()->index(0, 0, parent))) return;
    // Collapsing removes rows from the model, so the children are held by persistent indexes, and
    // one that has become invalid is passed over.
    std::vector<QPersistentModelIndex> children;
    for (int row = 0; row < count; ++row) children.emplace_back(Model()->index(row, 0, parent));
    for (const QPersistentModelIndex& child : children) {
      if (!child.isValid()) continue;
      walk(child);
      CollapseNode(child, force);
    }
  };
  walk(start);
  if (includeSelf && start.isValid()) CollapseNode(start, force);
}

void CAdmExplorerTreeView::ShowItemInDetail(const QModelIndex& node) {
  KvlListItem* item = GetListItem(node);
  CAdmExplorerDetailView* detail = m_frame->DetailView();
  if (item == nullptr || detail == nullptr) return;
  KvlDisplayColumnArray headings;
  item->GetChildColumnHeadings(headings);
  detail->ShowChildren(item, headings);
}

// Discards the loaded nodes down from the root and leaves the root closed; reopening it is up to
// the caller. The earlier m_nRefresh is put back, so a refresh already under way is not ended by
// this one.
void CAdmExplorerTreeView::RefreshAll() {
  PelWinApp* app = PelGetApp();
  const int before = app != nullptr ? app->m_nRefresh : 0;
  if (app != nullptr) app->m_nRefresh = 1;
  const QModelIndex root = RootIndex();
  CollapseBranch(root, TRUE, TRUE);
  if (app != nullptr) app->m_nRefresh = before;
}

bool CAdmExplorerTreeView::event(QEvent* e) {
  if (auto* message = KvWindowMessage::From(e)) {
    const unsigned id = message->Message();
    // The range test needs the notice constants to be consecutive, with these two as the ends. A
    // notice outside the range goes to the base class and does not reach OnNotice.
    if (id >= KVL_NOTICE_REQUERY && id <= KVL_NOTICE_ROWS_CHANGED) {
      OnNotice(id, reinterpret_cast<void*>(message->LParam()));
      message->SetResult(1);
      return true;
    }
  }
  return KvlTreeView::event(e);
}

// What object points to depends on the notice: a list for requery and rows changed, a data source
// for favourites changing and connection. Requery and rebuilt, favourites changing and changed,
// refresh begin and end work as pairs: the first stops painting and discards rows, the second
// reads them again and resumes painting.
void CAdmExplorerTreeView::OnNotice(unsigned message, void* object) {
  switch (message) {
    case KVL_NOTICE_REQUERY:
      OnListRequery(object);
      break;
    case KVL_NOTICE_REBUILT:
      OnListRebuilt();
      break;
    case KVL_NOTICE_FAVORITES_CHANGING:
      OnFavoritesChanging(static_cast<KvlDatasourceListItem*>(object));
      break;
    case KVL_NOTICE_FAVORITES_CHANGED:
      ExpandRemembered();
      setUpdatesEnabled(true);
      viewport()->update();
      break;
    case KVL_NOTICE_REFRESH_BEGIN:
      setUpdatesEnabled(false);
      CollapseNode(RootIndex(), TRUE);
      break;
    case KVL_NOTICE_REFRESH_END:
      ExpandNode(RootIndex());
      setUpdatesEnabled(true);
      viewport()->update();
      break;
    case KVL_NOTICE_CONNECTION:
      OnConnectionChanged(static_cast<KvlDatasourceListItem*>(object));
      break;
    case KVL_NOTICE_ROWS_CHANGED:
      OnRowsChanged(object);
      break;
    default:
      break;
  }
}

// First half of a re-read: notes what to reopen and select, then closes the parents of the list's
// rows. OnListRebuilt does the second half.
void CAdmExplorerTreeView::OnListRequery(void* list) {
  m_expandAgain.clear();
  if (list == nullptr) return;
  setUpdatesEnabled(false);
  CAdmExplorerDetailView* detail = m_frame->DetailView();
  // The shown item belongs to the list and will not outlive the re-read, so the pane is emptied.
  // The selected node is kept as its parent and its text, since its own row goes as well.
  if (detail != nullptr && IsDataItemOf(detail->ShownItem(), list)) {
    const QModelIndex selected = SelectedIndex();
    m_selectAgain = selected.parent();
    m_selectAgainText = GetListItem(selected) ? GetListItem(selected)->GetString() : CString();
    KvlDisplayColumnArray none;
    detail->ShowChildren(nullptr, none);
    detail->ShowNotExpanded();
  }
  // Every parent of rows of the list closes, its rows going before the list re-reads them.
  std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
    for (int row = 0; row < Model()->rowCount(parent); ++row) {
      const QModelIndex child = Model()->index(row, 0, parent);
      if (IsDataItemOf(GetListItem(child), list)) {
        const QPersistentModelIndex owner(parent);
        if (!IsDataItemOf(GetListItem(parent), list)) m_expandAgain.push_back(owner);
        CollapseBranch(owner, FALSE, TRUE);
        // The tree still hears that the list was read again.
        CollapseNode(owner, TRUE, true);
        // The parent's rows are gone now, so the loop must not go on over them.
        return;
      }
      walk(child);
    }
  };
  walk(QModelIndex());
}

// Works on a copy of an already emptied list, so a notice that changes m_expandAgain during the
// expansion does not disturb the loop. Nodes that have since vanished are skipped.
void CAdmExplorerTreeView::ExpandRemembered() {
  const auto nodes = m_expandAgain;
  m_expandAgain.clear();
  // Each node takes its list again in place of the one its collapse gave back.
  for (const QPersistentModelIndex& node : nodes)
    if (node.isValid()) ExpandNode(node);
}

void CAdmExplorerTreeView::OnListRebuilt() {
  ExpandRemembered();
  if (m_selectAgain.isValid()) {
    const QModelIndex parent = m_selectAgain;
    // The parent may already have been reopened by ExpandRemembered; it is expanded here only if
    // it still has no rows.
    if (Model()->rowCount(parent) == 0) ExpandNode(parent);
    Select(parent);
    const QModelIndex child = KvlTreeFindChild(*this, m_selectAgainText);
    // If no child has the old text any more, the parent stays selected.
    if (child.isValid()) {
      ExpandNode(child);
      Select(child);
    }
  }
  // Cleared so that a later rebuild does not bring back this selection.
  m_selectAgain = QPersistentModelIndex();
  m_selectAgainText.Empty();
  setUpdatesEnabled(true);
  viewport()->update();
}

// Painting stays off until the favourites changed notice, which reopens the folder if it was
// remembered here.
void CAdmExplorerTreeView::OnFavoritesChanging(KvlDatasourceListItem* source) {
  m_expandAgain.clear();
  setUpdatesEnabled(false);
  const QModelIndex node = FindDatasourceNode(source);
  for (int row = 0; row < Model()->rowCount(node); ++row) {
    const QModelIndex folder = Model()->index(row, 0, node);
    if (GetListItem(folder)->GetResource() != kFavoritesFolderKind) continue;
    // Noted before the collapse, which closes the folder. A closed folder is only emptied and
    // stays closed.
    if (isExpanded(folder)) m_expandAgain.emplace_back(folder);
    CollapseNode(folder, TRUE);
    break;
  }
}

// On connecting, only the node's image changes. On disconnecting, the nodes below the source are
// discarded, and the detail pane is emptied first if it shows something of that source.
void CAdmExplorerTreeView::OnConnectionChanged(KvlDatasourceListItem* source) {
  const QModelIndex node = FindDatasourceNode(source);
  if (!node.isValid()) return;
  Model()->SetImage(node, source->GetResource());
  if (source->IsConnected()) {
    viewport()->update();
    return;
  }
  CAdmExplorerDetailView* detail = m_frame->DetailView();
  KvlListItem* shown = detail != nullptr ? detail->ShownItem() : nullptr;
  KvlDatasource shownSource;
  bool sameSource = false;
  // A source listing its own nodes loses them with the connection too.
  if (shown == source) {
    sameSource = true;
  } else if (auto* row = dynamic_cast<KvlDataListItem*>(shown)) {
    row->GetDatasource(shownSource);
    sameSource = shownSource.GetConnectionName() == source->GetConnectionName();
  } else if (auto* dataClass = dynamic_cast<KvlDataClassListItem*>(shown)) {
    // The null test keeps two missing connections from counting as the same one.
    sameSource = dataClass->GetConnection() != nullptr && dataClass->GetConnection() == source->GetConnection();
  }
  // Must come before CollapseBranch, which gives up items the pane may still be showing. The
  // caption then names the source itself.
  if (sameSource) {
    KvlDisplayColumnArray none;
    detail->ShowChildren(nullptr, none);
    detail->ShowNotExpanded();
    detail->SetCaption(source);
  }
  CollapseBranch(node, TRUE, TRUE);
  viewport()->update();
}

// The rows stay in place and only their texts are redrawn, so unlike OnListRequery the walk goes
// on past a match and down into its children.
void CAdmExplorerTreeView::OnRowsChanged(void* list) {
  m_expandAgain.clear();
  if (list == nullptr) return;
  CAdmExplorerDetailView* detail = m_frame->DetailView();
  if (detail != nullptr && IsDataItemOf(detail->ShownItem(), list)) detail->SetCaption(detail->ShownItem());
  std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
    for (int row = 0; row < Model()->rowCount(parent); ++row) {
      const QModelIndex child = Model()->index(row, 0, parent);
      if (IsDataItemOf(GetListItem(child), list)) KvlTreeRedrawItemText(*this, child);
      walk(child);
    }
  };
  walk(QModelIndex());
}

// Removes nothing itself: the main frame's command update decides the state of the actions. If the
// menu's owner is not the main frame, the menu is left as it is.
void CAdmExplorerTreeView::RemovePopUpItems(QMenu& menu) {
  if (auto* main = dynamic_cast<PelMainFrame*>(MenuOwner())) main->UpdateCommandUI(menu.actions());
}
