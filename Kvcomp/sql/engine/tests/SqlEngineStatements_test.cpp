// The SQL engine running select statements of the SQL object model on
// SQLite: the data source the statement names (or the default one it refers
// to), its variables asked for, a prompt the user cancels, a source the
// manager lacks, and a cancel that finds the run the statement started.
#include "RefsSqliteFixture.h"

#include <DulDataSource.h>
#include <DulDataSourceReference.h>
#include <DulResultSet.h>
#include <DulSqlEngine.h>
#include <DulVariable.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <string>

namespace {

// Runs parsed select statements through DulSqlEngine and checks the rows, or the message the
// engine keeps on failure. Parse gives the text to the statement and validates it, Run executes it
// under transaction "T", and Rows flattens the result for comparison. The statement works with the
// local variables, the global ones and the manager by plain pointers, so SetUp builds these before
// it and TearDown releases it first. Where a run must not start, the set pointer holds a marker
// address that has to come back unchanged.
class SqlEngineStatements : public RefsSqliteTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the manager that the engine, the variables and the
        // statement are given comes from it.
        RefsSqliteTest::SetUp();
        m_engine = std::make_unique<DulSqlEngine>(m_manager.get());
        m_locals = std::make_unique<DulVariableManager>(m_manager.get());
        m_statement = std::make_unique<DulSelectStatement>(m_locals.get(), m_globals.get(), m_manager.get());
    }
    void TearDown() override
    {
        // The reverse order of SetUp: the statement goes before the variables it points to, and
        // all go before the manager of the base fixture.
        m_statement.reset();
        m_locals.reset();
        m_engine.reset();
        RefsSqliteTest::TearDown();
    }
    void Parse(const char* text)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so later failures
        // of the same test may just follow from this one.
        ASSERT_FALSE(m_statement->SetText(text)->HasError()) << MessageOf(*m_statement->GetSqlError());
        ASSERT_FALSE(m_statement->Validate(0)->HasError()) << MessageOf(*m_statement->GetSqlError());
    }
    DataEngineReturnStatus Run(DulResultSet*& set, DulVariableManager::PromptDisplayType prompt, int asynchronous = 0)
    {
        return m_engine->ExecuteStatement(m_statement.get(), "T", set, asynchronous, -1, 50, 0, 0, prompt, nullptr);
    }
    // The rows of a set, each row's columns joined by "|".
    static std::string Rows(DulResultSet& set)
    {
        // Rows are counted by asking RowExists until it denies one, so no total is needed
        // beforehand. Two rows of two columns give "1|one;2|two;", and a null value reads NULL.
        std::string rows;
        for (long row = 0; set.RowExists(row, 0) == RowExists; ++row) {
            for (short column = 0; column < set.NumberOfColumns(); ++column) {
                CString value;
                int isNull = 0;
                set.GetValueAt(column, row, value, isNull, nullptr, -1);
                rows += (column ? "|" : "") + (isNull ? std::string("NULL") : Str(value));
            }
            rows += ";";
        }
        return rows;
    }
    std::string EngineMessage()
    {
        CString message;
        m_engine->SqlEngineError().Message(message);
        return Str(message);
    }

    std::unique_ptr<DulSqlEngine> m_engine;
    std::unique_ptr<DulVariableManager> m_locals;
};

// Presses Cancel on the prompt once it is shown.
void CancelThePrompt()
{
    // The timer fires only when an event loop runs, which is the prompt's own loop once Run has
    // opened it. If no modal dialog is active yet, the function queues itself again until there is
    // one.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
        else
            CancelThePrompt();
    });
}

void EnsureApplication()
{
    // QApplication keeps a reference to argc and uses argv for its whole life, so both are static.
    // The object is made at most once and is not deleted here, as a process can have only one.
    static int argc = 1;
    static char name[] = "KVSQL_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

} // namespace

TEST_F(SqlEngineStatements, AStatementRunsOnTheDataSourceItNamesOrTheDefaultOneItRefersTo)
{
    Parse("SELECT ID, NAME FROM ORDERS");
    ASSERT_TRUE((*m_statement->GetDataSourceAt(0))->IsDefaultReference());
    DulResultSet* set = nullptr;
    ASSERT_EQ(Run(set, DulVariableManager::PromptNothing), Success) << EngineMessage();
    EXPECT_EQ(Str(set->DataSource()->DataSourceName()), kRefsDsn);
    EXPECT_EQ(Rows(*set), RefsRows("SELECT ID, NAME FROM ORDERS"));
    // The literal rows guard against both sides of the check above being wrong in the same way,
    // for instance both empty.
    EXPECT_EQ(Rows(*set), "1|one;2|two;");
    // Run names no user, and the set keeps an empty user id for the default one.
    EXPECT_EQ(set->UserId(), CString());
    EXPECT_EQ(set->TransactionId(), CString("T"));

    // A new statement starts again with the default reference, which is then linked to the other
    // source before the text is parsed, so that parsing, validation and run all work with the new
    // link.
    m_statement = std::make_unique<DulSelectStatement>(m_locals.get(), m_globals.get(), m_manager.get());
    DulSqlError error;
    ASSERT_EQ((*m_statement->GetDataSourceAt(0))->ChangeLink(kOtherRefsDsn, error), DulSqlReference::Valid)
        << MessageOf(error);
    Parse("SELECT ID, NAME FROM ORDERS_MOVED");
    DulResultSet* moved = nullptr;
    ASSERT_EQ(Run(moved, DulVariableManager::PromptNothing), Success) << EngineMessage();
    EXPECT_EQ(Str(moved->DataSource()->DataSourceName()), kOtherRefsDsn);
    EXPECT_EQ(Rows(*moved), "4|four;");
}

TEST_F(SqlEngineStatements, VariablesAreAskedForAndACancelledPromptRunsNothing)
{
    auto* variable = new DulVariable("&V", SqlInteger, OneValue);
    m_locals->AddVariable(variable);
    Parse("SELECT ID, NAME FROM ORDERS WHERE ID = &V");
    // The application must exist before a dialog can open, and the cancel must be queued before
    // Run, which does not return while the prompt is shown.
    EnsureApplication();
    CancelThePrompt();
    // The marker address is only compared, never followed. It shows that a cancelled prompt leaves
    // the caller's pointer alone.
    DulResultSet* set = reinterpret_cast<DulResultSet*>(8);
    EXPECT_EQ(Run(set, DulVariableManager::PromptWithoutValue), Error);
    EXPECT_EQ(set, reinterpret_cast<DulResultSet*>(8));
    EXPECT_EQ(m_engine->SqlEngineError().Message(), 23000u);
    EXPECT_EQ(EngineMessage(), "User canceled the variable prompt dialog");

    // Now that the variable has a value, PromptWithoutValue has nothing to ask. No cancel is
    // queued for this run, so a prompt would block it.
    ASSERT_EQ(variable->AppendValue("2"), 1);
    set = nullptr;
    ASSERT_EQ(Run(set, DulVariableManager::PromptWithoutValue), Success) << EngineMessage();
    EXPECT_EQ(Rows(*set), "2|two;");
}

// A query kept from a data source that is gone.
TEST_F(SqlEngineStatements, AStatementOnASourceTheManagerLacksLeavesTheManagersMessage)
{
    Parse("SELECT ID FROM ORDERS");
    // The text is parsed while the source still exists and only then moved to an unknown name, so
    // the failure comes from the run and not from parsing.
    m_statement->GetDataSourceAt(0)->Initialize("No Such Source", m_manager.get());
    DulResultSet* set = reinterpret_cast<DulResultSet*>(8);
    EXPECT_EQ(Run(set, DulVariableManager::PromptNothing), NotFound);
    EXPECT_EQ(set, reinterpret_cast<DulResultSet*>(8));
    EXPECT_EQ(m_engine->SqlEngineError().Message(), 21315u); // "The data source does not exist."
    EXPECT_EQ(m_engine->CancelStatement(m_statement.get(), ""), NotFound);
    // A null statement is answered with NotFound as well, and it too leaves the marker in place.
    EXPECT_EQ(m_engine->ExecuteStatement(nullptr, "", set, 0, -1, 50, 0, 0, DulVariableManager::PromptNothing,
                                         nullptr),
              NotFound);
    EXPECT_EQ(set, reinterpret_cast<DulResultSet*>(8));
}

// A cancel writes the text again without asking for variables, so it finds
// the run the statement started with the values the prompt gave.
TEST_F(SqlEngineStatements, CancellingAStatementFindsItsAsynchronousRun)
{
    auto* variable = new DulVariable("&V", SqlInteger, OneValue);
    variable->AppendValue("1");
    m_locals->AddVariable(variable);
    Parse("SELECT ID FROM ORDERS WHERE ID >= &V");
    DulResultSet* set = nullptr;
    DataEngineReturnStatus state = Run(set, DulVariableManager::PromptNothing, 1);
    ASSERT_EQ(state, NeedsConnection) << EngineMessage();
    // The lock keeps the set alive while the test goes on stepping it after the cancel.
    set->LockResultSet();
    ASSERT_EQ(set->ExecuteStatement(), StillExecuting) << "the statement is allocated";
    // The transaction must be the "T" that Run used; with another one the cancel would look for a
    // different run.
    EXPECT_EQ(m_engine->CancelStatement(m_statement.get(), "T"), Success) << EngineMessage();
    state = set->ExecuteStatement();
    // StillExecuting and MoreRows are the states in between. The limit of 100 makes a set that
    // never settles fail the test instead of hanging it.
    for (int asked = 0; asked < 100 && (state == StillExecuting || state == MoreRows); ++asked)
        state = set->ExecuteStatement();
    EXPECT_EQ(state, Cancelled);
    set->UnlockResultSet();
}

TEST_F(SqlEngineStatements, ATextThatDoesNotParseRunsNothing)
{
    // The condition after WHERE is missing. Run then answers with the parse error that the
    // statement already holds, so both messages must be equal.
    ASSERT_TRUE(m_statement->SetText("SELECT ID FROM ORDERS WHERE")->HasError());
    DulResultSet* set = reinterpret_cast<DulResultSet*>(8);
    EXPECT_EQ(Run(set, DulVariableManager::PromptNothing), Error);
    EXPECT_EQ(set, reinterpret_cast<DulResultSet*>(8));
    EXPECT_EQ(EngineMessage(), MessageOf(*m_statement->GetSqlError()));
}
