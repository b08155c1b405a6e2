// SQL answer lists through the suite's own driver: a column whose catalog
// row flags a value list fills the list from the host's value list, any
// other column by SELECT DISTINCT, with the same items as SQLite gives for
// the same table; and the distinct-values dialog arranged for the driver.
#include "HostSuiteFixture.h"

#include <DulDefaultValuesFromDistinctDialog.h>
#include <DulPromptSqlListVariable.h>
#include <DulVariableManager.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTimer>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const char kListDsn[] = "KVLISTS";
// SQLite over the stand-in's own file of the user's library.
const char kSqliteDsn[] = "KVLISTS_SQLITE";

// One host is started for the whole suite and each test opens its own connection to it. The tests
// share the file TESTER.db, so each uses its own table name or creates the table only when it is
// absent, and drops old rows where the contents matter.
class HostAnswerLists : public EngineTest::HostSuiteTest<HostAnswerLists> {
public:
    static void SetUpTestSuite()
    {
        StartHost("/tmp/kvsql-answer-lists-dm", kListDsn, {"--user", "TESTER:SECRET1", "--catalog-names"});
        // Without a ready source there is nothing to register the second data source beside.
        if (!s_source->ready())
            return;
        // The environment can name another SQLite driver; otherwise the usual Debian path for
        // 64-bit Intel is taken.
        const char* driver = std::getenv("KVSQL_SQLITE_DRIVER");
        // The process's drivers are registered where ODBCSYSINI points.
        std::ofstream(std::string(std::getenv("ODBCSYSINI")) + "/odbcinst.ini", std::ios::app)
            << "\n[SQLite3]\nDriver=" << (driver ? driver : "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so")
            << "\n";
        // Appended, so entries already in the file stay. The database is the TESTER.db that the
        // tests fill through WriteHostFile, which lets both data sources read the same rows.
        std::ofstream(s_source->folder() + "/odbc.ini", std::ios::app)
            << "\n[" << kSqliteDsn << "]\nDriver=SQLite3\nDatabase=" << s_source->host().folder() << "/TESTER.db\n";
    }

protected:
    void SetUp() override
    {
        HostSuiteTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked for here
        // before a connection is opened.
        if (IsSkipped())
            return;
        Open(kListDsn, "TESTER", "SECRET1");
    }
};

// The list's items as the prompt controls show them.
class SqlList : public DulPromptSqlListVariable {
public:
    // A one-value text list that has no source yet; each test sets the data source, table and
    // columns it needs.
    SqlList() : DulPromptSqlListVariable("&S", SqlVarChar, OneValue, "Pick", 10, 0, 0, 0, 1, 1, 0, 1) {}
    using DulPromptSqlListVariable::FillAnswerItems;
    std::vector<std::string> Items()
    {
        DulAnswerItems items;
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. After a failure the items gathered so far are still returned.
        EXPECT_EQ(FillAnswerItems(items), DulVariableError::VariableOk);
        std::vector<std::string> shown;
        for (int i = 0; i < items.items.GetSize(); ++i)
            shown.emplace_back(items.items[i]);
        return shown;
    }
};

void EnsureApplication()
{
    // A process can have only one QApplication, so one that exists is used again.
    if (QApplication::instance())
        return;
    // Qt keeps references to argc and argv for as long as the application lives, so they are
    // static. The application is left in place for later tests.
    static int argc = 1;
    static char name[] = "KVSQL_answer_lists_dm_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// Runs action on the distinct-values dialog once it is up.
void WhenDistinctDialog(std::function<void(DulDefaultValuesFromDistinctDialog*)> action)
{
    // Must be called before the dialog's exec(), which blocks. The timer fires once an event loop
    // runs, and while no such dialog is the active modal one the call queues itself again with its
    // own copy of action.
    QTimer::singleShot(0, [action] {
        if (auto* dialog = dynamic_cast<DulDefaultValuesFromDistinctDialog*>(QApplication::activeModalWidget()))
            action(dialog);
        else
            WhenDistinctDialog(action);
    });
}

} // namespace

TEST_F(HostAnswerLists, AFlaggedColumnFillsTheListFromTheHostsValueList)
{
    WriteHostFile("TESTER.db", "DROP TABLE IF EXISTS COLORS; CREATE TABLE COLORS (CODE VARCHAR(4))");
    // Only list_available is set for the column; that 1 is the flag which sends the list to the
    // host's values instead of SELECT DISTINCT.
    WriteHostFile("column_descriptions.sqlite",
                  "CREATE TABLE IF NOT EXISTS column_descriptions (library, table_name, column_name, heading1, "
                  "heading2, heading3, edit_code, edit_word, lower_limit, upper_limit, justify, display_decimals, "
                  "edit_routine, list_available, join_literal);"
                  "INSERT INTO column_descriptions (library, table_name, column_name, list_available) VALUES "
                  "('TESTER', 'COLORS', 'CODE', 1);");
    // Kept in this order, a blank value among them, none in the table itself.
    WriteHostFile("column_values.sqlite",
                  "CREATE TABLE IF NOT EXISTS column_values (library, table_name, column_name, value, remarks1, "
                  "remarks2);"
                  "INSERT INTO column_values VALUES ('TESTER', 'COLORS', 'CODE', 'R', 'Red', NULL), "
                  "('TESTER', 'COLORS', 'CODE', '  ', 'Blank', NULL), ('TESTER', 'COLORS', 'CODE', 'B', NULL, 'x');");
    DulVariableManager manager(m_manager.get());
    // This list gets its data sources through the manager it is added to, while the lists that
    // stand alone in other tests are given m_manager directly.
    auto* list = new SqlList;
    list->SetDataSource(kListDsn);
    list->SetTableOwner("TESTER");
    list->SetTable("COLORS");
    list->SetValueColumnName("CODE");
    manager.AddVariable(list);
    DulAnswerItems items;
    ASSERT_EQ(list->FillAnswerItems(items), DulVariableError::VariableOk);
    std::vector<std::string> shown;
    for (int i = 0; i < items.items.GetSize(); ++i)
        shown.push_back(std::string(items.items[i]));
    // Three rows give two items in stored order: R with its remark becomes "Red\tR", the blank
    // value is dropped, and B without a first remark stands alone, its second remark not shown.
    EXPECT_EQ(shown, (std::vector<std::string>{"Red\tR", "B"}));
}

TEST_F(HostAnswerLists, ADistinctListOnTheStandInGivesTheSameItemsAsSqliteInEveryOrder)
{
    // Seven rows give four items: the repeated R is listed once, and the null and the blank code
    // are left out although both have a name. B has no name and so tests a missing description.
    WriteHostFile("TESTER.db", "DROP TABLE IF EXISTS SHADES; CREATE TABLE SHADES (CODE VARCHAR(4), NAME VARCHAR(20));"
                               "INSERT INTO SHADES VALUES ('R', 'Alpha'), ('G', 'Zulu'), ('B', NULL), "
                               "(NULL, 'Nothing'), ('  ', 'Blank'), ('Y', 'Mike'), ('R', 'Alpha')");
    using S = DulDataSource::AllowedValuesSortType;
    // Items read description, tab, value, yet the first two orders go by the value: B, G, R, Y. By
    // description, B has none and comes first when ascending and last when descending.
    const struct {
        S sort;
        std::vector<std::string> items;
    } cases[] = {
        {S::SortValueAscending, {"B", "Zulu\tG", "Alpha\tR", "Mike\tY"}},
        {S::SortValueDescending, {"Mike\tY", "Alpha\tR", "Zulu\tG", "B"}},
        {S::SortDescriptionAscending, {"B", "Alpha\tR", "Mike\tY", "Zulu\tG"}},
        {S::SortDescriptionDescending, {"Zulu\tG", "Mike\tY", "Alpha\tR", "B"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> shown[2];
        // Pass 0 goes through the suite's own driver and pass 1 through SQLite, where the table
        // has no owner. A new list is made for each pass so that nothing read in one carries over
        // to the next.
        for (int through = 0; through < 2; ++through) {
            SqlList list;
            list.SetDataSourceManager(m_manager.get());
            list.SetDataSource(through == 0 ? kListDsn : kSqliteDsn);
            list.SetTableOwner(through == 0 ? "TESTER" : "");
            list.SetTable("SHADES");
            list.SetValueColumnName("CODE");
            list.SetDescriptionColumnName("NAME");
            list.SetSortType(c.sort);
            shown[through] = list.Items();
        }
        // The first check ties the driver to the written order, the second ties SQLite to the
        // driver. If only the second fails, the two sources differ.
        EXPECT_EQ(shown[0], c.items) << "the driver, sort " << c.sort;
        EXPECT_EQ(shown[1], shown[0]) << "SQLite, sort " << c.sort;
    }
}

TEST_F(HostAnswerLists, TheDistinctDialogOfTheOwnDriverAsksForLibraryFileAndMember)
{
    EnsureApplication();
    WriteHostFile("TESTER.db", "CREATE TABLE IF NOT EXISTS SHADES (CODE VARCHAR(4), NAME VARCHAR(20))");
    DulVariableManager manager(m_manager.get());
    CString qualifierTerm, ownerTerm, tableTerm, memberTerm, error;
    // The expected labels are asked from the driver, so the dialog is checked against the terms
    // the driver really gives.
    ASSERT_EQ(m_source->GetSourceTerminology(qualifierTerm, ownerTerm, tableTerm, memberTerm, error), 1) << error;
    DulDefaultValuesFromDistinctDialog dialog(&manager, kListDsn, nullptr, nullptr, 0, nullptr);
    using D = DulDefaultValuesFromDistinctDialog;
    QStringList owners;
    // Queued before exec() and run inside it, which is why the lambda may fill the local owners by
    // reference.
    WhenDistinctDialog([&](D* d) {
        // The dialog's controls carry their numeric id as object name, so they are found by that
        // number as text.
        const auto box = [d](int id) { return d->findChild<QComboBox*>(QString::number(id)); };
        EXPECT_EQ(d->findChild<QLabel*>(QString::number(D::IDC_ROW1_LABEL))->text().toStdString(),
                  std::string(ownerTerm));
        EXPECT_EQ(d->findChild<QLabel*>(QString::number(D::IDC_ROW3_LABEL))->text().toStdString(),
                  std::string(memberTerm));
        EXPECT_TRUE(box(D::IDC_OWNER)->isVisible() && box(D::IDC_MEMBER)->isVisible());
        EXPECT_FALSE(box(D::IDC_QUALIFIER)->isVisible());
        box(D::IDC_OWNER)->showPopup();
        box(D::IDC_OWNER)->hidePopup();
        for (int i = 0; i < box(D::IDC_OWNER)->count(); ++i)
            owners << box(D::IDC_OWNER)->itemText(i);
        // Typed in lower case, so that the upper-case keyword checked below can come only from the
        // dialog or the variable it makes.
        box(D::IDC_OWNER)->setEditText("*libl");
        box(D::IDC_TABLE)->setEditText("SHADES");
        box(D::IDC_VALUE)->setEditText("CODE");
        d->accept();
    });
    // Fatal on purpose: the variable fetched below is the one built from an accepted dialog.
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(owners.contains("TESTER")) << owners.join(",").toStdString();
    // The test takes the new variable over and frees it. The casts below rely on the dialog making
    // a SQL list variable.
    std::unique_ptr<DulVariable> made(dialog.GetNewDulVariable());
    CString owner, table;
    static_cast<DulPromptSqlListVariable&>(*made).TableOwner(owner);
    static_cast<DulPromptSqlListVariable&>(*made).Table(table);
    EXPECT_EQ(std::string(owner), "*LIBL") << "the library-list keyword is stored upper-cased";
    EXPECT_EQ(std::string(table), "SHADES");
}

TEST_F(HostAnswerLists, AColumnTheAdministratorKeepsFromDistinctListsGivesNoList)
{
    // The table has two rows, so an empty list cannot come from an empty table.
    WriteHostFile("TESTER.db", "DROP TABLE IF EXISTS HUES; CREATE TABLE HUES (CODE VARCHAR(4));"
                               "INSERT INTO HUES VALUES ('R'), ('G')");
    // The row is for *PUBLIC, so it reaches TESTER without naming that user, and its only setting
    // is the 'N' in may_distinct.
    WriteHostFile("object_settings.sqlite",
                  "CREATE TABLE IF NOT EXISTS object_settings (user_name, library, object, column_name, long_name, "
                  "row_condition, may_update, visible, may_join, may_distinct);"
                  "INSERT INTO object_settings VALUES ('*PUBLIC', 'TESTER', 'HUES', 'CODE', NULL, NULL, NULL, NULL, "
                  "NULL, 'N');");
    SqlList list;
    list.SetDataSourceManager(m_manager.get());
    list.SetDataSource(kListDsn);
    list.SetTableOwner("TESTER");
    list.SetTable("HUES");
    list.SetValueColumnName("CODE");
    DulAnswerItems items;
    // A refusal is an error with no items, unlike a column that merely has no values; the reason
    // is then read from the list's own error object.
    EXPECT_EQ(list.FillAnswerItems(items), DulVariableError::NotPossible);
    EXPECT_EQ(items.items.GetSize(), 0);
    CString message;
    list.VariableError().Message(message);
    EXPECT_EQ(std::string(message), "List of unique values is not allowed on  Column 'TESTER.HUES.CODE'");
}
