// The query-resource result set on SQLite sources: the demo source reads
// SP_RTV_APL_INI_SETTINGS and keeps a save in its cache; a source of another
// driver fails the save with its message and keeps the changes.
#include "../ConsoleTestApp.h"

#include <AdmResKeywords.h>
#include <CAdmResourceManager.h>
#include <KvlDatasource.h>
#include <KvlDatasourceManager.h>
#include <KvlInfoManager.h>
#include <KvlSubFileResults.h>

#include <QWidget>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <memory>

namespace {

// Each test opens one source into m_data. TearDown gives that data back to the manager before it
// drops m_set, so the info managers outlive the result read under them.
class ResourceDemo : public ::testing::Test {
protected:
  void SetUp() override {
    ConsoleApp();
    WriteDataSources(true);
    // Append mode adds this entry after whatever odbc.ini already holds.
    std::ofstream(TestFolder() + "/odbc.ini", std::ios::app)
        << "\n[Plain Source]\nDriver=SQLite3\nDatabase=" << TestFolder() << "/plain.db\n";
    KvlSetSubFileCacheDirectory(TestFolder().c_str());
    m_set = std::make_unique<KvlInfoManagerSet>();
  }
  void TearDown() override {
    // m_data is still null when Open failed or was never reached. The data goes back through the
    // manager that opened it rather than through delete.
    if (m_data != nullptr) CAdmResourceManager::GetObject()->FreeResultData(m_data);
    m_set.reset();
  }
  // A failed ASSERT leaves only this helper, with m_data still null. It is set as the last step,
  // once the result is open.
  void Open(const char* dsn) {
    KvlDatasource source;
    ASSERT_TRUE(KvlDatasourceManager::GetObjectA()->Connect(dsn, "KVADMIN_tests", "1.0", "", "", 0, 0, source));
    CAdmResourceManager* manager = CAdmResourceManager::GetObject();
    PelResultData* data = nullptr;
    ASSERT_TRUE(manager->OpenResultData(source, &manager->GetDefaultList(), data, nullptr, nullptr));
    m_data = static_cast<CAdmResourceResultData*>(data);
  }
  // The profile must be among the items, since the found item is used without a check.
  QString Shown(const char* profile, int keyword) {
    return QString::fromUtf8(static_cast<const char*>(static_cast<PelListItem*>(m_data->FindItem(profile)->m_pListItem)->GetValue(keyword)));
  }
  // The current settings are collected first, so that the map applied differs from them only in
  // ALLOW_PRINT.
  void ChangePrint(const char* profile) {
    std::vector<KvlListItem*> items{m_data->FindItem(profile)->m_pListItem};
    AdmResSettings settings;
    m_data->CollectSettings(items, settings);
    settings["ALLOW_PRINT"] = "1";
    m_data->ApplySettings(items, settings);
  }

  std::unique_ptr<KvlInfoManagerSet> m_set;
  CAdmResourceResultData* m_data = nullptr;
};

TEST_F(ResourceDemo, TheDemoSourceListsItsSettingsAndKeepsASaveInItsCache) {
  Open("Kestrova Demo Test");
  EXPECT_EQ(3u, m_data->GetItems().size());  // ORVELPRO's row is not the query program's
  EXPECT_EQ("*NOMAX", Shown("QSECOFR", 5));
  EXPECT_EQ("60", Shown("QSECOFR", 7));
  EXPECT_EQ("10", Shown("ANN", 5));
  EXPECT_EQ(Text(8029), Shown("SALES", 4));
  ChangePrint("ANN");
  ASSERT_TRUE(m_data->SaveChanges());
  EXPECT_EQ(0, m_data->GetErrorMessages()->GetSize());
  m_data->ApplyChanges();
  m_data->RebuildItems();
  m_data->UpdateAllItems();
  EXPECT_FALSE(m_data->IsItemModified("ANN"));
  // Column 15 shows the text 8032 for the new value, not the stored "1".
  EXPECT_EQ(Text(8032), Shown("ANN", 15));
}

TEST_F(ResourceDemo, AnotherDriversSourceFailsTheSaveWithItsMessage) {
  sqlite3* db = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open((TestFolder() + "/plain.db").c_str(), &db));
  // The drop clears the table of an earlier run. ANN's row starts with ALLOW_PRINT 0, so
  // ChangePrint's 1 is a real change.
  ASSERT_EQ(SQLITE_OK,
            sqlite3_exec(db,
                         "DROP TABLE IF EXISTS KVAPLINI; CREATE TABLE KVAPLINI (AIAPP VARCHAR(10), AIGRP VARCHAR(10),"
                         " AIKEYWD VARCHAR(30), AIVALUE VARCHAR(130), AITYPE VARCHAR(2), AICHGALW DECIMAL(3, 0));"
                         "INSERT INTO KVAPLINI VALUES ('ORVEL', 'ANN', 'ALLOW_PRINT', '0', 'PC', 0);",
                         nullptr, nullptr, nullptr));
  sqlite3_close(db);
  {
    // The source has no profile catalog: the error of that read is shown and closed.
    ModalAnswerer close([](QWidget* modal) { modal->close(); });
    Open("Plain Source");
  }
  ChangePrint("ANN");
  EXPECT_FALSE(m_data->SaveChanges());
  ASSERT_EQ(1, m_data->GetErrorMessages()->GetSize());
  EXPECT_EQ(("E - " + Text(15060) + "\n" + Text(15061)).toStdString(),
            static_cast<const char*>(m_data->GetErrorMessages()->GetAt(0)));
  // ApplyChanges is not called after the failed save, and ANN must still count as modified.
  EXPECT_TRUE(m_data->IsItemModified("ANN"));
}

}  // namespace
