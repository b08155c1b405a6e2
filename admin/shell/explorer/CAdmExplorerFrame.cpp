/*
 * Runs the explorer window: a tree on the left, a detail list on the right, and the commands that
 * act on whichever pane is active. Selecting or expanding a tree node decides what the detail list
 * shows, and reading a closed data source's children first goes through BeforeFetch, which
 * connects it. m_detailActive, set from focus changes and the pane-switching keys, tells the
 * selection helpers which pane to read; the enabling tests and most commands build on those
 * helpers. Commands and enabling tests not known here go to the object commands and then to the
 * base class. OnCreateClient must run before the navigation methods, since it makes the views they
 * use.
 */
#include "CAdmExplorerFrame.h"

#include "PelConnect.h"
#include "PelMainFrame.h"
#include "PelProfile.h"
#include "PelTexts.h"
#include "PelWinApp.h"

#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvWnd.h>
#include <KvlDataListItem.h>
#include <KvlDatasource.h>
#include <KvlDatasourceListItem.h>
#include <KvlDatasourceManager.h>
#include <KvlDisplayColumns.h>
#include <KvlInfoManager.h>
#include <KvlSharedImageList.h>
#include <KvlWinApp.h>

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTimer>

#include <algorithm>

namespace {

// Indexed by toolbar button style, so the order counts: style 0 gives 3014, style 1 gives 3015 and
// style 2 gives 3013.
constexpr UINT kToolBarBitmaps[] = {3014, 3015, 3013};

// The popup menu of each item kind, for both panes.
struct KindMenu {
  std::vector<UINT> kinds;
  UINT menu;
};
// Built on the first call and shared by later ones. OnCreateClient registers the rows with both
// panes, so an item of kind 16903 gets menu 3002 in the tree and in the list alike. A kind absent
// here, such as 16906, gets no menu from this table.
const std::vector<KindMenu>& KindMenus() {
  static const std::vector<KindMenu> menus = {
      {{16902, 16903, 16904, 16905}, 3002},
      {{16917, 16918}, 3003},
      {{16919}, 3004},
      {{16932}, 3005},
      {{16910}, 3006},
      {{16933}, 3007},
      {{76}, 3032},
      {{16912}, 3008},
      {{16911, 16939}, 3009},
      {{16938, 16940, 16941}, 3017},
      {{16934}, 3010},
      {{16935, 16936, 16937, 16957}, 3011},
      {{16908}, 3012},
      {{16913, 16914, 16915, 16956}, 3013},
      {{16909}, 3014},
      {{72}, 3027},
      {{74}, 3033},
      {{16921, 16922, 16923, 16924, 16925, 16926, 16927, 16928, 16929, 16930, 16942, 16943, 16958, 16959, 16988, 75},
       3015},
      {{16960}, 3016},
  };
  return menus;
}

// An empty list places no limit on the kind in ItemPasses.
const std::vector<UINT> kAnyKind;
// The kinds for which command 15848 is enabled, connected or closed. 16906 is not among them.
const std::vector<UINT> kConfigurableKinds = {16902, 16903, 16904, 16905};

}  // namespace

// Goes by the image kind alone, without asking the item for its connection. The explorer's root
// item also carries kind 16902, so callers that mean a data source must test the class as well.
bool PelIsConnectedKind(UINT kind) {
  return kind == kAdmKestrovaConnected || kind == kAdmDemoConnected || kind == kAdmOtherConnected;
}

CAdmExplorerRootItem::CAdmExplorerRootItem()
    : KvlStringListItem(KvResources::LoadString(kPelRootText).toUtf8().constData(), kAdmKestrovaConnected) {}

// Succeeds when the manager has set the array pointer. The control passed here is the one that
// FreeChildren later unregisters.
BOOL CAdmExplorerRootItem::GetChildren(KvlListItemArray*& array, CWnd* control, int flag, KvlWaitCallBackData*) {
  KvlDatasourceManager::GetObjectA()->GetListItems(flag, array, control);
  return array != nullptr;
}

BOOL CAdmExplorerRootItem::GetChildren(KvlListItemArray& array, CWnd* control, int flag, KvlWaitCallBackData*) {
  return KvlDatasourceManager::GetObjectA()->GetListItems(flag, array, control);
}

// Undoes the control's registration with the manager. Without a control there is nothing to
// unregister.
void CAdmExplorerRootItem::FreeChildren(CWnd* control, int) {
  if (control != nullptr) KvlDatasourceManager::GetObjectA()->UnregisterControl(control);
}

BOOL CAdmExplorerRootItem::GetChildColumnHeadings(KvlDisplayColumnArray& headings) {
  KvlDatasourceManager::GetObjectA()->GetColumnHeadings(headings);
  return TRUE;
}

// Only the root item exists after construction; the splitter and both views stay null until
// OnCreateClient.
CAdmExplorerFrame::CAdmExplorerFrame(PelMainFrame* mainFrame)
    : PelChildFrame(mainFrame), m_root(std::make_unique<CAdmExplorerRootItem>()) {}

CAdmExplorerFrame::~CAdmExplorerFrame() {
  // The main frame may be going too: the tree's selection no longer reaches it.
  if (m_tree != nullptr) {
    disconnect(m_tree->selectionModel(), nullptr, this, nullptr);
    disconnect(m_tree, nullptr, this, nullptr);
  }
  // Every child list goes back to the catalog before the views and the root
  // item go, while there is a catalog: a frame deleted after it has nothing to give back.
  if (KvlInfoManagerSet::m_Self != nullptr) {
    if (m_detail != nullptr) m_detail->ClearList();
    if (m_tree != nullptr) m_tree->RefreshAll();
    // Both panes can have listed the root's children, so both controls are unregistered, and only
    // after their lists have been emptied.
    if (m_tree != nullptr) m_root->FreeChildren(KvWnd(m_tree), 0);
    if (m_detail != nullptr) m_root->FreeChildren(KvWnd(m_detail->List()), 0);
  }
  // The views say nothing more to the frame while they go.
  if (m_tree != nullptr) m_tree->removeEventFilter(this);
  if (m_detail != nullptr) m_detail->List()->removeEventFilter(this);
  // Nulled before the splitter goes, so that eventFilter and the accessors find no view while the
  // widgets are being destroyed.
  m_tree = nullptr;
  m_detail = nullptr;
  // The splitter owns both views. Deleting it here destroys the tree while m_root is still alive;
  // left to the base class, the tree would outlive the root item it points to, because members are
  // destroyed first. Deleting null is harmless if the client was never made.
  delete m_splitter;
}

// The style must be 0, 1 or 2, as it indexes the table directly.
UINT CAdmExplorerFrame::GetToolBarBitmapId() const { return kToolBarBitmaps[GetToolBarButtonStyle()]; }

BOOL CAdmExplorerFrame::OnCreateClient() {
  m_splitter = new QSplitter(Qt::Horizontal, this);
  m_tree = new CAdmExplorerTreeView(this);
  m_tree->Create(m_splitter);
  m_detail = new CAdmExplorerDetailView(this, m_splitter);
  // Two fifths for the tree, but never less than 150 pixels of it: then halves.
  const int cx = std::max(width(), 1);
  const int tree = 2 * cx / 5;
  // A width of 1000 gives 400 and 600. A width of 300 would give the tree only 120, so both panes
  // get 150.
  m_splitter->setSizes(tree < 150 ? QList<int>{cx / 2, cx / 2} : QList<int>{tree, 3 * cx / 5});
  setCentralWidget(m_splitter);
  m_tree->InsertItem(m_root.get(), 0);
  // A false answer keeps the model from reading the node's children, which is how a data source
  // that did not connect stays unread.
  m_tree->Model()->SetBeforeFetch([this](const QModelIndex& index) { return BeforeFetch(index); });
  connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { OnTreeSelection(); });
  // Expanding a node other than the selected one leaves the detail view as it is.
  connect(m_tree, &QTreeView::expanded, this, [this](const QModelIndex& index) {
    if (index == m_tree->SelectedIndex()) m_tree->ShowItemInDetail(index);
  });
  connect(m_tree, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
    // Collapsing by hand closes the node's open descendants too.
    static bool inside = false;
    // CollapseBranch collapses further nodes, which raises this same signal. The flag lets only
    // the outermost call do the work.
    if (inside) return;
    inside = true;
    m_tree->CollapseBranch(index, FALSE, FALSE);
    inside = false;
  });
  for (const KindMenu& entry : KindMenus())
    for (UINT kind : entry.kinds) {
      m_tree->AddPopupMenu(kind, entry.menu);
      m_detail->List()->AddPopupMenu(kind, entry.menu);
    }
  m_tree->SetMenuOwner(MainFrame());
  m_detail->List()->SetMenuOwner(MainFrame());
  for (QWidget* view : {static_cast<QWidget*>(m_tree), static_cast<QWidget*>(m_detail->List())}) {
    view->installEventFilter(this);
    view->setFocusPolicy(Qt::StrongFocus);
  }
  // Comes last on purpose: the selection signal is connected by now, so selecting the root also
  // sets the main frame's data source and fills the detail view through OnTreeSelection.
  m_tree->Select(m_tree->RootIndex());
  return TRUE;
}

// Nothing here needs saving. The 1 is the value Disconnect takes to mean that a child frame did
// close.
int CAdmExplorerFrame::SaveAndClose() {
  CloseFrame();
  return 1;
}

// Success needs both an answer of 1 from the connect call and an item that then reports itself
// connected. A null item counts as not connected, so callers may pass a failed lookup straight in.
bool CAdmExplorerFrame::ConnectItem(KvlDatasourceListItem* item) {
  if (item == nullptr) return false;
  if (item->IsConnected()) return true;
  KvlDatasource datasource;
  return PelConnectDatasource(item, datasource) == 1 && item->IsConnected();
}

// Called by the tree's model before it reads a node's children. Nodes that are not data sources,
// and sources already connected, pass at once; a closed source is connected first, and the answer
// is whether that worked.
bool CAdmExplorerFrame::BeforeFetch(const QModelIndex& index) {
  auto* source = dynamic_cast<KvlDatasourceListItem*>(m_tree->GetListItem(index));
  if (source == nullptr || source->IsConnected()) return true;
  // The view asks again as it lays itself out; one refusal is one answer.
  if (m_refused.isValid() && m_refused == index) return false;
  BeginBusy();
  SetStatusTextId(kPelConnecting);
  const bool connected = ConnectItem(source);
  // The image is set after a failed attempt too, so the node shows whatever kind the item has now.
  m_tree->Model()->SetImage(index, source->GetResource());
  m_tree->Model()->Refresh(index);
  EndBusy();
  if (connected) return true;
  // Not connected: the source closes again unread, so that opening it again asks again.
  m_refused = index;
  // Queued because the view is still in the middle of asking for children; the collapse waits
  // until control is back in the event loop. Clearing m_refused afterwards is what lets the next
  // expansion try to connect again. With the tree as context object, the call is dropped if the
  // tree is destroyed first.
  QMetaObject::invokeMethod(
      m_tree,
      [this] {
        if (m_refused.isValid()) m_tree->collapse(m_refused);
        m_refused = QPersistentModelIndex();
      },
      Qt::QueuedConnection);
  return false;
}

void CAdmExplorerFrame::OnTreeSelection() {
  const QModelIndex node = m_tree->SelectedIndex();
  KvlDatasourceListItem* current = nullptr;
  // Walks from the node up to the nearest data source, the node itself included. The root has none
  // above it, so the main frame's current source then becomes null.
  for (QModelIndex up = node; up.isValid(); up = up.parent())
    if (auto* source = dynamic_cast<KvlDatasourceListItem*>(m_tree->GetListItem(up))) {
      current = source;
      break;
    }
  MainFrame()->m_pDatasourceItem = current;
  if (!node.isValid() || m_detail == nullptr) return;
  const bool refreshing = PelGetApp() != nullptr && PelGetApp()->m_nRefresh == 1;
  // An expanded node is listed at once. A collapsed one is listed only if its children are already
  // loaded and no refresh is running, since a refresh may be discarding them. Selecting a node
  // therefore doesn't connect a closed source by itself.
  if (m_tree->isExpanded(node) || (m_tree->Model()->ChildrenLoaded(node) && !refreshing)) {
    m_tree->ShowItemInDetail(node);
  } else if (!m_tree->Model()->hasChildren(node) && node.parent().isValid()) {
    // A leaf is shown among its siblings.
    m_tree->ShowItemInDetail(node.parent());
  } else {
    // Nothing has been read for this node, so the list shows the placeholder row under the node's
    // caption instead of fetching.
    KvlDisplayColumnArray none;
    m_detail->ShowChildren(nullptr, none);
    m_detail->ShowNotExpanded();
    m_detail->SetCaption(m_tree->GetListItem(node));
  }
}

// An invalid tree selection adds nothing, so callers must allow for an empty array.
void CAdmExplorerFrame::GetSelectedItems(KvlListItemArray& items) {
  if (m_detailActive) {
    KvlListGetSelections(*m_detail->List(), items);
    return;
  }
  if (KvlListItem* item = m_tree->GetListItem(m_tree->SelectedIndex())) items.Add(item);
}

KvlDatasourceListItem* CAdmExplorerFrame::GetSelectedDatasourceItem() {
  if (!m_detailActive) return dynamic_cast<KvlDatasourceListItem*>(m_tree->GetListItem(m_tree->SelectedIndex()));
  KvlListItemArray items;
  KvlListGetSelections(*m_detail->List(), items);
  // Several selected rows give null, even when one of them is a data source.
  return items.GetSize() == 1 ? dynamic_cast<KvlDatasourceListItem*>(items[0]) : nullptr;
}

KvlDatasourceListItem* CAdmExplorerFrame::GetCurrentDatasourceItem() {
  if (KvlDatasourceListItem* item = GetSelectedDatasourceItem()) return item;
  // Falls back to the tree even when the detail view is active: with a table row selected there,
  // the source comes from the tree node or one of its parents.
  for (QModelIndex node = m_tree->SelectedIndex(); node.isValid(); node = node.parent())
    if (auto* source = dynamic_cast<KvlDatasourceListItem*>(m_tree->GetListItem(node))) return source;
  return nullptr;
}

// A null class, an empty kind list or a false manageable switches off that part of the test. Items
// that are not KvlDataListItem have no manage right to ask for and pass that part.
BOOL CAdmExplorerFrame::ItemPasses(KvlListItem* item, const CRuntimeClass* runtimeClass,
                                   const std::vector<UINT>& kinds, BOOL manageable) const {
  if (runtimeClass != nullptr && !item->IsKindOf(runtimeClass)) return FALSE;
  if (!kinds.empty() && std::find(kinds.begin(), kinds.end(), item->GetResource()) == kinds.end()) return FALSE;
  auto* catalogItem = dynamic_cast<KvlDataListItem*>(item);
  return !manageable || catalogItem == nullptr || catalogItem->IsManageAllowed() ? TRUE : FALSE;
}

BOOL CAdmExplorerFrame::IsSelectionValid(BOOL single, const CRuntimeClass* runtimeClass,
                                         const std::vector<UINT>& kinds, BOOL manageable) {
  KvlListItemArray items;
  GetSelectedItems(items);
  // An empty selection fails even without single, so commands tested this way are off when nothing
  // is selected.
  if (items.GetSize() == 0 || (single && items.GetSize() != 1)) return FALSE;
  for (int i = 0; i < items.GetSize(); ++i)
    if (!ItemPasses(items[i], runtimeClass, kinds, manageable)) return FALSE;
  return TRUE;
}

// The item supplies only the image; the place is the active pane's selection, and in the list its
// first selected row. Pass the selected item, or another row gets its image.
void CAdmExplorerFrame::UpdateItemImage(KvlListItem* item) {
  if (item == nullptr) return;
  if (!m_detailActive) {
    const QModelIndex node = m_tree->SelectedIndex();
    if (node.isValid()) m_tree->Model()->SetImage(node, item->GetResource());
    return;
  }
  CUIntArray rows;
  KvlListGetSelections(*m_detail->List(), rows);
  if (rows.GetSize() > 0)
    m_detail->List()->Model()->SetImage(m_detail->List()->Model()->index(static_cast<int>(rows[0]), 0),
                                        item->GetResource());
}

void CAdmExplorerFrame::MarkRootHasChildren() { m_tree->SetItemHasChildren(m_tree->RootIndex(), TRUE); }

void CAdmExplorerFrame::ResetBranch() {
  // The rows go before the forced collapse discards the children they may stand for.
  m_detail->ClearList();
  m_tree->CollapseBranch(m_tree->SelectedIndex(), TRUE, TRUE);
  m_detail->ShowNotExpanded();
}

// Works in a fixed order: close the editors using the connection, empty the detail view, discard
// the tree branch, and only then disconnect the item.
void CAdmExplorerFrame::Disconnect() {
  KvlDatasourceListItem* item = GetSelectedDatasourceItem();
  if (item == nullptr) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Puts the cursor back on the early return below as well.
  struct Restore {
    ~Restore() { QApplication::restoreOverrideCursor(); }
  } restore;
  // The frames are gathered first and closed in a second loop, so closing one cannot disturb the
  // walk over the main frame's children. Explorer frames are left out and stay open.
  std::vector<PelChildFrame*> users;
  for (PelChildFrame* child : MainFrame()->ChildFrames())
    if (dynamic_cast<CAdmExplorerFrame*>(child) == nullptr && child->UsesConnection(item->GetConnection()))
      users.push_back(child);
  for (PelChildFrame* child : users)
    if (child->SaveAndClose() != 1) return;
  PelWinApp* app = PelGetApp();
  const int before = app->m_nRefresh;
  // While this is 1, OnTreeSelection doesn't list loaded but collapsed nodes, so a selection
  // change during the collapse cannot bring back rows about to go. The earlier value is restored
  // at the end, not 0, so that a refresh already running keeps its state.
  app->m_nRefresh = 1;
  KvlDisplayColumnArray none;
  m_detail->ShowChildren(nullptr, none);
  m_detail->ShowNotExpanded();
  m_detail->SetCaption(item);
  // Looked up by item, because the source may have been selected in the detail view while another
  // tree node is current.
  m_tree->CollapseBranch(m_tree->FindDatasourceNode(item), TRUE, TRUE);
  item->Disconnect();
  app->m_nRefresh = before;
}

void CAdmExplorerFrame::OnOpen() {
  BeginBusy();
  if (!m_detailActive) {
    const QModelIndex node = m_tree->SelectedIndex();
    auto* source = dynamic_cast<KvlDatasourceListItem*>(m_tree->GetListItem(node));
    bool open = true;
    if (source != nullptr && !source->IsConnected()) {
      // When the connection fails, open turns false and the detail view is left unchanged; the
      // image is updated either way.
      open = ConnectItem(source);
      UpdateItemImage(source);
    }
    if (open && node.isValid()) m_tree->ShowItemInDetail(node);
  } else {
    KvlListItemArray items;
    KvlListGetSelections(*m_detail->List(), items);
    // Only the first selected row is opened.
    if (items.GetSize() > 0) m_detail->OpenItem(items[0]);
  }
  EndBusy();
}

void CAdmExplorerFrame::OnSelectAll() {
  m_detailActive = true;
  CAdmExplorerListCtrl* list = m_detail->List();
  list->setFocus();
  const int count = list->GetItemCount();
  if (count == 0) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The row leading one level up is not an object and stays out of the selection. With it and four
  // children the count is 5, and rows 1 to 4 are selected; when it is the only row, nothing is.
  const int first = list->GetListItem(0) == m_detail->BackupLevelItem() ? 1 : 0;
  if (first < count)
    list->selectionModel()->select(
        QItemSelection(list->Model()->index(first, 0), list->Model()->index(count - 1, 0)),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  QApplication::restoreOverrideCursor();
}

// TRUE means the command was handled, even when it had nothing to act on.
BOOL CAdmExplorerFrame::OnCommand(UINT id) {
  switch (id) {
    case 3800: {
      BeginBusy();
      KvlDatasourceListItem* item = GetSelectedDatasourceItem();
      if (ConnectItem(item)) UpdateItemImage(item);
      EndBusy();
      (m_detailActive ? static_cast<QWidget*>(m_detail->List()) : m_tree)->setFocus();
      return TRUE;
    }
    case 3801: Disconnect(); return TRUE;
    case 3802: OnOpen(); return TRUE;
    case 3803: m_detail->Refresh(); return TRUE;
    case 3804: ResetBranch(); return TRUE;
    case 3820: KvlListSetViewType(*m_detail->List(), LVS_LIST); return TRUE;
    case 3821: KvlListSetViewType(*m_detail->List(), LVS_REPORT); return TRUE;
    case 3826: OnSelectAll(); return TRUE;
    case 15848: OnConfigureDatasource(); return TRUE;
    case 57602: CloseFrame(); return TRUE;
    case 57607:
    case 57609:
      // Tested again here, so the command runs only if the detail view allows it at this moment;
      // it counts as handled either way.
      if (m_detail->OnUpdateCommand(id) == 1) m_detail->OnCommand(id);
      return TRUE;
    default: return OnObjectCommand(id) || PelChildFrame::OnCommand(id);
  }
}

int CAdmExplorerFrame::OnUpdateCommand(UINT id) {
  switch (id) {
    case 3800:
    case 3801: {
      // The class test comes first because the root item shares a connected kind with real data
      // sources.
      if (!IsSelectionValid(TRUE, RUNTIME_CLASS(KvlDatasourceListItem), kAnyKind, FALSE)) return 0;
      KvlDatasourceListItem* item = GetSelectedDatasourceItem();
      const bool connected = item != nullptr && PelIsConnectedKind(item->GetResource());
      // Exactly one of the two is enabled: a connected source gives 0 for 3800 and 1 for 3801, a
      // closed one the reverse.
      return (id == 3800) != connected ? 1 : 0;
    }
    case 3802: return IsSelectionValid(TRUE, nullptr, kAnyKind, FALSE);
    case 3803:
      // An empty list can still be refreshed when it shows the root, so that data sources can
      // appear there.
      if (m_detail->List()->GetItemCount() == 0) return m_detail->ShownItem() == m_root.get() ? 1 : 0;
      return m_detail->HasRealRows() ? 1 : 0;
    case 3804: return m_detail->HasRealRows() ? 1 : 0;
    case 3820:
    case 3821:
    case 3826:
    case 57602: return 1;
    case 15848: return IsSelectionValid(TRUE, nullptr, kConfigurableKinds, FALSE);
    case 57607:
    case 57609: return m_detail->OnUpdateCommand(id);
    default: {
      // A negative state means the id is not an object command, and only then is the base class
      // asked; 0 is a real answer, disabled.
      const int state = OnUpdateObjectCommand(id);
      return state >= 0 ? state : PelChildFrame::OnUpdateCommand(id);
    }
  }
}

// True means the key is used up and goes no further.
bool CAdmExplorerFrame::OnKey(QObject* watched, int key) {
  const bool inList = watched == m_detail->List();
  if ((key == Qt::Key_Backspace || key == Qt::Key_Tab) && !m_bCtrlDown) {
    // Set along with the focus, so the active pane is right even before the focus event arrives.
    m_detailActive = !inList;
    (inList ? static_cast<QWidget*>(m_tree) : m_detail->List())->setFocus();
    if (!inList) m_detail->SelectFirstRow();
    return true;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    if (!inList) {
      const QModelIndex node = m_tree->SelectedIndex();
      if (node.isValid()) {
        if (!m_tree->isExpanded(node))
          m_tree->ExpandNode(node);
        else
          m_tree->CollapseBranch(node, TRUE, FALSE);
      }
      m_tree->setFocus();
      return true;
    }
    const QModelIndex focus = m_detail->List()->selectionModel()->currentIndex();
    if (focus.isValid()) m_detail->ActivateRow(focus.row(), true);
    m_detail->List()->setFocus();
    return true;
  }
  // Refreshes but still returns false, so the key also takes its normal course.
  if (key == Qt::Key_F5 && m_detail->HasRealRows()) m_detail->Refresh();
  return false;
}

bool CAdmExplorerFrame::eventFilter(QObject* watched, QEvent* event) {
  const bool view = m_tree != nullptr && (watched == m_tree || (m_detail && watched == m_detail->List()));
  if (view && event->type() == QEvent::FocusIn) {
    // Keeps the active pane in step with the focus, whether it moved by mouse, key or code.
    m_detailActive = watched != m_tree;
    if (m_detailActive) m_detail->SelectFirstRow();
  }
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
    if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Control) m_bCtrlDown = event->type() == QEvent::KeyPress;
  if (view && event->type() == QEvent::KeyPress && OnKey(watched, static_cast<QKeyEvent*>(event)->key()))
    return true;
  return PelChildFrame::eventFilter(watched, event);
}
