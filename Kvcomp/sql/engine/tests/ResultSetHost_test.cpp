// Result sets on the suite's own driver: KVODBC loaded by the Driver Manager
// from private ini files, on a host stand-in that the tests stop (SIGSTOP) so
// that a call surely finds no reply until it goes on.
#include "HostSuiteFixture.h"
#include "host_process.h"

#include <DulConnection.h>
#include <DulDataSourceManager.h>
#include <DulOdbcDataSource.h>
#include <DulResultSet.h>
#include <DulStatement.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

const char kDsn[] = "KVRESULTS";

using kvtest::StoppedHost;

class OwnDriverResults : public EngineTest::HostSuiteTest<OwnDriverResults> {
protected:
    static void SetUpTestSuite() { StartHost("/tmp/kvsql-results-dm", kDsn, {"--user", "TESTER:SECRET1"}); }
    void SetUp() override
    {
        HostSuiteTest::SetUp();
        if (!IsSkipped())
            Open(kDsn, "TESTER", "SECRET1");
    }

    // A table of the ids 1 to 2^doublings in a library of its own, dropped by
    // the caller. More rows than one block (5000) of the driver's fetch make
    // sure that a fetch must ask the host before the last row. The statement
    // that made it keeps its connection until the drop, so that the result
    // set runs on a connection of its own.
    CString MakeTable(int doublings)
    {
        EXPECT_EQ(m_source->AllocateStatement("", m_setup), Success);
        m_setup->GetConnection()->SetAccessMode(DulConnection::ReadWrite);
        const CString library = CString("RSLT") + std::to_string(getpid() % 100000 + ++s_tables).c_str();
        Run(m_setup, "CREATE LIBRARY " + library);
        Run(m_setup, "CREATE TABLE " + library + ".T (ID INTEGER)");
        Run(m_setup, "INSERT INTO " + library + ".T VALUES (1)");
        for (int i = 0, count = 1; i < doublings; ++i, count *= 2)
            Run(m_setup, "INSERT INTO " + library + ".T SELECT ID + " + std::to_string(count).c_str() + " FROM " +
                             library + ".T");
        return library;
    }
    void Drop(const CString& library)
    {
        Run(m_setup, "DROP LIBRARY " + library);
        m_source->FreeStatement(m_setup);
        m_setup = nullptr;
    }
    static void Run(DulStatement* statement, const CString& sql)
    {
        statement->CloseCursor();
        EXPECT_EQ(statement->ExecuteDirect(sql, 0), Success) << (const char*)sql;
    }
    // Calls ExecuteStatement while it answers the given state; the stand-in
    // runs, so the answer changes once its reply has come.
    static DataEngineReturnStatus StepWhile(DulResultSet& set, DataEngineReturnStatus state)
    {
        DataEngineReturnStatus answer;
        do
            answer = set.ExecuteStatement();
        while (answer == state);
        return answer;
    }

    static int s_tables;
    DulStatement* m_setup = nullptr;
};

int OwnDriverResults::s_tables = 0;

} // namespace

TEST_F(OwnDriverResults, AsynchronousSetAnswersOneWhileTheDriverWorksAndThreeWhileAFetchIsPending)
{
    const CString library = MakeTable(13);
    DulResultSet set(m_source, "SELECT ID FROM " + library + ".T ORDER BY ID", "", "", 1, -1, 50, 0, nullptr,
                     nullptr);
    EXPECT_EQ(set.ExecuteStatement(), StillExecuting); // statement allocated
    {
        StoppedHost stopped(s_source->host().pid());
        EXPECT_EQ(set.ExecuteStatement(), StillExecuting);
        EXPECT_EQ(set.ExecuteStatement(), StillExecuting);
    }
    ASSERT_EQ(StepWhile(set, StillExecuting), MoreRows) << "columns bound";
    {
        StoppedHost stopped(s_source->host().pid());
        EXPECT_EQ(set.ExecuteStatement(), MoreRows);
        EXPECT_EQ(set.ExecuteStatement(), MoreRows);
    }
    EXPECT_EQ(StepWhile(set, MoreRows), Success);
    ASSERT_EQ(set.TotalNumberOfRows(), 8192);
    long id = 0;
    int isNull = 1;
    set.GetValueAt(0, 8191, id, isNull);
    EXPECT_EQ(id, 8192);
    Drop(library);
}

TEST_F(OwnDriverResults, CancelDuringAPendingFetchEndsCancelledAndTheSourceGoesOn)
{
    const CString library = MakeTable(13);
    const CString sql = "SELECT ID FROM " + library + ".T";
    DulResultSet set(m_source, sql, "", "", 1, -1, 50, 0, nullptr, nullptr);
    ASSERT_EQ(StepWhile(set, StillExecuting), MoreRows);
    {
        StoppedHost stopped(s_source->host().pid());
        ASSERT_EQ(set.ExecuteStatement(), MoreRows);
        EXPECT_EQ(set.CancelStatement(), Success);
    }
    EXPECT_EQ(set.ExecuteStatement(), Cancelled);
    EXPECT_EQ(set.ResultSetState(), Cancelled);
    const long loaded = set.TotalNumberOfRows();
    EXPECT_LT(loaded, 8192);
    EXPECT_EQ(set.RowExists(DulResultSet::kLastRow, 0), loaded > 0 ? RowExists : RowNotFound);
    EXPECT_EQ(set.TotalNumberOfRows(), loaded);

    DulResultSet again(m_source, sql, "", "", 0, -1, 50, 0, nullptr, nullptr);
    EXPECT_EQ(again.ResultSetState(), Success);
    EXPECT_EQ(again.TotalNumberOfRows(), 8192);
    Drop(library);
}

TEST_F(OwnDriverResults, BadStatementFailsWithTheHostsMessage)
{
    DulResultSet set(m_source, "SELECT X FROM NOLIB.NOTABLE", "", "", 0, -1, 50, 0, nullptr, nullptr);
    EXPECT_EQ(set.ResultSetState(), Error);
    CString message;
    set.ResultSetError().Message(message);
    EXPECT_NE(message.Find("NOTABLE"), -1) << (const char*)message;
}
