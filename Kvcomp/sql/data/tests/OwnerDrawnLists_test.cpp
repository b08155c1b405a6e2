// The owner-drawn combo box and list boxes offscreen: tab stops grown per
// entry, the all-null entry, type-ahead, the drop-down hook's answer, the
// widened list and Page Down; moves by dragging, text on demand.
#include "DulContainerComboBox.h"
#include "DulDataContainer.h"
#include "DulOwnerDrawComboBox.h"
#include "DulOwnerDrawListBox.h"
#include "DulTabStopDelegate.h"
#include "KvlMultiStringListItem.h"
#include "KvlOwnerDrawListBox.h"

#include <KvWindowMessage.h>
#include <mfc/types.h>

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QtTest/QTest>

#include <functional>
#include <string>
#include <vector>

namespace {

// Widgets need a QApplication, and there can be only one. The first test makes it if none exists;
// it is never deleted, so later tests use the same one.
class OwnerDrawnLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QApplication::instance()) {
            // Static because QApplication keeps referring to argc and argv for as long as it
            // lives.
            static int argc = 1;
            static char name[] = "KVSQL_tests";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }
};

// AddItem and InsertItem of the Dul boxes take a pointer to a string. The tests hand over this
// heap copy and do not delete it themselves.
CString* Text(const char* text)
{
    return new CString(text);
}

// Answers the drop-down hook with `answer`, counting the requests.
class Hook : public QObject {
public:
    static constexpr unsigned kFill = 0x400 + 77;
    int answer = 1;
    int requests = 0;
    // Counts only the fill request and leaves other events to QObject. The result set here is what
    // the box goes by: 0 tells it that filling failed.
    bool event(QEvent* e) override
    {
        auto* message = KvWindowMessage::From(e);
        if (!message || message->Message() != kFill)
            return QObject::event(e);
        ++requests;
        message->SetResult(answer);
        return true;
    }
};

// A window that records the moves a list reports, and answers text requests.
class Parent : public QWidget {
public:
    // Row the entry left and row it landed on, in the order the moves were reported.
    std::vector<std::pair<int, int>> moves;
    std::function<int(int, const KvlItemTextRequest&)> text;
    // Takes moves under two numbers: the Dul list box sends the one given to EnableItemMoving, the
    // Kvl list box sends UM_MOVEITEM. Both pack the rows the same way, old row in the low word and
    // new row in the high word, so 0x00040002 is recorded as {2, 4}.
    bool event(QEvent* e) override
    {
        auto* message = KvWindowMessage::From(e);
        if (!message)
            return QWidget::event(e);
        if (message->Message() == UM_MOVEITEM || message->Message() == kMoved) {
            const auto position = static_cast<DWORD>(message->LParam());
            moves.emplace_back(LOWORD(position), HIWORD(position));
            message->SetResult(0);
            return true;
        }
        // Answered only when a test has set `text`. WParam is the row and LParam points to the
        // request; what the function returns becomes the length the list is told.
        if (message->Message() == UM_GETITEMTEXT && text) {
            message->SetResult(text(static_cast<int>(message->WParam()),
                                    *reinterpret_cast<const KvlItemTextRequest*>(message->LParam())));
            return true;
        }
        return QWidget::event(e);
    }
    static constexpr unsigned kMoved = 0x400 + 91;
};

std::vector<std::string> Texts(const QListWidget& list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list.count(); ++i)
        texts.push_back(list.item(i)->text().toStdString());
    return texts;
}

// Presses on one row and lets go on another (past the last row: below it).
void Drag(QListWidget& list, int from, int to)
{
    // Works on the rectangles of the rows, so the callers show the window first. For a `to` past
    // the last row the button is released three row heights below the centre of the last one.
    const QPoint start = list.visualItemRect(list.item(from)).center();
    const QPoint end = to < list.count() ? list.visualItemRect(list.item(to)).center()
                                         : list.visualItemRect(list.item(list.count() - 1)).center() +
                                               QPoint(0, 3 * list.sizeHintForRow(0));
    // Sent to the viewport, which is the part of an item view that receives the mouse.
    QTest::mousePress(list.viewport(), Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, Qt::NoModifier, end);
}

} // namespace

// A field needs its own width plus 10 pixels before the next stop, counted from the stop it starts
// at. When a stop has to move, the set stops after it move by the same amount: 40 becomes 60, so
// 100 becomes 120. The last field needs no stop, which is why two fields use one stop and three
// use two. A missing or unset stop is placed right behind its field, so "x" starting at w + 10
// puts the next one at w + x + 20.
TEST_F(OwnerDrawnLists, TabStopsGrowSoThatEachFieldFits)
{
    // The cases are written relative to measured widths, so they hold for whatever font the
    // machine has.
    const QFontMetrics metrics(QApplication::font());
    const int w = metrics.horizontalAdvance(QStringLiteral("wwwww"));
    const int x = metrics.horizontalAdvance(QStringLiteral("x"));
    const struct {
        QVector<int> stops;
        QStringList fields;
        bool toFieldsOnly; // the combo box moves only the stops of the entry's fields
        QVector<int> grown;
    } cases[] = {
        {{w - 10, w + 50}, {"wwwww", "x", "y"}, true, {w + 10, w + 70}}, // 40, 100 become 60, 120 for 50 pixels
        {{w - 10, w + 50}, {"wwwww", "x"}, true, {w + 10, w + 50}},
        {{w - 10, w + 50}, {"wwwww", "x"}, false, {w + 10, w + 70}}, // the list boxes move them all
        {{w - 10, 0}, {"wwwww", "x"}, false, {w + 10, 0}},           // an unset stop waits for its field
        {{w - 10, 0}, {"wwwww", "x", "y"}, true, {w + 10, w + x + 20}},
        {{}, {"wwwww", "", "y"}, true, {w + 10, w + 20}}, // an empty field is a column too
        {{w + 50}, {"wwwww", "x"}, true, {w + 50}},       // wide enough already
        {{7}, {"wwwww"}, true, {7}},                      // no tab, nothing to do
    };
    for (const auto& c : cases) {
        // GrowStops changes the list it is given, so it works on a copy.
        QVector<int> stops = c.stops;
        DulTabStopDelegate::GrowStops(stops, c.fields, metrics, c.toFieldsOnly);
        EXPECT_EQ(stops, c.grown) << c.fields.join('|').toStdString() << " " << c.toFieldsOnly;
    }
}

// Follows one box through adding, inserting, deleting and searching; each step relies on the
// entries the earlier ones left.
TEST_F(OwnerDrawnLists, AComboEntryGrowsTheStopsAndAnAllNullEntryIsTakenOut)
{
    DulOwnerDrawComboBox box;
    const QFontMetrics& metrics = box.fontMetrics();
    EXPECT_EQ(box.AddItem(Text("A\tB")), 0);
    EXPECT_EQ(box.TabStops(), QVector<int>{metrics.horizontalAdvance("A") + 10});
    // "null" counts as null in either case. The entry is measured and then removed, so the index
    // returned is already free again and the next entry gets the same one.
    EXPECT_EQ(box.AddItem(Text("null\tNULL")), 1) << "the index it had";
    EXPECT_EQ(box.count(), 1);
    EXPECT_EQ(box.TabStops(), QVector<int>{metrics.horizontalAdvance("null") + 10}) << "grown by it before";
    EXPECT_EQ(box.AddItem(Text("NULL\tNULL\tX")), 1) << "a third field makes it a real entry";
    // Taken before the insert, which puts a clearly wider entry at the top: had it been measured,
    // both values would change.
    const QVector<int> stops = box.TabStops();
    const int widest = box.WidestEntry();
    EXPECT_EQ(box.InsertItem(0, Text("A much longer first field\tand a long second one")), 0);
    EXPECT_EQ(box.TabStops(), stops) << "an insert leaves stops and widths";
    EXPECT_EQ(box.WidestEntry(), widest);
    // Returns how many entries are left, two of three. "A\tB" is back at index 0 and the entry
    // with "X" at 1, which the searches below count on.
    EXPECT_EQ(box.DeleteItem(0), 2);
    // An entry with fewer fields than asked is compared by its last one.
    EXPECT_EQ(box.FindItem(-1, "X", 5), 1);
    // The last argument picks the field to compare, counted from zero, and -1 starts the search at
    // the first entry.
    EXPECT_EQ(box.FindItem(-1, "B", 1), 0);
    EXPECT_EQ(box.FindItem(-1, "b", 1), -1) << "case counts";
}

// A box that fills its list in one change, as the catalog combo does.
class BulkBox : public DulOwnerDrawComboBox {
public:
    using DulOwnerDrawComboBox::AddEntries;
    using DulOwnerDrawComboBox::MeasureLater;
};

// Fills one box entry by entry and another in bulk, then expects the same texts, stops and widths.
// The box filled singly also gets the all-null entry, which it measures and removes, while the
// bulk box only has it measured, so both end with four entries.
TEST_F(OwnerDrawnLists, EntriesAddedAtOnceShowAndMeasureAsThoseAddedOneByOne)
{
    const QStringList texts{"A\tB", "A much longer first field\tx", "C\tand a long second field"};
    DulOwnerDrawComboBox single;
    for (const QString& text : texts)
        single.AddItem(Text(text.toUtf8().constData()));
    single.AddItem(Text("the widest first field of all\tNULL"));
    BulkBox bulk;
    // The second list carries the data for the entries, place by place; an empty QVariant leaves
    // its entry without data.
    EXPECT_EQ(bulk.AddEntries(texts, {QVariant(7), QVariant(), QVariant(9)}), 3);
    bulk.AddEntries({"the widest first field of all\tNULL"}, {});
    // An all-null entry is taken out: the bulk caller leaves it out and has it measured.
    bulk.MeasureLater("NULL\tNULL");
    single.AddItem(Text("NULL\tNULL"));
    ASSERT_EQ(bulk.count(), single.count());
    for (int i = 0; i < bulk.count(); ++i)
        EXPECT_EQ(bulk.itemText(i), single.itemText(i)) << i;
    EXPECT_EQ(bulk.itemData(0), QVariant(7));
    EXPECT_FALSE(bulk.itemData(1).isValid());
    // Adding to an empty combo box selects its first entry, in bulk as well.
    EXPECT_EQ(bulk.currentIndex(), 0);
    EXPECT_EQ(bulk.TabStops(), single.TabStops());
    EXPECT_EQ(bulk.WidestEntry(), single.WidestEntry());
    // The second field starts behind the first one, so the entry is wider than its first field
    // alone.
    EXPECT_GT(bulk.WidestEntry(), bulk.fontMetrics().horizontalAdvance("the widest first field of all"));
    // Stops set later replace what the entries grew, after they were measured.
    bulk.AddEntries({"wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww\ty"}, {});
    // The temporary vector lives until the end of this statement, long enough for the call to read
    // from it.
    bulk.SetTabStops(1, std::vector<int>{4}.data());
    EXPECT_EQ(bulk.TabStops().size(), 1);
    EXPECT_GT(bulk.WidestEntry(), bulk.fontMetrics().horizontalAdvance("wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"));
    // Leaves room for just one more entry, so of the two offered one goes in, and the return value
    // tells how many did.
    bulk.setMaxCount(bulk.count() + 1);
    EXPECT_EQ(bulk.AddEntries({"one", "two"}, {}), 1) << "no more than the box may hold";
}

// Entries added, then stops set and so on, measured at once after each step
// (`eager`) or only when asked at the end (`lazy`): the same stops and widths.
TEST_F(OwnerDrawnLists, StopsSetBeforeTheEntriesAreMeasuredLeaveTheSameWidths)
{
    // The middle text is all null and is left out; the last one has no tab and so needs no stop.
    const QStringList first{"A much longer first field\tx", "NULL\tNULL", "wwwwwwwwwwwwwwwwwwww"};
    const QStringList second{"B\tand a long second field", "C\tD\tE"};
    // Kept as functions so that both boxes go through exactly the same steps in the same order.
    const std::vector<std::function<void(DulOwnerDrawComboBox&)>> steps = {
        [&](DulOwnerDrawComboBox& box) { box.AddItems(first); },
        [](DulOwnerDrawComboBox& box) { box.SetCharacterTabStops(3); },
        [&](DulOwnerDrawComboBox& box) { box.AddItems(second); },
        [](DulOwnerDrawComboBox& box) { box.AddItem(Text("E\tF")); },
        [](DulOwnerDrawComboBox& box) { box.ClearTabStops(); },
        [](DulOwnerDrawComboBox& box) { box.AddItem(Text("G\tH")); },
        [](DulOwnerDrawComboBox& box) { box.SetCharacterTabStops(2); },
    };
    DulOwnerDrawComboBox eager;
    DulOwnerDrawComboBox lazy;
    for (const auto& step : steps) {
        step(eager);
        // Asking for the width makes this box measure at once. The other one is not asked until
        // all steps are done, so its waiting entries must still be measured with the stops in
        // force when they were added.
        eager.WidestEntry();
        step(lazy);
    }
    EXPECT_EQ(lazy.WidestEntry(), eager.WidestEntry());
    EXPECT_EQ(lazy.TabStops(), eager.TabStops());
    EXPECT_EQ(lazy.TabStops(), QVector<int>{2 * lazy.fontMetrics().averageCharWidth()}) << "the last stops set stay";
    // Widths only grow here: clearing or setting stops does not take back what earlier entries
    // needed.
    EXPECT_GT(lazy.WidestEntry(), lazy.fontMetrics().horizontalAdvance("A much longer first field"));
    // Two entries from the first list, two from the second and the two added singly.
    EXPECT_EQ(lazy.count(), 6) << "the all-null entry is left out";
    EXPECT_EQ(lazy.itemText(1), "wwwwwwwwwwwwwwwwwwww");
}

// An emptied box is as wide as the entries it holds after, however many
// lists were added and cleared unmeasured before.
TEST_F(OwnerDrawnLists, AnEmptiedBoxForgetsTheWidthsOfItsOldEntries)
{
    // The long entries are added and cleared three times without the width being asked for, so any
    // that were still waiting to be measured would show up in the final width.
    DulOwnerDrawComboBox box;
    for (int i = 0; i < 3; ++i) {
        box.AddItems({"a rather long entry that widens the list a lot", "x"});
        box.clear();
    }
    box.AddItem(Text("NULL\tNULL"));
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(box.TabStops(), QVector<int>{box.fontMetrics().horizontalAdvance("NULL") + 10})
        << "an all-null first entry still grows the stops";
    box.AddItems({"short"});
    // The removed all-null entry still counts: its second field starts at the stop, 10 pixels
    // behind the first. If "NULL" is 30 pixels wide, the stop is at 40 and the entry ends at 70;
    // with the margin of 5 the box reports 75, provided "short" is no wider than 70.
    const int expected = box.fontMetrics().horizontalAdvance("NULL") + 10 + box.fontMetrics().horizontalAdvance("NULL");
    EXPECT_EQ(box.WidestEntry(), std::max(expected, box.fontMetrics().horizontalAdvance("short")) + 5);
    // "short" already takes one of the two places.
    box.setMaxCount(2);
    EXPECT_EQ(box.AddItems({"one", "two"}), 1) << "no more than the box may hold";
}

// The search starts behind the current entry, wraps at the end and ignores case. From "apple" an
// 'a' goes to "avocado"; from there 'A' passes "cherry" and wraps to "apple".
TEST_F(OwnerDrawnLists, TypeAheadGoesToTheNextEntryStartingWithTheLetter)
{
    DulOwnerDrawComboBox box;
    for (const char* text : {"apple", "Banana", "avocado", "cherry"})
        box.AddItem(Text(text));
    // QComboBox sends this signal for a choice by the user and not for setCurrentIndex, so the
    // count shows what the key alone did: one when the entry changed, none when it stayed.
    int activated = 0;
    QObject::connect(&box, &QComboBox::activated, [&activated](int) { ++activated; });
    const struct {
        int from;
        char key;
        int to;
    } cases[] = {
        {0, 'a', 2}, {2, 'A', 0}, {0, 'b', 1},
        {1, 'b', 1}, // the current entry is never a candidate
        {3, 'c', 3}, {3, 'x', 3},
        {-1, 'c', -1}, // with none selected the last entry is never reached
        {-1, 'a', 0},
    };
    for (const auto& c : cases) {
        box.setCurrentIndex(c.from);
        activated = 0;
        QTest::keyClick(&box, c.key);
        EXPECT_EQ(box.currentIndex(), c.to) << c.from << " " << c.key;
        EXPECT_EQ(activated, c.to != c.from ? 1 : 0);
    }
}

// Digits are refused; the rest goes in, and with the list shown picks the
// entry typed, leaving the typing as typed.
class LettersOnly : public DulOwnerDrawComboBox {
public:
    // Returning TRUE lets the character into the edit field, FALSE drops it.
    BOOL OnEditChar(UINT character, UINT, UINT) override { return character < '0' || character > '9'; }
};

// With the list closed "b7" only leaves "b" in the field. With it open, 'a' makes "ba" and picks
// "Banana"; 'n' makes "ban", which both entries match, and moves on to "bandit" because the
// current one is passed over.
TEST_F(OwnerDrawnLists, TypingInTheEditFieldIsVettedAndPicksWhileTheListShows)
{
    QWidget dialog;
    auto* box = new LettersOnly;
    ASSERT_TRUE(box->Create(DulOwnerDrawComboBox::DropDown, RECT{0, 0, 150, 24}, &dialog, 4010));
    box->setAccessibleName("Fruit");
    for (const char* text : {"apple", "Banana", "bandit"})
        box->AddItem(Text(text));
    dialog.show();
    box->setCurrentIndex(0);
    // Selecting an entry put its text into the edit field, so it is emptied before typing starts.
    box->lineEdit()->clear();
    QTest::keyClicks(box->lineEdit(), "b7");
    EXPECT_EQ(box->lineEdit()->text(), "b");
    EXPECT_EQ(box->currentIndex(), 0) << "no list shown, no picking";
    box->showPopup();
    QTest::keyClick(box->lineEdit(), 'a');
    EXPECT_EQ(box->currentIndex(), 1);
    QTest::keyClick(box->lineEdit(), 'n');
    EXPECT_EQ(box->currentIndex(), 2) << "the current entry is never a candidate";
    // Picking an entry must not complete the text, or the next key would be added to the wrong
    // beginning.
    EXPECT_EQ(box->lineEdit()->text(), "ban");
    box->hidePopup();
}

// The box asks its owner to fill the list before it drops down. Alt+Down respects a 0 and stays
// closed, while showPopup asks too but opens whatever the answer is.
TEST_F(OwnerDrawnLists, AltDownOpensOnlyWhenTheOwnerFilledTheList)
{
    QWidget dialog;
    Hook hook;
    auto* box = new DulOwnerDrawComboBox(&dialog);
    box->setAccessibleName("Colour");
    box->AddItem(Text("Red"));
    box->SetMessageHandlers(&hook, Hook::kFill);
    dialog.show();
    hook.answer = 0;
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(hook.requests, 1);
    EXPECT_FALSE(box->view()->isVisible()) << "filling failed: the list stays closed";
    box->showPopup();
    EXPECT_EQ(hook.requests, 2);
    EXPECT_TRUE(box->view()->isVisible()) << "a click opens it anyway";
    // Closed again so that the next Alt+Down has something to open.
    box->hidePopup();
    // Alt+Down now leads to showPopup, and both can ask; the count may still rise by only one.
    hook.answer = 1;
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(hook.requests, 3) << "asked once for one opening";
    EXPECT_TRUE(box->view()->isVisible());
    box->hidePopup();
}

// The box is kept much narrower than its first entry, so the width of the dropped list has to come
// from WidestEntry and not from the box.
TEST_F(OwnerDrawnLists, TheDroppedListShowsItsWidestEntryAndPagesDown)
{
    QWidget dialog;
    dialog.resize(400, 300);
    auto* box = new DulOwnerDrawComboBox(&dialog);
    box->setAccessibleName("Entry");
    box->setGeometry(10, 10, 60, 24);
    box->AddItem(Text("A long entry\tthat the narrow box cannot show"));
    for (int i = 0; i < 40; ++i)
        box->AddItem(new CString(QString("Entry %1").arg(i).toUtf8().constData()));
    box->setMaxVisibleItems(8);
    dialog.show();
    box->setCurrentIndex(0);
    box->showPopup();
    QWidget* list = box->view()->window();
    EXPECT_GE(list->width(), box->WidestEntry());
    EXPECT_GT(box->WidestEntry(), 60);

    QAbstractItemView* view = box->view();
    // The height is set to about six rows, and the rows that fit are then counted from the
    // viewport, since a frame may take some of it. Page Down moves by one row less than a page:
    // with 6 rows it goes from 0 to 5 and then to 10.
    list->resize(list->width(), 6 * view->sizeHintForRow(0));
    const int rows = view->viewport()->height() / view->sizeHintForRow(0);
    // With at least two rows each Page Down moves on, and with fewer than twenty the second one
    // ends at row 36 at most, inside the 41 entries.
    ASSERT_GT(rows, 1);
    ASSERT_LT(rows, 20);
    QTest::keyClick(view, Qt::Key_PageDown);
    EXPECT_EQ(view->currentIndex().row(), rows - 1);
    QTest::keyClick(view, Qt::Key_PageDown);
    EXPECT_EQ(view->currentIndex().row(), 2 * rows - 2) << "from the last row of the page before";
    box->hidePopup();
}

// An entry dropped on another goes in front of it, and the reported row is counted after it has
// left its old place: "c" dragged from row 2 onto "f" in row 5 ends in row 4. Dropping an entry on
// itself reports nothing.
TEST_F(OwnerDrawnLists, ADraggedEntryMovesAndTheWindowIsTold)
{
    const struct {
        int from, to;
        std::vector<std::pair<int, int>> reported;
        std::vector<std::string> order;
    } cases[] = {
        {2, 5, {{2, 4}}, {"a", "b", "d", "e", "c", "f"}},
        {1, 0, {{1, 0}}, {"b", "a", "c", "d", "e", "f"}},
        {3, 3, {}, {"a", "b", "c", "d", "e", "f"}},
    };
    for (const auto& c : cases) {
        Parent parent;
        auto* list = new DulOwnerDrawListBox(&parent);
        list->resize(200, 200);
        for (const char* text : {"a", "b", "c", "d", "e", "f"})
            list->AddItem(Text(text));
        list->EnableItemMoving(1, &parent, Parent::kMoved);
        parent.show();
        Drag(*list, c.from, c.to);
        EXPECT_EQ(parent.moves, c.reported) << c.from << " onto " << c.to;
        EXPECT_EQ(Texts(*list), c.order);
        // The selection goes along with the moved entry.
        if (!c.reported.empty()) {
            EXPECT_EQ(list->currentRow(), c.reported[0].second);
        }
    }
    // The same gesture on a list that never had EnableItemMoving called must change nothing.
    Parent parent;
    auto* still = new DulOwnerDrawListBox(&parent);
    for (const char* text : {"a", "b", "c"})
        still->AddItem(Text(text));
    parent.show();
    Drag(*still, 0, 2);
    EXPECT_TRUE(parent.moves.empty()) << "moving is off";
    EXPECT_EQ(Texts(*still), (std::vector<std::string>{"a", "b", "c"}));
}

// As in the combo box the search goes on from the current entry, wraps and ignores case: from
// "Avocado" in the last row an 'a' finds "alpha". Without a match the current row stays.
TEST_F(OwnerDrawnLists, AListBoxLetterGoesToTheNextEntryStartingWithIt)
{
    DulOwnerDrawListBox list;
    for (const char* text : {"alpha", "beta", "apple", "Avocado"})
        list.AddItem(Text(text));
    const struct {
        int from;
        char key;
        int to;
    } cases[] = {{0, 'a', 2}, {2, 'A', 3}, {3, 'a', 0}, {1, 'b', 1}, {-1, 'b', 1}, {0, 'z', 0}};
    for (const auto& c : cases) {
        list.setCurrentRow(c.from);
        QTest::keyClick(&list, c.key);
        EXPECT_EQ(list.currentRow(), c.to) << c.from << " " << c.key;
    }
    // With several entries selected the search starts from the first of them, here "beta", and the
    // entry found becomes the only one selected.
    list.setSelectionMode(QAbstractItemView::MultiSelection);
    list.clearSelection();
    list.item(1)->setSelected(true);
    list.item(3)->setSelected(true);
    QTest::keyClick(&list, 'a');
    EXPECT_EQ(list.selectedItems().size(), 1);
    EXPECT_EQ(list.currentRow(), 2) << "from the first selected entry";

    const QVector<int> stops = list.TabStops();
    // Goes in at the top and moves the others down, which is why "beta" is found at 2 below.
    list.InsertItem(0, Text("A first field longer than any\tx"));
    EXPECT_EQ(list.TabStops(), stops) << "an insert widens only the scroll width";
    const CString wanted("beta");
    EXPECT_EQ(list.FindItem(&wanted, -1), 2);
    // The search starts behind the given row and does not wrap, so the match in row 2 is not found
    // from there.
    EXPECT_EQ(list.FindItem(&wanted, 2), -1);
}

// Compares a list that asks its parent for each text with one that stores its strings, first by
// the texts it returns and then by how both are drawn.
TEST_F(OwnerDrawnLists, TextOnDemandComesBoundedFromTheParentAndShowsLineBreaksAsBlanks)
{
    const std::vector<std::string> texts{"a\r\nb", "second", "abcdef"};
    Parent parent;
    // The function returns the length of the text. A request may come without a buffer, and then
    // the third entry gives just its length; with one, the comma operator copies first and still
    // returns 3.
    parent.text = [&texts](int index, const KvlItemTextRequest& request) {
        // The third entry announces three characters and copies only those.
        if (index == 2)
            return request.buffer ? KvlFillItemText(request, texts[2].c_str()), 3 : 3;
        return KvlFillItemText(request, texts[static_cast<size_t>(index)].c_str());
    };
    auto* asked = new KvlOwnerDrawListBox;
    // Created without HasStrings, so its entries hold only a number and their texts come from the
    // parent.
    ASSERT_TRUE(asked->Create(0, RECT{0, 0, 150, 80}, &parent, 4020));
    for (quintptr data : {11u, 12u, 13u})
        asked->AddData(data);
    CString text;
    // CR and LF both count, which makes four characters; they turn into a blank only when drawn.
    EXPECT_EQ(asked->GetText(0, text), 4);
    EXPECT_STREQ(text, "a\r\nb");
    EXPECT_EQ(asked->GetText(2, text), 3);
    EXPECT_STREQ(text, "abc");
    // Row 3 is past the last entry, and both calls report that with -1.
    EXPECT_EQ(asked->GetTextLen(3), -1);
    EXPECT_EQ(asked->GetText(3, text), -1);
    EXPECT_EQ(asked->GetItemData(1), 12u);

    QWidget other;
    auto* stored = new KvlOwnerDrawListBox;
    ASSERT_TRUE(stored->Create(KvlOwnerDrawListBox::HasStrings, RECT{0, 0, 150, 80}, &other, 4021));
    for (const char* line : {"a b", "second", "abc"})
        stored->AddString(line);
    parent.show();
    other.show();
    // The images are compared pixel by pixel, so both lists need the same size and the same
    // visible texts. "a\r\nb" against "a b" is the pair that matters.
    EXPECT_EQ(asked->grab().toImage(), stored->grab().toImage()) << "CR LF drawn as one blank";

    stored->SetTabStops();
    // Only two fields hold text, so one stop is enough. GrowStops counts differently: there an
    // empty field gets a stop too.
    stored->SetTabStops("a\t\tb");
    EXPECT_EQ(stored->TabStops().size(), 1) << "empty fields do not count";
}

// The same drag is made twice, first with moving off and then on. The order expected at the end
// starts from the untouched list, so a move made by the first drag would show there as well.
TEST_F(OwnerDrawnLists, AKvlListBoxMoveReportsToItsParent)
{
    const struct {
        int from, to;
        std::pair<int, int> reported;
        std::vector<std::string> order;
    } cases[] = {
        {2, 5, {2, 4}, {"a", "b", "d", "e", "c", "f"}},
        {1, 6, {1, 5}, {"a", "c", "d", "e", "f", "b"}}, // below the last entry: to the end
    };
    for (const auto& c : cases) {
        Parent parent;
        auto* list = new KvlOwnerDrawListBox;
        list->Create(KvlOwnerDrawListBox::HasStrings, RECT{0, 0, 150, 200}, &parent, 4030);
        for (const char* text : {"a", "b", "c", "d", "e", "f"})
            list->AddString(text);
        parent.show();
        Drag(*list, c.from, c.to);
        EXPECT_TRUE(parent.moves.empty()) << "moving starts disabled";
        list->EnableItemMoving(TRUE);
        Drag(*list, c.from, c.to);
        // Exactly one report is required before the first one is read.
        ASSERT_EQ(parent.moves.size(), 1u);
        EXPECT_EQ(parent.moves[0], c.reported);
        EXPECT_EQ(Texts(*list), c.order);
    }
}

// The list columns decide what an entry shows and in which order, while the value column decides
// what GetNameAt returns.
TEST_F(OwnerDrawnLists, TheContainerComboShowsChosenColumnsOfEachRow)
{
    DulDataContainer container;
    for (const char* name : {"ID", "NAME", "CITY"})
        container.AddColumn(name[0] == 'I' ? SqlInteger : SqlVarChar, OdbcCDataType(1), name, "", name, 0, 20, 0, 0,
                            1, 0, 0, "", UpdateAttribute(2), 0, 0, SearchCapability(3));
    DulContainerComboBox box;
    box.RefreshList(&container);
    EXPECT_EQ(box.count(), 0) << "an empty container";
    const struct {
        long id;
        const char* name;
        const char* city;
    } rows[] = {{1, "Ann", "Oslo"}, {2, nullptr, "Rome"}, {3, "Cy", nullptr}};
    for (const auto& row : rows) {
        container.SetValueAt(row.id, 0);
        // A null goes in through its own call, since a null pointer is not a value to store.
        row.name ? container.SetValueAt(row.name, 1) : container.SetColumnValueNull(1);
        row.city ? container.SetValueAt(row.city, 2) : container.SetColumnValueNull(2);
    }
    // City, id and name, in that order, joined by tabs: the first row becomes "Oslo\t1\tAnn".
    // Empty cells keep their tabs, so the fields after them stay in their columns.
    const int columns[] = {2, 0, 1};
    box.SetListColumns(3, columns);
    box.SetValueColumn(1);
    box.RefreshList(&container);
    std::vector<std::string> entries;
    for (int i = 0; i < box.count(); ++i)
        entries.push_back(box.itemText(i).toStdString());
    EXPECT_EQ(entries, (std::vector<std::string>{"Oslo\t1\tAnn", "Rome\t2\t", "\t3\tCy"})) << "a null cell is empty";
    CString name;
    // Column 1 is the name, and the null name in the second row comes back as an empty text.
    box.GetNameAt(0, name);
    EXPECT_STREQ(name, "Ann");
    box.GetNameAt(1, name);
    EXPECT_STREQ(name, "");
}

// Both items hold the same texts and differ only in the number given second, which decides the
// physical order: 0 comes before 1. Sorted by a field they are equal until one of them is changed.
TEST_F(OwnerDrawnLists, MultiStringItemsReadTheirFieldsAndCompareByTheSortParameter)
{
    CStringArray texts;
    texts.Add("b");
    texts.Add("2");
    KvlMultiStringListItem first(texts, 0, 0);
    KvlMultiStringListItem same(texts, 1, 0);
    EXPECT_STREQ(first.GetField(5L), "") << "a field past the texts reads as empty";
    CString text;
    // This form tells a missing field apart from an empty one by returning FALSE.
    EXPECT_FALSE(first.GetField(7L, text));
    const struct {
        int order;
        int field;
        int result;
    } cases[] = {
        {KvlListSort::Physical, 0, -1}, {KvlListSort::Ascending, 0, 0}, {KvlListSort::Descending, 1, 0},
        {3, 0, 0}, // no order known: equal
    };
    for (const auto& c : cases)
        EXPECT_EQ(first.CompareFunction(&same, KvlListSort::Parameter(c.order, c.field)), c.result) << c.order;
    EXPECT_EQ(same.CompareFunction(&first, KvlListSort::Parameter(KvlListSort::Physical, 0)), 1);
    // Changes only this item: `first` keeps its "b" although both were made from one array. So "b"
    // against "a" is positive when ascending and negative when descending.
    same.ReplaceField("a", 0);
    EXPECT_STREQ(same.GetString(), "a");
    EXPECT_GT(first.CompareFunction(&same, KvlListSort::Parameter(KvlListSort::Ascending, 0)), 0);
    EXPECT_LT(first.CompareFunction(&same, KvlListSort::Parameter(KvlListSort::Descending, 0)), 0);
}
