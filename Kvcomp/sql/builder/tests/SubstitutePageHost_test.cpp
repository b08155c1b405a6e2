// The Value Substitution Assistant and the Sort page on the host stand-in
// through the suite's own driver: values fetched with Get Values and their
// substitutes give the CASE column of a hand-written query, and the keys
// added on the Sort page order the rows as a hand-written ORDER BY does.
#include "TablesPageHostSuite.h"

#include "DulSubstitution.h"
#include "KvlCaseGrid.h"
#include "KvlMultiStringListItem.h"
#include "KvlQueryListCtrl.h"
#include "KvlSortPage.h"
#include "KvlSubstitutePage.h"
#include "KvlValuePage.h"

#include <DulSelectClause.h>

#include <QApplication>
#include <QPlainTextEdit>

// Creates one small table on the host, then works the wizard and the sort page over it and
// compares the statement's rows with those of SQL spelled out in the test. This function must run
// first in each test, and a static flag lets whichever comes first do the work for the process.
// Steps on a dialog are handed to OnModal before Edit or DoModal opens it, and run while that call
// blocks. Results are therefore checked after the sheet has closed, when its choices have reached
// the assistant or the statement.
void TablesPageHost::MakeSubstitutions()
{
    static bool made = false;
    if (!made) {
        // Set before the work is done: if the ASSERT below leaves this function early, later tests
        // do not try to create the table again.
        made = true;
        // JL joins associatively: the host refuses it as a sort key.
        WriteHostFile("column_descriptions.sqlite",
                      "CREATE TABLE IF NOT EXISTS column_descriptions (library, table_name, column_name, heading1, "
                      "heading2, heading3, edit_code, edit_word, lower_limit, upper_limit, justify, "
                      "display_decimals, edit_routine, list_available, join_literal);"
                      "INSERT INTO column_descriptions VALUES ('TESTER', 'SUBST', 'JL', NULL, NULL, NULL, NULL, "
                      "NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'J');");
        DulStatement* statement = nullptr;
        ASSERT_TRUE(DulSucceeded(m_source->AllocateStatement("", statement))) << Message();
        statement->GetConnection()->SetAccessMode(DulConnection::ReadWrite);
        // The values are picked for their edge cases: 'O' twice, a null in STATUS and another in
        // QTY, a doubled quote, leading blanks, and a comma inside a value.
        for (const char* sql :
             {"CREATE TABLE TESTER.SUBST (ID INTEGER, STATUS VARCHAR(10), QTY INTEGER, JL INTEGER)",
              "INSERT INTO TESTER.SUBST VALUES (1, 'O', 10, 1)", "INSERT INTO TESTER.SUBST VALUES (2, 'C', NULL, 1)",
              "INSERT INTO TESTER.SUBST VALUES (3, 'O', 20, 1)", "INSERT INTO TESTER.SUBST VALUES (4, NULL, 10, 1)",
              "INSERT INTO TESTER.SUBST VALUES (5, 'it''s', 5, 1)", "INSERT INTO TESTER.SUBST VALUES (6, '  X', 20, 1)",
              "INSERT INTO TESTER.SUBST VALUES (7, 'a,b', 5, 1)"}) {
            // An EXPECT and not an ASSERT, so a failed statement does not skip the FreeStatement
            // after the loop. The cursor is closed each time because one statement object runs all
            // the SQL.
            EXPECT_EQ(statement->ExecuteDirect(sql, 0), Success) << sql;
            statement->CloseCursor();
        }
        m_source->FreeStatement(statement);
    }
}

namespace {

TEST_F(TablesPageHost, FetchedValuesAndTheirSubstitutesGiveTheHandWrittenCaseColumn)
{
    MakeSubstitutions();
    OnPage([&](KvlTablesPage& page, KvlPropertySheet&) { Add(page, "TESTER", "SUBST"); });
    m_attributes.ShowColumnPropNamesPage(0);
    DulSubstitution assistant(CString{});
    std::string fetched;
    OnModal<KvlPropertySheet>([&](KvlPropertySheet* sheet) {
        auto* value = dynamic_cast<KvlValuePage*>(sheet->GetActivePage());
        ASSERT_NE(value, nullptr);
        value->findChild<QPlainTextEdit*>()->setPlainText("STATUS");
        QTest::mouseClick(sheet->GetDlgItem<QPushButton>(ID_WIZNEXT), Qt::LeftButton);
        // Lets the sheet finish the page change before the new page and its buttons are used.
        QCoreApplication::processEvents();
        auto* page = dynamic_cast<KvlSubstitutePage*>(sheet->GetActivePage());
        ASSERT_NE(page, nullptr);
        QTest::mouseClick(page->findChild<QPushButton*>(QString::number(KvlSubstitutePage::IDC_GET_VALUES)),
                          Qt::LeftButton);
        KvlCaseGrid* grid = page->Grid();
        // Row 0 is the heading and the last row is the Otherwise row, so the fetched values lie
        // strictly between them.
        for (int row = 1; row < grid->LastRow(); ++row) {
            const CString cell = grid->GetCellText(row, KvlCaseGrid::kIfValueColumn);
            fetched += Str(cell) + ";";
            // The row number becomes the substitute, which ties each result back to the place of
            // its value in the grid.
            grid->SetCellText(row, KvlCaseGrid::kThenValueColumn, CString(std::to_string(row).c_str()));
        }
        grid->SetCellText(grid->LastRow(), KvlCaseGrid::kThenValueColumn, "0");
        QTest::mouseClick(sheet->GetDlgItem<QPushButton>(ID_WIZFINISH), Qt::LeftButton);
    });
    ASSERT_EQ(assistant.Edit(m_attributes, *m_statement, nullptr, 0), IDOK);
    EXPECT_TRUE(BuilderWindows::Boxes().empty()) << BuilderWindows::Boxes().front();
    // Compared sorted, so the order of the fetch does not matter here. The null of row 4 is
    // missing, and 'O' appears once although two rows hold it.
    EXPECT_EQ(Sorted(fetched), Sorted("'O';'C';'it''s';'  X';'a,b';"));
    CString text;
    assistant.GetText(text);
    ASSERT_FALSE(m_statement->AddSelectItem(text, DulSelectClause::NoFunction, 0, nullptr, -1, 0, 0).HasError());
    // The hand-written CASE numbers the values as the grid listed them.
    std::string handWritten = "SELECT CASE STATUS";
    int number = 0;
    // Splits at the semicolons added above, which works because no value contains one. From
    // "'O';'C';" the first pass takes positions 0 to 2 and adds WHEN 'O' THEN 1, the next starts
    // at 4 and adds WHEN 'C' THEN 2.
    for (size_t start = 0, end; (end = fetched.find(';', start)) != std::string::npos; start = end + 1)
        handWritten += " WHEN " + fetched.substr(start, end - start) + " THEN " + std::to_string(++number);
    handWritten += " ELSE 0 END FROM TESTER.SUBST";
    EXPECT_EQ(Sorted(StatementRows()), Sorted(QueryRows(handWritten.c_str()))) << Str(text);
    // Seven rows: the null takes the ELSE and gives 0, the two 'O' rows give 1 twice, and the
    // other four values give 2 to 5. The double 1 holds only if the grid listed 'O' first, so this
    // check does depend on the fetch order.
    EXPECT_EQ(Sorted(StatementRows()), Sorted("0;1;1;2;3;4;5;")) << Str(text);
}

TEST_F(TablesPageHost, SortKeysOrderTheRowsAsTheHandWrittenOrderBy)
{
    MakeSubstitutions();
    OnPage([&](KvlTablesPage& page, KvlPropertySheet&) { Add(page, "TESTER", "SUBST"); });
    m_attributes.ShowColumnPropNamesPage(0);
    for (const char* column : {"ID", "STATUS", "QTY"})
        ASSERT_FALSE(m_statement->AddSelectItem(column, DulSelectClause::NoFunction, 0, nullptr, -1, 0, 0).HasError());
    KvlSortPage page(m_attributes, *m_statement, nullptr);
    KvlPropertySheet sheet("Query", nullptr);
    sheet.AddPage(&page);
    OnModal<KvlPropertySheet>([&](KvlPropertySheet* shown) {
        // The order of adding sets the rank of the keys. QTY, at index 2, goes first and becomes
        // the main key. It leaves this list, but ID stays at index 0 for the second step.
        page.ColumnsList()->SetSel(2, TRUE);
        page.OnOrder(KvlSortPage::IDC_DESCENDING);
        page.ColumnsList()->SetSel(0, TRUE);
        page.OnOrder(KvlSortPage::IDC_ASCENDING);
        shown->PressOK();
    });
    sheet.DoModal();
    EXPECT_TRUE(BuilderWindows::Boxes().empty());
    ASSERT_EQ(m_statement->OrderByClause().GetNumberOfColumns(), 2);
    // Only the first column's values are read: ID, in QTY DESC, ID order.
    EXPECT_EQ(StatementRows(), QueryRows("SELECT ID, STATUS, QTY FROM TESTER.SUBST ORDER BY QTY DESC, ID"));
    // QTY 20 gives 3 and 6, then 10 gives 1 and 4, and 5 gives 5 and 7, each pair settled by ID.
    // The null of row 2 comes last. Nothing is sorted before comparing, since the order is what is
    // tested.
    EXPECT_EQ(StatementRows(), "3;6;1;4;5;7;2;");
}

// Three columns added at once, the second of which the host refuses as a
// sort key: the first stays sorted and both lists show the clause as it is.
TEST_F(TablesPageHost, AnAddTheClauseStopsMidwayShowsBothListsAsTheClauseIs)
{
    MakeSubstitutions();
    OnPage([&](KvlTablesPage& page, KvlPropertySheet&) { Add(page, "TESTER", "SUBST"); });
    m_attributes.ShowColumnPropNamesPage(0);
    for (const char* column : {"ID", "JL", "QTY"})
        ASSERT_FALSE(m_statement->AddSelectItem(column, DulSelectClause::NoFunction, 0, nullptr, -1, 0, 0).HasError());
    KvlSortPage page(m_attributes, *m_statement, nullptr);
    KvlPropertySheet sheet("Query", nullptr);
    sheet.AddPage(&page);
    // Joins the second text of each list item, so that a list's content and order can be compared
    // as one string.
    const auto names = [](KvlQueryListCtrl* list) {
        std::string rows;
        for (int row = 0; row < list->GetItemCount(); ++row)
            rows += Str(static_cast<KvlMultiStringListItem*>(list->GetListItem(row))->GetString(1)) + ";";
        return rows;
    };
    OnModal<KvlPropertySheet>([&](KvlPropertySheet* shown) {
        // The selection builds up over the three calls, so the single OnOrder below gets all three
        // columns.
        for (int row = 0; row < 3; ++row)
            page.ColumnsList()->SetSel(row, TRUE);
        page.OnOrder(KvlSortPage::IDC_ASCENDING);
        // One box for the whole run: JL is refused because of the 'J' stored for it in the
        // descriptions file. The run stops there, so QTY stays among the available columns
        // although the host would accept it as a key.
        EXPECT_EQ(BuilderWindows::Boxes().size(), 1u);
        EXPECT_EQ(names(page.SortedList()), "ID;");
        EXPECT_EQ(names(page.ColumnsList()), "JL;QTY;");
        shown->PressOK();
    });
    sheet.DoModal();
    // Closing with OK keeps the one key added before the refusal.
    EXPECT_EQ(m_statement->OrderByClause().GetNumberOfColumns(), 1);
}

} // namespace
