/*
 * Drives a DropTarget with hand-made drag events on a real tree view and reads the result from its
 * accessors and from a recording handler. The fixture shows a view of twenty rows and registers
 * the target on it; each test then sends enter, move, and leave or drop in the order a real drag
 * would. Events go straight to the viewport, so no mouse or drag loop is needed.
 */
#include "DropTarget.h"
#include "UiTestApp.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

struct Handler : DropHandler {
  int accept = 1;
  // Starts at -2, which is neither a row nor the -1 for no row, so a Drop that was not called can
  // be told apart.
  int droppedRow = -2;
  int AcceptDrop(QWidget*) override { return accept; }
  int Drop(QWidget*, int row, const QModelIndex&) override {
    droppedRow = row;
    return 1;
  }
};

// A list view of twenty rows with a drop target.
class DropOnList : public ::testing::Test {
protected:
  // Declared before the view, so it is destroyed after the view that shows it.
  QStandardItemModel model;
  QTreeView view;
  Handler handler;
  DropTarget target;
  QMimeData data;
  void SetUp() override {
    KvUiTestApp();
    for (int i = 0; i < 20; ++i) model.appendRow(new QStandardItem(QString("row %1").arg(i)));
    view.setModel(&model);
    // Hides the expand marks but keeps the header, which is what makes the target treat the view
    // as a list.
    view.setRootIsDecorated(false);
    view.resize(200, 150);
    view.show();
    ASSERT_TRUE(target.RegisterTarget(&handler, &view));
  }
  void Send(QEvent::Type type, const QPoint& at) {
    if (type == QEvent::DragEnter) {
      QDragEnterEvent e(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
      // sendEvent delivers before it returns, so the event can live on the stack and the result
      // can be checked at once.
      QApplication::sendEvent(view.viewport(), &e);
    } else if (type == QEvent::DragMove) {
      QDragMoveEvent e(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(view.viewport(), &e);
    } else if (type == QEvent::Drop) {
      QDropEvent e(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(view.viewport(), &e);
    } else {
      QDragLeaveEvent e;
      QApplication::sendEvent(view.viewport(), &e);
    }
  }
  // In viewport coordinates, as the events need; the row must be scrolled into view.
  QPoint RowCentre(int row) { return view.visualRect(model.index(row, 0)).center(); }
};

TEST_F(DropOnList, LeavingClearsTheHighlight) {
  Send(QEvent::DragEnter, RowCentre(2));
  Send(QEvent::DragMove, RowCentre(2));
  EXPECT_EQ(2, target.ListHotRow());
  EXPECT_TRUE(target.HighlightShown());
  Send(QEvent::DragLeave, QPoint());
  EXPECT_EQ(-1, target.ListHotRow());
  EXPECT_FALSE(target.HighlightShown());
}

TEST_F(DropOnList, DropReachesTheHandlerWithTheRowUnderTheCursor) {
  Send(QEvent::DragEnter, RowCentre(1));
  Send(QEvent::DragMove, RowCentre(1));
  Send(QEvent::DragMove, RowCentre(3));
  Send(QEvent::Drop, RowCentre(3));
  EXPECT_EQ(3, handler.droppedRow);
  EXPECT_FALSE(target.HighlightShown());
}

TEST_F(DropOnList, RefusedDropsGetNoHighlight) {
  // Set before the drag enters, so the refusal holds for the whole drag.
  handler.accept = 0;
  Send(QEvent::DragEnter, RowCentre(1));
  Send(QEvent::DragMove, RowCentre(1));
  EXPECT_EQ(-1, target.ListHotRow());
  EXPECT_FALSE(target.HighlightShown());
}

TEST_F(DropOnList, RestingNearTheBottomEdgeScrollsDown) {
  // Three pixels above the bottom end, well within the scroll inset of 11.
  const QPoint nearBottom(20, view.viewport()->height() - 3);
  Send(QEvent::DragEnter, nearBottom);
  Send(QEvent::DragMove, nearBottom);
  EXPECT_EQ(1, target.ScrollDirection());
  // Scrolling runs on a timer, so this keeps the event loop going until the top row is no longer
  // row 0.
  QTRY_VERIFY(view.indexAt(QPoint(1, 1)).row() > 0);
  // Ends the drag, so that it isn't left open when the fixture is torn down.
  Send(QEvent::DragLeave, QPoint());
}

}  // namespace
