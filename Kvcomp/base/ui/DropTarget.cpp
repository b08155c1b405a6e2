/*
 * Turns the drag events of an item view's viewport into a highlighted target, scrolling near the
 * edges and a final call to the drop handler. RegisterTarget installs the event filter, and drag
 * moves then record what lies under the pointer: a model index for a tree with a decorated root,
 * otherwise a row number. A timer repeats the scroll check with the last point, so scrolling goes
 * on while the pointer rests. Leaving and dropping share one reset.
 */
#include "DropTarget.h"

#include <QAbstractItemView>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QRubberBand>
#include <QTreeView>

DropTarget::DropTarget() {
  m_scrollTimer.setInterval(kScrollIntervalMs);
  connect(&m_scrollTimer, &QTimer::timeout, this, [this] { OnDragScroll(m_lastPoint); });
}

DropTarget::~DropTarget() {
  if (m_view) m_view->viewport()->removeEventFilter(this);
}

BOOL DropTarget::RegisterTarget(DropHandler* handler, QAbstractItemView* view) {
  if (view == nullptr) return FALSE;
  m_handler = handler;
  m_view = view;
  view->setAcceptDrops(true);
  view->viewport()->setAcceptDrops(true);
  // Item views receive their drag events on the viewport, so the filter sits there and not on the
  // view itself.
  view->viewport()->installEventFilter(this);
  m_highlight = new QRubberBand(QRubberBand::Rectangle, view->viewport());
  m_highlight->hide();
  return TRUE;
}

bool DropTarget::IsTree() const {
  auto* tree = qobject_cast<QTreeView*>(m_view.data());
  // A QTreeView without root decoration counts as a list and so gets row numbers, full-width
  // highlights and edge scrolling.
  return tree != nullptr && tree->rootIsDecorated();
}

bool DropTarget::HighlightShown() const { return m_highlight != nullptr && m_highlight->isVisible(); }

bool DropTarget::eventFilter(QObject* watched, QEvent* event) {
  if (!m_view || watched != m_view->viewport()) return false;
  switch (event->type()) {
    case QEvent::DragEnter: {
      auto* enter = static_cast<QDragEnterEvent*>(event);
      enter->setDropAction(Qt::MoveAction);
      enter->accept();
      return true;
    }
    case QEvent::DragMove: {
      auto* move = static_cast<QDragMoveEvent*>(event);
      if (m_handler == nullptr || !m_handler->AcceptDrop(m_view)) {
        move->ignore();
        return true;
      }
      m_lastPoint = move->position().toPoint();
      OnDragOver(m_lastPoint);
      OnDragScroll(m_lastPoint);
      move->setDropAction(Qt::MoveAction);
      move->accept();
      return true;
    }
    case QEvent::DragLeave:
      OnDragLeave();
      return true;
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      drop->setDropAction(Qt::MoveAction);
      drop->accept();
      OnDrop();
      return true;
    }
    default:
      return false;
  }
}

void DropTarget::ShowHighlight(const QModelIndex& index) {
  if (!index.isValid()) {
    m_highlight->hide();
    return;
  }
  QRect rect = m_view->visualRect(index);
  if (!IsTree()) {
    rect.setLeft(0);
    // QRect's right edge is inclusive, so a viewport 200 wide ends at 199.
    rect.setRight(m_view->viewport()->width() - 1);
  }
  m_highlight->setGeometry(rect);
  m_highlight->show();
}

void DropTarget::OnDragOver(const QPoint& point) {
  // Moves to column 0 so that a hit in another column still names the row's main item.
  const QModelIndex hit = m_view->indexAt(point).siblingAtColumn(0);
  if (IsTree()) {
    m_treeHotItem = hit;
  } else {
    m_listHotRow = hit.isValid() ? hit.row() : -1;
  }
  ShowHighlight(hit);
}

void DropTarget::OnDragScroll(const QPoint& point) {
  if (IsTree()) return;
  const QRect client = m_view->viewport()->rect();
  const QRect inner = client.adjusted(kScrollInset, kScrollInset, -kScrollInset, -kScrollInset);
  if (!client.contains(point) || inner.contains(point)) {
    m_scrollTimer.stop();
    return;
  }
  const int direction = point.y() < inner.top() ? -1 : 1;
  // A new direction starts the longer initial delay again. After the first step the shorter wait
  // set below applies.
  if (direction != m_scrollDirection) {
    m_scrollDirection = direction;
    m_noted.start();
    m_wait = kScrollDelayMs;
  }
  if (!m_scrollTimer.isActive()) m_scrollTimer.start();
  if (m_noted.isValid() && m_noted.elapsed() > m_wait) {
    ScrollStep();
    m_noted.start();
    m_wait = kScrollIntervalMs;
  }
}

void DropTarget::ScrollStep() {
  QAbstractItemModel* model = m_view->model();
  const QModelIndex top = m_view->indexAt(QPoint(1, 1));
  if (model == nullptr || !top.isValid()) return;
  const int rowHeight = qMax(m_view->visualRect(top).height(), 1);
  const int perPage = m_view->viewport()->height() / rowHeight;
  // Scrolling down must aim past the visible page, as scrollTo does nothing for a row already in
  // view. With top row 10 and 8 rows per page, down aims at 19 and up at 9.
  int target = top.row() + m_scrollDirection + (m_scrollDirection > 0 ? perPage : 0);
  if (target >= model->rowCount()) target = model->rowCount() - 1;
  if (target < 0) target = 0;
  m_view->scrollTo(model->index(target, 0));
}

void DropTarget::OnDragLeave() {
  m_scrollTimer.stop();
  m_scrollDirection = 0;
  m_treeHotItem = QPersistentModelIndex();
  m_listHotRow = -1;
  if (m_highlight) m_highlight->hide();
}

int DropTarget::OnDrop() {
  // Both targets are copied first because OnDragLeave clears them. The row is -1 for a tree or
  // when no item was hit.
  const int row = m_listHotRow;
  const QModelIndex item = m_treeHotItem;
  OnDragLeave();
  return m_handler ? m_handler->Drop(m_view, row, item) : 0;
}
