// The catalog on the suite's own driver: KVODBC loaded by the Driver Manager
// from private ini files, signing on to a host stand-in whose users are
// ADMIN (all-object and security-administrator authority) and TESTER (none).
#pragma once

#include <KvlDatasource.h>
#include <KvlInfoManager.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

class QTimer;

namespace KvDinfHost {

extern const char kDsn[];

class HostCatalog : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Connects user (password SECRET1) and names source after the connection.
    ::testing::AssertionResult Connect(const char* user, KvlDatasource& source);
    // The same as the client application app (ORVEL_ADMIN: the administration client).
    ::testing::AssertionResult Connect(const char* user, const char* app, KvlDatasource& source);
    // Runs statements on the attached source; fails the test on error.
    static void Exec(KvlDatasource& source, const char* sql);
    // Runs a statement on the stand-in's SQLite file name in its data folder.
    static void ExecHostFile(const char* file, const char* sql);
    // The product library, groups and applications of the catalog-kind tests.
    static void PrepareCatalogKinds();
    // The host's count of list calls it confirmed with 9301.
    static long ConfirmedListCalls(KvlDatasource& source);

    static bool s_ready;
    std::unique_ptr<KvlInfoManagerSet> m_set;
    // Closes every modal window (the error list of a refused read) and counts them.
    std::unique_ptr<QTimer> m_dialogWatcher;
    int m_dialogs = 0;
};

} // namespace KvDinfHost
