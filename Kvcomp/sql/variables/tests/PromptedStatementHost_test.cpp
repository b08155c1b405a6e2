// A SELECT statement with a range, a global list, an SQL list and the host
// library, answered in the prompt dialog, runs through the suite's own
// driver on the host stand-in with the rows expected; a library name that
// could change the statement stops it before anything runs.
#include "HostSuiteFixture.h"
#include "SqlObjectTestSupport.h"

#include <DulPromptPropertiesDialog.h>
#include <DulPromptSqlListVariable.h>
#include <DulSelectStatement.h>
#include <DulSqlError.h>
#include <DulStatement.h>
#include <DulTableReference.h>
#include <DulVariableControl.h>
#include <DulVariableManager.h>
#include <DulVariablePromptDialog.h>
#include <KvResourceTable.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

// The two text tables that LoadText searches, so that messages and prompts carry their real
// wording in these tests.
extern const KvResourcePart kvVariableTexts;
extern const KvResourcePart kvSqlObjectTexts;

namespace {

const char kDsn[] = "KVPROMPTED";
// &Ids stands twice for one range variable: its lower value fills the first place and its upper
// value the second, as in BETWEEN 2 AND 6. The &&& variable is the predefined library, which the
// tests never set themselves.
const char kStatement[] = "SELECT ID, NAME FROM TESTER.E2E_ORDERS WHERE ID BETWEEN &Ids AND &Ids AND NAME IN "
                          "(&&Names) AND REGION = &Region AND LIB = &&&KvServerLibrary";

// The variable texts are searched first, so they win if an id is in both tables. An unknown id
// returns FALSE and leaves the text untouched.
BOOL LoadText(UINT id, CString& text)
{
    for (const KvResourcePart* part : {&kvVariableTexts, &kvSqlObjectTexts})
        for (int i = 0; i < part->stringCount; ++i)
            if (part->strings[i].id == id) {
                text = part->strings[i].text;
                return TRUE;
            }
    return FALSE;
}

using Answer = std::function<void(DulVariablePromptDialog*)>;

// Runs the answer on the prompt dialog once it is up.
void WhenPrompted(const Answer& answer)
{
    // Queued before the call that opens the prompt, whose event loop then runs it. The answer is
    // captured by copy, as this function has returned by then.
    QTimer::singleShot(0, [answer] {
        if (auto* dialog = dynamic_cast<DulVariablePromptDialog*>(QApplication::activeModalWidget()))
            answer(dialog);
        else
            WhenPrompted(answer);
    });
}

class PromptedStatementHost : public EngineTest::HostSuiteTest<PromptedStatementHost> {
public:
    static void SetUpTestSuite()
    {
        StartHost("/tmp/kvsql-prompted-dm", kDsn, {"--user", "TESTER:SECRET1", "--catalog-names"});
        // Without a running host there is no data folder to fill, so the setup stops here.
        if (!s_source->ready())
            return;
        WriteOrders(s_source->host().folder());
        // The administrator keeps LIB out of lists of unique values.
        WriteHostFile("object_settings.sqlite",
                      "CREATE TABLE IF NOT EXISTS object_settings (user_name, library, object, column_name, "
                      "long_name, row_condition, may_update, visible, may_join, may_distinct);"
                      "INSERT INTO object_settings VALUES ('*PUBLIC', 'TESTER', 'E2E_ORDERS', 'LIB', NULL, "
                      "NULL, NULL, NULL, NULL, 'N');");
    }

    // TESTER's orders in a stand-in's data folder.
    static void WriteOrders(const std::string& folder)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folder + "/TESTER.db").c_str(), &db), SQLITE_OK);
        // The host may have the same database file open, so a lock is waited for, up to five
        // seconds, instead of failing at once.
        sqlite3_busy_timeout(db, 5000);
        // For the answers given in the prompt, rows 1, 3, 4 and 5 each fail exactly one condition:
        // the id range, the region, the library and the name. A condition lost from the statement
        // would therefore let an extra row through.
        EXPECT_EQ(sqlite3_exec(db,
                               "CREATE TABLE E2E_ORDERS (ID INTEGER, REGION VARCHAR(4), NAME VARCHAR(20), "
                               "LIB VARCHAR(10));"
                               "INSERT INTO E2E_ORDERS VALUES (1, 'N', 'bob', 'KESTROVA'), (2, 'N', 'bob', 'KESTROVA'),"
                               "(3, 'S', 'cy', 'KESTROVA'), (4, 'N', 'dee', 'OTHER'), (5, 'N', 'eve', 'KESTROVA'),"
                               "(6, 'N', 'dee', 'KESTROVA')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

protected:
    void SetUp() override
    {
        HostSuiteTest::SetUp();
        // A skip in the base class ends only the base's SetUp, so this one has to return by
        // itself.
        if (IsSkipped())
            return;
        // The loader that InstallObjectModel returns is put in place first, so that the next call
        // hands it to m_previous and TearDown can restore it.
        KvSetStringLoader(InstallObjectModel());
        m_previous = KvSetStringLoader(LoadText);
        if (!QApplication::instance()) {
            static int argc = 1;
            static char name[] = "KVSQL_prompted_dm_tests";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }
    void TearDown() override
    {
        // The table references hold a plain pointer to the global manager, so it is cleared before
        // the manager is destroyed.
        DulTableReference::GlobalVariables(nullptr);
        m_local.reset();
        m_global.reset();
        KvSetStringLoader(m_previous);
    }

    // The managers of a data source signed on as TESTER, with the range &Ids,
    // the global list &&Names and the SQL list &Region over the orders.
    void OpenWithVariables(const char* dsn)
    {
        Open(dsn, "TESTER", "SECRET1");
        // The managers and the statement are given no data source name of their own, so the
        // default is set before they are made.
        ASSERT_EQ(m_manager->SetDefaultDataSource(dsn, 0), Success);
        m_local = std::make_unique<DulVariableManager>(m_manager.get());
        m_global = std::make_unique<DulVariableManager>(m_manager.get());
        DulTableReference::GlobalVariables(m_global.get());
        m_local->AddVariable(new DulVariable("&Ids", SqlInteger, RangeOfValues));
        m_global->AddVariable(new DulVariable("&&Names", SqlVarChar, ListOfValues, 20));
        // Its choices are read from the REGION column of the table set below, rather than being
        // listed here.
        auto* region = new DulPromptSqlListVariable("&Region", SqlVarChar, OneValue, "Region?", 4, 0, 0, 0, 1, 1, 0, 0);
        region->SetTableOwner("TESTER");
        region->SetTable("E2E_ORDERS");
        region->SetValueColumnName("REGION");
        m_local->AddVariable(region);
    }

    // Gives the text with the variables filled in, or "" with the error set if the statement is
    // not accepted. An empty answer is meant for variables that already have values, since nobody
    // would close a prompt.
    std::string RunTimeText(const Answer& answer, DulSqlError& error)
    {
        DulSelectStatement statement(m_local.get(), m_global.get(), m_manager.get());
        // Validate runs only if the text was accepted; either failure is read from the statement.
        if (statement.SetText(kStatement)->HasError() || statement.Validate(0)->HasError()) {
            error = *statement.GetSqlError();
            return "";
        }
        if (answer)
            WhenPrompted(answer);
        CString text;
        statement.GetRunTimeText(text, error, DulVariableManager::PromptWithoutValue, nullptr, nullptr, 0);
        return std::string(text);
    }

    // The second character picks the manager: "&&Names" is looked up among the globals, "&Ids"
    // among the locals. The result is null if the variable has no such control or it is not a W.
    template <class W>
    W* Control(const char* name, DulVariableControl::VariableControlType type)
    {
        DulVariableManager* manager = name[1] == '&' ? m_global.get() : m_local.get();
        const DulVariableControl* control = manager->GetVariable(name)->GetDulVariableControl(type);
        return control ? qobject_cast<W*>(control->VariableControlWindow()) : nullptr;
    }

    // The answers: ids 2 to 6, the names bob, dee and cy, the region N.
    void Answer(DulVariablePromptDialog* dialog)
    {
        Control<QLineEdit>("&Ids", DulVariableControl::FirstEdit)->setText("2");
        Control<QLineEdit>("&Ids", DulVariableControl::SecondEdit)->setText("6");
        for (const char* name : {"bob", "dee", "cy"}) {
            Control<QLineEdit>("&&Names", DulVariableControl::FirstEdit)->setText(name);
            // Each name has to be added to the list before the edit takes the next one.
            Control<QPushButton>("&&Names", DulVariableControl::AddButton)->click();
        }
        auto* region = Control<QComboBox>("&Region", DulVariableControl::SingleCombo);
        // The choices are copied now, because the combo box belongs to a dialog that is gone when
        // the test checks them.
        for (int i = 0; i < region->count(); ++i)
            m_regions << region->itemText(i);
        region->setCurrentIndex(region->findText("N"));
        dialog->accept();
    }

    // The first column of each row, ";" after each.
    std::string Rows(const std::string& sql)
    {
        DulStatement* statement = nullptr;
        if (!DulSucceeded(m_source->AllocateStatement("", statement)))
            return "<no statement>";
        // The start value also steers the loop: "<failed>" does not end in ";", so nothing is
        // fetched and it is returned as it stands.
        std::string rows = DulSucceeded(statement->ExecuteDirect(sql.c_str(), 0)) ? "" : "<failed>";
        while (rows.empty() || rows.back() == ';') {
            // Ends at the last row and equally on an error, so a failed fetch shows as missing
            // rows.
            if (!DulSucceeded(statement->Fetch(0)))
                break;
            CString text;
            int isNull = 0;
            statement->GetData(1, text, 512, isNull);
            rows += (isNull ? std::string("NULL") : std::string(text)) + ";";
        }
        // Reached after a failed execution too, so the statement is given back on both paths.
        statement->CloseCursor();
        m_source->FreeStatement(statement);
        return rows;
    }

    KvStringLoader m_previous = nullptr;
    std::unique_ptr<DulVariableManager> m_local;
    std::unique_ptr<DulVariableManager> m_global;
    QStringList m_regions;
};

} // namespace

TEST_F(PromptedStatementHost, TheAnsweredStatementRunsOnTheStandInWithTheRowsExpected)
{
    OpenWithVariables(kDsn);
    DulSqlError error;
    const std::string text = RunTimeText([this](DulVariablePromptDialog* d) { Answer(d); }, error);
    ASSERT_FALSE(error.HasError()) << MessageOf(error);
    EXPECT_NE(text.find("'KESTROVA'"), std::string::npos) << text;
    // Each region once, though five of the six orders have N.
    EXPECT_EQ(m_regions, (QStringList{"N", "S"})) << "the SQL list offers the column's values";
    // Ids 2 to 6 in region N leave 2, 4, 5 and 6; order 4 drops out by its library and order 5 by
    // its name.
    EXPECT_EQ(Rows(text + " ORDER BY 1"), "2;6;") << text;
}

// A stand-in announces a library whose name holds a quote or a line break:
// the statement gets no run-time text (so nothing runs) and the error names
// the data source.
TEST_F(PromptedStatementHost, ALibraryNameThatCouldChangeTheStatementStopsIt)
{
    // A quote would end the literal around the name early, and a line break would carry the text
    // after it onto a new line of the statement.
    const struct {
        const char *library, *dsn;
    } cases[] = {{"O'NEIL", "KVLIBQUOTE"}, {"KESTROVA\n--", "KVLIBBREAK"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dsn);
        // Each case needs its own host, because the library name is given when it starts. It lives
        // until the end of the loop body.
        kvtest::HostProcess host(kvtest::ProgramFolder() + "kvhost",
                                 {"--user", "TESTER:SECRET1", "--catalog-names", "--host-library", c.library});
        ASSERT_NE(host.port(), 0);
        WriteOrders(host.folder());
        ASSERT_TRUE(kvtest::RegisterHostDsn(KV_SOURCE_DIR, s_source->folder(), c.dsn, host.port()));
        OpenWithVariables(c.dsn);
        // With values set beforehand no prompt is needed, so RunTimeText can be called without an
        // answer.
        m_local->GetVariable("&Ids")->SetValue("1");
        m_local->GetVariable("&Ids")->SetValue2("9");
        m_global->GetVariable("&&Names")->SetValue("bob");
        m_local->GetVariable("&Region")->SetValue("N");
        DulSqlError error;
        EXPECT_EQ(RunTimeText(nullptr, error), "");
        EXPECT_EQ(MessageOf(error), std::string(c.dsn) + ": An incorrect variable value has been entered.");
        // The error is also recorded on the predefined variable itself, in the global manager.
        EXPECT_EQ(m_global->GetVariable("&&&KvServerLibrary")->VariableError().CurrentVariableStatus(),
                  DulVariableError::NotPossible);
        // The managers are released while this case's host is still running.
        m_local.reset();
        m_global.reset();
    }
}

// A column the administrator keeps out of lists of unique values is offered
// no list of a data source's values, and a variable that had one loses it.
TEST_F(PromptedStatementHost, APromptForAColumnWithoutValueListsOffersNoDataSourceList)
{
    OpenWithVariables(kDsn);
    DulSelectStatement statement(m_local.get(), m_global.get(), m_manager.get());
    ASSERT_FALSE(statement.SetText("SELECT LIB, REGION FROM TESTER.E2E_ORDERS")->HasError());
    ASSERT_FALSE(statement.Validate(0)->HasError()) << MessageOf(*statement.GetSqlError());
    // Gives the variable a data source list to begin with, so the first case can show that it is
    // lost.
    static_cast<DulPromptSqlListVariable*>(m_local->GetVariable("&Region"))->SetDataSource(kDsn);
    // Column 0 is LIB, which the object settings bar from lists of unique values: one source fewer
    // is offered, and the result is a plain prompt variable. REGION keeps the fourth entry and its
    // class.
    const struct {
        int column, sources, variableClass;
    } cases[] = {{0, 3, DulVariable::PromptVariable}, {1, 4, DulVariable::PromptSqlListVariable}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        DulPromptPropertiesDialog dialog(m_local.get(), kDsn, m_local->GetVariable("&Region"),
                                         statement.SelectClause(0).ColumnAt(c.column), 1, "", nullptr);
        EXPECT_EQ(dialog.findChildren<QComboBox*>().at(0)->count(), c.sources);
        dialog.accept();
        std::unique_ptr<DulVariable> result(dialog.GetNewDulVariable());
        EXPECT_EQ(result->GetVariableClass(), c.variableClass);
    }
}
