/*
 * Shows list items as a report with columns or, after SetViewType, as icons or a plain list in a
 * QListView laid over the report. Both views share one model and one selection model, so row
 * numbers and selections mean the same in either. The free functions do the work on rows, and many
 * of the class's methods just pass on to them. Items belong to the caller: only KvlListDeleteItem
 * and KvlListDeleteAllItems delete them here.
 */
#include "KvlListCtrl.h"

#include "KvlWinApp.h"

#include "KvlSharedImageList.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QListView>
#include <QMouseEvent>
#include <cstring>
#include <vector>

namespace {

// The wait cursor and no repainting while rows change.
class QuietUpdate {
public:
  // Holds until the end of the scope, so every return restores painting and cursor. Painting is a
  // switch, not a count: a second guard on the same widget inside this one would turn it back on
  // too early.
  explicit QuietUpdate(QWidget* widget) : m_widget(widget) {
    if (KvlWinApp* app = KvlWinApp::App()) app->BeginWaitCursor();
    m_widget->setUpdatesEnabled(false);
  }
  ~QuietUpdate() {
    m_widget->setUpdatesEnabled(true);
    m_widget->update();
    if (KvlWinApp* app = KvlWinApp::App()) app->EndWaitCursor();
  }

private:
  QWidget* m_widget;
};

}  // namespace

KvlListCtrl::KvlListCtrl(QWidget* parent) : KvlItemView(parent) {
  // The tree view is set up as a flat list: no branch marks, no expanding, and no children loaded
  // on demand.
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  Model()->SetExpandOnDemand(false);
  header()->setSectionsClickable(true);
  connect(header(), &QHeaderView::sectionClicked, this, [this](int column) { OnColumnClick(column); });
}

// Tells the owner which heading was clicked and leaves any sorting to it. The row is -1 because a
// heading belongs to no row. The header is the first member of the notice, so a receiver can get
// from hdr to the column.
void KvlListCtrl::OnColumnClick(int column) {
  NMLISTVIEW notice{{this, KvControlId(this), LVN_COLUMNCLICK}, -1, column};
  KvNotifyOwner(this, notice.hdr);
}

void KvlListCtrl::SetSortIndicator(int column, bool ascending) {
  // A negative column hides the arrow.
  header()->setSortIndicatorShown(column >= 0);
  header()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

BOOL KvlListCtrl::Create(QWidget* parent, const QRect& rect) {
  setParent(parent);
  if (rect.isValid()) setGeometry(rect);
  Model()->SetHeader(0, QStringLiteral("Name "));
  // At least 100 pixels, in case the viewport is still narrow at this point.
  header()->resizeSection(0, qMax(viewport()->width(), 100));
  Initialize();
  return TRUE;
}

void KvlListCtrl::AddColumnIndex(int fieldIndex) {
  std::vector<int> indexes = Model()->ColumnIndexes();
  indexes.push_back(fieldIndex);
  Model()->SetColumnIndexes(indexes);
}

void KvlListCtrl::ClearColumnIndexes() { Model()->SetColumnIndexes({}); }

void KvlListCtrl::InsertColumn(int column, const char* heading, int width) {
  Model()->SetHeader(column, QString::fromUtf8(heading));
  // A negative width leaves the section as it is.
  if (width >= 0) header()->resizeSection(column, width);
}

int KvlListCtrl::InsertItem(const KvlListItem* item, int index) { return KvlListInsertItem(*this, item, index, UseImages()); }
int KvlListCtrl::InsertItems(const KvlListItemArray& items, int index) {
  return KvlListInsertItems(*this, items, index, UseImages());
}
int KvlListCtrl::LoadNewItems(const KvlListItemArray& items, KvlListItem* first) {
  return KvlListLoadNewItems(*this, items, first, UseImages());
}

KvlListItem* KvlListCtrl::GetListItem(int row) const { return KvlListGetListItem(*this, row); }
int KvlListCtrl::GetSelections(CUIntArray& rows) const { return KvlListGetSelections(*this, rows); }
int KvlListCtrl::GetSelections(KvlListItemArray& items) const { return KvlListGetSelections(*this, items); }

void KvlListCtrl::SortItems(int fieldIndex, bool ascending) {
  Model()->SortByField(fieldIndex, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

QListView* KvlListCtrl::MakeIconView() {
  m_iconView = new QListView(this);
  m_iconView->setModel(Model());
  // This has to follow setModel, which gives the view a selection model of its own. Sharing the
  // report's keeps one selection for both views.
  m_iconView->setSelectionModel(selectionModel());
  m_iconView->setSelectionMode(selectionMode());
  // A row picked here is a selected row of the report too.
  m_iconView->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_iconView->setResizeMode(QListView::Adjust);
  m_iconView->setMovement(QListView::Static);
  m_iconView->setMouseTracking(true);
  m_iconView->setContextMenuPolicy(Qt::NoContextMenu);
  // Popup menus and hover tips work as over the rows of the report.
  m_iconView->viewport()->installEventFilter(this);
  m_iconView->setGeometry(rect());
  return m_iconView;
}

void KvlListCtrl::SetViewType(DWORD type) {
  // Other style bits are masked off, so a whole window style may be passed.
  m_viewType = type & LVS_TYPEMASK;
  if (m_viewType == LVS_REPORT) {
    if (m_iconView != nullptr) m_iconView->hide();
    // Keyboard focus returns to the report, which had passed it to the view on top.
    setFocusProxy(nullptr);
    return;
  }
  // Made at the first need and then only hidden, so later switches use the same view.
  QListView* view = m_iconView != nullptr ? m_iconView : MakeIconView();
  const bool icons = m_viewType == LVS_ICON;
  view->setViewMode(icons ? QListView::IconMode : QListView::ListMode);
  view->setIconSize(icons ? QSize(32, 32) : QSize(16, 16));
  // An empty size turns the grid off, and rows take their own size.
  view->setGridSize(icons ? QSize(76, 64) : QSize());
  view->setWordWrap(icons);
  // Icons fill rows left to right; the list fills columns top down. Set each
  // time: once set, the view mode no longer chooses the flow itself.
  view->setFlow(m_viewType == LVS_LIST ? QListView::TopToBottom : QListView::LeftToRight);
  view->setWrapping(true);
  view->setMovement(QListView::Static);
  view->show();
  view->raise();
  // Laid out at once, at the size it shows in, so that the rows' places are known right away.
  view->doItemsLayout();
  setFocusProxy(view);
}

// While the icon view covers the report, a point is looked up by that view's layout. PopupMenu
// calls this override, so it finds the right row in either view.
QModelIndex KvlListCtrl::IndexAtGlobal(const QPoint& globalPoint) const {
  if (m_iconView == nullptr || !m_iconView->isVisible()) return KvlItemView::IndexAtGlobal(globalPoint);
  return m_iconView->indexAt(m_iconView->viewport()->mapFromGlobal(globalPoint));
}

bool KvlListCtrl::eventFilter(QObject* watched, QEvent* event) {
  if (m_iconView == nullptr || watched != m_iconView->viewport()) return KvlItemView::eventFilter(watched, event);
  if (event->type() == QEvent::ContextMenu) {
    PopupMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
    // Taken here, so that the event does not go on to open a second menu.
    return true;
  }
  if (event->type() == QEvent::MouseMove && Tip().IsEnabled()) {
    const auto* move = static_cast<QMouseEvent*>(event);
    const QModelIndex index = m_iconView->indexAt(move->position().toPoint());
    if (index.isValid())
      ScheduleRowTip(index, m_iconView->visualRect(index).translated(m_iconView->viewport()->mapTo(this, QPoint())), *move);
  }
  // Mouse moves are only observed; the icon view still gets them for its own selection and hover.
  return false;
}

void KvlListCtrl::resizeEvent(QResizeEvent* event) {
  KvlItemView::resizeEvent(event);
  // No layout manages the icon view, so it is resized by hand to keep covering the report.
  if (m_iconView != nullptr) m_iconView->setGeometry(rect());
}

// Returns the row at which the model placed the item, or -1 when it made none.
int KvlListInsertItem(KvlListCtrl& list, const KvlListItem* item, int index, int images) {
  const QModelIndex made = list.Model()->InsertItem(item, index, QModelIndex(), images != 0);
  return made.isValid() ? made.row() : -1;
}

int KvlListInsertItems(KvlListCtrl& list, const KvlListItemArray& items, int index, int images) {
  if (items.GetSize() == 0) return -1;
  QuietUpdate quiet(&list);
  int last = -1;
  // Items given for index 5 go to rows 5, 6 and so on, while -1 appends each of them.
  for (int i = 0; i < items.GetSize(); ++i) last = KvlListInsertItem(list, items[i], index == -1 ? -1 : index + i, images);
  return last;
}

// Clears the rows, puts first (if given) at row 0 and the items after it. Returns the last row
// filled, so first and three items give 3, and nothing at all gives -1.
int KvlListLoadNewItems(KvlListCtrl& list, const KvlListItemArray& items, KvlListItem* first, int images) {
  QuietUpdate quiet(&list);
  list.Model()->Clear();
  int last = -1;
  if (first != nullptr) last = KvlListInsertItem(list, first, 0, images);
  for (int i = 0; i < items.GetSize(); ++i) last = KvlListInsertItem(list, items[i], -1, images);
  return last;
}

// Appends items whose text, compared with case, is not among the rows present before the call.
// Items are not compared with each other: rows A, B and items B, C, C give A, B, C, C. Returns the
// old row count, which is where the first new row stands if one was added.
int KvlListInsertUniqueItems(KvlListCtrl& list, const KvlListItemArray& items, int, int) {
  const int before = list.GetItemCount();
  QuietUpdate quiet(&list);
  for (int i = 0; i < items.GetSize(); ++i) {
    CString text;
    items[i]->GetString(text);
    bool present = false;
    for (int row = 0; row < before && !present; ++row)
      present = std::strcmp(text, list.GetListItem(row)->GetString()) == 0;
    if (!present) KvlListInsertItem(list, items[i], -1, 1);
  }
  return before;
}

KvlListItem* KvlListGetListItem(const KvlListCtrl& list, int row) {
  return list.Model()->Item(list.Model()->index(row, 0));
}

namespace {
std::vector<int> SelectedRows(const KvlListCtrl& list) {
  std::vector<int> rows;
  for (const QModelIndex& index : list.selectionModel()->selectedRows()) rows.push_back(index.row());
  // Qt promises no order for selected rows. KvlListGetCurSel and KvlListRemoveSelections rely on
  // this one being ascending.
  std::sort(rows.begin(), rows.end());
  return rows;
}
}  // namespace

int KvlListGetSelections(const KvlListCtrl& list, KvlListItemArray& items) {
  const std::vector<int> rows = SelectedRows(list);
  for (int row : rows) items.Add(list.GetListItem(row));
  return static_cast<int>(rows.size());
}

int KvlListGetSelections(const KvlListCtrl& list, CUIntArray& rows) {
  const std::vector<int> selected = SelectedRows(list);
  for (int row : selected) rows.Add(static_cast<UINT>(row));
  return static_cast<int>(selected.size());
}

// With several rows selected this is the lowest one on screen, not the focused one: rows 2 and 5
// give 5.
int KvlListGetCurSel(const KvlListCtrl& list) {
  const std::vector<int> rows = SelectedRows(list);
  return rows.empty() ? -1 : rows.back();
}

BOOL KvlListDeleteItem(KvlListCtrl& list, int row) {
  if (row < 0 || row >= list.GetItemCount()) return FALSE;
  // The row goes first: the view may read it while it is being removed.
  KvlListItem* item = list.GetListItem(row);
  list.Model()->RemoveRows(row, 1);
  delete item;
  return TRUE;
}

// The pointers are collected first, as the rows can't be read after Clear, and deleted last, so
// that the model holds no pointer to a deleted item.
void KvlListDeleteAllItems(KvlListCtrl& list) {
  std::vector<KvlListItem*> items;
  for (int row = 0; row < list.GetItemCount(); ++row) items.push_back(list.GetListItem(row));
  list.Model()->Clear();
  for (KvlListItem* item : items) delete item;
}

void KvlListRemoveSelections(KvlListCtrl& list) {
  const std::vector<int> rows = SelectedRows(list);
  // Goes from the bottom up, because each removal shifts the rows below it: with 2 and 5 selected,
  // removing 2 first would move 5 to 4. The items are not deleted, so a caller that must free them
  // gets them through KvlListGetSelections beforehand.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) list.Model()->RemoveRows(*row, 1);
}

void KvlListGetAllListItems(const KvlListCtrl& list, KvlListItemArray& items) {
  if (items.GetSize() <= list.GetItemCount()) items.RemoveAll();
  for (int row = 0; row < list.GetItemCount(); ++row) items.Add(list.GetListItem(row));
}

void KvlListShowSelectionAlways(KvlListCtrl& list, BOOL on) {
  // An unfocused list keeps its selection colour when on.
  QPalette palette = list.palette();
  palette.setColor(QPalette::Inactive, QPalette::Highlight,
                   on ? palette.color(QPalette::Active, QPalette::Highlight) : palette.color(QPalette::Inactive, QPalette::Window));
  list.setPalette(palette);
}

void KvlListSetViewType(KvlListCtrl& list, DWORD viewType) { list.SetViewType(viewType); }

QColor KvlImageListSetBackground(KvlListCtrl& list, const QColor& colour) {
  KvlSharedImageList* images = KvlSharedImageList::GetList();
  if (!list.UseImages() || images == nullptr) return QColor();
  // The image list is shared, so the colour is not this control's alone; only its own views are
  // repainted here.
  const QColor previous = images->SetBkColor(colour);
  list.viewport()->update();
  if (list.IconView() != nullptr) list.IconView()->viewport()->update();
  return previous;
}

void KvlListSelectItem(KvlListCtrl& list, int row) {
  const QModelIndex index = list.Model()->index(row, 0);
  if (!index.isValid()) return;
  // Adds the row to the selection, unlike SelectRow, which replaces it. The current index is then
  // moved with NoUpdate so that this step leaves the selection alone.
  list.selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  list.selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

// Searches from the row after start to the end without wrapping round, unlike KvlFindEntry; a
// start of -1 covers the whole list. Case is ignored, and partial compares only the beginning of
// the text.
int KvlListFindStr(const KvlListCtrl& list, const char* text, int start, BOOL partial) {
  const size_t length = std::strlen(text);
  for (int row = start + 1; row < list.GetItemCount(); ++row) {
    const char* candidate = list.GetListItem(row)->GetString();
    if (partial ? strncasecmp(candidate, text, length) == 0 : strcasecmp(candidate, text) == 0) return row;
  }
  return -1;
}

void KvlListChangeImage(KvlListCtrl& list, UINT resourceId, int row) {
  list.Model()->SetImage(list.Model()->index(row, 0), resourceId);
}

// Has the model refresh a row whose item has changed; FALSE for a row outside the list.
BOOL KvlListRedrawItemText(KvlListCtrl& list, int row) {
  const QModelIndex index = list.Model()->index(row, 0);
  if (!index.isValid()) return FALSE;
  list.Model()->Refresh(index);
  return TRUE;
}
