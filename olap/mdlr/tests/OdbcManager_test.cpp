// Data-view browsing on the suite's driver and the host stand-in, through the
// library's own data sources: only the suite's data sources, collections and
// views with their paths and fields, the cache and its refresh, and drops and
// new collections for users with and without the right to save data views.
#include "HostSuiteFixture.h"
#include "KvlMdlrApp.h"
#include "KvlOdbcListItems.h"
#include "KvlOdbcManager.h"
#include "KvlSqlConnectionHolder.h"
#include "host_process.h"

#include <DulDataSourceManager.h>
#include <KvlSilentModeMgr.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

extern "C" int InitializeApp(const char* title, int applicationId);
extern "C" int ShutdownApp();

namespace {

const char kBrowseDsn[] = "KVMDLRODBC";
const char kSourcePath[] = "odbc://KVMDLRODBC:/";
const char kCollectionPath[] = "odbc://KVMDLRODBC:/BROWSE/";

class OdbcManager : public EngineTest::HostSuiteTest<OdbcManager> {
protected:
    static void SetUpTestSuite()
    {
        // Of the two users only SAVER is given SAVE_DATAVIEW=1. The drop test signs on as each in
        // turn and relies on that difference.
        StartHost("/tmp/mdlr-browse", kBrowseDsn,
                  {"--demo-catalog", "--user", "SAVER:SECRET1", "--user", "PLAIN:SECRET2", "--query-resource",
                   "SAVER:SAVE_DATAVIEW=1"});
        // A data source of another driver beside the suite's.
        std::ofstream(s_source->folder() + "/odbc.ini", std::ios::app)
            << "\n[SQLITEDATA]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\nDatabase="
            << s_source->folder() << "/other.db\n";
    }
    void SetUp() override
    {
        HostSuiteTest::SetUp();
        if (IsSkipped())
            return;
        SignOn("SAVER", "SECRET1");
        KvlSilentModeMgr::Instance()->ClearMessages();
    }
    // Runs after a skipped test too, when SignOn was not called. Messages are cleared last, so
    // those raised while shutting down do not reach the next test.
    void TearDown() override
    {
        ShutdownApp();
        KvlSilentModeMgr::Instance()->ClearMessages();
    }
    static void SignOn(const char* user, const char* password)
    {
        // The library is shut down and started again for each sign-on, so a change of user begins
        // with newly made data sources. The first call comes before any start, so ShutdownApp has
        // to cope with that.
        ShutdownApp();
        InitializeApp("Browse", 65);
        DulDataSourceManager* sources = KvlMdlrApp::Instance().DataSources();
        sources->SetUserPassword(user, password);
        // PromptForLogin returns a reference. Setting it to 0 leaves the user and password given
        // above to be used without a login window.
        sources->PromptForLogin() = 0;
    }
    static std::string Names(KvlListItemArray& items)
    {
        // Names are joined in list order with a space after each, so one string comparison checks
        // both the members and their order.
        std::string names;
        for (int i = 0; i < items.GetSize(); ++i)
            names += std::string(items.GetAt(i)->GetString()) + " ";
        return names;
    }
    // Returns the array's own item, not a copy, or nullptr when no item shows that name.
    static KvlListItem* Find(KvlListItemArray& items, const char* name)
    {
        for (int i = 0; i < items.GetSize(); ++i)
            if (items.GetAt(i)->GetString() == name)
                return items.GetAt(i);
        return nullptr;
    }
    static std::string Messages() { return static_cast<const char*>(KvlSilentModeMgr::Instance()->GetFormattedMessages()); }
};

TEST_F(OdbcManager, OnlyTheSuitesDataSourcesAreListedWithTheirCollectionsAndViews)
{
    KvlOdbcManager& manager = *KvlOdbcManager::Instance();
    KvlListItemArray sources;
    // The path "*" asks for the data sources themselves. The second argument true reads the list
    // anew, while false accepts the cached one.
    ASSERT_TRUE(manager.GetList("*", true, sources));
    // The SQLite source stands in the same odbc.ini, so this exact comparison also shows that it
    // was left out.
    EXPECT_EQ(Names(sources), std::string(kBrowseDsn) + " ");
    EXPECT_EQ(manager.GetFullPathName(sources.GetAt(0)), kSourcePath);

    // Its list is not cached yet: the collection is made, no item.
    EXPECT_EQ(manager.CreateCollection("BROWSE", kSourcePath, false), nullptr);
    EXPECT_EQ(Messages(), "");
    KvlListItemArray collections;
    // The children are read after the creation, so BROWSE has to be among them.
    ASSERT_TRUE(sources.GetAt(0)->GetChildren(collections, nullptr, TRUE, nullptr));
    KvlListItem* collection = Find(collections, "BROWSE");
    ASSERT_NE(collection, nullptr);
    EXPECT_EQ(manager.GetFullPathName(collection), kCollectionPath);
    EXPECT_TRUE(collection->HasChildren());
    // A collection cannot be deleted here, unlike the view in the drop test, for which CanDelete
    // answers true.
    EXPECT_FALSE(manager.CanDelete(collection));
}

TEST_F(OdbcManager, ACachedListStaysUntilRefreshed)
{
    KvlOdbcManager& manager = *KvlOdbcManager::Instance();
    KvlListItemArray before;
    manager.GetList(kSourcePath, true, before);
    // Kept as text, so the later comparison does not depend on the items in the array.
    const std::string listed = Names(before);
    // Made through a path whose list is not cached: the source's list is not told.
    EXPECT_EQ(manager.CreateCollection("CACHED", "odbc://KVMDLRODBC:/nowhere/", true), nullptr);
    KvlListItemArray cached;
    manager.GetList(kSourcePath, false, cached);
    // CACHED exists on the host by now, yet the cached list still reads as it did before.
    EXPECT_EQ(Names(cached), listed);
    // Reading anew finds the collection, so the nullptr from CreateCollection meant that no list
    // item was made, not that the creation failed.
    KvlListItemArray fresh;
    manager.GetList(kSourcePath, true, fresh);
    EXPECT_NE(Find(fresh, "CACHED"), nullptr) << Names(fresh);
}

TEST_F(OdbcManager, ANewCollectionJoinsTheCachedListInNameOrder)
{
    KvlOdbcManager& manager = *KvlOdbcManager::Instance();
    KvlListItemArray collections;
    // Fills the cache for this path. Without it CreateCollection would return nullptr even on
    // success, as in the first test.
    manager.GetList(kSourcePath, true, collections);
    KvlListItem* item = manager.CreateCollection("AAFIRST", kSourcePath, true);
    ASSERT_NE(item, nullptr) << Messages();
    EXPECT_EQ(item->GetField(1L), "AAFIRST");
    KvlListItemArray* cached = nullptr;
    // Passing a pointer variable yields the cached array itself, so the new item can be compared
    // by address below.
    manager.GetList(kSourcePath, false, cached);
    // Relies on AAFIRST sorting before the other collections on the host, for example before
    // BROWSE.
    EXPECT_EQ(cached->GetAt(0), item);
}

TEST_F(OdbcManager, ViewsAreDroppedOnlyWhereDataViewsMayBeSaved)
{
    KvlOdbcManager& manager = *KvlOdbcManager::Instance();
    manager.CreateCollection("DROPS", kSourcePath, true);
    DulDataSource* source = nullptr;
    // Taken from the library's own data sources, so the statements below run as the signed-on
    // SAVER.
    ASSERT_EQ(KvlMdlrApp::Instance().DataSources()->DataSource(CString(kBrowseDsn), source), Success);
    // The table has to come first, because the view selects from it.
    for (const char* sql : {"CREATE TABLE DROPS/T (A INT)", "CREATE VIEW DROPS/V1 AS SELECT A FROM DROPS/T"}) {
        // Each statement has its own holder and is committed before closing, so the view finds the
        // table and the later sign-ons find both.
        KvlSqlConnectionHolder change(source);
        ASSERT_EQ(change.Open(), Success);
        change.BeginChange(false);
        ASSERT_TRUE(DulSucceeded(change.Execute(sql, nullptr, false))) << sql;
        change.Commit();
        change.Close();
    }
    const std::string view = "odbc://KVMDLRODBC:/DROPS/V1";
    EXPECT_TRUE(manager.Exists(view.c_str()));

    // This restarts the library, but the manager reference taken above is used on afterwards, so
    // that instance has to outlive the shutdown.
    SignOn("PLAIN", "SECRET2");
    KvlListItemArray views;
    ASSERT_TRUE(manager.GetList("odbc://KVMDLRODBC:/DROPS/", true, views));
    KvlListItem* item = Find(views, "V1");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(manager.CanDelete(item));
    // CanDelete answered true for PLAIN as well: the right to save data views is tested by Delete,
    // which refuses and gives the message.
    EXPECT_FALSE(manager.Delete(item));
    EXPECT_EQ(Messages(), "This data source does not allow data views to be saved, so none of its data views can be dropped.");
    EXPECT_EQ(manager.CreateCollection("REFUSED", kSourcePath, true), nullptr);

    SignOn("SAVER", "SECRET1");
    ASSERT_TRUE(manager.GetList("odbc://KVMDLRODBC:/DROPS/", true, views));
    // Looked up again, because the earlier item came from the list read under the other user.
    item = Find(views, "V1");
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(manager.Delete(item));
    KvlListItemArray* cached = nullptr;
    manager.GetList("odbc://KVMDLRODBC:/DROPS/", false, cached);
    // The deleted view has left the cached list without a refresh.
    EXPECT_EQ(Find(*cached, "V1"), nullptr);
    EXPECT_FALSE(manager.Exists(view.c_str()));
    // An unknown data source simply gives false.
    EXPECT_FALSE(manager.Exists("odbc://GONE:/DROPS/V1"));
}

} // namespace
