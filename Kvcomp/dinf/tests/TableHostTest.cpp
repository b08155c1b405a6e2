// Tables and columns read from the host stand-in through the suite's own
// driver: what a user without authority is told, lists kept by the host's
// confirmation (message 9301) and read again when the host changed.
#include "host_process.h"

#include <KvlAuthority.h>
#include <KvlColumnManager.h>
#include <KvlConnection.h>
#include <KvlDatasource.h>
#include <KvlDatasourceManager.h>
#include <KvlInfoManager.h>
#include <KvlStatement.h>
#include <KvlSubFileResults.h>
#include <KvlTableManager.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace {

const char kDsn[] = "KVDINF HOST";

// TESTER has no special authority, ADMIN has *ALLOBJ; every user but ADMIN's
// own setting hides KVDEMO/ORDERS, and ITEMS has a long name.
class HostTables : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_source = new kvtest::HostDataSource(KV_SOURCE_DIR, "/tmp/kvdinf-host", kDsn,
                                              {"--user", "TESTER:SECRET1", "--user", "ADMIN:SECRET2",
                                               "--special-authority", "ADMIN:*ALLOBJ"});
        if (s_source->ready())
            KvlSetSubFileCacheDirectory(s_source->folder().c_str());
        s_ready = s_source->ready() &&
                  Settings("INSERT INTO object_settings VALUES "
                           "('*PUBLIC', 'KVDEMO', 'ORDERS', NULL, NULL, NULL, NULL, 'N', NULL, NULL),"
                           "('ADMIN', 'KVDEMO', 'ORDERS', NULL, NULL, NULL, NULL, 'Y', NULL, NULL),"
                           "('*PUBLIC', 'KVDEMO', 'ITEMS', NULL, 'STOCK_ITEMS', NULL, NULL, NULL, NULL, NULL)");
    }
    static void TearDownTestSuite()
    {
        delete s_source;
        s_source = nullptr;
    }
    static bool Settings(const char* sql)
    {
        sqlite3* db = nullptr;
        const std::string path = s_source->host().folder() + "/object_settings.sqlite";
        bool done = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                    sqlite3_busy_timeout(db, 5000) == SQLITE_OK &&
                    sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS object_settings (user_name, library, object, "
                                     "column_name, long_name, row_condition, may_update, visible, may_join, "
                                     "may_distinct)", nullptr, nullptr, nullptr) == SQLITE_OK &&
                    sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        return done;
    }
    void SetUp() override
    {
        if (!s_ready)
            GTEST_SKIP() << "the driver or the stand-in is not built";
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        KvlSetSubFileCacheNames((test + ".KVL").c_str(), (test + ".TMP").c_str());
        m_set = std::make_unique<KvlInfoManagerSet>();
    }
    void TearDown() override { m_set.reset(); }

    static void Connect(const char* user, const char* password, KvlDatasource& source)
    {
        ASSERT_TRUE(KvlDatasourceManager::GetObjectA()->Connect(kDsn, "KVDINF", "1.0", user, password, 0, 0, source));
    }
    static CString TableList(const KvlDatasource& source, const char* owner, const char* table = "%")
    {
        CString name;
        KvlTableManager::GenerateListName(source.GetConnectionName(), owner, table, nullptr, name);
        return name;
    }
    // The system names of the tables listed with the filter (the manager's option too).
    static std::vector<CString> Tables(KvlDatasource& source, const char* owner, int filter, int refresh = 0)
    {
        KvlTableManager::GetObjectA()->SetRetrieveFilterOptions(filter);
        KvlListItemArray items;
        EXPECT_TRUE(KvlTableManager::GetObjectA()->GetListItems(source, TableList(source, owner), refresh, items,
                                                                filter, nullptr, nullptr));
        std::vector<CString> names;
        for (int i = 0; i < items.GetSize(); ++i) {
            CString name;
            items[i]->GetField(KvlTableList::kSystemTable, name);
            names.push_back(name);
        }
        return names;
    }
    // The host's count of list calls it confirmed with 9301.
    static long Confirmed(KvlDatasource& source)
    {
        EXPECT_TRUE(source.Attach());
        KvlStatement statement(*source.GetConnection()->GetConnectionObject());
        CString value;
        int isNull = 0;
        const bool read = statement.AllocateStatement() && statement.ExecuteDirect("{CALL SP_CATALOG_LIST_CALLS}") &&
                          statement.NumResultCols() && statement.Fetch() && statement.GetData(2, value, 32, isNull);
        source.Release();
        EXPECT_TRUE(read);
        return std::strtol(value, nullptr, 10);
    }
    // As if the connection had been made after the cached copies were written.
    static void ReconnectLater(KvlDatasource& source)
    {
        ASSERT_TRUE(source.Attach());
        source.GetConnection()->GetConnectionObject()->m_tConnectTime = std::time(nullptr) + 100;
        source.Release();
    }

    static kvtest::HostDataSource* s_source;
    static bool s_ready;
    std::unique_ptr<KvlInfoManagerSet> m_set;
};

kvtest::HostDataSource* HostTables::s_source = nullptr;
bool HostTables::s_ready = false;

TEST_F(HostTables, AUserWithoutAuthoritySeesLess)
{
    KvlDatasource tester, admin;
    Connect("TESTER", "SECRET1", tester);
    Connect("ADMIN", "SECRET2", admin);
    using Names = std::vector<CString>;
    // Each user has a connection of its own, named with the user the host reports.
    EXPECT_STRNE(tester.GetConnectionName(), admin.GetConnectionName());
    // The host does not name the hidden table to TESTER at all, whatever the filter.
    EXPECT_EQ(Tables(tester, "KVDEMO", KVL_FILTER_NONE), (Names{"CUSTOMERS", "ITEMS"}));
    EXPECT_EQ(Tables(tester, "KVDEMO", 0, 1), Names{});
    EXPECT_EQ(Tables(admin, "KVDEMO", KVL_FILTER_READ), (Names{"CUSTOMERS", "ORDERS", "ITEMS"}));
    EXPECT_EQ(Tables(admin, "KVDEMO", 0, 1), (Names{"CUSTOMERS", "ORDERS", "ITEMS"}));

    // The long name is shown (and sorted on); the system name stays for the children.
    KvlTableManager::GetObjectA()->SetRetrieveFilterOptions(KVL_FILTER_READ);
    KvlListItemArray items;
    ASSERT_TRUE(KvlTableManager::GetObjectA()->GetListItems(tester, TableList(tester, "KVDEMO", "ITEMS"), 0, items,
                                                            KVL_FILTER_READ, nullptr, nullptr));
    ASSERT_EQ(items.GetSize(), 1);
    EXPECT_STREQ(items[0]->GetString(), "STOCK_ITEMS");
    CString privileges;
    items[0]->GetField(KvlTableList::kAuthority, privileges);
    EXPECT_STREQ(privileges, "READ");
    KvlListItemArray columns;
    ASSERT_TRUE(items[0]->GetChildren(columns, nullptr, 0, nullptr));
    EXPECT_EQ(columns.GetSize(), 3);

    // Nor the columns of the hidden table.
    auto columnCount = [](KvlDatasource& source) {
        CString name;
        KvlColumnManager::GenerateListName(source.GetConnectionName(), "KVDEMO", "ORDERS", "%", name);
        KvlColumnManager::GetObjectA()->SetRetrieveFilterOptions(KVL_FILTER_NONE);
        KvlListItemArray found;
        EXPECT_TRUE(KvlColumnManager::GetObjectA()->GetListItems(source, name, 0, found, KVL_FILTER_NONE, nullptr,
                                                                 nullptr));
        return found.GetSize();
    };
    EXPECT_EQ(columnCount(tester), 0);
    EXPECT_GT(columnCount(admin), 0);

    // A quote in a name reaches the host doubled: the call runs and finds nothing.
    EXPECT_EQ(Tables(tester, "O'NEIL') OR ('1'='1", KVL_FILTER_NONE), Names{});
}

TEST_F(HostTables, CachedListsAreKeptByTheHostAndReadAgainWhenItChanged)
{
    KvlDatasource admin;
    Connect("ADMIN", "SECRET2", admin);
    KvlTableManager* manager = KvlTableManager::GetObjectA();
    const CString name = TableList(admin, "KVDEMO");
    ASSERT_EQ(Tables(admin, "KVDEMO", KVL_FILTER_READ).size(), 3u);
    manager->FreeResults(name, 1);

    // A copy older than the connection is checked with the host, which confirms it.
    ReconnectLater(admin);
    const long confirmed = Confirmed(admin);
    EXPECT_EQ(Tables(admin, "KVDEMO", KVL_FILTER_READ).size(), 3u);
    EXPECT_EQ(Confirmed(admin), confirmed + 1);
    manager->FreeResults(name, 1);

    // The host changed: the check gives the new rows.
    ASSERT_TRUE(admin.Attach());
    ASSERT_TRUE(admin.ExecuteSQL("CREATE TABLE KVDEMO.ADDED (ID INTEGER)"));
    admin.Release();
    ReconnectLater(admin);
    EXPECT_EQ(Tables(admin, "KVDEMO", KVL_FILTER_READ), (std::vector<CString>{"ADDED", "CUSTOMERS", "ORDERS", "ITEMS"}));
    EXPECT_EQ(Confirmed(admin), confirmed + 1);

    // A held list is read again on refresh.
    ASSERT_TRUE(admin.Attach());
    ASSERT_TRUE(admin.ExecuteSQL("DROP TABLE KVDEMO.ADDED"));
    admin.Release();
    EXPECT_EQ(Tables(admin, "KVDEMO", KVL_FILTER_READ, 1).size(), 3u);
}

} // namespace
