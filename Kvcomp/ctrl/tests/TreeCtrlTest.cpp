/*
 * Exercises two tree controls that load a branch's children when it is expanded, using small items
 * that count or share what they hand out. Branch fills an array passed by reference with new
 * items, while SharedBranch points the caller at an array it keeps. The fixture tests cover
 * loading, reloading, searching and selecting in KvlTreeCtrl. The remaining tests cover
 * KvlSECTreeCtrl: the messages its parent gets, the keyboard, item filtering and stored column
 * widths. Parent widgets record messages in event() as they arrive, so the tests can check order
 * as well as content.
 */
#include "ControlsTestApp.h"
#include "KvWindowMessage.h"
#include "KvlSECTreeCtrl.h"
#include "KvlTreeCtrl.h"
#include "KvWnd.h"

#include <QHeaderView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A branch that hands out new children through the reference form and
// counts how often it is asked.
struct Branch : KvlStringListItem {
  ItemPool* pool;
  std::vector<const char*> names;
  int asked = 0;
  Branch(ItemPool* p, const char* text, std::vector<const char*> children)
      : KvlStringListItem(text, 100), pool(p), names(std::move(children)) {}
  BOOL HasChildren() const override { return TRUE; }
  // Overriding one GetChildren overload hides the other by name; the using declaration below
  // brings it back, so both forms stay callable on this type.
  BOOL GetChildren(KvlListItemArray& array, CWnd*, int, KvlWaitCallBackData*) override {
    ++asked;
    for (const char* name : names) array.Add(pool->Make(name, 101));
    return TRUE;
  }
  using KvlStringListItem::GetChildren;
};

// A branch that shares children it keeps itself.
struct SharedBranch : KvlStringListItem {
  KvlListItemArray kept;
  SharedBranch(ItemPool* pool, const char* text, std::vector<const char*> names) : KvlStringListItem(text, 100) {
    for (const char* name : names) kept.Add(pool->Make(name, 101));
  }
  BOOL HasChildren() const override { return TRUE; }
  BOOL GetChildren(KvlListItemArray*& array, CWnd*, int, KvlWaitCallBackData*) override {
    // Hands out a pointer to the member itself, so the array still belongs to this item and must
    // not be freed by the receiver.
    array = &kept;
    return TRUE;
  }
  using KvlStringListItem::GetChildren;
};

class TreeCtrl : public ::testing::Test {
protected:
  // Members are destroyed in reverse order: the tree goes before the frame it was created in, and
  // both go before the pool that made the items.
  ItemPool pool;
  QWidget frame;
  KvlTreeCtrl tree;
  void SetUp() override {
    KvControlsApp();
    frame.resize(300, 300);
    tree.Create(&frame, QRect(0, 0, 300, 300));
    frame.show();
  }
};

TEST_F(TreeCtrl, BranchLoadsItsChildrenOnceWhenOpened) {
  Branch branch(&pool, "LIBRARY", {"ORDERS", "CUSTOMERS"});
  const QModelIndex index = tree.InsertItem(&branch, 0);
  EXPECT_TRUE(tree.Model()->hasChildren(index));
  EXPECT_EQ(0, branch.asked);  // nothing is read before the branch opens
  tree.expand(index);
  EXPECT_EQ(1, branch.asked);
  ASSERT_EQ(2, tree.Model()->rowCount(index));
  EXPECT_EQ("CUSTOMERS", tree.Model()->index(1, 0, index).data().toString());
  tree.collapse(index);
  tree.expand(index);
  EXPECT_EQ(1, branch.asked);
  EXPECT_EQ(2, tree.Model()->rowCount(index));
  // Deleted children are read anew at the next opening.
  tree.collapse(index);
  // Deleting empties the branch but leaves it ready to load: the rows go from 2 to 0, and the next
  // expand raises asked from 1 to 2.
  EXPECT_TRUE(tree.DeleteChildren(index));
  EXPECT_EQ(0, tree.Model()->rowCount(index));
  tree.expand(index);
  EXPECT_EQ(2, branch.asked);
  EXPECT_EQ(2, tree.Model()->rowCount(index));
}

TEST_F(TreeCtrl, EmptyBranchLosesItsButton) {
  Branch empty(&pool, "EMPTY", {});
  const QModelIndex index = tree.InsertItem(&empty, 0);
  tree.expand(index);
  EXPECT_EQ(1, empty.asked);
  // HasChildren() still says TRUE, but after a load that gave no rows the model answers from what
  // it found. The second expand therefore does not ask again.
  EXPECT_FALSE(tree.Model()->hasChildren(index));
  tree.collapse(index);
  tree.expand(index);
  EXPECT_EQ(1, empty.asked);
}

TEST_F(TreeCtrl, SharedChildrenStayWithTheirProducer) {
  struct Producer : KvlStringListItem {
    KvlListItemArray kept;
    Producer() : KvlStringListItem("SHARED") {}
    BOOL HasChildren() const override { return TRUE; }
    BOOL GetChildren(KvlListItemArray*& array, CWnd* control, int, KvlWaitCallBackData*) override {
      array = &kept;
      seenControl = control;
      return TRUE;
    }
    using KvlStringListItem::GetChildren;
    CWnd* seenControl = nullptr;
  } producer;
  producer.kept.Add(pool.Make("ONE"));
  const QModelIndex index = tree.InsertItem(&producer, 0);
  tree.expand(index);
  EXPECT_EQ(1, tree.Model()->rowCount(index));
  // The control argument must be the wrapper that KvWnd() gives for this very tree, not merely
  // some non-null pointer.
  EXPECT_EQ(KvWnd(&tree), producer.seenControl);  // the producer learns who shows its children
}

TEST_F(TreeCtrl, FindAndSelectChildrenOfTheSelection) {
  Branch root(&pool, "ROOT", {"A", "B"});
  const QModelIndex index = tree.InsertItem(&root, 0);
  // Has the same text as a child of ROOT but sits outside that branch, so a search that matched by
  // text or looked beyond the selected item's children would find it by mistake.
  KvlStringListItem* sibling = pool.Make("A");
  tree.InsertItem(sibling, 0);
  EXPECT_FALSE(KvlTreeFindChild(tree, "A").isValid());  // nothing selected
  tree.expand(index);
  tree.selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
  const QModelIndex b = KvlTreeFindChild(tree, "B");
  ASSERT_TRUE(b.isValid());
  // Case matters unless the third argument is TRUE: "b" misses the child "B" here and finds it on
  // the next line.
  EXPECT_FALSE(KvlTreeFindChild(tree, "b").isValid());
  EXPECT_TRUE(KvlTreeFindChild(tree, "b", TRUE).isValid());
  EXPECT_EQ(b, KvlTreeFindChild(tree, tree.GetListItem(b)));
  EXPECT_FALSE(KvlTreeFindChild(tree, sibling).isValid());
  EXPECT_FALSE(tree.SelectChild(sibling));
  // FALSE does not mean that the child was not found: the check below shows that it became the
  // current item all the same.
  EXPECT_FALSE(tree.SelectChild(tree.GetListItem(b)));  // found and selected, but has nothing to open
  EXPECT_EQ(b, tree.currentIndex());
}

TEST(SECTreeCtrl, ParentWaitsWhileChildrenLoad) {
  KvControlsApp();
  ItemPool pool;
  struct Parent : QWidget {
    std::vector<std::pair<unsigned, int>> seen;  // message, children present then
    KvlSECTreeCtrl* tree = nullptr;
    QModelIndex branch;
    bool event(QEvent* e) override {
      // The row count is read while the message is being handled, which shows on which side of the
      // loading each message was sent: 0 rows at the begin message and 3 at the end message.
      if (auto* m = KvWindowMessage::From(e)) seen.emplace_back(m->Message(), tree->Model()->rowCount(branch));
      return QWidget::event(e);
    }
  } parent;
  KvlSECTreeCtrl tree(&parent);
  parent.tree = &tree;
  SharedBranch branch(&pool, "LIB", {"T1", "T2", "T3"});
  // Must be stored before the expand. With an invalid index, rowCount() would count the top-level
  // rows instead of the children of this branch.
  parent.branch = tree.InsertItem(&branch, 0);
  tree.expand(parent.branch);
  ASSERT_EQ(2u, parent.seen.size());
  EXPECT_EQ(std::make_pair(KvlSECTreeCtrl::nBeginWaitMsg, 0), parent.seen[0]);
  EXPECT_EQ(std::make_pair(KvlSECTreeCtrl::nEndWaitMsg, 3), parent.seen[1]);
}

TEST(SECTreeCtrl, ReturnOpensOrClosesTheItemAndTellsTheParent) {
  KvControlsApp();
  ItemPool pool;
  struct Parent : QWidget {
    std::vector<KvNotifyHeader> notified;
    bool event(QEvent* e) override {
      if (auto* m = KvWindowMessage::From(e); m && m->Message() == KV_WM_NOTIFY)
        notified.push_back(*reinterpret_cast<KvNotifyHeader*>(m->LParam()));
      return QWidget::event(e);
    }
  } parent;
  KvlSECTreeCtrl tree(&parent);
  // The numeric object name serves as the control id and comes back as 1201 in idFrom.
  tree.setObjectName("1201");
  QTest::keyClick(&tree, Qt::Key_Return);  // no current item: nothing to open, nobody told
  EXPECT_TRUE(parent.notified.empty());
  SharedBranch branch(&pool, "LIB", {"T1"});
  const QModelIndex index = tree.InsertItem(&branch, 0);
  tree.setCurrentIndex(index);
  QTest::keyClick(&tree, Qt::Key_Return);
  EXPECT_TRUE(tree.isExpanded(index));
  // The keypad's Enter acts like Return: the first key press opened the branch, and this one
  // closes it again. Each of them sends one notification.
  QTest::keyClick(&tree, Qt::Key_Enter);
  EXPECT_FALSE(tree.isExpanded(index));
  ASSERT_EQ(2u, parent.notified.size());
  EXPECT_EQ(&tree, parent.notified[0].hwndFrom);
  EXPECT_EQ(1201u, parent.notified[0].idFrom);
  EXPECT_EQ(NM_RETURN, parent.notified[1].code);
}

TEST(SECTreeCtrl, ItemThatSharesNothingKeepsItsButton) {
  ItemPool pool;
  KvlSECTreeCtrl tree;
  Branch branch(&pool, "LIB", {"T1"});  // hands out new children only
  const QModelIndex index = tree.InsertItem(&branch, 0);
  tree.expand(index);
  // This tree asks only through the pointer form, which Branch does not override, so the counter
  // stays at 0. A branch that shares nothing is not treated as empty and can still be opened,
  // unlike the empty branch in KvlTreeCtrl.
  EXPECT_EQ(0, branch.asked);
  EXPECT_EQ(0, tree.Model()->rowCount(index));
  EXPECT_TRUE(tree.Model()->hasChildren(index));
}

TEST(SECTreeCtrl, IncludeItemFiltersWhatIsShown) {
  KvControlsApp();
  ItemPool pool;
  struct NothingTree : KvlSECTreeCtrl {
    // Returning 0 rejects an item. With both items rejected there is no inserted row to return, so
    // the member and the free function both give an invalid index.
    int IncludeItem(const KvlListItem*) override { return 0; }
  } tree;
  KvlListItemArray items;
  items.Add(pool.Make("A"));
  items.Add(pool.Make("B"));
  EXPECT_FALSE(tree.InsertItems(items, 0).isValid());
  EXPECT_FALSE(KvlSECTreeInsertItems(tree, items, 0, QModelIndex(), -1).isValid());
  EXPECT_EQ(0, tree.Model()->rowCount());
}

TEST(SECTreeCtrl, ColumnWidthsInTheProfile) {
  KvlWinApp* app = KvControlsApp();
  KvlSECTreeCtrl tree;
  tree.Model()->SetColumnCount(3);
  struct Case {
    const char* stored;
    int widths[3];
  };
  // A width is taken from 1 to 1000; anything else falls back to 350 for the first column and 150
  // for the others. In "400,0,abc" only 400 counts, "200" leaves two columns without an entry, and
  // in "1001,1000,1" only the first is refused.
  for (const Case& c : {Case{"400,0,abc", {400, 150, 150}}, Case{"200", {200, 150, 150}}, Case{"", {350, 150, 150}},
                        Case{"1001,1000,1", {350, 1000, 1}}}) {
    app->WriteProfileString("PreviousValues", "Widths", c.stored);
    KvlSECTreeRestoreColumnWidths(tree, "Widths");
    for (int column = 0; column < 3; ++column) EXPECT_EQ(c.widths[column], tree.header()->sectionSize(column)) << c.stored;
  }
  // Saves what the last case left in the header, so the refused 1001 is written back as 350.
  KvlSECTreeSaveColumnWidths(tree, "Widths");
  EXPECT_STREQ("350,1000,1", app->GetProfileString("PreviousValues", "Widths"));
}

}  // namespace
