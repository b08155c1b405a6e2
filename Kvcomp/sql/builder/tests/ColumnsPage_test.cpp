// The Columns page offscreen on SQLite through unixODBC in the transfer
// editor's sheet: catalog columns added by Add, double click and drag after
// the selected row, the aggregate buttons by type with their Undo labels,
// COUNT(*), removes and moves by key and drag, names that need quotes, and
// the pages that appear with the first column; the statement's rows against
// hand-written queries.
#include "ColumnsPageTestSupport.h"

#include "DulCatalogInfoListCtrl.h"
#include "DulSelectComboBox.h"
#include "KvlListMessages.h"
#include "KvlQueryListCtrl.h"

#include <DulSelectStatement.h>
#include <KvWindowMessage.h>

#include <QCheckBox>
#include <QPushButton>
#include <QtTest/QTest>

namespace {

bool Enabled(KvlAddColumnsPage& page, int id)
{
    return page.GetDlgItem(id)->isEnabled();
}

std::string Label(KvlAddColumnsPage& page, int id)
{
    return page.GetDlgItemText(id).toStdString();
}

// The key goes to the Added list itself, so the moves and removes run through that list's own key
// handling. Pending events are run before returning, so a caller can check rows, selection and
// page count at once.
void Key(KvlAddColumnsPage& page, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(page.AddedList(), static_cast<Qt::Key>(key), modifiers);
    QCoreApplication::processEvents();
}

} // namespace

// Each way of adding puts its columns after the selected Added row and leaves the last one added
// selected. The page writes to the statement as it goes, so the result is still there after OnPage
// cancels the sheet.
TEST_F(ColumnsPageTest, ColumnsGoInAfterTheSelectedRowInListOrderByAddDoubleClickAndDrag)
{
    AddTables({{"ORDERS", "O"}});
    OnPage([&](KvlAddColumnsPage& page, KvlPropertySheet& sheet) {
        EXPECT_EQ(page.TablesCombo()->count(), 1);
        // Nothing is selected in the catalog list yet, so there is nothing for Add to take.
        EXPECT_FALSE(Enabled(page, KvlAddColumnsPage::IDC_ADD));
        SelectCatalog(page, {"CUSTNO", "PAID"});
        Click(page, KvlAddColumnsPage::IDC_ADD);
        page.AddedList()->SetCurSel(0);
        // Picked in any order, they keep the catalog's.
        SelectCatalog(page, {"AMOUNT", "ORDERNO", "STATUS"});
        Click(page, KvlAddColumnsPage::IDC_ADD);
        // Three columns went in after row 0, as rows 1 to 3, and the selection moved to the last
        // of them. The double click below relies on this: its ORDERNO lands after row 3, ahead of
        // PAID.
        EXPECT_EQ(page.AddedList()->GetCurSel(), 3);
        SelectCatalog(page, {"ORDERNO"});
        // The signal is emitted directly, so the test needs no mouse position in the offscreen
        // list.
        emit page.ColumnsList()->doubleClicked(page.ColumnsList()->model()->index(0, 0));
        // Rows dropped on the added list go in as Add puts them, not where they fell.
        page.AddedList()->SetCurSel(0);
        SelectCatalog(page, {"CUSTNO"});
        // The message carries no row in its parameters. CUSTNO lands at row 1 because row 0 was
        // selected just before.
        KvSendMessage(&page, UM_ADDITEM, 0, 0);
        SelectCatalog(page, {"AMOUNT"});
        Picture(&sheet, "columns-page");
    });
    // Traced: CUSTNO, PAID; then ORDERNO, STATUS, AMOUNT after row 0; then ORDERNO after AMOUNT;
    // last CUSTNO after row 0. The final AMOUNT selection is never added. Duplicates are kept, not
    // merged.
    const std::vector<std::string> expected = {"O.CUSTNO", "O.CUSTNO", "O.ORDERNO", "O.STATUS",
                                               "O.AMOUNT", "O.ORDERNO", "O.PAID"};
    EXPECT_EQ(Columns(), expected);
    EXPECT_EQ(StatementRows(), QueryRows("SELECT CUSTNO, CUSTNO, ORDERNO, STATUS, AMOUNT, ORDERNO, PAID FROM ORDERS"));
}

TEST_F(ColumnsPageTest, SelectListPagesAppearWithTheFirstColumnAndLeaveWithTheLast)
{
    AddTables({{"ORDERS", "O"}});
    // Tables and Columns, then Conditions and Sort with the first column.
    KvlQuerySheet sheet(18005, m_attributes, *m_statement, nullptr);
    std::vector<int> shown;
    // The steps are registered before DoModal, which blocks until PressCancel, so the counts are
    // complete by the time they are compared.
    OnModal<KvlPropertySheet>([&](KvlPropertySheet* open) {
        auto* page = dynamic_cast<KvlAddColumnsPage*>(open->GetPage(1));
        ASSERT_NE(page, nullptr);
        open->SetActivePage(page);
        shown.push_back(open->GetPageCount());
        Click(*page, KvlAddColumnsPage::IDC_COUNT);
        shown.push_back(open->GetPageCount());
        SelectCatalog(*page, {"STATUS"});
        Click(*page, KvlAddColumnsPage::IDC_ADD);
        shown.push_back(open->GetPageCount());
        // STATUS was added after COUNT and is selected. The first Delete removes it and selects
        // the row above, so the second removes COUNT and empties the list.
        Key(*page, Qt::Key_Delete);
        Key(*page, Qt::Key_Delete);
        shown.push_back(open->GetPageCount());
        // With the Added list empty, focus belongs on the catalog list. A widget has focus only in
        // an active window, which an offscreen run may not give, so the check counts only when the
        // window is active.
        EXPECT_TRUE(page->ColumnsList()->hasFocus() || !page->isActiveWindow());
        open->PressCancel();
    });
    sheet.DoModal();
    EXPECT_EQ(shown, (std::vector<int>{2, 4, 4, 2}));
}

TEST_F(ColumnsPageTest, AggregateButtonsFollowTheTypeClassOfTheSelection)
{
    AddTables({{"ORDERS", "O"}});
    // A selection of several columns enables only what all of them allow. AMOUNT alone allows all
    // four and STATUS only MIN and MAX, so the pair gives MIN and MAX; PHOTO allows none, so
    // AMOUNT with PHOTO gives none.
    const struct {
        std::initializer_list<const char*> columns;
        bool sum, avg, min, max;
    } cases[] = {
        {{"STATUS"}, false, false, true, true},    {{"AMOUNT"}, true, true, true, true},
        {{"ORDERNO"}, true, true, true, true},     {{"PHOTO"}, false, false, false, false},
        {{"PAID"}, false, false, false, false},    {{"AMOUNT", "STATUS"}, false, false, true, true},
        {{"AMOUNT", "PHOTO"}, false, false, false, false},
    };
    OnPage([&](KvlAddColumnsPage& page, KvlPropertySheet&) {
        for (const auto& c : cases) {
            SelectCatalog(page, c.columns);
            const std::string name = *c.columns.begin();
            EXPECT_EQ(Enabled(page, KvlAddColumnsPage::IDC_SUM), c.sum) << name;
            EXPECT_EQ(Enabled(page, KvlAddColumnsPage::IDC_AVG), c.avg) << name;
            EXPECT_EQ(Enabled(page, KvlAddColumnsPage::IDC_MIN), c.min) << name;
            EXPECT_EQ(Enabled(page, KvlAddColumnsPage::IDC_MAX), c.max) << name;
        }
        // COUNT takes no column, so it works whatever the catalog selection is. Its new row
        // becomes the selected one, and no other aggregate can be applied to it.
        Click(page, KvlAddColumnsPage::IDC_COUNT);
        for (int id : {KvlAddColumnsPage::IDC_SUM, KvlAddColumnsPage::IDC_AVG, KvlAddColumnsPage::IDC_MIN,
                       KvlAddColumnsPage::IDC_MAX})
            EXPECT_FALSE(Enabled(page, id)) << "COUNT selected: " << id;
        EXPECT_TRUE(Enabled(page, KvlAddColumnsPage::IDC_COUNT));
    });
    EXPECT_EQ(Columns(), std::vector<std::string>{"COUNT( * )"});
}

TEST_F(ColumnsPageTest, AnAggregateOnTheAddedColumnIsUndoneByItsOwnButton)
{
    AddTables({{"ORDERS", "O"}});
    std::vector<std::string> labels;
    OnPage([&](KvlAddColumnsPage& page, KvlPropertySheet&) {
        SelectCatalog(page, {"AMOUNT"});
        // Nothing has been added yet, so this click adds the catalog column already wrapped in
        // SUM. The later clicks change that same row, which is why one column is left at the end.
        Click(page, KvlAddColumnsPage::IDC_SUM);
        labels.push_back(Label(page, KvlAddColumnsPage::IDC_SUM));
        labels.push_back(Label(page, KvlAddColumnsPage::IDC_AVG));
        Click(page, KvlAddColumnsPage::IDC_SUM);
        labels.push_back(Label(page, KvlAddColumnsPage::IDC_SUM));
        EXPECT_EQ(Definitions(page), std::vector<std::string>{"O.AMOUNT"});
        Click(page, KvlAddColumnsPage::IDC_AVG);
        labels.push_back(Label(page, KvlAddColumnsPage::IDC_AVG));
        // Pressing another aggregate replaces the current one instead of nesting it: AVG becomes
        // MAX, and the AVG button drops its Undo label.
        Click(page, KvlAddColumnsPage::IDC_MAX);
        labels.push_back(Label(page, KvlAddColumnsPage::IDC_MAX));
        labels.push_back(Label(page, KvlAddColumnsPage::IDC_AVG));
    });
    EXPECT_EQ(labels, (std::vector<std::string>{"Undo &Sum", "Av&g", "&Sum", "Undo Av&g", "Undo Ma&x", "Av&g"}));
    EXPECT_EQ(Columns(), std::vector<std::string>{"MAX( O.AMOUNT )"});
    EXPECT_EQ(StatementRows(), QueryRows("SELECT MAX(AMOUNT) FROM ORDERS"));
}

// The list starts as ORDERNO, CUSTNO, STATUS, AMOUNT. Alt+Down on row 0 gives CUSTNO, ORDERNO,
// STATUS, AMOUNT, and the drop then swaps ORDERNO with STATUS. Definitions checks the list and
// Columns the statement, so a change that reaches only one of them fails.
TEST_F(ColumnsPageTest, RemovesAndMovesByKeyAndDragKeepListAndSelectListTogether)
{
    AddTables({{"ORDERS", "O"}});
    OnPage([&](KvlAddColumnsPage& page, KvlPropertySheet&) {
        SelectCatalog(page, {"ORDERNO", "CUSTNO", "STATUS", "AMOUNT"});
        Click(page, KvlAddColumnsPage::IDC_ADD);
        page.AddedList()->setFocus();
        page.AddedList()->SetCurSel(3);
        Key(page, Qt::Key_Down, Qt::AltModifier); // the last row stays
        page.AddedList()->SetCurSel(0);
        Key(page, Qt::Key_Up, Qt::AltModifier); // the first row stays
        Key(page, Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(page.AddedList()->GetCurSel(), 1);
        // Row 1 dropped on row 3 goes just before it, as the list reports it.
        KvSendMessage(&page, UM_MOVEITEM, reinterpret_cast<KvWParam>(page.AddedList()), MAKELONG(1, 2));
        EXPECT_EQ(Definitions(page), (std::vector<std::string>{"O.CUSTNO", "O.STATUS", "O.ORDERNO", "O.AMOUNT"}));
        page.AddedList()->SetCurSel(3);
        Key(page, Qt::Key_Delete);
        // Deleting the last row selects the new last row, so Delete can be pressed again without
        // choosing a row.
        EXPECT_EQ(page.AddedList()->GetCurSel(), 2);
        // With no row selected, Delete and Alt+Up must leave the list as it is.
        page.AddedList()->SetCurSel(-1);
        Key(page, Qt::Key_Delete);
        Key(page, Qt::Key_Up, Qt::AltModifier);
        EXPECT_EQ(Definitions(page), (std::vector<std::string>{"O.CUSTNO", "O.STATUS", "O.ORDERNO"}));
    });
    EXPECT_EQ(Columns(), (std::vector<std::string>{"O.CUSTNO", "O.STATUS", "O.ORDERNO"}));
    EXPECT_EQ(StatementRows(), QueryRows("SELECT CUSTNO, STATUS, ORDERNO FROM ORDERS"));
}

TEST_F(ColumnsPageTest, DistinctFollowsTheBoxAndLeavingBringsGroupByInLine)
{
    AddTables({{"ORDERS", "O"}});
    OnPage([&](KvlAddColumnsPage& page, KvlPropertySheet&) {
        SelectCatalog(page, {"STATUS"});
        Click(page, KvlAddColumnsPage::IDC_ADD);
        page.findChild<QCheckBox*>(QString::number(KvlAddColumnsPage::IDC_DISTINCT))->click();
    });
    EXPECT_TRUE(m_statement->IsDistinctSelect(0));
    EXPECT_EQ(StatementRows(), QueryRows("SELECT DISTINCT STATUS FROM ORDERS"));
    OnPage([&](KvlAddColumnsPage& page, KvlPropertySheet& sheet) {
        // The page is opened anew on the same statement, so the box has to take its state from the
        // statement.
        EXPECT_TRUE(page.findChild<QCheckBox*>(QString::number(KvlAddColumnsPage::IDC_DISTINCT))->isChecked());
        page.findChild<QCheckBox*>(QString::number(KvlAddColumnsPage::IDC_DISTINCT))->click();
        Click(page, KvlAddColumnsPage::IDC_COUNT);
        // Leaving the page is what adds the GROUP BY. SQLite itself accepts a plain column beside
        // COUNT(*) and returns a single row, so without the GROUP BY the row comparison below
        // would fail rather than the query.
        sheet.SetActivePage(0);
    });
    EXPECT_FALSE(m_statement->IsDistinctSelect(0));
    EXPECT_EQ(StatementRows(), QueryRows("SELECT STATUS, COUNT(*) FROM ORDERS GROUP BY STATUS"));
}

TEST_F(ColumnsPageTest, CatalogNamesThatNeedQuotesBecomeOneQuotedName)
{
    AddTables({{"ORDER_LINES", "L"}});
    OnPage([&](KvlAddColumnsPage& page, KvlPropertySheet&) {
        SelectCatalog(page, {" LEAD", "we\"ird", "QTY"});
        Click(page, KvlAddColumnsPage::IDC_ADD);
    });
    // A leading blank or a quote inside the name calls for quotes, and an inner quote is doubled:
    // we"ird becomes "we""ird". QTY stays bare and comes first, as the catalog's order decides.
    EXPECT_EQ(Columns(), (std::vector<std::string>{"L.QTY", "L.\" LEAD\"", "L.\"we\"\"ird\""}));
    EXPECT_EQ(StatementRows(), QueryRows("SELECT QTY, \" LEAD\", \"we\"\"ird\" FROM ORDER_LINES"));
}
