// The Sort page on SQLite through unixODBC: keys added after the selected
// one, directions turned round, removes and moves, each ORDER BY run against
// a hand-written query, and the row limit with counts the page must refuse.
#include "BuilderTestSupport.h"

#include "KvlDialogAttributes.h"
#include "KvlMultiStringListItem.h"
#include "KvlPropertySheet.h"
#include "KvlQueryListCtrl.h"
#include "KvlSortPage.h"

#include <DulSelectStatement.h>
#include <DulSortColumn.h>

#include <KvWindowMessage.h>
#include <KvlListMessages.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Each test starts with a select list of ID, REGION, AMT and NAME, which the ORDER BY texts refer
// to as 1 to 4.
class SortPage : public BuilderTest {
protected:
    void SetUp() override
    {
        BuilderTest::SetUp();
        // The table is created and filled once for all tests, which only read it.
        static bool made = false;
        if (!made) {
            RefsExec("CREATE TABLE SORT_ORDERS (ID INTEGER, REGION VARCHAR(4), AMT DECIMAL(7,2), NAME VARCHAR(20))");
            // REGION, AMT and NAME all hold repeated values, so later sort keys have ties to
            // decide: rows 3 and 5 share N and 30 and differ only by NAME.
            RefsExec("INSERT INTO SORT_ORDERS VALUES (1, 'N', 10.5, 'b'), (2, 'S', 10.5, 'a'), (3, 'N', 30, 'a'), "
                     "(4, 'S', 5, 'c'), (5, 'N', 30, 'c')");
            made = true;
        }
        AddTable("SORT_ORDERS", "S");
        // The order of this list matters: it gives both the numbers in ORDER BY and the place a
        // removed column returns to.
        for (const char* column : {"S.ID", "S.REGION", "S.AMT", "S.NAME"})
            ASSERT_FALSE(
                m_statement->AddSelectItem(column, DulSelectClause::NoFunction, 0, nullptr, -1, 0, 0).HasError());
    }

    // Runs the page alone in a sheet with the steps; the steps end the sheet.
    int OnPage(const std::function<void(KvlSortPage&, KvlPropertySheet&)>& steps,
               KvlSortPage::PropertiesCallback callback = nullptr)
    {
        // The page is declared before the sheet that gets its address, so it lives longer. DoModal
        // returns only after the steps close the sheet.
        KvlSortPage page(m_attributes, *m_statement, callback);
        KvlPropertySheet sheet("Query", nullptr);
        sheet.AddPage(&page);
        OnModal<KvlPropertySheet>([&](KvlPropertySheet* shown) { steps(page, *shown); });
        return static_cast<int>(sheet.DoModal());
    }

    // The names in a list, with the sort order of a sorted row.
    static std::string Rows(KvlQueryListCtrl* list)
    {
        // Each row ends with a semicolon, so an empty list gives an empty string and a sorted key
        // reads like "REGION Ascending;".
        std::string rows;
        for (int row = 0; row < list->GetItemCount(); ++row) {
            auto* item = static_cast<KvlMultiStringListItem*>(list->GetListItem(row));
            rows += std::string(item->GetString(1));
            // A control's object name is its id in decimal, the same rule Click uses to find a
            // button. Only the sorted list has a direction in column 2.
            if (list->objectName() == QString::number(KvlSortPage::IDC_SORTED))
                rows += " " + std::string(item->GetString(2));
            rows += ";";
        }
        return rows;
    }

    // Replaces the selection rather than adding to it. Rows count within the list as it stands
    // now: once REGION has become a key, row 1 is AMT.
    static void SelectColumns(KvlSortPage& page, std::initializer_list<int> rows)
    {
        page.ColumnsList()->clearSelection();
        for (int row : rows)
            page.ColumnsList()->SetSel(row, TRUE);
    }

    // Sends a real mouse event, so a disabled button ignores it, as it would for a user.
    static void Click(KvlSortPage& page, int id)
    {
        QTest::mouseClick(page.findChild<QPushButton*>(QString::number(id)), Qt::LeftButton);
    }

    // A double click as the view sees one: a press, then the double click.
    static void DoubleClick(KvlQueryListCtrl* list, const QPoint& at)
    {
        // Item views take mouse events on their viewport, and the points from visualRect are in
        // viewport coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }

    // Gives the keys alone, without the words ORDER BY. It can be read while the page is open,
    // which shows whether an edit has reached the clause yet.
    std::string OrderBy()
    {
        CString text;
        DulSqlError error;
        m_statement->OrderByClause().GetRunTimeText(text, error, nullptr);
        return std::string(text);
    }

    // The statement's rows as run-time text on SQLite.
    std::string StatementRows()
    {
        CString text;
        DulSqlError error;
        // The generated text then runs through the same RefsRows as the hand-written queries, so a
        // difference in rows can come only from the SQL.
        m_statement->GetRunTimeText(text, error, 0, nullptr, nullptr, 0);
        EXPECT_FALSE(error.HasError());
        return RefsRows(std::string(text));
    }

    // Held by the fixture so that a test can set the row limit before the page opens and read it
    // back after the sheet has closed.
    KvlDialogAttributes m_attributes;
};

TEST_F(SortPage, KeysAddedAfterTheSelectedOneRunAsTheHandWrittenOrderBy)
{
    OnPage([&](KvlSortPage& page, KvlPropertySheet& sheet) {
        EXPECT_EQ(Rows(page.ColumnsList()), "ID;REGION;AMT;NAME;");
        SelectColumns(page, {1});
        Click(page, KvlSortPage::IDC_ASCENDING);
        EXPECT_EQ(Rows(page.SortedList()), "REGION Ascending;");
        SelectColumns(page, {0});
        QTest::mouseClick(page.findChild<QPushButton*>(QString::number(KvlSortPage::IDC_ASCENDING)), Qt::LeftButton);
        EXPECT_EQ(Rows(page.SortedList()), "REGION Ascending;ID Ascending;");
        // Three keys, taken in list order, go directly after the selected REGION.
        page.SortedList()->SetCurSel(0);
        SelectColumns(page, {2, 0, 1});
        Click(page, KvlSortPage::IDC_DESCENDING);
        // The new keys take places 1 and 2 in the order of the columns list, and ID moves from 1
        // to 3. The selection then rests on the first key added.
        EXPECT_EQ(Rows(page.SortedList()), "REGION Ascending;AMT Descending;NAME Descending;ID Ascending;");
        EXPECT_EQ(Rows(page.ColumnsList()), "");
        EXPECT_EQ(page.SortedList()->GetCurSel(), 1);
        EXPECT_TRUE(page.IsModified());
        Picture(&sheet, "sort_page");
        sheet.PressOK();
    });
    EXPECT_TRUE(Boxes().empty());
    // The keys are written by their select-list numbers.
    EXPECT_EQ(OrderBy(), "2, 3 DESC, 4 DESC, 1");
    EXPECT_EQ(StatementRows(), RefsRows("SELECT ID, REGION, AMT, NAME FROM SORT_ORDERS "
                                        "ORDER BY REGION, AMT DESC, NAME DESC, ID"));
    // Literal rows guard against both queries being wrong alike. Region N comes first; its two 30s
    // are split by NAME descending, 5 (c) before 3 (a), then 1. In S, 10.5 comes before 5.
    EXPECT_EQ(StatementRows(), "5|N|30|c;3|N|30|a;1|N|10.5|b;2|S|10.5|a;4|S|5|c;");
}

// The buttons follow the selection: a sorted key offers only the other
// direction, as the default button; a double click turns it round.
TEST_F(SortPage, DirectionsTurnRoundByButtonAndDoubleClick)
{
    OnPage([&](KvlSortPage& page, KvlPropertySheet& sheet) {
        auto* ascending = page.findChild<QPushButton*>(QString::number(KvlSortPage::IDC_ASCENDING));
        auto* descending = page.findChild<QPushButton*>(QString::number(KvlSortPage::IDC_DESCENDING));
        // With nothing selected in either list there is nothing to add or turn round.
        EXPECT_FALSE(ascending->isEnabled());
        EXPECT_FALSE(descending->isEnabled());
        SelectColumns(page, {3});
        EXPECT_TRUE(ascending->isEnabled());
        EXPECT_TRUE(descending->isEnabled());
        EXPECT_TRUE(ascending->isDefault());
        const QRect first = page.ColumnsList()->visualRect(page.ColumnsList()->model()->index(0, 0));
        // A double click acts like the default button, here Ascending, so ID becomes an ascending
        // key.
        DoubleClick(page.ColumnsList(), first.center());
        EXPECT_EQ(Rows(page.SortedList()), "ID Ascending;");
        // The added key is now the selected one, so the buttons describe its direction and no
        // longer the columns list.
        EXPECT_FALSE(ascending->isEnabled());
        EXPECT_TRUE(descending->isEnabled());
        EXPECT_TRUE(descending->isDefault());
        // The same button that adds a column now changes the selected key in place, and the list
        // still has one row.
        Click(page, KvlSortPage::IDC_DESCENDING);
        EXPECT_EQ(Rows(page.SortedList()), "ID Descending;");
        EXPECT_TRUE(ascending->isEnabled());
        EXPECT_FALSE(descending->isEnabled());
        EXPECT_TRUE(ascending->isDefault());
        const QRect sorted = page.SortedList()->visualRect(page.SortedList()->model()->index(0, 0));
        DoubleClick(page.SortedList(), sorted.center());
        EXPECT_EQ(Rows(page.SortedList()), "ID Ascending;");
        sheet.PressOK();
    });
    // An ascending key is written as its bare number, so the missing DESC proves the last double
    // click reached the clause.
    EXPECT_EQ(OrderBy(), "1");
}

// Remove puts the column back at its select-list place; moves by the bar
// and by dragging reorder the keys of the clause with the rows.
TEST_F(SortPage, RemoveRestoresTheColumnsPlaceAndMovesReorderTheClause)
{
    // Set before the page opens, so the page must fill its lists from an existing clause: 3, 4 and
    // 1 become AMT, NAME and ID, and only REGION stays available.
    ASSERT_FALSE(m_statement->OrderByClause().SetText("3 DESC, 4, 1")->HasError());
    OnPage([&](KvlSortPage& page, KvlPropertySheet& sheet) {
        EXPECT_EQ(Rows(page.SortedList()), "AMT Descending;NAME Ascending;ID Ascending;");
        EXPECT_EQ(Rows(page.ColumnsList()), "REGION;");
        page.SortedList()->SetCurSel(1);
        page.OnCommand(KvlDlgToolBar::kMoveUp, 0);
        EXPECT_EQ(Rows(page.SortedList()), "NAME Ascending;AMT Descending;ID Ascending;");
        // The clause already has the new order while the sheet is open, so moves take effect
        // without waiting for OK.
        EXPECT_EQ(OrderBy(), "4, 3 DESC, 1");
        // Alt+Down in the list is the bar's Move Down.
        page.SortedList()->setFocus();
        // The selection followed NAME to row 0, so moving it down restores the order from before
        // the Move Up. The list needs the focus to receive the key.
        QTest::keyClick(page.SortedList(), Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(OrderBy(), "3 DESC, 4, 1");
        // ID dragged onto the first row.
        KvSendMessage(&page, UM_MOVEITEM, 0, 2);
        // The message names the target row 0 and then the source row 2. The two rows above ID each
        // move down by one.
        EXPECT_EQ(Rows(page.SortedList()), "ID Ascending;AMT Descending;NAME Ascending;");
        EXPECT_EQ(OrderBy(), "1, 3 DESC, 4");
        page.SortedList()->SetCurSel(1);
        QTest::keyClick(page.SortedList(), Qt::Key_Delete);
        EXPECT_EQ(Rows(page.ColumnsList()), "REGION;AMT;");
        // The selection stays at row 1, where NAME has moved up into AMT's place, so the next
        // Remove takes NAME without a new selection.
        EXPECT_EQ(page.SortedList()->GetCurSel(), 1);
        page.OnCommand(KvlDlgToolBar::kRemove, 0);
        EXPECT_EQ(Rows(page.ColumnsList()), "REGION;AMT;NAME;");
        EXPECT_EQ(Rows(page.SortedList()), "ID Ascending;");
        sheet.PressOK();
    });
    EXPECT_EQ(OrderBy(), "1");
    EXPECT_EQ(StatementRows(), RefsRows("SELECT ID, REGION, AMT, NAME FROM SORT_ORDERS ORDER BY ID"));
}

TEST_F(SortPage, AppliesOnlyWithResultColumnsAndTables)
{
    // IsValid is asked directly, with no sheet shown. It reads the attributes and statement anew
    // each time, so one page serves all the checks.
    KvlSortPage page(m_attributes, *m_statement, nullptr);
    EXPECT_TRUE(page.IsValid());
    m_attributes.OnlyDisplayDataSource(true);
    EXPECT_FALSE(page.IsValid());
    // Cleared again so that the last check can fail only because of the missing result columns.
    m_attributes.OnlyDisplayDataSource(false);
    // Removes four items from index 0, which is the whole select list built in SetUp.
    m_statement->DeleteSelectItemAt(0, 4);
    EXPECT_FALSE(page.IsValid());
}

// A limit given to the attributes, and what the page must then show: whether the controls are
// visible, whether the limit button is checked and the count enabled, and the text of the count.
struct RowLimitCase {
    long given;
    bool controls;
    bool limited;
    const char* shown;
};

TEST_F(SortPage, TheRowLimitControlsFollowTheAttributes)
{
    // Three states are told apart: -1 hides the controls, 0 shows them with no limit chosen, and a
    // positive count is filled in.
    const RowLimitCase cases[] = {{-1, false, false, ""}, {0, true, false, ""}, {25, true, true, "25"}};
    for (const RowLimitCase& c : cases) {
        SCOPED_TRACE(c.given);
        m_attributes.RowLimit(c.given);
        OnPage([&](KvlSortPage& page, KvlPropertySheet& sheet) {
            auto* group = page.GetDlgItem(KvlSortPage::IDC_LIMIT_GROUP);
            auto* count = page.GetDlgItem<QLineEdit>(KvlSortPage::IDC_ROW_COUNT);
            EXPECT_EQ(group->isVisible(), c.controls);
            EXPECT_EQ(count->isVisible(), c.controls);
            if (c.controls) {
                EXPECT_EQ(page.GetDlgItem<QRadioButton>(KvlSortPage::IDC_LIMIT)->isChecked(), c.limited);
                EXPECT_EQ(count->isEnabled(), c.limited);
                EXPECT_EQ(count->text().toStdString(), c.shown);
            } else {
                // The sorted list takes the room of the hidden controls.
                EXPECT_EQ(page.SortedList()->geometry().right(), group->geometry().right());
            }
            if (c.given == 25)
                Picture(&sheet, "sort_page_row_limit");
            sheet.PressOK();
        });
        // An untouched page must hand back the value it was given. In particular, -1 must not turn
        // into 0 when the controls are hidden.
        EXPECT_EQ(m_attributes.RowLimit(), c.given);
    }
}

// Counts that are no number or that a host's 32-bit row limit cannot hold
// keep the page with a message; a sound one is handed back.
TEST_F(SortPage, ARowCountThatIsNoCountIsRefused)
{
    // Zero makes the controls visible without a limit, so the button below can be clicked.
    m_attributes.RowLimit(0);
    OnPage([&](KvlSortPage& page, KvlPropertySheet& sheet) {
        QTest::mouseClick(page.GetDlgItem<QRadioButton>(KvlSortPage::IDC_LIMIT), Qt::LeftButton);
        auto* count = page.GetDlgItem<QLineEdit>(KvlSortPage::IDC_ROW_COUNT);
        EXPECT_TRUE(count->isEnabled());
        // Zero is refused because the attributes use it for no limit. 2147483648 is one more than
        // a signed 32-bit number holds, and the twenty nines overflow 64 bits as well, so a failed
        // conversion must also be caught.
        for (const char* typed : {"abc", "-1", "0", "2147483648", "99999999999999999999"}) {
            SCOPED_TRACE(typed);
            Boxes().clear();
            count->setText(typed);
            sheet.PressOK();
            // The refused OK leaves the sheet open, so the next value goes into the same field.
            // Clearing the boxes each time makes the count one message per attempt.
            EXPECT_TRUE(sheet.isVisible());
            EXPECT_EQ(Boxes().size(), 1u);
        }
        // The largest signed 32-bit value is still accepted, and it closes the sheet after the
        // refusals.
        count->setText("2147483647");
        sheet.PressOK();
    });
    EXPECT_EQ(m_attributes.RowLimit(), 2147483647L);
    m_attributes.RowLimit(40);
    OnPage([&](KvlSortPage& page, KvlPropertySheet& sheet) {
        QTest::mouseClick(page.GetDlgItem<QRadioButton>(KvlSortPage::IDC_NO_LIMIT), Qt::LeftButton);
        EXPECT_FALSE(page.GetDlgItem(KvlSortPage::IDC_ROW_COUNT)->isEnabled());
        sheet.PressOK();
    });
    // Choosing no limit gives 0, not the earlier 40 and not -1, so the controls would show again
    // the next time.
    EXPECT_EQ(m_attributes.RowLimit(), 0);
}

// A properties callback takes the double click and gets the sort column.
TEST_F(SortPage, ThePropertiesCallbackGetsTheSortColumn)
{
    // Static, so the callback can use it without a capture. It keeps its contents if the test runs
    // again in the same process, hence the clear.
    static std::vector<unsigned long> seen;
    seen.clear();
    ASSERT_FALSE(m_statement->OrderByClause().SetText("NAME, ID")->HasError());
    OnPage(
        [&](KvlSortPage& page, KvlPropertySheet& sheet) {
            const QRect second = page.SortedList()->visualRect(page.SortedList()->model()->index(1, 0));
            DoubleClick(page.SortedList(), second.center());
            // The double click left the second row selected, so the toolbar command reports the
            // same key.
            page.OnCommand(KvlDlgToolBar::kProperties, 0);
            sheet.PressOK();
        },
        [](DulSelectStatement&, unsigned long sort, CWnd*) {
            seen.push_back(sort);
            return 1;
        });
    // Both routes pass the zero-based place of the key in the clause: ID is second, so 1 each
    // time.
    EXPECT_EQ(seen, (std::vector<unsigned long>{1, 1}));
    // The names given above come back as select-list numbers. ID is still ascending, so with a
    // callback the double click did not turn it round.
    EXPECT_EQ(OrderBy(), "4, 1");
}

} // namespace
