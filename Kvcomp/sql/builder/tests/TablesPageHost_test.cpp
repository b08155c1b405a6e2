// The Tables page offscreen on the host stand-in through the suite's own
// driver: the current database, library, file and member lists, the host's
// join types, the cross-join question, an exception join's rows, a column
// the host keeps out of joins, a member the file lacks, and the If-then-else
// Assistant's CASE column.
#include "TablesPageHostSuite.h"

#include "DulIfThenElse.h"
#include "KvlCaseGrid.h"
#include "KvlIfThenElsePage.h"

#include <DulSelectClause.h>

#include <QApplication>
#include <QHeaderView>

namespace {

// The own driver: the current database shown, libraries, files and members
// listed from the catalog, the host's four join types, and the question
// before a joined table turns into a cross join.
TEST_F(TablesPageHost, ListsTheHostsNamesAndJoinTypes)
{
    OnPage([&](KvlTablesPage& page, KvlPropertySheet& sheet) {
        // The lists and join types checked below depend on the kind of source, so the test stops
        // here if the page took the host for another kind.
        ASSERT_EQ(page.GetSourceKind(), KvlTablesPage::OwnDriverSource);
        auto* database = page.findChild<QLineEdit*>(QString::number(KvlTablesPage::IDC_DATABASE));
        EXPECT_TRUE(database->isVisible());
        EXPECT_FALSE(database->text().isEmpty());
        DulCatalogInfoComboBox* owner = Combo(page, KvlTablesPage::IDC_OWNER);
        owner->showPopup();
        // Only the start of an entry is compared, so whatever follows the name in the list does
        // not matter.
        EXPECT_GE(owner->findText("KVDEMO", Qt::MatchStartsWith), 0);
        owner->hidePopup();
        owner->setEditText("KVDEMO");
        DulCatalogInfoComboBox* table = Combo(page, KvlTablesPage::IDC_TABLE);
        table->showPopup();
        EXPECT_GE(table->findText("CUSTOMERS", Qt::MatchStartsWith), 0);
        table->hidePopup();
        // The member list is checked only after this, because it is enabled once a table is named.
        table->setEditText("CUSTOMERS");
        DulCatalogInfoComboBox* member = Combo(page, KvlTablesPage::IDC_MEMBER);
        EXPECT_TRUE(member->isEnabled()) << "a table is named";
        member->showPopup();
        EXPECT_GE(member->findText("CUSTOMERS", Qt::MatchStartsWith), 0);
        member->hidePopup();
        member->setEditText("");

        Add(page, "KVDEMO", "CUSTOMERS");
        Add(page, "KVDEMO", "ORDERS");
        EXPECT_TRUE(BuilderWindows::Boxes().empty());
        // CUSTNO is the column name both tables share, so the page proposes it as the condition
        // without asking.
        EXPECT_EQ(Conditions(1), std::vector<std::string>{"CUSTOMERS.CUSTNO = ORDERS.CUSTNO"});
        QStringList names;
        // A choice line has fields separated by tabs; section 1 is what follows the first tab,
        // which is the name the user sees.
        for (const QString& line : page.Grid()->ChoiceLines(0))
            names << line.section('\t', 1);
        EXPECT_EQ(names, (QStringList{"Inner Join", "Left Outer Join", "Exception Join", "Cross Join"}));

        page.Grid()->SelectRow(1);
        // Removes an editor still waiting for deletion, so that the search for "choice" below
        // finds the one opened for row 1.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        page.Grid()->edit(page.Grid()->model()->index(1, 0));
        if (auto* box = page.Grid()->findChild<QComboBox*>("choice"))
            box->showPopup();
        Picture(&sheet, "tables-page-host");
        if (auto* box = page.Grid()->findChild<QComboBox*>("choice"))
            box->hidePopup();

        // The answer has to be queued before the choice, because the question comes up while
        // PickJoinType is still running.
        BuilderWindows::Answers() = {IDNO};
        // Positions count from 0 in the list checked above, so 3 is Cross Join.
        PickJoinType(page.Grid(), 1, 3);
        ASSERT_EQ(BuilderWindows::Boxes().size(), 1u);
        // A result of 0 from rfind with start 0 means the text begins with these words; the rest
        // of the message is left open.
        EXPECT_EQ(BuilderWindows::Boxes()[0].rfind("Changing your join to a Cross Join will remove", 0), 0u);
        // After No, the statement, the picture in the grid and the condition must all be as they
        // were. A change to only one of them would let the page and the statement drift apart.
        EXPECT_EQ(m_statement->SubQueryAt(0).FromClause().GetJoinTypeAt(1), DulJoinList::InnerJoin);
        EXPECT_EQ(page.Grid()->ChoicePosition(1, 0), 0) << "the old picture again";
        EXPECT_EQ(Conditions(1).size(), 1u);
        // With Yes, the same choice goes through: the condition is dropped, and the button for a
        // new join is disabled because a cross join takes no conditions.
        BuilderWindows::Answers() = {IDYES};
        PickJoinType(page.Grid(), 1, 3);
        EXPECT_EQ(m_statement->SubQueryAt(0).FromClause().GetJoinTypeAt(1), DulJoinList::CrossJoin);
        EXPECT_TRUE(Conditions(1).empty());
        EXPECT_FALSE(page.GetDlgItem(KvlTablesPage::IDC_NEW_JOIN)->isEnabled());

        // A second copy of a table: Name is the name the query knows it by,
        // Description the table's own (its name where it has no text); no
        // heading is cut.
        Add(page, "KVDEMO", "CUSTOMERS");
        ASSERT_EQ(page.Grid()->rowCount(), 3);
        EXPECT_EQ(page.Grid()->horizontalHeaderItem(1)->text(), "Name");
        EXPECT_EQ(page.Grid()->horizontalHeaderItem(2)->text(), "Description");
        EXPECT_EQ(page.Grid()->item(2, 1)->text(), "CUSTOMERS(1)");
        EXPECT_EQ(page.Grid()->item(2, 2)->text(), "CUSTOMERS");
        // The size hint is the width the heading needs for its full text.
        for (int column = 0; column < page.Grid()->columnCount(); ++column)
            EXPECT_GE(page.Grid()->columnWidth(column), page.Grid()->horizontalHeader()->sectionSizeHint(column)) << column;
        Picture(&sheet, "tables-page-host-copy");
    });
}

// Position 2 in the list of join types is the exception join, which keeps the rows of the first
// table that have no match in the second. Only customer 1 has an order, so customers 2 and 3
// remain. The rows are checked against fixed names and against a hand-written query.
TEST_F(TablesPageHost, AnExceptionJoinGivesTheUnmatchedRows)
{
    OnPage([&](KvlTablesPage& page, KvlPropertySheet&) {
        Add(page, "TESTER", "CUST");
        Add(page, "TESTER", "ORD");
        ASSERT_EQ(Conditions(1), std::vector<std::string>{"CUST.CUSTNO = ORD.CUSTNO"});
        PickJoinType(page.Grid(), 1, 2);
        EXPECT_EQ(m_statement->SubQueryAt(0).FromClause().GetJoinTypeAt(1), DulJoinList::ExceptionJoin);
    });
    // The page adds tables and joins but no column, so one is selected here before the statement
    // is run.
    ASSERT_FALSE(m_statement->AddSelectItem("CUST.NAME", DulSelectClause::NoFunction, 0, nullptr, -1, 0, 0).HasError());
    EXPECT_EQ(Sorted(StatementRows()), "Bo;Cy;");
    EXPECT_EQ(Sorted(StatementRows()),
              Sorted(QueryRows("SELECT C.NAME FROM TESTER.CUST C EXCEPTION JOIN TESTER.ORD O ON C.CUSTNO = O.CUSTNO")));
}

TEST_F(TablesPageHost, AColumnTheHostKeepsOutOfJoinsIsNeverProposed)
{
    // The 'N' is the ninth value and so falls on may_join; the columns left NULL set nothing.
    // Without this row the two tables would be joined on CUSTNO, as the exception join test shows.
    WriteHostFile("object_settings.sqlite",
                  "CREATE TABLE IF NOT EXISTS object_settings (user_name, library, object, column_name, long_name, "
                  "row_condition, may_update, visible, may_join, may_distinct);"
                  "INSERT INTO object_settings VALUES ('*PUBLIC', 'TESTER', 'ORD', 'CUSTNO', NULL, NULL, NULL, NULL, "
                  "'N', NULL);");
    OnPage([&](KvlTablesPage& page, KvlPropertySheet&) {
        Add(page, "TESTER", "CUST");
        Add(page, "TESTER", "ORD");
    });
    WriteHostFile("object_settings.sqlite", "DELETE FROM object_settings WHERE object = 'ORD'");
    EXPECT_TRUE(Conditions(1).empty());
    // Both tables are still added; the user is only told that a condition is missing.
    EXPECT_EQ(BuilderWindows::Boxes(), std::vector<std::string>{kNotAllJoined});
}

TEST_F(TablesPageHost, AMemberTheFileLacksIsRefused)
{
    OnPage([&](KvlTablesPage& page, KvlPropertySheet&) {
        // The two bytes after M are one letter outside ASCII in UTF-8. The page refuses the text
        // with this message and empties the field.
        Add(page, "KVDEMO", "CUSTOMERS", "M\xc3\x84");
        EXPECT_EQ(BuilderWindows::Boxes(), std::vector<std::string>{"Double byte data is not allowed."});
        EXPECT_TRUE(Combo(page, KvlTablesPage::IDC_MEMBER)->currentText().isEmpty());
        // Cleared so that the count after the page closes covers the unknown member alone. The
        // last Add names a member that exists and must not add a box.
        BuilderWindows::Boxes().clear();
        Add(page, "KVDEMO", "CUSTOMERS", "NOPE");
        EXPECT_EQ(page.Grid()->rowCount(), 0);
        Add(page, "KVDEMO", "CUSTOMERS", "CUSTOMERS");
        EXPECT_EQ(page.Grid()->rowCount(), 1);
    });
    ASSERT_EQ(BuilderWindows::Boxes().size(), 1u) << "refused with its message";
    EXPECT_EQ(m_statement->SubQueryAt(0).FromClause().GetNumberOfTables(), 1);
}

// Host names with blanks, mixed case and keywords become one quoted name in the
// FROM clause and its condition; a typed text that is no table is refused.
TEST_F(TablesPageHost, HostileNamesAreOneQuotedNameOrRefused)
{
    static bool made = false;
    if (!made) {
        DulStatement* statement = nullptr;
        ASSERT_TRUE(DulSucceeded(m_source->AllocateStatement("", statement))) << Message();
        statement->GetConnection()->SetAccessMode(DulConnection::ReadWrite);
        for (const char* sql : {"CREATE TABLE TESTER.\"Mixed Case Tab\" (CUSTNO INTEGER, \"Note Q\" VARCHAR(5))",
                                "CREATE TABLE TESTER.\"SELECT\" (CUSTNO INTEGER, \"FROM\" INTEGER)",
                                "INSERT INTO TESTER.\"SELECT\" VALUES (3, 9)"}) {
            EXPECT_EQ(statement->ExecuteDirect(sql, 0), Success) << sql << ": " << Message();
            statement->CloseCursor();
        }
        m_source->FreeStatement(statement);
        // The statement runs in the library's own database file, so the table is named without
        // TESTER. Its row has CUSTNO 2 and the row in "SELECT" has 3, so the two accepted cases
        // give Bo and Cy.
        WriteHostFile("TESTER.db", "INSERT INTO \"Mixed Case Tab\" VALUES (2, 'w')");
        made = true;
    }
    // The last two entries must not be taken as anything but a name: one carries a second SQL
    // statement, the other a percent sign, which as a LIKE pattern would match CUST.
    const struct {
        const char* typed;
        const char* expected; // the rows of a hand-written query, empty when refused
    } cases[] = {
        {"\"Mixed Case Tab\"", "SELECT C.NAME FROM TESTER.CUST C, TESTER.\"Mixed Case Tab\" W WHERE C.CUSTNO = W.CUSTNO"},
        {"\"SELECT\"", "SELECT C.NAME FROM TESTER.CUST C, TESTER.\"SELECT\" S WHERE C.CUSTNO = S.CUSTNO"},
        {"T; DROP TABLE X", ""},
        {"CU%", ""},
    };
    for (const auto& c : cases) {
        // Each case starts with an empty statement, or the tables of the case before would still
        // be in it. The engine can stay, because it is handed the statement on each call.
        m_statement = std::make_unique<DulSelectStatement>(nullptr, m_globals.get(), m_manager.get());
        BuilderWindows::Boxes().clear();
        OnPage([&](KvlTablesPage& page, KvlPropertySheet&) {
            Add(page, "TESTER", "CUST");
            Add(page, "TESTER", c.typed);
        });
        const int tables = m_statement->SubQueryAt(0).FromClause().GetNumberOfTables();
        if (*c.expected == 0) {
            // CUST, added first, remains; only the second text was refused.
            EXPECT_EQ(tables, 1) << c.typed;
            EXPECT_EQ(BuilderWindows::Boxes().size(), 1u) << c.typed << ": refused with the model's message";
            continue;
        }
        ASSERT_EQ(tables, 2) << c.typed;
        // The text after the check is built only when the check fails, and then there is a first
        // box to read.
        EXPECT_TRUE(BuilderWindows::Boxes().empty()) << c.typed << ": " << BuilderWindows::Boxes().front();
        EXPECT_EQ(Conditions(1).size(), 1u) << c.typed;
        ASSERT_FALSE(
            m_statement->AddSelectItem("CUST.NAME", DulSelectClause::NoFunction, 0, nullptr, -1, 0, 0).HasError());
        CString text;
        m_statement->GetFormattedText(text);
        // The statement's text is parsed again by a second statement. A name that lost its quotes
        // would fail here or give another number of tables.
        DulSelectStatement reread(nullptr, m_globals.get(), m_manager.get());
        ASSERT_FALSE(reread.SetText(text)->HasError()) << Str(text);
        ASSERT_FALSE(reread.Validate(0)->HasError()) << Str(text);
        EXPECT_EQ(reread.SubQueryAt(0).FromClause().GetNumberOfTables(), 2) << Str(text);
        EXPECT_EQ(Sorted(StatementRows()), Sorted(QueryRows(c.expected))) << Str(text);
        // Two empty results would also be equal, so the comparison above needs this check beside
        // it.
        EXPECT_FALSE(StatementRows().empty()) << Str(text);
    }
}

// The If-then-else Assistant on the stand-in: rows typed into its grid give
// a CASE column whose rows are the hand-written query's.
void TypeIntoHostCell(KvlCaseGrid* grid, int row, int column, const QString& text)
{
    // Focus takes effect only in the active window, and offscreen nothing else activates it.
    QApplication::setActiveWindow(grid->window());
    grid->SetCurrentCell(row, column);
    grid->setFocus();
    // The focus widget is asked for anew for each key, because the first key can open an editor
    // that takes the focus. Only Latin-1 characters can be typed this way.
    for (const QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    // Tab leaves the cell, so that the typed text is taken over before the next cell is filled.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

TEST_F(TablesPageHost, TypedRowsGiveTheCaseColumnOfTheHandWrittenQuery)
{
    // The assistant works on the statement, so CUST is put into it first through the page.
    OnPage([&](KvlTablesPage& page, KvlPropertySheet&) { Add(page, "TESTER", "CUST"); });
    DulIfThenElse assistant(CString{});
    // Registered before Edit, which opens the sheet and returns only when these steps have pressed
    // OK.
    OnModal<KvlPropertySheet>([](KvlPropertySheet* sheet) {
        auto* page = dynamic_cast<KvlIfThenElsePage*>(sheet->GetActivePage());
        ASSERT_NE(page, nullptr);
        KvlCaseGrid* grid = page->Grid();
        TypeIntoHostCell(grid, 1, KvlCaseGrid::kIfValueColumn, "CUSTNO > 2");
        TypeIntoHostCell(grid, 1, KvlCaseGrid::kThenValueColumn, "'MANY'");
        // Makes room for a second condition. Row 2 is filled only after this, and LastRow is read
        // later still, when the ELSE row has its final position.
        page->OnCommand(KvlIfThenElsePage::kInsertRow, 0);
        TypeIntoHostCell(grid, 2, KvlCaseGrid::kIfValueColumn, "CUSTNO = 2");
        TypeIntoHostCell(grid, 2, KvlCaseGrid::kThenValueColumn, "'TWO'");
        TypeIntoHostCell(grid, grid->LastRow(), KvlCaseGrid::kThenValueColumn, "'ONE'");
        sheet->PressOK();
    });
    ASSERT_EQ(assistant.Edit(m_attributes, *m_statement, nullptr, 0), IDOK);
    EXPECT_TRUE(BuilderWindows::Boxes().empty());
    CString text;
    assistant.GetText(text);
    ASSERT_FALSE(m_statement->AddSelectItem(text, DulSelectClause::NoFunction, 0, nullptr, -1, 0, 0).HasError());
    // CASE takes the first condition that holds: customer 3 gives MANY, 2 gives TWO, and 1 meets
    // neither and gives ONE. Sorting then puts ONE before TWO.
    EXPECT_EQ(Sorted(StatementRows()), "MANY;ONE;TWO;");
    EXPECT_EQ(Sorted(StatementRows()),
              Sorted(QueryRows("SELECT CASE WHEN CUSTNO > 2 THEN 'MANY' WHEN CUSTNO = 2 THEN 'TWO' ELSE 'ONE' END "
                               "FROM TESTER.CUST")));
}

} // namespace
