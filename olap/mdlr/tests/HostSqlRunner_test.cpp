// The host SQL runner on the suite's driver and the host stand-in: creating
// collections by SQL and by the host's command, names refused before
// anything is sent, the host's own refusals, a cancelled run, the options a
// connection is given back with, and the catalog of collections.
#include "HostSuiteFixture.h"
#include "KvlHostSqlRunner.h"
#include "KvlOdbcObjectInfo.h"
#include "host_process.h"

#include <DulConnection.h>
#include <DulDataSource.h>
#include <DulStatusDialog.h>
#include <KvlSilentModeMgr.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

const char kDsn[] = "KVMDLRHOST";

class HostSqlRunner : public EngineTest::HostSuiteTest<HostSqlRunner> {
protected:
    // The host knows one user here, and SetUp and the unreachable-source test both sign on as that
    // user.
    static void SetUpTestSuite() { StartHost("/tmp/mdlr-host-sql", kDsn, {"--user", "TESTER:SECRET1"}); }
    void SetUp() override
    {
        HostSuiteTest::SetUp();
        // A skip raised in the base SetUp does not end this function, so without the return Open
        // would still run.
        if (IsSkipped())
            return;
        Open(kDsn, "TESTER", "SECRET1");
        // Whatever was gathered while opening is dropped, so Messages() holds only what the test
        // body causes.
        KvlSilentModeMgr::Instance()->ClearMessages();
    }
    void TearDown() override { KvlSilentModeMgr::Instance()->ClearMessages(); }

    static bool LibraryExists(const std::string& library)
    {
        // A library exists when the host's folder holds its .db file. The tests thus look at the
        // effect on the host's side and do not rely on the runner's own answer.
        return std::filesystem::exists(s_source->host().folder() + "/" + library + ".db");
    }
    static size_t LibraryCount()
    {
        size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(s_source->host().folder()))
            count += entry.path().extension() == ".db";
        return count;
    }
    static std::string Messages() { return static_cast<const char*>(KvlSilentModeMgr::Instance()->GetFormattedMessages()); }
    // The connection's value of an option, as the next user gets it.
    unsigned long PooledOption(unsigned short option)
    {
        DulConnection* connection = nullptr;
        EXPECT_TRUE(DulSucceeded(m_source->AllocateConnection("", connection)));
        // 99 is a marker: if the option is not written, it stays and the comparison with 1 fails.
        unsigned long value = 99;
        connection->GetConnectionOption(option, &value);
        m_source->FreeConnection(connection);
        return value;
    }
};

TEST_F(HostSqlRunner, CollectionsAreCreatedBySqlAndByTheLibraryCommand)
{
    KvlHostSqlRunner runner;
    // The last argument picks the way: false creates by SQL, true by the host's library command.
    EXPECT_TRUE(runner.CreateCollection(*m_source, "NEWCOL", false));
    EXPECT_TRUE(runner.CreateCollection(*m_source, "NEWLIB", true));
    EXPECT_TRUE(LibraryExists("NEWCOL"));
    EXPECT_TRUE(LibraryExists("NEWLIB"));
    EXPECT_EQ(Messages(), "");

    CPtrArray collections;
    ASSERT_TRUE(KvlHostSqlRunner::ListCollections(*m_source, collections));
    std::string names;
    for (int i = 0; i < collections.GetSize(); ++i) {
        // The array holds bare pointers, so each record is cast back here and deleted by the
        // caller once it has been read.
        auto* record = static_cast<KvlOdbcObjectInfo*>(collections[i]);
        EXPECT_EQ(record->kind, KvlOdbcObjectInfo::Collection);
        EXPECT_EQ(record->parent, kDsn);
        names += std::string(record->name) + " ";
        delete record;
    }
    // Each name was added with a space after it, so searching for "NEWCOL " does not match a
    // longer name such as NEWCOL2.
    EXPECT_NE(names.find("NEWCOL "), std::string::npos) << names;
    EXPECT_NE(names.find("NEWLIB "), std::string::npos) << names;
}

TEST_F(HostSqlRunner, NamesThatWouldChangeTheCommandAreRefusedBeforeAnythingIsSent)
{
    // Each row gives a name, the way of creating it and the start of the expected message. The
    // wording differs by way: a collection name for SQL, a library name for the command. The
    // command's rows include a name of eleven letters and one that starts with a digit.
    const struct {
        const char* name;
        bool library;
        const char* message;
    } cases[] = {
        {"A B", false, "'A B' cannot be used as a collection name."},
        {"X'; DROP TABLE T --", false, "'X'; DROP TABLE T --' cannot be used as a collection name."},
        {"A\tB", false, "'A\tB' cannot be used as a collection name."},
        {"\"A\"B\"", false, "'\"A\"B\"' cannot be used as a collection name."},
        {"", false, "'' cannot be used as a collection name."},
        {"ABCDEFGHIJK", true, "'ABCDEFGHIJK' cannot be used as a library name."},
        {"X')", true, "'X')' cannot be used as a library name."},
        {"1LIB", true, "'1LIB' cannot be used as a library name."},
    };
    KvlHostSqlRunner runner;
    const size_t libraries = LibraryCount();
    for (const auto& c : cases) {
        // Cleared for each row, because the comparison below looks at the very start of the
        // gathered text.
        KvlSilentModeMgr::Instance()->ClearMessages();
        EXPECT_FALSE(runner.CreateCollection(*m_source, c.name, c.library)) << c.name;
        // Only as many characters as the expected message has are compared, so text that follows
        // it does not matter.
        EXPECT_EQ(Messages().substr(0, std::string(c.message).size()), c.message);
    }
    // An unchanged count shows that none of the refused names left a library behind.
    EXPECT_EQ(LibraryCount(), libraries);
}

TEST_F(HostSqlRunner, TheHostsRefusalIsShownAndTheOptionsAreRestored)
{
    KvlHostSqlRunner runner;
    // The first creation has to succeed, since both refusals below depend on the name being taken.
    ASSERT_TRUE(runner.CreateCollection(*m_source, "TWICE", false));
    EXPECT_FALSE(runner.CreateCollection(*m_source, "TWICE", false));
    // Checked before the next attempt, so the text comes from the SQL refusal. The wording is the
    // host's, so the test only asks that there is some.
    EXPECT_NE(Messages(), "");
    EXPECT_FALSE(runner.CreateCollection(*m_source, "TWICE", true));
    // Autocommit on, read uncommitted, read-only: as a change leaves them.
    EXPECT_EQ(PooledOption(102), 1u);
    EXPECT_EQ(PooledOption(108), 1u);
    EXPECT_EQ(PooledOption(101), 1u);
}

TEST_F(HostSqlRunner, ACancelledStatusWindowSendsNothing)
{
    KvlSqlConnectionHolder holder(m_source);
    ASSERT_EQ(holder.Open(), Success);
    ASSERT_TRUE(holder.BeginChange(false));
    DulStatusDialog status(0);
    // Cancelled before the statement is handed over, so Execute meets a window that is already
    // cancelled.
    status.Cancel();
    EXPECT_EQ(holder.Execute("CREATE COLLECTION NEVER", &status, false), Cancelled);
    // The change begun above is still open after the cancelled statement and is ended before the
    // connection is closed.
    EXPECT_TRUE(holder.Rollback());
    holder.Close();
    EXPECT_FALSE(LibraryExists("NEVER"));
}

TEST_F(HostSqlRunner, ADataSourceThatCannotConnectFailsWithItsMessage)
{
    const std::string folder = s_source->folder();
    ASSERT_TRUE(kvtest::RegisterHostDsn(KV_SOURCE_DIR, folder, "NOHOST", 1));
    // Takes the place of the source that SetUp opened. The result of opening is not looked at
    // here; the failure is expected from CreateCollection.
    Open("NOHOST", "TESTER", "SECRET1");
    KvlHostSqlRunner runner;
    EXPECT_FALSE(runner.CreateCollection(*m_source, "UNSEEN", false));
    EXPECT_NE(Messages(), "");
    EXPECT_FALSE(LibraryExists("UNSEEN"));
}

} // namespace
