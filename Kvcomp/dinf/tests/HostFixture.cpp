#include "HostFixture.h"

#include "host_process.h"

#include <KvlConnection.h>
#include <KvlDatasourceManager.h>
#include <KvlStatement.h>
#include <KvlSubFileResults.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <sqlite3.h>

#include <cstdlib>

namespace KvDinfHost {

const char kDsn[] = "KVDINF HOST";

bool HostCatalog::s_ready = false;

namespace {

kvtest::HostDataSource* s_source = nullptr;

} // namespace

void HostCatalog::SetUpTestSuite()
{
    s_source = new kvtest::HostDataSource(KV_SOURCE_DIR, "/tmp/kvdinf-host", kDsn,
                                          {"--user", "ADMIN:SECRET1", "--user", "TESTER:SECRET1",
                                           "--special-authority", "ADMIN:*ALLOBJ *SECADM"});
    s_ready = s_source->ready();
    if (s_ready)
        KvlSetSubFileCacheDirectory(s_source->folder().c_str());
}

void HostCatalog::TearDownTestSuite()
{
    delete s_source;
    s_source = nullptr;
}

void HostCatalog::SetUp()
{
    if (!s_ready)
        GTEST_SKIP() << "the driver or the stand-in is not built";
    // Errors are shown in dialogs: the tests need an application object.
    static int argc = 1;
    static char name[] = "KVDINF_host_tests";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Cache names made from the test's name keep one test from reading lists another has stored.
    KvlSetSubFileCacheNames((test + ".KVL").c_str(), (test + ".TMP").c_str());
    m_set = std::make_unique<KvlInfoManagerSet>();
    m_dialogWatcher = std::make_unique<QTimer>();
    QObject::connect(m_dialogWatcher.get(), &QTimer::timeout, [this] {
        // A modal dialog runs its own event loop, so the timer still fires while the read that
        // opened it is waiting. Without this the test would hang there.
        if (QWidget* box = QApplication::activeModalWidget()) {
            ++m_dialogs;
            box->close();
        }
    });
    m_dialogWatcher->start(20);
}

void HostCatalog::TearDown()
{
    // The managers go first, while the watcher can still close a dialog. After a skipped set-up
    // both pointers are empty and nothing happens.
    m_set.reset();
    m_dialogWatcher.reset();
}

::testing::AssertionResult HostCatalog::Connect(const char* user, KvlDatasource& source)
{
    return Connect(user, "KVDINF_host_tests", source);
}

::testing::AssertionResult HostCatalog::Connect(const char* user, const char* app, KvlDatasource& source)
{
    if (KvlDatasourceManager::GetObjectA()->Connect(kDsn, app, "1.0", user, "SECRET1", 0, 0, source))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << user << " could not connect";
}

void HostCatalog::Exec(KvlDatasource& source, const char* sql)
{
    // A statement needs the source's connection, so the caller must have attached it.
    ASSERT_TRUE(source.IsAttached());
    KvlStatement statement(*source.GetConnection()->GetConnectionObject());
    ASSERT_TRUE(statement.AllocateStatement());
    ASSERT_TRUE(statement.ExecuteDirect(sql)) << sql << ": "
                                              << (statement.m_strErrors.GetSize() ? statement.m_strErrors[0] : "");
}

void HostCatalog::ExecHostFile(const char* file, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((s_source->host().folder() + "/" + file).c_str(), &db), SQLITE_OK);
    // The stand-in may keep its read lock on the file a few milliseconds
    // after a statement: the write waits its turn.
    sqlite3_busy_timeout(db, 5000);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

long HostCatalog::ConfirmedListCalls(KvlDatasource& source)
{
    KvlStatement statement(*source.GetConnection()->GetConnectionObject());
    CString value;
    int isNull = 0;
    // The steps run in this order and stop at the first failure. The -1 cannot pass for a count:
    // if both reads of a test failed, it would compare -1 with -1 + 1 = 0.
    if (!statement.AllocateStatement() || !statement.ExecuteDirect("{CALL SP_CATALOG_LIST_CALLS}") ||
        !statement.NumResultCols() || !statement.Fetch() || !statement.GetData(2, value, 32, isNull))
        return -1;
    return std::atol(value);
}

} // namespace KvDinfHost
