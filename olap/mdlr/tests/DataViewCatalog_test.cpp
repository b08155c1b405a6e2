// The data-view catalog on the suite's driver and the host stand-in: views
// with their creator and times, exact names, and drops with and without
// dependents, with a failed dependency request, of a view already gone, of
// one without a catalog row, with the row's delete refused, and cancelled.
#include "HostSuiteFixture.h"
#include "KvlDataViewCatalog.h"
#include "KvlOdbcObjectInfo.h"
#include "ViewCatalogText.h"
#include "host_process.h"

#include <DulDataSource.h>
#include <DulResultSet.h>
#include <DulStatusDialog.h>
#include <KvlSilentModeMgr.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace {

// Both fixtures start a host of their own under this one source name, each with its own folder and
// options.
const char kViewsDsn[] = "KVMDLRVIEWS";

// Runs one change as its own committed unit; its status.
DataEngineReturnStatus RunChange(DulDataSource& source, const char* sql)
{
    // The status returned is that of the statement itself, so it is kept before the commit and the
    // close run.
    KvlSqlConnectionHolder holder(&source);
    // A connection that cannot be opened, or a change that cannot be begun, comes back as Error
    // with the statement never executed.
    if (holder.Open() != Success || !holder.BeginChange(false))
        return Error;
    const DataEngineReturnStatus status = holder.Execute(sql, nullptr, false);
    holder.Commit();
    holder.Close();
    return status;
}

// Two users share the host: TESTER owns VWLIB and its views, OTHER owns OLIB. The tests need both,
// because one of them drops a view its user may drop while the catalog row may not be deleted by
// that user.
class DataViewCatalog : public EngineTest::HostSuiteTest<DataViewCatalog> {
protected:
    static void SetUpTestSuite()
    {
        StartHost("/tmp/mdlr-views", kViewsDsn,
                  {"--demo-catalog", "--for-tests", "--user", "TESTER:SECRET1", "--user", "OTHER:SECRET2"});
    }
    void SetUp() override
    {
        HostSuiteTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be asked
        // for here before a connection is used.
        if (IsSkipped())
            return;
        // OTHER goes first so that the last Open leaves the connection with TESTER, the user most
        // tests start as.
        Open(kViewsDsn, "OTHER", "SECRET2");
        ASSERT_TRUE(DulSucceeded(Run("CREATE COLLECTION OLIB")));
        Open(kViewsDsn, "TESTER", "SECRET1");
        // DEP selects from A_B, which gives A_B its one dependent; AB and LONE have none. The
        // order matters, since a view can only be created once the table or view it reads exists.
        for (const char* sql : {"CREATE COLLECTION VWLIB", "CREATE TABLE VWLIB/T (A INT)",
                                "CREATE VIEW VWLIB/A_B AS SELECT A FROM VWLIB/T",
                                "CREATE VIEW VWLIB/AB AS SELECT A FROM VWLIB/T",
                                "CREATE VIEW VWLIB/DEP AS SELECT A FROM VWLIB/A_B",
                                "CREATE VIEW VWLIB/LONE AS SELECT A FROM VWLIB/T"})
            ASSERT_TRUE(DulSucceeded(Run(sql))) << sql;
        // The rows go straight into the host's file, so they can disagree with the views that
        // exist. AB and DEP are views without a row, GONE is a row without a view, and OV has its
        // row before a test creates the view. OR REPLACE overwrites a row that has the same key
        // instead of failing on it.
        WriteHostFile("KESTROVA.db",
                      "INSERT OR REPLACE INTO KVSQLVIEWS VALUES "
                      "('VWLIB', 'A_B', 'TESTER', '2004-01-02 03:04:05', 'OTHER', '2004-02-03 04:05:06'),"
                      "('VWLIB', 'LONE', 'TESTER', '2004-01-02 03:04:05', 'TESTER', NULL),"
                      "('VWLIB', 'GONE', 'TESTER', '2004-01-02 03:04:05', 'TESTER', NULL),"
                      "('OLIB', 'OV', 'TESTER', '2004-01-02 03:04:05', 'TESTER', NULL)");
        // The message store is one for the whole process. It is emptied here because the tests
        // compare its complete text.
        KvlSilentModeMgr::Instance()->ClearMessages();
    }
    void TearDown() override
    {
        // Each collection is dropped by the user who created it, which takes two connections.
        if (!IsSkipped()) {
            Open(kViewsDsn, "TESTER", "SECRET1");
            Run("DROP COLLECTION VWLIB");
            Open(kViewsDsn, "OTHER", "SECRET2");
            Run("DROP COLLECTION OLIB");
        }
        KvlSilentModeMgr::Instance()->ClearMessages();
    }
    DataEngineReturnStatus Run(const char* sql) { return RunChange(*m_source, sql); }
    static int CatalogRows(const char* view)
    {
        // The count is read from the database file itself, past the driver and the catalog class,
        // so it does not depend on the code under test. A query that yields no row gives -1, which
        // cannot be mistaken for a count of 0.
        sqlite3* db = nullptr;
        sqlite3_open_v2((s_source->host().folder() + "/KESTROVA.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        // The host works on the same file, so a lock it holds is waited for, up to five seconds,
        // rather than failing the read at once.
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM KVSQLVIEWS WHERE VUNAME = ?1", -1, &stmt, nullptr);
        // SQLITE_STATIC makes SQLite keep the caller's pointer without copying the text; that
        // holds here because the statement is finalized before the function returns.
        sqlite3_bind_text(stmt, 1, view, -1, SQLITE_STATIC);
        const int rows = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return rows;
    }
    // Whether a fresh connection of the user finds the view.
    bool StillThere(const char* collection, const char* view, const char* user = "TESTER",
                    const char* password = "SECRET1")
    {
        // The fixture stays connected as this user afterwards, so a test that goes on must open
        // again if it needs the other one.
        Open(kViewsDsn, user, password);
        return KvlDataViewCatalog::Instance().Exists(*m_source, collection, view);
    }
    static std::string Messages() { return static_cast<const char*>(KvlSilentModeMgr::Instance()->GetFormattedMessages()); }
};

TEST_F(DataViewCatalog, ViewsComeWithCreatorTimesAndText)
{
    // ListViews fills the array with plain pointers that the caller owns; the loop below deletes
    // each record after reading it.
    CPtrArray records;
    ASSERT_TRUE(KvlDataViewCatalog::Instance().ListViews(*m_source, "VWLIB", records));
    std::string listed;
    for (int i = 0; i < records.GetSize(); ++i) {
        auto* record = static_cast<KvlOdbcObjectInfo*>(records[i]);
        EXPECT_EQ(record->kind, KvlOdbcObjectInfo::View);
        listed += std::string(record->name) + ":" + std::string(record->createdBy) + ":" +
                  std::string(record->changedBy) + " ";
        // Expected times pass through ShownTime too, so the test holds whatever form times are
        // shown in.
        if (record->name == "A_B") {
            EXPECT_EQ(record->created, mdlr::ShownTime("2004-01-02 03:04:05"));
            EXPECT_EQ(record->changed, mdlr::ShownTime("2004-02-03 04:05:06"));
        }
        // LONE's change time is NULL in the catalog and must arrive as an empty text, although its
        // changing user is set.
        if (record->name == "LONE") {
            EXPECT_EQ(record->changed, "");
        }
        delete record;
    }
    // AB comes before A_B because 'B' (0x42) sorts below '_' (0x5F). AB and DEP are listed with
    // empty users as they have no row, and GONE is absent because a row alone makes no view.
    EXPECT_EQ(listed, "AB:: A_B:TESTER:OTHER DEP:: LONE:TESTER:TESTER ");
}

TEST_F(DataViewCatalog, NamesAreFoundExactly)
{
    // As search patterns, A% would match both A_B and AB, and A_ would match AB. Both must be
    // answered with false, so wildcard characters count as plain characters of the name. The quote
    // cases must not break the lookup either.
    const struct {
        const char* view;
        bool exists;
    } cases[] = {{"A_B", true}, {"AB", true}, {"A%", false}, {"A_", false}, {"AXB", false}, {"A'B", false},
                 {"\"A'B\"", false}, {"NOPE", false}};
    for (const auto& c : cases)
        EXPECT_EQ(KvlDataViewCatalog::Instance().Exists(*m_source, "VWLIB", c.view), c.exists) << c.view;
}

TEST_F(DataViewCatalog, AViewWithDependentsIsNotDropped)
{
    // DEP still reads from A_B, so the drop is refused; the view, its near namesake AB and the
    // catalog row all have to remain.
    EXPECT_FALSE(KvlDataViewCatalog::Instance().DropView(*m_source, "VWLIB", "A_B", nullptr));
    EXPECT_EQ(Messages(), "The view 'A_B' cannot be dropped, because these objects depend on it:");
    EXPECT_TRUE(StillThere("VWLIB", "A_B"));
    EXPECT_TRUE(StillThere("VWLIB", "AB"));
    EXPECT_EQ(CatalogRows("A_B"), 1);
}

TEST_F(DataViewCatalog, AViewWithoutDependentsGoesWithItsCatalogRow)
{
    // LONE has one catalog row from SetUp, so the count of 0 below shows that the drop removed it
    // along with the view.
    ASSERT_TRUE(KvlDataViewCatalog::Instance().DropView(*m_source, "VWLIB", "LONE", nullptr));
    EXPECT_EQ(Messages(), "");
    EXPECT_FALSE(StillThere("VWLIB", "LONE"));
    EXPECT_EQ(CatalogRows("LONE"), 0);
    // One without a catalog row, and one gone already whose row remains.
    EXPECT_TRUE(KvlDataViewCatalog::Instance().DropView(*m_source, "VWLIB", "AB", nullptr));
    EXPECT_TRUE(KvlDataViewCatalog::Instance().DropView(*m_source, "VWLIB", "GONE", nullptr));
    EXPECT_EQ(CatalogRows("GONE"), 0);
    EXPECT_EQ(Messages(), "");
}

TEST_F(DataViewCatalog, NamesThatAreNoSystemNamesAreNeverSent)
{
    // Messages are cleared on each pass so that each name is compared with its own refusal only.
    for (const char* view : {"A%", "\"A'B\"", "A B"}) {
        KvlSilentModeMgr::Instance()->ClearMessages();
        EXPECT_FALSE(KvlDataViewCatalog::Instance().DropView(*m_source, "VWLIB", view, nullptr)) << view;
        EXPECT_EQ(Messages(), "'VWLIB/" + std::string(view) +
                                  "' is not a system name of a collection and view; the view is not dropped.");
    }
    // A_B would match A% as a pattern, so its survival shows that the refused name reached
    // nothing.
    EXPECT_TRUE(StillThere("VWLIB", "A_B"));
}

TEST_F(DataViewCatalog, ARefusedRowDeleteFailsTheDrop)
{
    // OTHER owns OLIB and may drop the view, but has no right to delete from the catalog table.
    // The first half of the drop therefore works and the second fails.
    Open(kViewsDsn, "OTHER", "SECRET2");
    ASSERT_TRUE(DulSucceeded(Run("CREATE TABLE OLIB/OT (A INT)")));
    ASSERT_TRUE(DulSucceeded(Run("CREATE VIEW OLIB/OV AS SELECT A FROM OLIB/OT")));
    EXPECT_FALSE(KvlDataViewCatalog::Instance().DropView(*m_source, "OLIB", "OV", nullptr));
    // The first 65 characters end inside a word; the host's own reason is looked for separately,
    // wherever it stands in the text.
    EXPECT_EQ(Messages().substr(0, 65), "The view odbc://KVMDLRVIEWS:/OLIB/OV could not be removed from th");
    EXPECT_NE(Messages().find("Not authorized to object KVSQLVIEWS"), std::string::npos) << Messages();
    EXPECT_EQ(CatalogRows("OV"), 1);
    // The DROP went in the same change and was taken back with it.
    EXPECT_TRUE(StillThere("OLIB", "OV", "OTHER", "SECRET2"));
}

TEST_F(DataViewCatalog, ACancelledDropChangesNothing)
{
    ASSERT_TRUE(DulSucceeded(Run("CREATE VIEW VWLIB/KEPT AS SELECT A FROM VWLIB/T")));
    // The dialog is cancelled before the drop begins. The result is false with no message, so a
    // caller can tell a cancelled drop from a failed one by the empty message store.
    DulStatusDialog status(0);
    status.Cancel();
    EXPECT_FALSE(KvlDataViewCatalog::Instance().DropView(*m_source, "VWLIB", "KEPT", &status));
    EXPECT_EQ(Messages(), "");
    EXPECT_TRUE(StillThere("VWLIB", "KEPT"));
}

// A host whose dependency lists fail.
class DataViewDependencyFailure : public EngineTest::HostSuiteTest<DataViewDependencyFailure> {
protected:
    // The refusal is an option given when the host starts, so this case needs a suite and a folder
    // of its own.
    static void SetUpTestSuite()
    {
        StartHost("/tmp/mdlr-views-failing", kViewsDsn,
                  {"--demo-catalog", "--refuse-dependency-list", "--user", "TESTER:SECRET1"});
    }
};

TEST_F(DataViewDependencyFailure, AFailedDependencyRequestDropsNothing)
{
    Open(kViewsDsn, "TESTER", "SECRET1");
    for (const char* sql : {"CREATE COLLECTION FAILLIB", "CREATE TABLE FAILLIB/T (A INT)",
                            "CREATE VIEW FAILLIB/V AS SELECT A FROM FAILLIB/T"})
        ASSERT_TRUE(DulSucceeded(RunChange(*m_source, sql))) << sql;
    KvlSilentModeMgr::Instance()->ClearMessages();
    // Nothing depends on V, so the drop would be allowed if the list could be read. A failed
    // request must not be taken for an empty list.
    EXPECT_FALSE(KvlDataViewCatalog::Instance().DropView(*m_source, "FAILLIB", "V", nullptr));
    const std::string messages = static_cast<const char*>(KvlSilentModeMgr::Instance()->GetFormattedMessages());
    EXPECT_NE(messages.find("Dependencies of V cannot be listed."), std::string::npos) << messages;
    Open(kViewsDsn, "TESTER", "SECRET1");
    EXPECT_TRUE(KvlDataViewCatalog::Instance().Exists(*m_source, "FAILLIB", "V"));
    KvlSilentModeMgr::Instance()->ClearMessages();
}

} // namespace
