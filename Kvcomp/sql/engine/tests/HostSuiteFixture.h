// A suite whose tests reach the host stand-in through the built driver: the
// stand-in and the driver's data source live for the whole suite, and a test
// is skipped when either is not built. Each test opens the data source
// through a data source manager of its own.
#pragma once

#include "host_process.h"

#include <DulDataSourceManager.h>
#include <DulOdbcDataSource.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

namespace EngineTest {

template <class Suite>
class HostSuiteTest : public ::testing::Test {
protected:
    // The stand-in started with hostArgs, the driver registered as dsn; from
    // the suite's SetUpTestSuite.
    static void StartHost(const char* stem, const char* dsn, const std::vector<std::string>& hostArgs)
    {
        s_source = new kvtest::HostDataSource(KV_SOURCE_DIR, stem, dsn, hostArgs);
    }
    static void TearDownTestSuite()
    {
        delete s_source;
        s_source = nullptr;
    }
    void SetUp() override
    {
        if (!s_source->ready())
            GTEST_SKIP() << "the driver or the stand-in is not built";
    }
    // A fresh manager and its data source, signed on as user when one is
    // given (with no login prompt), else with what the data source stores.
    void Open(const char* dsn, const char* user = nullptr, const char* password = nullptr)
    {
        m_source = nullptr;
        m_manager.reset();
        m_manager = std::make_unique<DulDataSourceManager>("Report", "4.5", 0, "", 6000L, 0, "", 1);
        if (user) {
            m_manager->SetUserPassword(user, password);
            m_manager->PromptForLogin() = 0;
        }
        DulDataSource* source = nullptr;
        ASSERT_EQ(m_manager->DataSource(dsn, source), Success);
        m_source = static_cast<DulOdbcDataSource*>(source);
    }
    // Runs sql on a file of the stand-in's data folder (a library LIB is
    // LIB.db). The stand-in may keep its read lock on the file a few
    // milliseconds after a statement: the write waits its turn.
    static void WriteHostFile(const std::string& file, const std::string& sql)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((s_source->host().folder() + "/" + file).c_str(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    static inline kvtest::HostDataSource* s_source = nullptr;
    std::unique_ptr<DulDataSourceManager> m_manager;
    DulOdbcDataSource* m_source = nullptr;
};

} // namespace EngineTest
