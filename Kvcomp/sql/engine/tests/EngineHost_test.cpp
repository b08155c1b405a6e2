// The data engine on the suite's own driver: KVODBC loaded by the Driver
// Manager from private ini files, signing on to the host stand-in.
#include "HostSuiteFixture.h"
#include "host_process.h"

#include <DulConnection.h>
#include <DulConnectionMgr.h>
#include <DulDataSourceManager.h>
#include <DulMessageHandler.h>
#include <DulOdbcDataSource.h>
#include <DulStatement.h>

#include <KvlSilentModeMgr.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <signal.h>
#include <unistd.h>

namespace {

const char kDsn[] = "KVENGINE";

// Private ini files with the driver and one data source on a stand-in whose
// users are TESTER and OTHER (whose password holds a separator and a brace).
class OwnDriver : public EngineTest::HostSuiteTest<OwnDriver> {
protected:
    static void SetUpTestSuite()
    {
        StartHost("/tmp/kvsql-engine-dm", kDsn, {"--user", "TESTER:SECRET1", "--user", "OTHER:A;B}C"});
    }
    void SetUp() override
    {
        HostSuiteTest::SetUp();
        if (!IsSkipped())
            Open(kDsn);
    }
};

} // namespace

TEST_F(OwnDriver, StoredCredentialsConnectAndTheAttributeListIsRead)
{
    EXPECT_EQ(m_source->IsKestrovaOdbcDataSource(), 1);
    m_manager->SetUserPassword("TESTER", "SECRET1");
    m_manager->PromptForLogin() = 0;
    DulConnection* connection = nullptr;
    const DataEngineReturnStatus status = m_source->AllocateConnection("", connection);
    CString message;
    m_source->DataSourceError().Message(message);
    ASSERT_TRUE(DulSucceeded(status)) << status << ": " << (const char*)message;
    ASSERT_NE(connection, nullptr);
    // The own driver's defaults where the host sends no value of its own.
    EXPECT_EQ(connection->AllowBatchQuery(), 1);
    EXPECT_EQ(connection->AllowInteractiveQuery(), 1);
    EXPECT_EQ(connection->AllowBatchResultsToFile(), 1);
    CString user;
    EXPECT_TRUE(connection->UserId(user));
    EXPECT_EQ(user.CompareNoCase("TESTER"), 0) << (const char*)user;

    // The connection is parked and comes back; another user gets their own.
    m_source->FreeConnection(connection);
    DulConnection* again = nullptr;
    EXPECT_EQ(m_source->AllocateConnection("", again), Success);
    EXPECT_EQ(again, connection);
}

TEST_F(OwnDriver, APasswordWithSeparatorsReachesTheHostWhole)
{
    DulConnectionMgr other(m_source, "OTHER", "A;B}C");
    EXPECT_EQ(other.ConnectionString(), "DSN=KVENGINE;UID=OTHER;PWD={A;B}}C};APP=REPORT;AppVersion=4.5");
    DulConnection* connection = nullptr;
    const DataEngineReturnStatus status = other.AllocateConnection(connection);
    CString message;
    other.ConnectionError().Message(message);
    ASSERT_TRUE(DulSucceeded(status)) << status << ": " << (const char*)message;
    CString password;
    if (connection->Password(password)) {
        EXPECT_EQ(password, "A;B}C");
    }
}

TEST_F(OwnDriver, AWrongPasswordFailsWithTheDriversMessage)
{
    DulConnectionMgr wrong(m_source, "TESTER", "WRONG");
    DulConnection* connection = reinterpret_cast<DulConnection*>(0x1);
    const DataEngineReturnStatus status = wrong.AllocateConnection(connection);
    EXPECT_FALSE(DulSucceeded(status));
    EXPECT_EQ(connection, nullptr);
    CString message;
    wrong.ConnectionError().Message(message);
    EXPECT_FALSE(message.IsEmpty());
}

TEST_F(OwnDriver, SilentModeConnectsWithoutPromptingAndWithoutAPassword)
{
    // A stored user without a password: the driver is asked once, without a
    // prompt, and its refusal comes back instead of a dialog.
    m_manager->SetUserPassword("TESTER", nullptr);
    KvlSilentModeMgr::Instance()->SetSilentMode(TRUE);
    DulConnection* connection = reinterpret_cast<DulConnection*>(0x1);
    const DataEngineReturnStatus status = m_source->AllocateConnection("", connection);
    KvlSilentModeMgr::Instance()->SetSilentMode(FALSE);
    EXPECT_EQ(status, Error);
    EXPECT_EQ(connection, nullptr);

    // With the password stored too it connects, still without a prompt.
    m_manager->SetUserPassword("TESTER", "SECRET1");
    KvlSilentModeMgr::Instance()->SetSilentMode(TRUE);
    const DataEngineReturnStatus second = m_source->AllocateConnection("", connection);
    KvlSilentModeMgr::Instance()->SetSilentMode(FALSE);
    EXPECT_TRUE(DulSucceeded(second));
    EXPECT_NE(connection, nullptr);
}

namespace {

using kvtest::StoppedHost;

// A message pump that counts its calls and lets the stopped host go on at
// the first one.
StoppedHost* g_stoppedHost = nullptr;
int g_pumped = 0;
int ResumingPump(int)
{
    if (g_pumped++ == 0 && g_stoppedHost)
        g_stoppedHost->Resume();
    return 0;
}

class OwnDriverStatements : public OwnDriver {
protected:
    void SetUp() override
    {
        OwnDriver::SetUp();
        if (IsSkipped())
            return;
        m_manager->SetUserPassword("TESTER", "SECRET1");
        m_manager->PromptForLogin() = 0;
        ASSERT_TRUE(DulSucceeded(m_source->AllocateStatement("", m_statement)));
        g_pumped = 0;
        DulMessageHandler::SetPump(ResumingPump);
    }
    void TearDown() override
    {
        DulMessageHandler::SetPump(nullptr);
        g_stoppedHost = nullptr;
        if (m_statement)
            m_source->FreeStatement(m_statement);
    }
    CString ErrorCode() const
    {
        CString code;
        m_statement->StatementError().ErrorCode(code);
        return code;
    }
    std::string Message() const
    {
        CString text;
        m_statement->StatementError().Message(text);
        return (const char*)text;
    }
    CString UserName()
    {
        CString user;
        int isNull = 1;
        EXPECT_EQ(m_statement->Fetch(0), Success);
        EXPECT_EQ(m_statement->GetData(1, user, 64, isNull), Success);
        return user;
    }

    DulStatement* m_statement = nullptr;
};

} // namespace

TEST_F(OwnDriverStatements, AnAsynchronousRunHandsBackOneAndIsPolledToItsEnd)
{
    ASSERT_EQ(m_statement->GetConnection()->SetAccessMode(DulConnection::ReadWrite), Success);
    const CString create = CString("CREATE LIBRARY ENGA") + std::to_string(getpid() % 100000).c_str();
    StoppedHost stopped(s_source->host().pid());
    EXPECT_EQ(m_statement->ExecuteDirect(create, 1), StillExecuting);
    EXPECT_EQ(m_statement->ExecuteDirect(create, 1), StillExecuting);
    EXPECT_EQ(g_pumped, 0) << "handing back never pumps";
    // Waiting re-issues the call and pumps; the pump lets the host go on.
    g_stoppedHost = &stopped;
    ASSERT_EQ(m_statement->ExecuteDirect(create, 0), Success) << Message();
    EXPECT_GE(g_pumped, 1);
    m_statement->CloseCursor();
    ASSERT_EQ(m_statement->ExecuteDirect("SELECT @@USER_NAME", 0), Success) << Message();
    EXPECT_EQ(UserName().CompareNoCase("TESTER"), 0);
    EXPECT_EQ(m_statement->Fetch(0), NoDataFound);
    m_statement->CloseCursor();
    CString drop(create);
    drop.Replace("CREATE", "DROP");
    EXPECT_EQ(m_statement->ExecuteDirect(drop, 0), Success) << Message();
}

TEST_F(OwnDriverStatements, ACancelledRunEndsCancelledAndTheStatementGoesOn)
{
    ASSERT_EQ(m_statement->GetConnection()->SetAccessMode(DulConnection::ReadWrite), Success);
    const CString create = CString("CREATE LIBRARY ENGC") + std::to_string(getpid() % 100000).c_str();
    {
        StoppedHost stopped(s_source->host().pid());
        ASSERT_EQ(m_statement->ExecuteDirect(create, 1), StillExecuting);
        stopped.Resume();
        EXPECT_EQ(m_statement->CancelStatement(), Success) << Message();
    }
    EXPECT_EQ(m_statement->ExecuteDirect(create, 0), Error);
    EXPECT_NE(ErrorCode().Find("S1008"), -1) << (const char*)ErrorCode();
    EXPECT_EQ(m_statement->CloseCursor(), Success) << Message();
    ASSERT_EQ(m_statement->ExecuteDirect("SELECT @@USER_NAME", 0), Success) << Message();
    EXPECT_EQ(UserName().CompareNoCase("TESTER"), 0);
}

// A fetch that waited on the host and then ended without a row, cancelled
// or past the last row (handed back while waiting, or waited for in one
// call), leaves the statement to be closed and run again with the columns
// it had bound; the library goes on the same statement.
TEST_F(OwnDriverStatements, AWaitingFetchThatEndsWithoutARowLeavesTheStatementUsable)
{
    ASSERT_EQ(m_statement->GetConnection()->SetAccessMode(DulConnection::ReadWrite), Success);
    const CString library = CString("ENGF") + std::to_string(getpid() % 100000).c_str();
    for (const CString& sql : {"CREATE LIBRARY " + library, "CREATE TABLE " + library + ".T (ID INTEGER)",
                               "INSERT INTO " + library + ".T VALUES (7)", "INSERT INTO " + library + ".T VALUES (8)"}) {
        m_statement->CloseCursor();
        ASSERT_EQ(m_statement->ExecuteDirect(sql, 0), Success) << (const char*)sql << ": " << (const char*)ErrorCode();
    }
    // A one-row result comes whole with the execution's reply: the fetch
    // that waits reads a result of two rows.
    const CString all = "SELECT ID FROM " + library + ".T";
    const CString seven = all + " WHERE ID = 7";
    struct Case {
        const char* name;
        CString sql;
        bool cancel;
        bool handBack;
        DataEngineReturnStatus answer;
    };
    const CString none = all + " WHERE ID < 0";
    for (const Case& c : {Case{"cancelled", all, true, true, Error}, Case{"past the end", none, false, true, NoDataFound},
                          Case{"past the end in one call", none, false, false, NoDataFound}}) {
        SCOPED_TRACE(c.name);
        long id = 0;
        long indicator = 0;
        ASSERT_EQ(m_statement->BindColumn(1, OdbcCLong, &id, sizeof id, &indicator), Success);
        // The answer may come with the execution's reply, read before the
        // host stopped: the query runs again until the fetch waits.
        DataEngineReturnStatus answer = Success;
        bool waited = false;
        for (int run = 0; run < 20 && !waited; ++run) {
            EXPECT_EQ(m_statement->CloseCursor(), Success) << (const char*)ErrorCode();
            ASSERT_EQ(m_statement->ExecuteDirect(c.sql, 0), Success) << (const char*)ErrorCode();
            StoppedHost stopped(s_source->host().pid());
            g_pumped = 0;
            g_stoppedHost = &stopped; // the first pump lets the host go on
            answer = m_statement->Fetch(c.handBack ? 1 : 0);
            waited = c.handBack ? answer == StillExecuting : g_pumped > 0;
            if (waited && c.handBack) {
                stopped.Resume();
                if (c.cancel) {
                    EXPECT_EQ(m_statement->CancelStatement(), Success) << (const char*)ErrorCode();
                }
                answer = m_statement->Fetch(0);
            }
            g_stoppedHost = nullptr;
        }
        ASSERT_TRUE(waited);
        EXPECT_EQ(answer, c.answer);
        if (c.cancel) {
            EXPECT_NE(ErrorCode().Find("S1008"), -1) << (const char*)ErrorCode();
        }
        EXPECT_EQ(m_statement->CloseCursor(), Success) << (const char*)ErrorCode();
        id = 0;
        ASSERT_EQ(m_statement->ExecuteDirect(seven, 0), Success) << (const char*)ErrorCode();
        EXPECT_EQ(m_statement->Fetch(0), Success) << (const char*)ErrorCode();
        EXPECT_EQ(id, 7) << "the column stays bound";
        EXPECT_EQ(m_statement->Fetch(0), NoDataFound);
    }
    EXPECT_EQ(m_statement->CloseCursor(), Success);
    EXPECT_EQ(m_statement->UnbindAllColumns(), Success);
    EXPECT_EQ(m_statement->ExecuteDirect("DROP LIBRARY " + library, 0), Success) << (const char*)ErrorCode();
}
