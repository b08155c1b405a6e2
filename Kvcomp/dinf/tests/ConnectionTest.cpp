/*
 * Checks how connections are named, how a connection serves one attached handle at a time, how the
 * demo source answers from its table, and how statements and transactions behave. The plain tests
 * cover names and headings without opening a connection. The fixtures start with the demo source
 * connected but released, so a handle has to be attached before its connection is used. Database
 * files carry over from test to test, so the fixtures recreate the tables they read.
 */
#include "DemoSource.h"

#include <KvlConnection.h>
#include <KvlDatasourceManager.h>
#include <KvlDisplayColumns.h>
#include <KvlStatement.h>

#include <sqlext.h>

#include <cstdlib>

using namespace KvDinfTest;

namespace {

TEST(ConnectionNames, FieldsJoinAndTheDatasourceNameComesFirst)
{
    CString name;
    KvlConnection::GenerateConnectionName("DSN", "app", "1.0", "ANN", 2, name);
    EXPECT_STREQ(name, "DSN;app;1.0;ANN;2");
    // Null texts become empty fields but keep their separators, so the datasource name is still
    // the part before the first semicolon.
    KvlConnection::GenerateConnectionName("DSN", nullptr, nullptr, nullptr, 0, name);
    EXPECT_STREQ(name, "DSN;;;;0");

    // Each pair is a connection name and the datasource name expected from it: the text before the
    // first semicolon, or the whole text if there is none.
    const std::pair<const char*, const char*> cases[] = {{"DSN;app;1;U;0", "DSN"}, {";x", ""}, {"NoSeparator", "NoSeparator"}, {"", ""}};
    for (const auto& [connection, dsn] : cases) {
        // The stale text shows that an empty result overwrites the output instead of leaving it as
        // it was.
        CString out = "stale";
        KvlDatasource(connection).GetDatasourceName(out);
        EXPECT_STREQ(out, dsn) << connection;
    }
}

TEST(ConnectionNames, DemoSourcesAreKnownByTheirNameInAnyCase)
{
    // The match is a prefix without regard to case: extra text after the name is accepted, while a
    // name one letter short or with the words further in is not.
    EXPECT_TRUE(KvlConnection::IsDemoDatasourceName("Kestrova Demo"));
    EXPECT_TRUE(KvlConnection::IsDemoDatasourceName("KESTROVA demo 2"));
    EXPECT_FALSE(KvlConnection::IsDemoDatasourceName("Kestrova Dem"));
    EXPECT_FALSE(KvlConnection::IsDemoDatasourceName("My Kestrova Demo"));
}

class Connection : public DemoConnected {};

TEST_F(Connection, AConnectionServesOneHandleAtATime)
{
    KvlDatasource again;
    // Source, application, version and user equal those of the fixture's connection, and the last
    // number is 0, so the handle joins the open connection and the count stays at 1.
    ASSERT_TRUE(KvlDatasourceManager::GetObjectA()->Connect(kDemoDsn, "KVDINF_tests", "1.0", "ann", "secret", 0, 0,
                                                            again));
    EXPECT_EQ(KvlDatasourceManager::GetObjectA()->GetConnectionCount(), 1);
    EXPECT_STREQ(again.GetConnectionName(), m_source.GetConnectionName());

    ASSERT_TRUE(m_source.Attach());
    EXPECT_FALSE(again.Attach());
    m_source.Release();
    EXPECT_TRUE(again.Attach());
    again.Release();

    // A new connection of the same name serves a second holder.
    KvlDatasource second;
    // The 1 before the handle asks for a separate connection although the name is in use; that is
    // why both handles can be attached below.
    ASSERT_TRUE(KvlDatasourceManager::GetObjectA()->Connect(kDemoDsn, "KVDINF_tests", "1.0", "ann", "secret", 0, 1,
                                                            second));
    ASSERT_TRUE(m_source.Attach());
    EXPECT_TRUE(second.Attach());
    second.Release();
    // m_source is still attached here, and the disconnect detaches it. The count falls to 0
    // although second was not disconnected through its own handle.
    KvlDatasourceManager::GetObjectA()->Disconnect(m_source, 1);
    EXPECT_FALSE(m_source.IsAttached());
    EXPECT_EQ(KvlDatasourceManager::GetObjectA()->GetConnectionCount(), 0);
}

TEST_F(Connection, TheDemoSourceReadsItsValuesFromItsTable)
{
    EXPECT_TRUE(m_source.IsKestrovaDemoDatasource());
    ASSERT_TRUE(m_source.Attach());
    CString value;
    EXPECT_TRUE(m_source.GetSystemValue("QSRLNBR", value));
    EXPECT_STREQ(value, "10A2B3C");
    // The table holds this row as '@@HOSTVERSION': GetVariable takes the name without the '@@',
    // while GetSystemValue above takes the stored name as it is.
    EXPECT_TRUE(m_source.GetVariable("HOSTVERSION", value));
    EXPECT_STREQ(value, "5.4");
    EXPECT_TRUE(m_source.GetHostLibrary(value));
    EXPECT_STREQ(value, "KVLIB");
    // A name without a row fails and empties value, so the "KVLIB" of the previous call does not
    // linger.
    EXPECT_FALSE(m_source.GetSystemValue("MISSING", value));
    EXPECT_STREQ(value, "");
    // A name that would change the statement is not sent.
    EXPECT_FALSE(m_source.GetSystemValue("X') OR ('1'='1", value));
    EXPECT_FALSE(m_source.GetVariable("X' OR '1'='1", value));
    EXPECT_TRUE(m_source.GetConnection()->IsAllObj());
    EXPECT_TRUE(m_source.GetConnection()->IsSecAdmin());
    EXPECT_EQ(m_source.ByPassODBCSecurity(1), 1);  // not the suite's driver: nothing to switch
    m_source.Release();
}

TEST_F(Connection, OtherSourcesAreNotDemoSourcesAndAFailedConnectKeepsNothing)
{
    KvlDatasource other;
    ASSERT_TRUE(KvlDatasourceManager::GetObjectA()->Connect(kOtherDsn, "KVDINF_tests", "1.0", "bob", nullptr, 0, 0,
                                                            other));
    // The odbc.ini entry is described as "Kestrova Demo lookalike", but with the SQLite3 driver
    // that description does not make it a demo source.
    EXPECT_FALSE(other.IsKestrovaDemoDatasource());
    ASSERT_TRUE(other.Attach());
    EXPECT_FALSE(other.GetConnection()->IsAllObj());
    other.Release();

    KvlDatasource missing;
    EXPECT_FALSE(KvlDatasourceManager::GetObjectA()->Connect("No Such Source", "a", "1", "u", nullptr, 0, 0, missing));
    // The two are the fixture's connection and the one behind other; the failed connect added
    // none.
    EXPECT_EQ(KvlDatasourceManager::GetObjectA()->GetConnectionCount(), 2);
}

TEST(DatasourceColumns, HeadingsNameTheItemFields)
{
    // There is no fixture here to provide a manager set, so the test holds one of its own while it
    // uses GetObjectA.
    KvlInfoManagerSet set;
    KvlDisplayColumnArray headings;
    ASSERT_EQ(KvlDatasourceManager::GetObjectA()->GetColumnHeadings(headings), 1);
    ASSERT_EQ(headings.GetSize(), 4);
    EXPECT_STREQ(headings[0]->m_strHeading, "Datasource");
    EXPECT_TRUE(headings[0]->m_nVisible && headings[1]->m_nVisible);
    EXPECT_FALSE(headings[2]->m_nVisible || headings[3]->m_nVisible);
    EXPECT_EQ(headings[3]->m_nField, 3);
    // The array holds plain pointers and the caller owns the headings.
    for (int i = 0; i < headings.GetSize(); ++i)
        delete headings[i];
}

} // namespace

namespace {

// Adds an attached handle on the other source with an empty notes table. SQL passed to ExecuteSQL
// is really run there, unlike on the demo source.
class Statements : public DemoConnected {
protected:
    void SetUp() override
    {
        // The base goes first because it creates the manager set through which m_other connects.
        DemoConnected::SetUp();
        ASSERT_TRUE(KvlDatasourceManager::GetObjectA()->Connect(kOtherDsn, "t", "1", "bob", nullptr, 0, 0, m_other));
        ASSERT_TRUE(m_other.Attach());
        ASSERT_TRUE(m_other.ExecuteSQL("DROP TABLE IF EXISTS notes"));
        ASSERT_TRUE(m_other.ExecuteSQL("CREATE TABLE notes (id INTEGER)"));
    }
    void TearDown() override
    {
        // Gives up the connection before the base destroys the manager set.
        m_other.Release();
        DemoConnected::TearDown();
    }
    // Counts over m_other's own connection, so m_other must be attached. The && chain stops at the
    // first failing step; count is then still empty and atoi gives 0 beside the reported failure.
    int CountNotes()
    {
        CString count;
        KvlStatement statement(*m_other.GetConnection()->GetConnectionObject());
        int isNull = 0;
        EXPECT_TRUE(statement.AllocateStatement() && statement.ExecuteDirect("SELECT COUNT(*) FROM notes") &&
                    statement.Fetch() && statement.GetData(1, count, 20, isNull));
        return atoi(count);
    }
    KvlDatasource m_other;
};

TEST_F(Statements, FailuresKeepTheirTextsAndTheDemoSourceRunsNothing)
{
    EXPECT_TRUE(m_other.ExecuteSQL("INSERT INTO notes VALUES (1)"));
    EXPECT_EQ(CountNotes(), 1);
    EXPECT_FALSE(m_other.ExecuteSQL("INSERT INTO missing VALUES (1)"));
    ASSERT_GT(m_other.GetErrors().GetSize(), 0);
    // The stored text has to name the table, which shows that it describes this very failure.
    EXPECT_NE(CString(m_other.GetErrors()[0]).Find("missing"), -1) << m_other.GetErrors()[0];

    ASSERT_TRUE(m_source.Attach());
    // Success with text that is not SQL shows that nothing was run. The fixture can still fill the
    // demo tables because Exec goes through KvlStatement instead.
    EXPECT_TRUE(m_source.ExecuteSQL("this is not SQL"));
    CString name;
    EXPECT_TRUE(m_source.GetInfo(SQL_DATA_SOURCE_NAME, name));
    EXPECT_STREQ(name, kDemoDsn);
    m_source.Release();
}

TEST_F(Statements, TransactionsNeedEnablingAndRollBack)
{
    EXPECT_FALSE(m_other.StartTransaction());
    EXPECT_FALSE(m_other.Rollback());
    ASSERT_TRUE(m_other.EnableTransactions(1));

    ASSERT_TRUE(m_other.StartTransaction());
    ASSERT_TRUE(m_other.ExecuteSQL("INSERT INTO notes VALUES (1)"));
    EXPECT_TRUE(m_other.Rollback());
    EXPECT_EQ(CountNotes(), 0);

    ASSERT_TRUE(m_other.StartTransaction());
    ASSERT_TRUE(m_other.ExecuteSQL("INSERT INTO notes VALUES (2)"));
    EXPECT_TRUE(m_other.Commit());
    // Autocommit is back on: this row stays without a commit.
    ASSERT_TRUE(m_other.ExecuteSQL("INSERT INTO notes VALUES (3)"));
    // No transaction is open now. Rollback still returns 1 but removes nothing, so row 2 from the
    // commit and row 3 from autocommit are both counted.
    EXPECT_TRUE(m_other.Rollback() == 1);
    EXPECT_EQ(CountNotes(), 2);

    ASSERT_TRUE(m_other.EnableTransactions(0));
    EXPECT_FALSE(m_other.StartTransaction());
}

} // namespace
