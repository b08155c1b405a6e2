// The data administrators on SQLite sources: the demo source lists them from
// SP_RTV_APL_INI_SETTINGS and keeps a save without sending anything; a
// source of another driver fails the save with its message and keeps the
// changes.
#include "ConsoleTestApp.h"

#include <KvResourceModule.h>
#include <KvQtString.h>
#include <KvlDatasource.h>
#include <KvlDatasourceManager.h>
#include <KvlInfoManager.h>
#include <KvlSubFileResults.h>
#include <PelDataAdminData.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <memory>

namespace {

class DataAdminDemo : public ::testing::Test {
protected:
  void SetUp() override {
    ConsoleApp();
    // Rewrites odbc.ini, so the section appended next is there once however many tests have run.
    WriteDataSources(true);
    std::ofstream(TestFolder() + "/odbc.ini", std::ios::app)
        << "\n[Plain Admin Source]\nDriver=SQLite3\nDatabase=" << TestFolder() << "/plain-admin.db\n";
    KvlSetSubFileCacheDirectory(TestFolder().c_str());
    m_set = std::make_unique<KvlInfoManagerSet>();
  }
  void TearDown() override { m_set.reset(); }
  KvlDatasource Open(const char* dsn) {
    KvlDatasource source;
    // EXPECT and not ASSERT, since ASSERT needs a function that returns void. After a failed
    // connect the caller still gets the source, and the ASSERT on its load stops the test.
    EXPECT_TRUE(KvlDatasourceManager::GetObjectA()->Connect(dsn, "KVADMIN_tests", "1.0", "", "", 0, 0, source));
    return source;
  }
  std::unique_ptr<KvlInfoManagerSet> m_set;
};

TEST_F(DataAdminDemo, TheDemoSourceListsItsDataAdministratorsAndKeepsASave) {
  KvlDatasource demo = Open("Kestrova Demo Test");
  PelDataAdminResultData data;
  ASSERT_TRUE(data.Load(demo));
  ASSERT_EQ(1u, data.Items().size());
  EXPECT_STREQ("QSECOFR", data.Items()[0]->GetString());
  data.AddProfile("ANN");
  data.RemoveProfile("QSECOFR");
  // The source is attached just for the save; the loads are called without it.
  demo.Attach();
  EXPECT_EQ(1, data.SaveChanges(demo));
  demo.Release();
  EXPECT_EQ(0, data.Errors().GetSize());
  // The save leaves the list's own state to this call. One profile read, one added and one removed
  // leave a single item, ANN.
  data.ApplyChanges();
  ASSERT_EQ(1u, data.Items().size());
  EXPECT_STREQ("ANN", data.Items()[0]->GetString());
  // The source itself is unchanged.
  PelDataAdminResultData again;
  // A second object loads from the source itself, so it shows QSECOFR again and not the saved ANN.
  ASSERT_TRUE(again.Load(demo));
  ASSERT_EQ(1u, again.Items().size());
  EXPECT_STREQ("QSECOFR", again.Items()[0]->GetString());
}

TEST_F(DataAdminDemo, AnotherDriversSourceFailsTheSaveAndKeepsTheChanges) {
  sqlite3* db = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open((TestFolder() + "/plain-admin.db").c_str(), &db));
  // The table is dropped first, so the test can run again on the same file. The profile name sits
  // in AIGRP, which is where the load finds BERT.
  ASSERT_EQ(SQLITE_OK, sqlite3_exec(db,
                                    "DROP TABLE IF EXISTS KVAPLINI; CREATE TABLE KVAPLINI (AIAPP VARCHAR(10),"
                                    " AIGRP VARCHAR(10), AIKEYWD VARCHAR(30), AIVALUE VARCHAR(130), AITYPE VARCHAR(2),"
                                    " AICHGALW DECIMAL(3, 0)); INSERT INTO KVAPLINI VALUES"
                                    " ('*KESTROVA', 'BERT', 'KVSECOFR', '', 'PC', 0);",
                                    nullptr, nullptr, nullptr));
  sqlite3_close(db);
  KvlDatasource plain = Open("Plain Admin Source");
  PelDataAdminResultData data;
  ASSERT_TRUE(data.Load(plain));
  ASSERT_NE(nullptr, data.FindItem("BERT"));
  data.AddProfile("ANN");
  plain.Attach();
  // Returns 0 and leaves one message, against 1 and no message on the demo source.
  EXPECT_EQ(0, data.SaveChanges(plain));
  plain.Release();
  ASSERT_EQ(1, data.Errors().GetSize());
  // Only the start of the message is compared, so whatever follows the summary may vary.
  EXPECT_TRUE(KvToQString(data.Errors()[0]).startsWith(KvResources::LoadString(15060)));
  // ApplyChanges is not called after the failed save, so ANN is still a pending change that could
  // be saved again.
  EXPECT_TRUE(data.HasChanges());
  ASSERT_NE(nullptr, data.FindItem("ANN"));
  EXPECT_TRUE(data.FindItem("ANN")->IsModified());
}

}  // namespace
