/*
 * Shows a catalog as two panes: a tree whose branches are read when first opened, and a list of
 * the children of the tree's current node. A change of the tree's current node records the data
 * source at or above it in the main frame and then refills the list. Opening the branch of a
 * source not yet connected tries the connection first, and a refusal closes the branch again. The
 * pane that last took the focus decides which items the selection tests and the commands work on.
 */
#include "CAdmExplorerFrame.h"

#include "PelConnect.h"
#include "PelListUtils.h"
#include "PelMainFrame.h"
#include "PelProfile.h"

#include <KvResourceModule.h>
#include <KvlDataListItem.h>
#include <KvlDatasource.h>
#include <KvlDatasourceListItem.h>
#include <KvlDatasourceManager.h>
#include <KvlDisplayColumns.h>

#include <QEvent>
#include <QKeyEvent>
#include <QSplitter>

#include <algorithm>

namespace {

constexpr UINT kRootText = 171;
constexpr UINT kToolBarBitmaps[] = {3014, 3015, 3013};

}  // namespace

CAdmExplorerRootItem::CAdmExplorerRootItem() : KvlStringListItem(KvResources::LoadString(kRootText).toUtf8().constData()) {}

// Success is judged by the array pointer alone, so an array without items still counts; the
// overload below passes on the manager's own result instead.
BOOL CAdmExplorerRootItem::GetChildren(KvlListItemArray*& array, CWnd*, int, KvlWaitCallBackData*) {
  KvlDatasourceManager::GetObjectA()->GetListItems(0, array, nullptr);
  return array != nullptr;
}

BOOL CAdmExplorerRootItem::GetChildren(KvlListItemArray& array, CWnd*, int, KvlWaitCallBackData*) {
  return KvlDatasourceManager::GetObjectA()->GetListItems(0, array, nullptr);
}

CAdmExplorerFrame::CAdmExplorerFrame(PelMainFrame* mainFrame)
    : PelChildFrame(mainFrame), m_root(std::make_unique<CAdmExplorerRootItem>()) {}

// As a child widget the splitter would otherwise be deleted by the base destructor, after the
// member m_root is already gone.
CAdmExplorerFrame::~CAdmExplorerFrame() {
  // The views go before the root item they show.
  delete m_splitter;
}

UINT CAdmExplorerFrame::GetToolBarBitmapId() const { return kToolBarBitmaps[GetToolBarButtonStyle()]; }

BOOL CAdmExplorerFrame::OnCreateClient() {
  m_splitter = new QSplitter(Qt::Horizontal, this);
  m_tree = new CAdmExplorerTreeView(this);
  m_tree->Create(m_splitter);
  m_list = new CAdmExplorerListView(m_splitter);
  m_list->Create(m_splitter);
  m_splitter->setStretchFactor(1, 2);
  setCentralWidget(m_splitter);
  m_tree->InsertItem(m_root.get(), 0);
  m_tree->Model()->SetBeforeFetch([this](const QModelIndex& index) { return BeforeFetch(index); });
  connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { OnTreeSelection(); });
  // The filter learns the active pane from focus events, so both views must be able to take the
  // focus by click and by Tab.
  for (QWidget* view : {static_cast<QWidget*>(m_tree), static_cast<QWidget*>(m_list)}) {
    view->installEventFilter(this);
    view->setFocusPolicy(Qt::StrongFocus);
  }
  return TRUE;
}

int CAdmExplorerFrame::SaveAndClose() {
  CloseFrame();
  return 1;
}

bool CAdmExplorerFrame::eventFilter(QObject* watched, QEvent* event) {
  // Focus that goes to anything but these two views leaves the flag as it was, so a command still
  // finds the pane last used.
  if (event->type() == QEvent::FocusIn && (watched == m_tree || watched == m_list)) m_detailActive = watched == m_list;
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
    if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Control) m_bCtrlDown = event->type() == QEvent::KeyPress;
  if (watched == m_tree && event->type() == QEvent::KeyPress) {
    // Enter opens or closes the node as a double click does (a source not yet connected connects).
    const int key = static_cast<QKeyEvent*>(event)->key();
    const QModelIndex index = m_tree->SelectedIndex();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && index.isValid()) {
      m_tree->setExpanded(index, !m_tree->isExpanded(index));
      return true;
    }
  }
  return PelChildFrame::eventFilter(watched, event);
}

// Answers whether a node's children may be read now. Other items and connected sources pass at
// once; an unconnected source is connected here, and only a result of 1 counts as success.
bool CAdmExplorerFrame::BeforeFetch(const QModelIndex& index) {
  auto* source = dynamic_cast<KvlDatasourceListItem*>(m_tree->GetListItem(index));
  if (source == nullptr || source->IsConnected()) return true;
  // The view asks again as it lays itself out; one refusal is one answer.
  if (m_refused.isValid() && m_refused == index) return false;
  KvlDatasource datasource;
  const bool connected = PelConnectDatasource(source, datasource) == 1;
  m_tree->Model()->Refresh(index);
  if (connected) return true;
  // Not connected: the source closes again unread, so that opening it again asks again.
  m_refused = index;
  // The collapse is queued because the view is still in the midst of opening the branch. Until it
  // runs, m_refused answers repeated requests without another connection attempt; clearing it
  // afterwards lets the user try again. The persistent index turns invalid if the row disappears
  // meanwhile, hence the test.
  QMetaObject::invokeMethod(
      m_tree,
      [this] {
        if (m_refused.isValid()) m_tree->collapse(m_refused);
        m_refused = QPersistentModelIndex();
      },
      Qt::QueuedConnection);
  return false;
}

// Climbs from the current node to the nearest data source. At the root there is none, and the main
// frame keeps the source it had.
void CAdmExplorerFrame::OnTreeSelection() {
  for (QModelIndex index = m_tree->SelectedIndex(); index.isValid(); index = index.parent())
    if (auto* source = dynamic_cast<KvlDatasourceListItem*>(m_tree->GetListItem(index))) {
      MainFrame()->m_pDatasourceItem = source;
      break;
    }
  RefreshViews();
}

void CAdmExplorerFrame::RefreshViews() {
  m_list->Model()->Clear();
  const QModelIndex index = m_tree->SelectedIndex();
  if (!index.isValid()) return;
  KvlDisplayColumnArray headings;
  m_tree->GetListItem(index)->GetChildColumnHeadings(headings);
  PelListSetColumns(headings, *m_list, TRUE);
  // Children not read yet are read now, so the list also fills for a node that was never opened in
  // the tree.
  if (m_tree->Model()->canFetchMore(index)) m_tree->Model()->fetchMore(index);
  KvlListItemArray children;
  KvlTreeGetChildren(*m_tree, index, children);
  KvlListInsertItems(*m_list, children, 0, TRUE);
}

void CAdmExplorerFrame::ReloadDatasourceTree() {
  // A root that had no children has lost its button: it is shown anew.
  m_list->Model()->Clear();
  // The frame owns the root item, so the same one can be inserted again after the model is
  // cleared.
  m_tree->Model()->Clear();
  m_tree->InsertItem(m_root.get(), 0);
  m_tree->expand(m_tree->RootIndex());
}

void CAdmExplorerFrame::GetSelectedItems(KvlListItemArray& items) {
  if (m_detailActive) {
    KvlListGetSelections(*m_list, items);
    return;
  }
  if (KvlListItem* item = m_tree->GetListItem(m_tree->SelectedIndex())) items.Add(item);
}

// A null class, an empty image list or a false manageable each switches its own test off. The
// manage test concerns catalog items only; other items pass it.
BOOL CAdmExplorerFrame::ItemPasses(KvlListItem* item, const CRuntimeClass* runtimeClass,
                                   const std::vector<UINT>& imageIds, BOOL manageable) const {
  if (runtimeClass != nullptr && !item->IsKindOf(runtimeClass)) return FALSE;
  if (!imageIds.empty() && std::find(imageIds.begin(), imageIds.end(), item->GetResource()) == imageIds.end())
    return FALSE;
  auto* catalogItem = dynamic_cast<KvlDataListItem*>(item);
  return !manageable || catalogItem == nullptr || catalogItem->IsManageAllowed() ? TRUE : FALSE;
}

BOOL CAdmExplorerFrame::IsSelectionOf(BOOL single, const CRuntimeClass* runtimeClass,
                                      const std::vector<UINT>& imageIds, BOOL manageable) {
  KvlListItemArray items;
  GetSelectedItems(items);
  // An empty selection never passes, and with single set two rows fail before either is looked at.
  if (items.GetSize() == 0 || (single && items.GetSize() != 1)) return FALSE;
  for (int i = 0; i < items.GetSize(); ++i)
    if (!ItemPasses(items[i], runtimeClass, imageIds, manageable)) return FALSE;
  return TRUE;
}
