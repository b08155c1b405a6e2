// The data-source manager over private ODBC files: the list and its refresh,
// lookups, driver kinds, and per-user connections to SQLite.
#include "EngineOdbcFixture.h"

#include <DulConnection.h>
#include <DulConnectionMgr.h>
#include <DulDataSourceManager.h>
#include <DulOdbcDataSource.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Every test gets a manager of its own, so a changed default, user or parked connection does not
// reach the next test. The ODBC files are not per test: a data source added there stays until
// RemoveDataSource, which is why the tests clean up after themselves.
class Manager : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before the manager is built, because the tests use its list without calling
        // Refresh first.
        EngineTest::Folder();
        m_manager = std::make_unique<DulDataSourceManager>("Report", "4.5", 0, "", 30000L, 0, "", 1);
    }

    // A failed lookup is recorded but does not stop the test, and the pointer starts as null, so
    // callers that go on to use it in several checks assert on it first. The downcast is unchecked
    // and relies on the manager holding ODBC sources. The caller does not own the result.
    DulOdbcDataSource* Source(const char* name)
    {
        DulDataSource* source = nullptr;
        EXPECT_EQ(m_manager->DataSource(name, source), Success) << name;
        return static_cast<DulOdbcDataSource*>(source);
    }

    std::unique_ptr<DulDataSourceManager> m_manager;
};

} // namespace

TEST_F(Manager, ListsTheDataSourcesAndFindsThemIgnoringCase)
{
    // A lower bound, since the test relies on no sources beyond the demo and the other one.
    ASSERT_GE(m_manager->NumberOfDataSources(), 2);
    EXPECT_TRUE(m_manager->DataSourceExists("engine demo"));
    EXPECT_FALSE(m_manager->DataSourceExists("Nowhere"));
    EXPECT_EQ(Source("ENGINE OTHER")->DataSourceName(), EngineTest::kOtherDsn);

    // An address that is never followed. Unlike null, it tells a pointer that was left alone from
    // one that was cleared.
    DulDataSource* untouched = reinterpret_cast<DulDataSource*>(0x1);
    // One below the first index and one past the last: with two sources the valid indexes are 0
    // and 1, and -1 and 2 are tried.
    for (int index : {-1, m_manager->NumberOfDataSources()}) {
        // Planted in both rounds, so the text check below proves that this very lookup replaced
        // the message.
        m_manager->DataSourceManagerError().SetMessage("earlier");
        EXPECT_EQ(m_manager->DataSource(index, untouched), NotFound);
        EXPECT_EQ(untouched, reinterpret_cast<DulDataSource*>(0x1));
        EXPECT_EQ(m_manager->DataSourceManagerError().Message(), 21315u);
        CString text;
        m_manager->DataSourceManagerError().Message(text);
        EXPECT_NE(text, "earlier");
    }
    EXPECT_EQ(m_manager->DataSource("Nowhere", untouched), NotFound);
    // The count itself is already out of range; the refusal must leave the default at index 0.
    EXPECT_EQ(m_manager->SetDefaultDataSource(m_manager->NumberOfDataSources(), 1), NotFound);
    EXPECT_EQ(m_manager->DefaultDataSourceIndex(), 0);
}

TEST_F(Manager, RefreshMarksVanishedSourcesAndAppendsNewOnes)
{
    EngineTest::AddSqliteDataSource("Engine Late", "late.db");
    m_manager->Refresh();
    // Taken after the refresh, so it serves twice: count - 1 is the index of the new entry, and
    // the total must survive the removal below.
    const int count = m_manager->NumberOfDataSources();
    CString last;
    ASSERT_EQ(m_manager->NameOfDataSource(count - 1, last), Success);
    EXPECT_EQ(last, "Engine Late");

    EngineTest::RemoveDataSource("Engine Late");
    m_manager->Refresh();
    // A vanished source keeps its place in the list and is marked instead, so the indexes of the
    // others do not shift. If the late source was the third, the count stays 3.
    EXPECT_EQ(m_manager->NumberOfDataSources(), count);
    DulOdbcDataSource* late = Source("Engine Late");
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->IsMarkedDeleted(), 1);
    EXPECT_EQ(Source(EngineTest::kDemoDsn)->IsMarkedDeleted(), 0);
}

// unixODBC keeps names longer than the ODBC minimum of 32 characters: such a
// source is listed whole, never cut to a name that is not there.
TEST_F(Manager, ANameLongerThanTheOdbcMinimumIsListedWhole)
{
    // 40 characters, eight more than the ODBC minimum.
    const std::string longName(40, 'L');
    EngineTest::AddSqliteDataSource(longName, "long.db");
    // A second source added after the long one shows that the listing does not stop at the long
    // name.
    EngineTest::AddSqliteDataSource("Engine After Long", "after.db");
    m_manager->Refresh();
    EXPECT_TRUE(m_manager->DataSourceExists("Engine After Long"));
    EXPECT_TRUE(m_manager->DataSourceExists(longName.c_str()));
    for (int i = 0; i < m_manager->NumberOfDataSources(); ++i) {
        CString name;
        m_manager->NameOfDataSource(i, name);
        // Comparing 32 characters lets a cut name into the branch as well: 32 letters L would
        // match here and then fail against all 40.
        if (name.Left(32) == CString(longName.substr(0, 32).c_str())) {
            EXPECT_EQ(name, CString(longName.c_str()));
        }
    }
    EngineTest::RemoveDataSource(longName);
    EngineTest::RemoveDataSource("Engine After Long");
}

TEST_F(Manager, DriverKindComesFromTheDriversFileName)
{
    struct Case {
        const char* name;
        std::string lines;
        // The two answers are not exclusive: the bridge driver counts as an own driver too, so its
        // case expects 1 for both.
        int own, bridge;
    };
    // The cases vary the form of the value: a plain driver name, a path, upper case, and the
    // DRIVER32 key with backslashes. No connection is opened, so the driver files need not exist.
    const Case cases[] = {
        {"Kind Section", "Driver=Kestrova ODBC\n", 1, 0},
        {"Kind Path", "Driver=/opt/kestrova/lib/KVODBC.so\n", 1, 0},
        {"Kind Bridge", "Driver=/opt/kestrova/lib/kvojdbc.so\n", 1, 1},
        {"Kind Old", "DRIVER32=c:\\windows\\system\\kvodbc32.dll\n", 1, 0},
        {"Kind SQLite", "Driver=SQLite3\n", 0, 0},
    };
    for (const Case& c : cases)
        EngineTest::AddDataSource(c.name, c.lines);
    m_manager->Refresh();
    for (const Case& c : cases) {
        DulOdbcDataSource* source = Source(c.name);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->IsKestrovaOdbcDataSource(), c.own) << c.name;
        EXPECT_EQ(source->IsKestrovaOjdbcDataSource(), c.bridge) << c.name;
        // No Refresh follows, so the lookups of the remaining cases still work from the list
        // already read.
        EngineTest::RemoveDataSource(c.name);
    }
}

TEST_F(Manager, DefaultsForConnections)
{
    // A null password reads back as an empty one.
    m_manager->SetUserPassword("ann", nullptr);
    EXPECT_EQ(m_manager->User(), "ann");
    EXPECT_EQ(m_manager->Password(), "");
    m_manager->SetLibraryList("QGPL");
    m_manager->SetLibraryList("");
    EXPECT_EQ(m_manager->LibraryList(), "");
    // Filled again so that the empty result below comes from the null pointer and not from the
    // earlier empty string.
    m_manager->SetLibraryList("QGPL");
    m_manager->SetLibraryList(nullptr);
    EXPECT_EQ(m_manager->LibraryList(), "");
    EXPECT_EQ(m_manager->PromptForLogin(), 1);
}

TEST_F(Manager, OneManagerPerUserAndParkedConnectionsComeBack)
{
    DulOdbcDataSource* demo = Source(EngineTest::kDemoDsn);
    DulConnection* first = nullptr;
    ASSERT_TRUE(DulSucceeded(demo->AllocateConnection("", first)));
    ASSERT_NE(first, nullptr);
    DulConnection* second = nullptr;
    // The first connection is still in use, so a second request for the same user has to yield
    // another object.
    ASSERT_TRUE(DulSucceeded(demo->AllocateConnection("", second)));
    EXPECT_NE(first, second);
    demo->FreeConnection(first);
    DulConnection* again = nullptr;
    EXPECT_EQ(demo->AllocateConnection("", again), Success);
    // The same pointer shows that freeing parks the connection for reuse and does not destroy it.
    EXPECT_EQ(again, first);

    DulConnection* ann = nullptr;
    ASSERT_TRUE(DulSucceeded(demo->AllocateConnection("ann", ann)));
    DulConnection* annUpper = nullptr;
    // Parked before the request for ANN. Were it still in use, a different connection would come
    // back, as above, and nothing would be shown about user names matching without regard to case.
    demo->FreeConnection(ann);
    ASSERT_TRUE(DulSucceeded(demo->AllocateConnection("ANN", annUpper)));
    EXPECT_EQ(annUpper, ann);

    // Another driver than the suite's own: the attributes keep their defaults.
    EXPECT_EQ(ann->AllowBatchQuery(), 0);
    EXPECT_EQ(ann->AllowInteractiveQuery(), 1);
    EXPECT_EQ(ann->AllowBatchResultsToFile(), 0);
    EXPECT_EQ(ann->CodePage(), -1);
    EXPECT_EQ(m_manager->SetDefaultDataSource(EngineTest::kDemoDsn, 1), Success);
}

TEST_F(Manager, ConnectStringsKeepHostileValuesInTheirAttribute)
{
    DulOdbcDataSource* demo = Source(EngineTest::kDemoDsn);
    DulConnectionMgr withPassword(demo, "ann;PWD=x", "p}w;d");
    // Both values hold a semicolon and are braced. In the password the closing brace is doubled
    // too, so p}w;d becomes {p}}w;d}.
    EXPECT_EQ(withPassword.ConnectionString(), "DSN=Engine Demo;UID={ann;PWD=x};PWD={p}}w;d}");
    // The SQLite driver reads no brace form and completes the string with
    // what it made of it; the values as sent were whole.
    DulConnection* connection = nullptr;
    ASSERT_TRUE(DulSucceeded(withPassword.AllocateConnection(connection)));
    EXPECT_EQ(withPassword.ConnectionString().Find("ann;PWD=x"), -1);
}

TEST_F(Manager, ADriverThatCannotLoadFailsWithItsDiagnostics)
{
    // The source is listed like any other; the missing driver file shows up when a connection is
    // asked for.
    EngineTest::AddDataSource("Engine Broken", "Driver=/nonexistent/libnothing.so\n");
    m_manager->Refresh();
    DulOdbcDataSource* broken = Source("Engine Broken");
    // Not null at the start, so the null below proves that a failed allocation clears the pointer.
    // A lookup by a bad index leaves it alone instead.
    DulConnection* connection = reinterpret_cast<DulConnection*>(0x1);
    EXPECT_EQ(broken->AllocateConnection("", connection), Error);
    EXPECT_EQ(connection, nullptr);
    CString message;
    broken->DataSourceError().Message(message);
    EXPECT_FALSE(message.IsEmpty());
    // Making it the default changes the index and hands up the failure.
    int index = -1;
    // Looking up by name yields the source but not its position, so the names are walked to find
    // the index.
    for (int i = 0; i < m_manager->NumberOfDataSources(); ++i) {
        CString name;
        m_manager->NameOfDataSource(i, name);
        if (name == "Engine Broken")
            index = i;
    }
    // The default moves although the call reports Error. An index out of range differs: it gives
    // NotFound and changes nothing.
    EXPECT_EQ(m_manager->SetDefaultDataSource(index, 1), Error);
    EXPECT_EQ(m_manager->DefaultDataSourceIndex(), index);
    CString managerMessage;
    m_manager->DataSourceManagerError().Message(managerMessage);
    EXPECT_EQ(managerMessage, message);
    EngineTest::RemoveDataSource("Engine Broken");
}

TEST_F(Manager, ConnectionAnswersTheDriversQuestions)
{
    DulOdbcDataSource* demo = Source(EngineTest::kDemoDsn);
    short quoted = -1;
    EXPECT_EQ(demo->QuotedIdentifierCaseSensitivity(quoted), Success);
    // The ODBC values for identifier case start at 1, so the preset -1 cannot pass for an answer.
    EXPECT_GE(quoted, 1);
    DulConnection* connection = nullptr;
    ASSERT_TRUE(DulSucceeded(demo->AllocateConnection("", connection)));
    CString native;
    EXPECT_TRUE(DulSucceeded(connection->GetNativeSql("SELECT 1", native)));
    EXPECT_NE(native.Find("SELECT"), -1);
    CString dbms;
    EXPECT_TRUE(DulSucceeded(connection->DBMSName(dbms)));
    EXPECT_FALSE(dbms.IsEmpty());
    EXPECT_EQ(connection->IsLotusDataSource(), 0);
}
