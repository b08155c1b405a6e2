#pragma once
// The catalog tests' fixture: a stand-in of their own (with a plain user and
// a short lock wait), the editor connected as a given user, its log per
// test, and whole saves and the host's rows read back.
#include "CCatalogObject.h"
#include "HostTransfer.h"
#include "RunLog.h"

#include <DulConnection.h>

#include <string>
#include <vector>

class HostCatalog : public HostTransfer {
protected:
  static void SetUpTestSuite() { StartStandIn({"--user", "PLAIN:SECRET2", "--lock-wait", "0.3"}); }

  void SetUp() override {
    HostTransfer::SetUp();
    if (IsSkipped()) return;
    m_log = s_folder + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log";
  }
  void TearDown() override {
    EndLog();
    HostTransfer::TearDown();
  }
  void Connect(const char* user = "ADMIN", const char* password = "SECRET1") {
    ASSERT_TRUE(StartConnected("Transfer Control", user, password));
    m_connection = m_app->GetControlConnection();
    TakeMessages();
    // After the start, which sets up the log as the options say.
    ASSERT_TRUE(StartLog(TRUE, m_log.c_str()));
  }
  // The whole save as a caller does it: rolled back when a step fails.
  bool SaveObject(CCatalogObject& object) {
    if (!object.BeginSave(m_connection)) return false;
    if (!object.Save()) {
      object.RollbackSave(m_connection);
      return false;
    }
    return object.CommitSave(m_connection) != FALSE;
  }
  bool SaveObjectOn(CCatalogObject& object, const CalendarDay& today) {
    if (!object.BeginSave(m_connection)) return false;
    if (!object.SaveOn(today)) {
      object.RollbackSave(m_connection);
      return false;
    }
    return object.CommitSave(m_connection) != FALSE;
  }
  // The host's rows of a schedule entry of the editor's job.
  static std::vector<std::string> ScheduleRows(const CString& entry) {
    return HostRows("{call sp_rtv_job_schedule('KVFRNT    ', '" + std::string(entry) + "')}");
  }
  // The object's rows in every table that holds rows of it.
  static std::vector<std::string> RowsOf(long id) {
    std::vector<std::string> rows;
    const std::string key = std::to_string(id);
    for (const std::string& sql :
         {"SELECT 'OBINST', OBJECTNAME FROM KESTROVA.OBINST WHERE OBJECTID = " + key,
          "SELECT 'OBATR', KEYWORD FROM KESTROVA.OBATR WHERE OBJECTID = " + key,
          "SELECT 'OBORG', SERIAL FROM KESTROVA.OBORG WHERE OBJECTID = " + key,
          "SELECT 'JOBSCHED', JOB_NAME FROM KESTROVA.JOBSCHED WHERE OBJECTID = " + key})
      for (const std::string& row : HostRows(sql)) rows.push_back(row);
    return rows;
  }
  std::string Log() {
    EndLog();
    const std::string text = ReadTextFile(m_log);
    StartLog(TRUE, m_log.c_str());
    return text;
  }

  DulConnection* m_connection = nullptr;
  std::string m_log;
};
