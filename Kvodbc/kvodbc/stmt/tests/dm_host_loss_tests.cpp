// A host that is killed in the middle of a transaction, through unixODBC's
// Driver Manager: the application gets an error with a diagnostic, can let
// go of the connection, and after reconnecting sees only committed rows.
#include "stmt_fixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace stmttest;

namespace {

std::string HostLogin()
{
    return std::string(dmtest::DriverEnvironment::kUser) + ":" + dmtest::DriverEnvironment::kPassword;
}

// A data source under commitment control on a stand-in of the test's own.
std::string JournalSourceOn(const dmtest::KvHost& host)
{
    static int count = 0;
    std::string dsn = "KVLOSS" + std::to_string(count++);
    dmtest::DriverEnvironment::Get().Register(dsn, {"ConnectionType=TCP/IP", "System=127.0.0.1",
                                                    "Port=" + std::to_string(host.port()), "UseJournals=Yes"});
    return dsn;
}

enum class Noticed { ByAStatement, ByARollback };

class HostLossTest : public ::testing::TestWithParam<Noticed> {
protected:
    // Row 1 committed, row 2 waiting for a commit, when the host is killed.
    std::string KillWithWorkPending(Session& session)
    {
        std::string table = FreshLibrary(session, "LOSS") + ".T";
        EXPECT_EQ(session.RunOnce("CREATE TABLE " + table + " (ID INTEGER)"), SQL_SUCCESS);
        EXPECT_EQ(SQLSetConnectOption(session.dbc(), SQL_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF), SQL_SUCCESS);
        EXPECT_EQ(session.RunOnce("INSERT INTO " + table + " VALUES (1)"), SQL_SUCCESS);
        EXPECT_EQ(SQLTransact(SQL_NULL_HENV, session.dbc(), SQL_COMMIT), SQL_SUCCESS);
        EXPECT_EQ(session.RunOnce("INSERT INTO " + table + " VALUES (2)"), SQL_SUCCESS);
        host.Kill();
        return table;
    }

    dmtest::KvHost host{{HostLogin()}};
};

TEST_P(HostLossTest, TheConnectionIsLetGoAndOnlyCommittedRowsRemain)
{
    std::string table;
    {
        Session session(JournalSourceOn(host));
        table = KillWithWorkPending(session);
        std::vector<Diagnostic> diagnostics;
        if (GetParam() == Noticed::ByAStatement) {
            EXPECT_EQ(session.RunOnce("INSERT INTO " + table + " VALUES (3)", &diagnostics), SQL_ERROR);
        } else {
            EXPECT_EQ(SQLTransact(SQL_NULL_HENV, session.dbc(), SQL_ROLLBACK), SQL_ERROR);
            diagnostics = Diagnostics(SQL_HANDLE_DBC, session.dbc());
        }
        EXPECT_FALSE(diagnostics.empty());
        EXPECT_EQ(SQLDisconnect(session.dbc()), SQL_SUCCESS) << Describe(Diagnostics(SQL_HANDLE_DBC, session.dbc()));
    }
    // The host comes back on the same data.
    dmtest::KvHost again({HostLogin()}, {"--data", host.folder()});
    Session session(JournalSourceOn(again));
    SQLHSTMT s = session.NewStatement();
    ASSERT_EQ(session.Run(s, "SELECT ID FROM " + table), SQL_SUCCESS);
    EXPECT_EQ(ColumnTexts(s, 1), std::vector<std::string>{"1"});
}

INSTANTIATE_TEST_SUITE_P(Noticed, HostLossTest, ::testing::Values(Noticed::ByAStatement, Noticed::ByARollback));

} // namespace
