/*
 * Drives the list control, its icon arrangements, the hover tips and the shared images through the
 * model and through Qt events. The fixture's columns show the tab-separated fields of items that
 * mostly belong to an ItemPool. Heading clicks and menu choices come back as window messages,
 * which small owner windows record. The main window pointer, the tip timers and the image
 * background outlive a single test, so the tests that set them put them back before they end.
 */
#include "ControlsTestApp.h"
#include "KvResourceModule.h"
#include "KvWindowMessage.h"
#include "KvlListCtrl.h"

#include <QAction>
#include <QApplication>
#include <QBitmap>
#include <QListView>
#include <QPainter>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QHeaderView>
#include <QSplitter>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A list with the columns Name, Type and Rows over fields 0, 1 and 2.
class ListCtrl : public ::testing::Test {
protected:
  // Declared first, because its constructor creates the application and no QWidget may be built
  // before that.
  ItemPool pool;
  QWidget frame;
  // Declared after frame, so it is destroyed first and leaves its parent before frame deletes its
  // remaining children.
  KvlListCtrl list;
  void SetUp() override {
    KvControlsApp();
    frame.resize(400, 300);
    list.Create(&frame, QRect(0, 0, 400, 300));
    list.AddColumnIndex(0);  // placeholder: column 0 shows the text
    list.AddColumnIndex(1);
    list.AddColumnIndex(2);
    list.InsertColumn(1, "Type", 80);
    list.InsertColumn(2, "Rows", 80);
  }
  QString Text(int row, int column) const { return list.Model()->index(row, column).data().toString(); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int row = 0; row < list.GetItemCount(); ++row) names.push_back(list.GetListItem(row)->GetString().operator LPCTSTR());
    return names;
  }
};

TEST_F(ListCtrl, AColumnCentredCentresItsCellsAndHeadingOnly) {
  list.InsertItem(pool.Make("ORDERS\tTable\t1200"), -1);
  // Only the horizontal part is given; the model answers with AlignCenter, which adds vertical
  // centring.
  list.Model()->SetColumnAlignment(2, Qt::AlignHCenter);
  // An unset role arrives as an invalid variant and is turned into an empty alignment, so it
  // cannot pass for a centred one.
  auto alignment = [](const QVariant& value) { return value.isValid() ? value.value<Qt::Alignment>() : Qt::Alignment(); };
  EXPECT_EQ(alignment(list.Model()->index(0, 2).data(Qt::TextAlignmentRole)), Qt::AlignCenter);
  EXPECT_EQ(alignment(list.Model()->headerData(2, Qt::Horizontal, Qt::TextAlignmentRole)), Qt::AlignCenter);
  // The other columns keep the view's own alignment, also rows added later.
  list.InsertItem(pool.Make("ITEMS\tView\t3"), -1);
  EXPECT_FALSE(list.Model()->index(1, 1).data(Qt::TextAlignmentRole).isValid());
  EXPECT_FALSE(list.Model()->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).isValid());
  EXPECT_EQ(alignment(list.Model()->index(1, 2).data(Qt::TextAlignmentRole)), Qt::AlignCenter);
}

TEST_F(ListCtrl, RowsAskTheirItemsForTexts) {
  EXPECT_EQ(0, list.InsertItem(pool.Make("ORDERS\tTable\t1200"), -1));
  EXPECT_EQ("Name ", list.Model()->headerData(0, Qt::Horizontal).toString());
  EXPECT_EQ("ORDERS", Text(0, 0));
  EXPECT_EQ("1200", Text(0, 2));
  // The item changes: the row shows the new text at its next request.
  static_cast<KvlStringListItem*>(list.GetListItem(0))->SetString("ORDERS2\tView");
  EXPECT_EQ("ORDERS2", Text(0, 0));
  EXPECT_EQ("", Text(0, 2));
  // Without indexes the columns no longer lead to fields, but the image in column 0 comes from the
  // item and stays.
  list.ClearColumnIndexes();
  EXPECT_EQ("", Text(0, 1));  // a column without an index stays empty
  EXPECT_FALSE(list.Model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
}

TEST_F(ListCtrl, EachRowKeepsItsOwnImageChoice) {
  KvlListInsertItem(list, pool.Make("WITH", 100), -1, 1);
  KvlListInsertItem(list, pool.Make("WITHOUT", 100), -1, 0);
  // A third row with its image on shows that the choice made for row 1 neither carries over nor
  // changes row 0.
  KvlListInsertItem(list, pool.Make("AGAIN", 100), -1, 1);
  const auto icon = [this](int row) { return list.Model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>(); };
  EXPECT_FALSE(icon(0).isNull());
  EXPECT_TRUE(icon(1).isNull());
  EXPECT_FALSE(icon(2).isNull());
}

TEST(ListCtrlHeadings, ClickedHeadingTellsTheOwnerItsColumnAndTheOwnerShowsTheSort) {
  KvControlsApp();
  struct Owner : QWidget {
    std::vector<std::pair<QObject*, int>> clicks;
    bool event(QEvent* e) override {
      auto* m = KvWindowMessage::From(e);
      if (m == nullptr || m->Message() != KV_WM_NOTIFY) return QWidget::event(e);
      // The LParam is a pointer to a notification only for KV_WM_NOTIFY, so the message number has
      // to be tested before this cast.
      auto* notice = reinterpret_cast<NMLISTVIEW*>(m->LParam());
      if (notice->hdr.code != LVN_COLUMNCLICK) return QWidget::event(e);
      clicks.emplace_back(notice->hdr.hwndFrom, notice->iSubItem);
      // Setting the result and returning true marks the notification as handled.
      m->SetResult(0);
      return true;
    }
  } owner;
  auto* splitter = new QSplitter(&owner);  // the list sits in a container, not on the owner
  auto* list = new KvlListCtrl;
  list->Create(splitter);
  list->InsertColumn(1, "Type", 80);
  owner.resize(400, 200);
  splitter->resize(400, 200);
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  QHeaderView* header = list->header();
  // Ten pixels inside the section keeps the click away from the section's border, where a press
  // would start a resize.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(1) + 10, 5));
  EXPECT_EQ((std::vector<std::pair<QObject*, int>>{{list, 1}}), owner.clicks);
  // The owner sets the indicator itself after sorting; false stands for descending order.
  list->SetSortIndicator(1, false);
  EXPECT_TRUE(header->isSortIndicatorShown());
  EXPECT_EQ(1, header->sortIndicatorSection());
  EXPECT_EQ(Qt::DescendingOrder, header->sortIndicatorOrder());
}

TEST_F(ListCtrl, InsertingAndReloadingRows) {
  KvlListItemArray items;
  items.Add(pool.Make("B"));
  items.Add(pool.Make("A"));
  items.Add(pool.Make("A"));
  // With nothing to insert there is no last row, so the result is -1.
  EXPECT_EQ(-1, list.InsertItems(KvlListItemArray(), -1));
  // Three rows land at 0 to 2 and the result is the index of the last one. Equal texts are allowed
  // here.
  EXPECT_EQ(2, list.InsertItems(items, -1));
  EXPECT_EQ((std::vector<std::string>{"B", "A", "A"}), Names());

  KvlListItemArray more;
  more.Add(pool.Make("A"));  // present at the start: skipped
  more.Add(pool.Make("C"));
  more.Add(pool.Make("C"));  // both C: only rows present at the start count
  // The A is skipped and the two C rows land at 3 and 4, behind the three rows already there.
  EXPECT_EQ(3, KvlListInsertUniqueItems(list, more, 0, 1));
  EXPECT_EQ((std::vector<std::string>{"B", "A", "A", "C", "C"}), Names());

  KvlStringListItem* first = pool.Make("FIRST");
  // The extra item is inserted even when the array is empty, so it ends up alone at row 0.
  EXPECT_EQ(0, list.LoadNewItems(KvlListItemArray(), first));
  EXPECT_EQ((std::vector<std::string>{"FIRST"}), Names());
  EXPECT_STREQ("B", items[0]->GetString());  // the old rows' items live on
}

TEST_F(ListCtrl, SelectionsAndSearch) {
  for (const char* name : {"alpha", "beta", "gamma", "delta", "epsilon", "zeta"}) list.InsertItem(pool.Make(name), -1);
  EXPECT_EQ(-1, KvlListGetCurSel(list));
  KvlListSelectItem(list, 5);
  KvlListSelectItem(list, 2);
  // Selecting row 2 adds to the selection but does not take over as the current one, so the answer
  // remains 5.
  EXPECT_EQ(5, KvlListGetCurSel(list));
  KvlListItemArray selected;
  EXPECT_EQ(2, list.GetSelections(selected));
  // Selections come in row order: gamma at row 2 precedes zeta at row 5, although zeta was
  // selected first.
  EXPECT_STREQ("gamma", selected[0]->GetString());
  EXPECT_EQ(3, KvlListFindStr(list, "DELTA", -1, FALSE));
  // TRUE accepts a match at the beginning of the text, so "eps" finds "epsilon"; the FALSE
  // searches compare whole texts.
  EXPECT_EQ(4, KvlListFindStr(list, "eps", -1, TRUE));
  EXPECT_EQ(-1, KvlListFindStr(list, "alpha", 0, FALSE));  // the search starts after row 0
  // Rows 2 and 5 must both go, although removing row 2 first would move zeta from row 5 to row 4.
  KvlListRemoveSelections(list);
  EXPECT_EQ((std::vector<std::string>{"alpha", "beta", "delta", "epsilon"}), Names());
}

TEST_F(ListCtrl, SortingPutsEmptyFieldsLast) {
  // The record ends in a tab, which leaves its field 2 empty.
  list.InsertItem(pool.Make("c\tTable\t"), -1);
  list.InsertItem(pool.Make("a\tView\t30"), -1);
  list.InsertItem(pool.Make("b\tTable\t200"), -1);
  list.SortItems(2);
  EXPECT_EQ((std::vector<std::string>{"b", "a", "c"}), Names());  // "200" < "30" as texts; empty last
  list.SortItems(0);
  EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), Names());
  // With false the order is reversed, so the names run from c to a.
  list.SortItems(0, false);
  EXPECT_EQ((std::vector<std::string>{"c", "b", "a"}), Names());
}

TEST_F(ListCtrl, DeletingRowsDestroysTheirItems) {
  struct Counted : KvlStringListItem {
    int* count;
    Counted(int* c) : KvlStringListItem("x"), count(c) {}
    ~Counted() override { ++*count; }
  };
  int destroyed = 0;
  // These items come from new and not from the pool, because deleting the row destroys the item. A
  // pool item would then be destroyed a second time by its unique_ptr.
  list.InsertItem(new Counted(&destroyed), -1);
  list.InsertItem(new Counted(&destroyed), -1);
  list.InsertItem(new Counted(&destroyed), -1);
  EXPECT_TRUE(KvlListDeleteItem(list, 1));
  EXPECT_EQ(1, destroyed);
  // Two rows are left, so row 7 does not exist; the call reports FALSE and destroys nothing.
  EXPECT_FALSE(KvlListDeleteItem(list, 7));
  KvlListDeleteAllItems(list);
  EXPECT_EQ(3, destroyed);
  EXPECT_EQ(0, list.GetItemCount());
}

// Right-clicks the row and returns the texts of the popup that shows.
QStringList RightClickAt(QAbstractItemView& view, const QModelIndex& index) {
  QStringList shown;
  // The timer must be started before the event is sent. The popup runs its own event loop inside
  // sendEvent, and this callback fires there to read the menu and close it; started afterwards, it
  // would never get a turn while the menu waits.
  QTimer::singleShot(0, [&shown] {
    if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      for (QAction* a : popup->actions()) shown << a->text();
      // Choosing the first entry sends its command, which the menu test below expects to arrive as
      // 501.
      popup->actions().first()->trigger();
      popup->close();
    }
  });
  // visualRect is in viewport coordinates, so the event goes to the viewport and carries the same
  // point again in global coordinates.
  const QRect rect = view.visualRect(index);
  QContextMenuEvent event(QContextMenuEvent::Mouse, rect.center(), view.viewport()->mapToGlobal(rect.center()));
  QApplication::sendEvent(view.viewport(), &event);
  return shown;
}

QStringList RightClick(KvlItemView& view, int row) { return RightClickAt(view, view.Model()->index(row, 0)); }

TEST_F(ListCtrl, PopupMenuByResourceIdGoesToTheMainWindow) {
  struct Frame : QWidget {
    std::vector<KvWParam> commands;
    bool event(QEvent* e) override {
      // Records the command's WParam, which holds the command id, and still lets QWidget process
      // the event.
      if (auto* m = KvWindowMessage::From(e); m && m->Message() == KV_WM_COMMAND) commands.push_back(m->WParam());
      return QWidget::event(e);
    }
  } mainWindow;
  // Menu commands go to the application's main window, so it has to be set before the first
  // right-click.
  KvControlsApp()->m_pMainWnd = &mainWindow;
  struct TrimmedList : KvlListCtrl {
    // Takes the last entry, "&Delete", off before the menu shows, which leaves "&Open" alone in
    // the popup.
    void RemovePopUpItems(QMenu& menu) override { menu.removeAction(menu.actions().last()); }
  } trimmed;
  trimmed.Create(&frame, QRect(0, 0, 300, 200));
  frame.show();
  trimmed.InsertItem(pool.Make("with menu", 100), -1);
  trimmed.InsertItem(pool.Make("without", 101), -1);
  // Ties menu 500 to items with image 100; the item with image 101 gets none.
  trimmed.AddPopupMenu(100, 500);
  EXPECT_EQ(QStringList{"&Open"}, RightClick(trimmed, 0));
  EXPECT_EQ(std::vector<KvWParam>{501}, mainWindow.commands);
  EXPECT_EQ(0, KvlListGetCurSel(trimmed));
  // Starts again with no selection, so that the next check can tell whether a right-click without
  // a menu selects its row.
  trimmed.selectionModel()->clear();
  EXPECT_TRUE(RightClick(trimmed, 1).isEmpty());  // no menu for 101, no default
  EXPECT_EQ(-1, KvlListGetCurSel(trimmed));
  // mainWindow is local to this test while the application lives on, so the pointer must not
  // outlast it.
  KvControlsApp()->m_pMainWnd = nullptr;
}

TEST_F(ListCtrl, IconArrangementsShareRowsSelectionMenusAndTips) {
  for (const char* name : {"alpha", "beta", "gamma"}) list.InsertItem(pool.Make(name), -1);
  // Given without an image id, the menu is the default for rows that have none of their own.
  list.AddPopupMenu(500);
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  struct Case {
    DWORD type;
    QListView::ViewMode mode;
    QListView::Flow flow;
  };
  // LVS_ICON comes twice, so the last step also covers going back to an arrangement used before.
  for (const Case& c : {Case{LVS_ICON, QListView::IconMode, QListView::LeftToRight},
                        Case{LVS_SMALLICON, QListView::ListMode, QListView::LeftToRight},
                        Case{LVS_LIST, QListView::ListMode, QListView::TopToBottom},
                        Case{LVS_ICON, QListView::IconMode, QListView::LeftToRight}}) {
    KvlListSetViewType(list, c.type);
    EXPECT_EQ(c.type, list.GetViewType());
    // Stops the test here, because the lines below dereference the view.
    ASSERT_NE(nullptr, list.IconView());
    EXPECT_TRUE(list.IconView()->isVisible()) << c.type;
    EXPECT_EQ(c.mode, list.IconView()->viewMode()) << c.type;
    EXPECT_EQ(c.flow, list.IconView()->flow()) << c.type;
    EXPECT_EQ(list.rect(), list.IconView()->geometry());
  }
  QListView* view = list.IconView();
  EXPECT_EQ(3, view->model()->rowCount());
  // The click goes to the icon view while the question below goes to the list, so an answer of 2
  // shows that they share one selection.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(list.Model()->index(2, 0)).center());
  EXPECT_EQ(2, KvlListGetCurSel(list));
  EXPECT_EQ(QStringList({"&Open", "&Delete"}), RightClickAt(*view, list.Model()->index(0, 0)));
  CUIntArray rows;
  // Row 2 from the click and row 0 from the right-click are both selected.
  EXPECT_EQ(2, list.GetSelections(rows));  // the menu's row joins the selection

  KvlListItemTipManager* tips = KvlListItemTipManager::Self();
  const QPoint at = view->visualRect(list.Model()->index(1, 0)).center();
  QCursor::setPos(view->viewport()->mapToGlobal(at));
  QTest::mouseMove(view->viewport(), at);
  // Hovering over a row in the icon view has started the wait for a tip, as it does in the report
  // view.
  EXPECT_EQ(KvlListItemTipManager::LongWait, tips->GetState());
  // The tip manager is shared by the tests, so the wait is ended here before it can bring up a tip
  // later.
  list.Tip().CancelTip(&list);

  KvlListSetViewType(list, LVS_REPORT);
  // The view is hidden and not deleted on the return to the report, so the pointer can still be
  // used.
  EXPECT_FALSE(view->isVisible());
  EXPECT_EQ(2, KvlListGetCurSel(list));
}

struct TipItem : KvlStringListItem {
  using KvlStringListItem::KvlStringListItem;
  // Answers TRUE even when field 1 is empty, so that a row can claim a tip and yet have no text
  // for it.
  BOOL GetToolTip(CString& tip) const override {
    GetField(1, tip);
    return TRUE;
  }
};

TEST_F(ListCtrl, HoverTipShowsRightOfTheCursorAtTheRowsTop) {
  KvlListItemTipManager* tips = KvlListItemTipManager::Self();
  // Short waits keep the test quick; the end of the test sets longer ones again.
  tips->SetLongTimer(40);
  tips->SetShortTimer(10);
  TipItem first("first\tThe first row"), second("second\t");
  list.InsertItem(&first, -1);
  list.InsertItem(&second, -1);
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  const QRect row0 = list.visualRect(list.Model()->index(0, 0));
  const QPoint at = row0.center();
  QCursor::setPos(list.viewport()->mapToGlobal(at));
  QTest::mouseMove(list.viewport(), at);
  // Runs the event loop until the timer has brought up the tip, or fails after Qt's time limit.
  QTRY_VERIFY(tips->TipWindow() != nullptr);
  EXPECT_EQ("The first row", tips->TipWindow()->Text());
  EXPECT_EQ(QCursor::pos().x() + 50, tips->TipWindow()->x());
  // The tip is level with the top of the row, although the cursor is at the row's centre.
  EXPECT_EQ(list.viewport()->mapToGlobal(QPoint(0, row0.top())).y(), tips->TipWindow()->y());

  // On to the row without a tip text: the tip goes and none comes.
  const QPoint next = list.visualRect(list.Model()->index(1, 0)).center();
  QCursor::setPos(list.viewport()->mapToGlobal(next));
  QTest::mouseMove(list.viewport(), next);
  // Checked without running the event loop first: the move itself has to take the old tip away.
  EXPECT_EQ(nullptr, tips->TipWindow());
  // Waits until the manager has finished with the second row. Without this, the check below could
  // pass merely because the timer had not fired yet.
  QTRY_COMPARE(tips->GetState(), KvlListItemTipManager::Idle);
  EXPECT_EQ(nullptr, tips->TipWindow());

  // Shift held while moving: no tip at all.
  QCursor::setPos(list.viewport()->mapToGlobal(at));
  // Built by hand so that the move carries the Shift modifier while no button is pressed.
  QMouseEvent shifted(QEvent::MouseMove, at, list.viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                      Qt::ShiftModifier);
  QApplication::sendEvent(list.viewport(), &shifted);
  EXPECT_EQ(KvlListItemTipManager::Idle, tips->GetState());
  // The manager outlives this test, so later tests must not inherit the waits of 40 and 10.
  tips->SetLongTimer(1000);
  tips->SetShortTimer(150);
}

TEST(PopupTip, NearTheRightEdgeItEndsSixPixelsBeforeIt) {
  KvControlsApp();
  CPopupTip* tip = new CPopupTip;
  tip->SetDisplay("A tip text");
  const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
  ASSERT_EQ(1, tip->PopItUp(QPoint(screenWidth - 10, 40)));
  // The width without one pixel on each side.
  const int cx = tip->width() - 2;
  // On a screen 800 wide, a tip 102 wide has cx = 100 and starts at 692, so it ends at 794, six
  // pixels before the edge.
  EXPECT_EQ(screenWidth - cx - 8, tip->x());
  EXPECT_EQ(40, tip->y());
  tip->close();
}

TEST(SharedImageList, BackgroundFillsTheTransparentPartsInEveryControl) {
  ItemPool pool;
  QPixmap halfClear(16, 16);
  halfClear.fill(Qt::blue);
  QBitmap mask(16, 16);
  mask.fill(Qt::color1);
  // In a mask color1 is opaque and color0 is clear, so the left eight columns become transparent
  // and the right eight stay blue.
  QPainter(&mask).fillRect(0, 0, 8, 16, Qt::color0);
  halfClear.setMask(mask);
  // Registered under 4300, the id that the items below are made with.
  KvlSharedImageList::GetList()->Add(halfClear, 4300);
  KvlListCtrl first, second, without;
  without.SetUseImages(0);
  first.InsertItem(pool.Make("a", 4300), -1);
  second.InsertItem(pool.Make("b", 4300), -1);
  // Reads through the second list, while the background is set through the first, so a change seen
  // here proves that the images are shared. Column 2 lies in the clear half and column 12 in the
  // blue one.
  const auto pixel = [&second](int x) {
    return second.Model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage().pixelColor(x, 8);
  };
  EXPECT_FALSE(KvlImageListSetBackground(without, Qt::red).isValid());  // no images, nothing set
  EXPECT_EQ(0, pixel(2).alpha());
  EXPECT_FALSE(KvlImageListSetBackground(first, Qt::red).isValid());  // the previous: none
  EXPECT_EQ(QColor(Qt::red), pixel(2));
  EXPECT_EQ(QColor(Qt::blue), pixel(12));
  // An invalid colour removes the background; the result is the one that was set until now.
  EXPECT_EQ(QColor(Qt::red), KvlImageListSetBackground(first, QColor()));
  EXPECT_EQ(0, pixel(2).alpha());
}

TEST(SharedImageList, ImagesByResourceId) {
  KvControlsApp();
  KvlSharedImageList* images = KvlSharedImageList::GetList();
  ASSERT_NE(nullptr, images);
  const int folder = KvlSharedImageList::GetImage(100);
  EXPECT_GE(folder, 0);
  // An id that is already loaded gives its existing index again and no second copy.
  EXPECT_EQ(folder, images->LoadImageA(100));
  EXPECT_EQ(folder, images->FindImage(100));
  EXPECT_EQ(-1, images->LoadImageA(4242));
  EXPECT_EQ(-1, images->FindImage(4242));  // nothing remembered for a missing bitmap
  EXPECT_EQ(QSize(16, 16), images->Icon(folder).pixmap(16, 16).size());
}

}  // namespace
