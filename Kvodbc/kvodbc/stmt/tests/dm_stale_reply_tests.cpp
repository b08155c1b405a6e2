// A statement dropped while its asynchronous call waits for the host (here
// by SQLDisconnect, which parks the connection): the reply still comes, and
// no later call on the connection may take it for its own. The stand-in is
// stopped so that a call that finishes anyway shows a reply not its own.
#include "stmt_fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

using namespace stmttest;

namespace {

class StaleReplyTest : public ::testing::Test {
protected:
    StaleReplyTest()
        : host({std::string(dmtest::DriverEnvironment::kUser) + ":" + dmtest::DriverEnvironment::kPassword})
    {
        static int count = 0;
        dsn = "KVSTALE" + std::to_string(count++);
        dmtest::DriverEnvironment::Get().Register(
            dsn, {"ConnectionType=TCP/IP", "System=127.0.0.1", "Port=" + std::to_string(host.port()),
                  "OptimizedConnectionLimit=2"});
    }
    ~StaleReplyTest() override { Resume(); }

    void SetUp() override
    {
        session = std::make_unique<Session>(dsn);
        std::string library = FreshLibrary(*session, "STALE");
        numbers = library + ".NUMBERS";
        names = library + ".NAMES";
        ASSERT_EQ(session->RunOnce("CREATE TABLE " + numbers + " (ID INTEGER)"), SQL_SUCCESS);
        ASSERT_EQ(session->RunOnce("INSERT INTO " + numbers + " VALUES (1)"), SQL_SUCCESS);
        ASSERT_EQ(session->RunOnce("INSERT INTO " + numbers + " VALUES (2)"), SQL_SUCCESS);
        ASSERT_EQ(session->RunOnce("CREATE TABLE " + names + " (NAME VARCHAR(10))"), SQL_SUCCESS);
        ASSERT_EQ(session->RunOnce("INSERT INTO " + names + " VALUES ('ALPHA')"), SQL_SUCCESS);
        ASSERT_EQ(session->RunOnce("INSERT INTO " + names + " VALUES ('BETA')"), SQL_SUCCESS);
    }

    // Returns once the stand-in has stopped: a signal takes effect later.
    void Stop() { host.Stop(); }
    void Resume() { ::kill(host.pid(), SIGCONT); }

    // A statement of the test's own, to be dropped by the test.
    SQLHSTMT AsyncStatement()
    {
        SQLHSTMT s = SQL_NULL_HSTMT;
        EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, session->dbc(), &s), SQL_SUCCESS);
        EXPECT_EQ(SQLSetStmtOption(s, SQL_ASYNC_ENABLE, SQL_ASYNC_ENABLE_ON), SQL_SUCCESS);
        return s;
    }

    // With the host stopped, the query cannot finish; once it goes on, the
    // query must come back with the names, not with another call's reply.
    void ExpectNamesOnlyOnceTheHostGoesOn()
    {
        SQLHSTMT query = AsyncStatement();
        std::string sql = "SELECT NAME FROM " + names + " ORDER BY NAME";
        Stop();
        EXPECT_EQ(SQLExecDirect(query, Text(sql.c_str()), SQL_NTS), SQL_STILL_EXECUTING)
            << "an execute finished while the host was stopped";
        Resume();
        SQLRETURN rc = Polled([&] { return SQLExecDirect(query, Text(sql.c_str()), SQL_NTS); });
        ASSERT_EQ(rc, SQL_SUCCESS) << Describe(session->StatementDiagnostics(query));
        ASSERT_EQ(SQLSetStmtOption(query, SQL_ASYNC_ENABLE, SQL_ASYNC_ENABLE_OFF), SQL_SUCCESS);
        EXPECT_EQ(ColumnTexts(query, 1), (std::vector<std::string>{"ALPHA", "BETA"}));
        SQLFreeHandle(SQL_HANDLE_STMT, query);
    }

    dmtest::KvHost host;
    std::string dsn;
    std::unique_ptr<Session> session;
    std::string numbers, names;
};

// The host answers the pending call once it goes on, while the statement
// goes with its connection; the parked connection is taken by the next
// connect, whose own replies must be the ones it reads.
TEST_F(StaleReplyTest, AFetchPendingAtDisconnectLeavesNoReplyForTheNextConnect)
{
    SQLHSTMT fetcher = AsyncStatement();
    std::string sql = "SELECT ID FROM " + numbers;
    SQLRETURN rc = Polled([&] { return SQLExecDirect(fetcher, Text(sql.c_str()), SQL_NTS); });
    ASSERT_EQ(rc, SQL_SUCCESS) << Describe(session->StatementDiagnostics(fetcher));
    Stop();
    ASSERT_EQ(SQLFetch(fetcher), SQL_STILL_EXECUTING);
    Resume();
    ASSERT_EQ(SQLDisconnect(session->dbc()), SQL_SUCCESS);
    session = std::make_unique<Session>(dsn);
    ExpectNamesOnlyOnceTheHostGoesOn();
}

TEST_F(StaleReplyTest, AnInsertPendingAtDisconnectStillRunsAndItsReplyIsReadOff)
{
    Stop();
    SQLHSTMT insert = AsyncStatement();
    std::string sql = "INSERT INTO " + numbers + " VALUES (3)";
    ASSERT_EQ(SQLExecDirect(insert, Text(sql.c_str()), SQL_NTS), SQL_STILL_EXECUTING);
    Resume();
    ASSERT_EQ(SQLDisconnect(session->dbc()), SQL_SUCCESS);
    session = std::make_unique<Session>(dsn);
    ExpectNamesOnlyOnceTheHostGoesOn();
    SQLHSTMT all = session->NewStatement();
    ASSERT_EQ(session->Run(all, "SELECT ID FROM " + numbers + " ORDER BY ID"), SQL_SUCCESS);
    EXPECT_EQ(ColumnTexts(all, 1), (std::vector<std::string>{"1", "2", "3"}));
}

} // namespace
