// The Joins dialog the Tables page opens, over host columns whose names
// need quotes (a leading blank, a double quote, 128 characters, mixed
// case): each condition holds one quoted name a side, shows its columns
// again when edited, and runs on the stand-in with the outer join's nulls.
#include "JoinsDialogColumns.h"
#include "TablesPageHostSuite.h"

#include "DulSelectComboBox.h"
#include "KvlJoinBuilder.h"
#include "KvlJoinsDialog.h"
#include "KvlOwnerDrawListBox.h"
#include "KvlQueryListCtrl.h"

#include <DulSelectClause.h>

namespace {

// The name is 1 + 127 = 128 characters, all upper case, so the cases expect it unquoted while the
// other three need quotes.
const std::string kLongHostColumn = "L" + std::string(127, 'O');

// The left table has a row the right one lacks.
void MakeHostileColumnTables(DulOdbcDataSource* source)
{
    // The flag lasts for the whole process, so a later call returns before it would create the
    // same tables again. It is set ahead of the assertions, which means a failed first attempt is
    // not repeated either.
    static bool made = false;
    if (made)
        return;
    made = true;
    DulStatement* statement = nullptr;
    ASSERT_TRUE(DulSucceeded(source->AllocateStatement("", statement)));
    statement->GetConnection()->SetAccessMode(DulConnection::ReadWrite);
    // Both tables get this one column list, so every column has a partner of the same name on the
    // other side. Within SQL quotes a quote is doubled: "Q""UOTE" names the column Q"UOTE.
    const std::string columns = "(\" LEAD\" INTEGER, \"Q\"\"UOTE\" INTEGER, " + kLongHostColumn + " INTEGER, \"MiXed\" INTEGER)";
    // HOSTL gets three rows and HOSTR the first two of them. A left outer join on any of the
    // columns therefore matches two rows and leaves one with a null: on the first column 1 with 1,
    // 5 with 5, and 9 with nothing.
    for (const std::string& sql :
         {"CREATE TABLE TESTER.HOSTL " + columns, "CREATE TABLE TESTER.HOSTR " + columns,
          std::string("INSERT INTO TESTER.HOSTL VALUES (1, 2, 3, 4)"),
          std::string("INSERT INTO TESTER.HOSTL VALUES (5, 6, 7, 8)"),
          std::string("INSERT INTO TESTER.HOSTL VALUES (9, 10, 11, 12)"),
          std::string("INSERT INTO TESTER.HOSTR VALUES (1, 2, 3, 4)"),
          std::string("INSERT INTO TESTER.HOSTR VALUES (5, 6, 7, 8)")}) {
        EXPECT_EQ(statement->ExecuteDirect(sql.c_str(), 0), Success) << sql;
        // The one statement object runs all the commands, so each is closed before the next is
        // executed.
        statement->CloseCursor();
    }
    source->FreeStatement(statement);
}

void PressPageButton(KvlTablesPage& page, int id)
{
    // Buttons carry their control id, in decimal, as object name; the id must belong to a button
    // on this page.
    QTest::mouseClick(page.findChild<QPushButton*>(QString::number(id)), Qt::LeftButton);
}

TEST_F(TablesPageHost, TheJoinsDialogQuotesHostColumnsAndTheOuterJoinRuns)
{
    MakeHostileColumnTables(m_source);
    const struct {
        std::string column;
        std::string quoted;
    } cases[] = {
        {" LEAD", "\" LEAD\""},
        {"Q\"UOTE", "\"Q\"\"UOTE\""},
        // An upper-case name of the host's longest length is an ordinary name.
        {kLongHostColumn, kLongHostColumn},
        {"MiXed", "\"MiXed\""},
    };
    for (const auto& c : cases) {
        // Each case needs a statement without tables or joins, made before OnPage opens the page
        // on it.
        m_statement = std::make_unique<DulSelectStatement>(nullptr, m_globals.get(), m_manager.get());
        BuilderWindows::Boxes().clear();
        const std::string condition = "HOSTL." + c.quoted + " = HOSTR." + c.quoted;
        std::string title, left, right;
        OnPage([&](KvlTablesPage& page, KvlPropertySheet&) {
            Add(page, "TESTER", "HOSTL");
            Add(page, "TESTER", "HOSTR");
            // The default condition is on the first column the tables share.
            EXPECT_EQ(Conditions(1), std::vector<std::string>{"HOSTL.\" LEAD\" = HOSTR.\" LEAD\""});
            // The type is picked while the default condition still exists; the next line makes
            // sure the pick reached the model before the condition is deleted.
            PickJoinType(page.Grid(), 1, 1);
            ASSERT_EQ(m_statement->SubQueryAt(0).FromClause().GetJoinTypeAt(1), DulJoinList::LeftOuterJoin);
            // With the default condition gone, the one the dialog adds is the only one left.
            // Otherwise the first case could pass on the default, which has the very same text.
            DulJoinList* joins = m_statement->SubQueryAt(0).JoinListAt(1);
            while (joins->GetNumberOfJoins() > 0)
                joins->DeleteJoinAt(0);

            page.Grid()->SelectRow(1);
            // The handler has to be in place before the button is pressed, because the press opens
            // the dialog modally.
            OnModal<KvlJoinsDialog>([&](KvlJoinsDialog* dialog) {
                KvlJoinBuilder& builder = dialog->Builder();
                title = dialog->windowTitle().toStdString();
                auto* ok = dialog->findChild<QPushButton*>(QString::number(IDOK));
                EXPECT_FALSE(ok->isEnabled()) << "no column chosen";
                PickJoinColumn(builder.FromColumns(), c.column);
                PickJoinColumn(builder.ToColumns(), c.column);
                EXPECT_TRUE(ok->isEnabled());
                if (c.column == "MiXed")
                    Picture(dialog, "joins-dialog-host");
                QTest::mouseClick(ok, Qt::LeftButton);
                // If OK was refused the dialog is still up; rejecting it lets the modal call
                // return, and the check of the conditions then reports the failure.
                if (dialog->isVisible())
                    dialog->reject();
            });
            PressPageButton(page, KvlTablesPage::IDC_NEW_JOIN);
            EXPECT_EQ(Conditions(1), std::vector<std::string>{condition}) << c.column;

            // Edited, the stored quoted names show their catalog columns.
            page.JoinList()->SetCurSel(0);
            // This visit only reads the two lists and then rejects, so the stored condition stays
            // as it was for the query below.
            OnModal<KvlJoinsDialog>([&](KvlJoinsDialog* dialog) {
                left = ShownJoinColumn(dialog->Builder().FromColumns());
                right = ShownJoinColumn(dialog->Builder().ToColumns());
                dialog->reject();
            });
            PressPageButton(page, KvlTablesPage::IDC_EDIT_JOIN);
        });
        // These strings start empty and are filled by the handlers, so the comparisons also fail
        // when a dialog never opened.
        EXPECT_EQ(title, "Add Join Table Conditions");
        EXPECT_EQ(left, c.column);
        EXPECT_EQ(right, c.column);
        EXPECT_TRUE(BuilderWindows::Boxes().empty()) << BuilderWindows::Boxes().front();

        for (const std::string& item : {"HOSTL." + c.quoted, "HOSTR." + c.quoted})
            ASSERT_FALSE(
                m_statement->AddSelectItem(item.c_str(), DulSelectClause::NoFunction, 0, nullptr, -1, 0, 0).HasError())
                << item;
        // Neither query has an ORDER BY, so both results are sorted before they are compared.
        const std::string rows = Sorted(AllRows());
        EXPECT_EQ(rows, Sorted(AllQueryRows(("SELECT L." + c.quoted + ", R." + c.quoted +
                                             " FROM TESTER.HOSTL L LEFT OUTER JOIN TESTER.HOSTR R ON L." + c.quoted +
                                             " = R." + c.quoted)
                                                .c_str())))
            << condition;
        // The right table's column is selected last, so its null stands just before the semicolon
        // that ends the row. Three semicolons mean three rows: two matches and the unmatched left
        // one.
        EXPECT_NE(rows.find("|NULL;"), std::string::npos) << condition << ": " << rows;
        EXPECT_EQ(std::count(rows.begin(), rows.end(), ';'), 3) << rows;
    }
}

} // namespace
