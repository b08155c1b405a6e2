// The query list control offscreen: moves, drag-selection and carrying
// between lists through Qt's drag and drop events, hostile drag data,
// heading sorts with their arrows, cut texts and the selection calls.
#include "KvlMultiStringListItem.h"
#include "KvlQueryDragData.h"
#include "KvlQueryListCtrl.h"

#include <KvWindowMessage.h>
#include <mfc/types.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>

#include <memory>
#include <string>
#include <vector>

namespace {

// Fixture that makes sure an application object exists before a test builds a widget, since Qt
// widgets can't be made without one.
class QueryList : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Made by the first test that needs it, then shared and not deleted. QApplication keeps
        // references to argc and argv, so both are static and outlive this call.
        if (!QApplication::instance()) {
            static int argc = 1;
            static char name[] = "KVSQL_tests";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }
};

// The page a list sits on: the moves and additions it is told of.
class Page : public QWidget {
public:
    // Pairs of entry and new place, in the order the messages came. The page only records them and
    // moves nothing, so the list keeps its order after a drop.
    std::vector<std::pair<int, int>> moves;
    int additions = 0;
    bool event(QEvent* e) override
    {
        auto* message = KvWindowMessage::From(e);
        if (message && message->Message() == UM_MOVEITEM) {
            // One LParam carries both rows: the low word is the entry taken, the high word the
            // place it goes to. Entry 1 moving to 3 is recorded as {1, 3}.
            const auto position = static_cast<DWORD>(message->LParam());
            moves.emplace_back(LOWORD(position), HIWORD(position));
            return true;
        }
        if (message && message->Message() == UM_ADDITEM) {
            ++additions;
            return true;
        }
        return QWidget::event(e);
    }
};

// A list of named entries on its own page; the page owns the items.
struct Listed {
    // Gives each name two columns, the name and "about " plus the name, and inserts at -1, which
    // appends: rows follow the order of names.
    explicit Listed(std::vector<const char*> names,
                    QAbstractItemView::SelectionMode mode = QAbstractItemView::ExtendedSelection,
                    bool dataSources = false)
    {
        list = new KvlQueryListCtrl(&page);
        list->setSelectionMode(mode);
        list->resize(200, 300);
        list->AddColumnIndex(0);
        list->AddColumnIndex(1);
        list->Model()->SetColumnCount(2);
        int order = 0;
        for (const char* name : names) {
            CStringArray texts;
            texts.Add(name);
            texts.Add(CString("about ") + name);
            if (dataSources)
                items.push_back(std::make_unique<KvlDataSourceListItem>(texts, order++, 0));
            else
                items.push_back(std::make_unique<KvlMultiStringListItem>(texts, order++, 0));
            list->InsertItem(items.back().get(), -1);
        }
        page.show();
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (int row = 0; row < list->GetItemCount(); ++row)
            names.push_back(std::string(list->GetListItem(row)->GetString()));
        return names;
    }
    // A point in viewport coordinates, as the drag events expect. A row past the end gives a point
    // 60 pixels below the centre of the last entry, so the list must hold at least one.
    QPoint At(int row) const
    {
        if (row >= list->GetItemCount())
            return list->visualRect(list->Model()->index(list->GetItemCount() - 1, 0)).center() + QPoint(0, 60);
        return list->visualRect(list->Model()->index(row, 0)).center();
    }
    // Rows come out ascending whatever order they were selected in; a row counts only when it is
    // selected across its columns.
    std::vector<int> Selected() const
    {
        std::vector<int> rows;
        for (int row = 0; row < list->GetItemCount(); ++row)
            if (list->selectionModel()->isRowSelected(row, QModelIndex()))
                rows.push_back(row);
        return rows;
    }

    // The items outlive the page and its list.
    std::vector<std::unique_ptr<KvlMultiStringListItem>> items;
    // Declared after items, so it is destroyed before them and the list never holds pointers to
    // dead items.
    Page page;
    KvlQueryListCtrl* list;
};

// Takes ownership of the data that MakeDragData returns. Keep it alive while events are sent, as
// they hold only a pointer to it.
std::unique_ptr<QMimeData> DragOf(const KvlQueryListCtrl& list, int row)
{
    return std::unique_ptr<QMimeData>(list.MakeDragData(row));
}

// Sends the event straight to the viewport, where Qt delivers drags, so no mouse or real drag loop
// is needed. Qt creates the event ignored; true means that the list accepted it.
bool Enter(KvlQueryListCtrl& target, const QMimeData& data, QPoint at)
{
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target.viewport(), &enter);
    return enter.isAccepted();
}

// Returns nothing: the tests read a move's effect from the drop highlight or the selection.
void Move(KvlQueryListCtrl& target, const QMimeData& data, QPoint at)
{
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target.viewport(), &move);
}

bool Drop(KvlQueryListCtrl& target, const QMimeData& data, QPoint at)
{
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target.viewport(), &drop);
    return drop.isAccepted();
}

} // namespace

TEST_F(QueryList, ADropWithinAMovableListReportsTheMove)
{
    // Rows are counted before the move, the reported place after the entry is taken out. With 1
    // onto 4, removing "b" shifts "e" from 4 to 3, so "b" goes in at 3. With 1 onto 0 nothing
    // before the target shifts, so 0 stays 0.
    const struct {
        int from, onto;
        std::vector<std::pair<int, int>> reported;
    } cases[] = {
        {1, 4, {{1, 3}}}, // taken out first, so it lands before entry 4
        {1, 0, {{1, 0}}},
        {1, 6, {}},       // below the last entry: refused
    };
    for (const auto& c : cases) {
        Listed six({"a", "b", "c", "d", "e", "f"});
        six.list->EnableItemMoving(TRUE);
        const auto data = DragOf(*six.list, c.from);
        ASSERT_TRUE(Enter(*six.list, *data, six.At(c.from)));
        Move(*six.list, *data, six.At(c.onto));
        // Row 6 is the empty space below the entries, so there is no entry whose highlight could
        // be checked.
        if (c.onto < 6) {
            EXPECT_EQ(six.list->DropHighlight(), c.onto);
        }
        // The drop must be accepted exactly when a move is expected, and refused when none is.
        EXPECT_EQ(Drop(*six.list, *data, six.At(c.onto)), !c.reported.empty());
        EXPECT_EQ(six.page.moves, c.reported) << c.from << " onto " << c.onto;
        EXPECT_EQ(six.Names(), (std::vector<std::string>{"a", "b", "c", "d", "e", "f"})) << "the page moves it";
    }
}

TEST_F(QueryList, DraggingWithinASelectingListExtendsTheSelection)
{
    Listed six({"a", "b", "c", "d", "e", "f"});
    six.list->EnableItemMoving(FALSE);
    six.list->DisableDrag(TRUE);
    // With moving off and dragging disabled, a drag inside the list selects rows instead of
    // carrying them.
    EXPECT_EQ(six.list->GetDragType(), KvlQueryListCtrl::SelectWithin);
    const auto data = DragOf(*six.list, 1);
    ASSERT_TRUE(Enter(*six.list, *data, six.At(1)));
    Move(*six.list, *data, six.At(4));
    // The range runs from the row where the drag began, 1, to the row under the pointer, 4, both
    // included.
    EXPECT_EQ(six.Selected(), (std::vector<int>{1, 2, 3, 4}));
    Move(*six.list, *data, six.At(2));
    EXPECT_EQ(six.Selected(), (std::vector<int>{1, 2})) << "going back deselects";
    // Jumping from 2 to 5 must also select 3 and 4, though the pointer sent no event over them.
    Move(*six.list, *data, six.At(5));
    EXPECT_EQ(six.Selected(), (std::vector<int>{1, 2, 3, 4, 5}));
    Drop(*six.list, *data, six.At(5));
    // The drop only ends the selecting; the page must not be told of a move.
    EXPECT_TRUE(six.page.moves.empty());

    Listed other({"x"});
    other.list->EnableItemMoving(FALSE);
    // This target is set up like the one in the next test, which does take entries from an
    // ordinary list. What differs is the source's drag type.
    EXPECT_FALSE(Enter(*other.list, *data, other.At(0))) << "another list refuses a selecting list's entries";
}

TEST_F(QueryList, EntriesCarriedToAnotherListAreAddedByTheSourcesPage)
{
    Listed source({"a", "b", "c"});
    Listed target({"x", "y"});
    target.list->EnableItemMoving(FALSE);
    const auto data = DragOf(*source.list, 2);
    ASSERT_TRUE(Enter(*target.list, *data, target.At(0)));
    Move(*target.list, *data, target.At(1));
    EXPECT_TRUE(Drop(*target.list, *data, target.At(1)));
    // The message goes to the page of the list the entry came from, once per drop; the target's
    // page hears neither of an addition nor of a move.
    EXPECT_EQ(source.page.additions, 1);
    EXPECT_EQ(target.page.additions, 0);
    EXPECT_TRUE(target.page.moves.empty());
}

TEST_F(QueryList, ASingleSelectionListDragsOnlyToMove)
{
    Listed single({"a", "b"}, QAbstractItemView::SingleSelection);
    // Multiple selection is what lets a list drag without moving enabled; with a single selection,
    // both dragging and taking drops depend on EnableItemMoving(TRUE).
    EXPECT_FALSE(single.list->MayBeginDrag());
    single.list->EnableItemMoving(FALSE);
    EXPECT_FALSE(single.list->acceptDrops()) << "nor takes drops from other lists";
    single.list->EnableItemMoving(TRUE);
    EXPECT_TRUE(single.list->MayBeginDrag());
    EXPECT_TRUE(single.list->acceptDrops());
}

TEST_F(QueryList, ForeignForgedShortAndStaleDragDataIsRefused)
{
    Listed target({"x", "y"});
    // Moving is on, so this list would take its own entries: each refusal below comes from the
    // data, not from the mode.
    target.list->EnableItemMoving(TRUE);
    // The list is destroyed when the lambda returns, so its number was once given out but no
    // longer names a list.
    const std::uint32_t gone = [] {
        KvlQueryListCtrl dead;
        return dead.Number();
    }();
    // Each case spoils one thing. The first has valid bytes under the wrong format; the one past
    // the list uses entry 2, the first invalid one for two entries; the short one keeps only the
    // first 8 bytes.
    const struct {
        const char* what;
        QString format;
        QByteArray bytes;
    } cases[] = {
        {"another format", "text/plain", KvlQueryDragData::Write({0, target.list->Number()})},
        {"an unknown list", KvlQueryDragData::Format(), KvlQueryDragData::Write({0, 0xDEADBEEF})},
        {"a list that is gone", KvlQueryDragData::Format(), KvlQueryDragData::Write({0, gone})},
        {"past the list", KvlQueryDragData::Format(), KvlQueryDragData::Write({2, target.list->Number()})},
        {"a negative entry", KvlQueryDragData::Format(), KvlQueryDragData::Write({-1, target.list->Number()})},
        {"short", KvlQueryDragData::Format(), KvlQueryDragData::Write({0, target.list->Number()}).left(8)},
        {"empty", KvlQueryDragData::Format(), QByteArray()},
    };
    for (const auto& c : cases) {
        QMimeData data;
        data.setData(c.format, c.bytes);
        EXPECT_FALSE(Enter(*target.list, data, target.At(0))) << c.what;
        // Sent although the enter was refused, so the drop has to check the data by itself.
        EXPECT_FALSE(Drop(*target.list, data, target.At(1))) << c.what;
    }
    EXPECT_TRUE(target.page.moves.empty());
}

TEST_F(QueryList, HeadingClicksSortByTheFlagsWithTheirArrows)
{
    QHeaderView* header = nullptr;
    // Flags 7 from ascending: ascending, descending, insertion order, again.
    Listed seven({"b", "C", "a"});
    seven.list->SetSort(7);
    header = seven.list->header();
    // Case is ignored: "C" sorts after "b", where a plain byte comparison would put it first. The
    // third click hides the arrow, so its direction is not compared.
    const struct {
        std::vector<std::string> order;
        bool arrow;
        Qt::SortOrder direction;
    } clicks[] = {
        {{"a", "b", "C"}, true, Qt::AscendingOrder},
        {{"C", "b", "a"}, true, Qt::DescendingOrder},
        {{"b", "C", "a"}, false, Qt::AscendingOrder},
        {{"a", "b", "C"}, true, Qt::AscendingOrder},
    };
    for (const auto& click : clicks) {
        // Emitting the header's signal stands in for a mouse click on the first heading.
        emit header->sectionClicked(0);
        EXPECT_EQ(seven.Names(), click.order);
        EXPECT_EQ(header->isSortIndicatorShown(), click.arrow);
        if (click.arrow) {
            EXPECT_EQ(header->sortIndicatorOrder(), click.direction);
        }
    }
    // Flags 6: ascending and descending by turns; the Data Source page's
    // default row first in both.
    Listed six({"b", "a", "<Default data source>"}, QAbstractItemView::ExtendedSelection, true);
    six.list->SetSort(6);
    emit six.list->header()->sectionClicked(0);
    EXPECT_EQ(six.Names(), (std::vector<std::string>{"<Default data source>", "a", "b"}));
    emit six.list->header()->sectionClicked(0);
    // A plain descending sort would put the "<" row last; the data source items keep it on top.
    EXPECT_EQ(six.Names(), (std::vector<std::string>{"<Default data source>", "b", "a"}));
    EXPECT_EQ(six.list->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    Listed none({"b", "a"});
    emit none.list->header()->sectionClicked(0);
    EXPECT_EQ(none.Names(), (std::vector<std::string>{"b", "a"})) << "no sort flags, no sorting";
}

TEST_F(QueryList, ATextTooWideEndsInDotsThatFit)
{
    const QFontMetrics metrics(QApplication::font());
    const QString word = QStringLiteral("Description");
    const int whole = metrics.horizontalAdvance(word);
    const int dots = metrics.horizontalAdvance(QStringLiteral("..."));
    // Four pixels of the width are kept as margin. If the word took 70 and the dots 12, 74 would
    // hold it whole, 73 would cut it, 16 would just hold the dots, and 15 would fail and leave the
    // text unchanged.
    const struct {
        int width;
        bool fits;
        bool cut;
    } cases[] = {{whole + 4, true, false}, {whole + 3, true, true}, {dots + 4, true, true}, {dots + 3, false, false}};
    for (const auto& c : cases) {
        QString text = word;
        EXPECT_EQ(KvlQueryListCtrl::CalcStringEllipsis(metrics, text, c.width) != 0, c.fits) << c.width;
        EXPECT_EQ(text != word, c.cut) << c.width;
        if (c.cut) {
            EXPECT_TRUE(text.endsWith("..."));
            EXPECT_LE(metrics.horizontalAdvance(text), c.width - 4);
        }
    }
}

TEST_F(QueryList, SelectionCallsAndMoveItem)
{
    Listed four({"a", "b", "c", "d"});
    EXPECT_EQ(four.list->GetCurSel(), -1);
    // SetCurSel returns 1 on success and -1 for a row that does not exist, such as 9 below.
    EXPECT_EQ(four.list->SetCurSel(2), 1);
    EXPECT_EQ(four.list->SetCurSel(0), 1);
    EXPECT_EQ(four.Selected(), (std::vector<int>{0, 2})) << "a multiple-selection list keeps the others";
    int rows[2] = {};
    // Row 2 was selected first, yet the rows are filled in ascending order; the result is the
    // number copied.
    EXPECT_EQ(four.list->GetSelItems(2, rows), 2);
    EXPECT_EQ(rows[0], 0);
    EXPECT_EQ(rows[1], 2);
    EXPECT_EQ(four.list->SetCurSel(9), -1);
    // Row -1 stands for the whole list, so this clears the selection.
    four.list->SetSel(-1, FALSE);
    EXPECT_TRUE(four.Selected().empty());
    // The search starts after the given row and ignores case: from -1, "C" finds "c" at 2. From 2
    // it looks at row 3 only and does not wrap round.
    EXPECT_EQ(four.list->SelectString(-1, "C"), 2);
    EXPECT_EQ(four.list->SelectString(2, "c"), -1);
    // The place is counted before the entry is taken out: "a" goes before "d" at 3 and ends up at
    // 2. The moved entry becomes current, as "c", selected before, is now at 1.
    four.list->MoveItem(0, 3);
    EXPECT_EQ(four.Names(), (std::vector<std::string>{"b", "c", "a", "d"}));
    EXPECT_EQ(four.list->GetCurSel(), 2);
    Listed single({"a"}, QAbstractItemView::SingleSelection);
    // Asking a single-selection list for its selected rows is an error, even with room in the
    // buffer.
    EXPECT_EQ(single.list->GetSelItems(1, rows), -1);
}
