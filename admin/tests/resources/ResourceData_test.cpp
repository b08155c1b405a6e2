// The query-resource result set on the host stand-in through the suite's
// driver: the values shown, the settings map collected and written back,
// profiles added, the checks of stored settings, and the merged save with
// what the host then stores and hands a user at sign-on.
#include "host_process.h"

#include <AdmResChecks.h>
#include <AdmResKeywords.h>
#include <AdmResTexts.h>
#include <CAdmResourceManager.h>
#include <CTrbConsoleApp.h>
#include <KvTranslation.h>
#include <KvlConnection.h>
#include <KvlDatabase.h>
#include <KvlDatasource.h>
#include <KvlDatasourceManager.h>
#include <KvlInfoManager.h>
#include <KvlStatement.h>
#include <KvlStringListItem.h>
#include <KvlSubFileResults.h>

#include <QApplication>

#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr char kDsn[] = "Kestrova Host Resources";

// The stored rows every test starts from: ADMIN's limits of 90 and 59
// seconds, the group SALES's rows, and a row of another application.
constexpr char kRows[] =
    "INSERT INTO KVAPLINI VALUES ('ORVEL', 'ADMIN', 'INTER_QUERY_LIMIT', '90', 'KV', 0),"
    " ('ORVEL', 'ADMIN', 'BATCH_QUERY_LIMIT', '59', 'KV', 0), ('ORVEL', 'ADMIN', 'ALLOW_PRINT', '1', 'PC', 0),"
    " ('ORVEL', 'ADMIN', 'QUERY_TYPES_ALLOWED', '2', 'PC', 0),"
    " ('ORVEL', 'SALES', 'INTER_QUERY_LIMIT', '*NOMAX', 'KV', 0), ('ORVEL', 'SALES', 'ALLOW_PRINT', '0', 'PC', 0),"
    " ('ORVELPRO', 'ADMIN', 'ALLOW_PRINT', '0', 'PC', 0);";

std::string Text(const CString& text) { return static_cast<const char*>(text); }

class ResourceData : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // Only ADMIN gets the special authority. CLERK goes without it, which the test of refused
    // calls needs for its second case.
    s_host = new kvtest::HostDataSource(KV_SOURCE_DIR, "/tmp/kvadmin-resources", kDsn,
                                        {"--user", "ADMIN:SECRET1", "--special-authority", "ADMIN:*ALLOBJ", "--user",
                                         "CLERK:SECRET2", "--demo-catalog"});
  }
  static void TearDownTestSuite() { delete s_host; }
  void SetUp() override {
    if (!s_host->ready()) GTEST_SKIP() << "the driver or the stand-in is not built";
    // These are static because a Qt application keeps referring to argc and argv after this method
    // has returned.
    static int argc = 1;
    static char name[] = "KVADMIN_resource_tests";
    static char* argv[] = {name, nullptr};
    // A process can hold one Qt application, so the first test to get here creates it and the
    // later ones find it through qApp.
    if (qApp == nullptr) {
      auto* app = new CTrbConsoleApp(argc, argv);
      app->SetRegistryKey("Kestrova");
      app->SetProfileName("KVADMIN.INI");
      KvTranslation::SetResourceHandle("A");
    }
    KvlSetSubFileCacheDirectory(s_host->folder().c_str());
    m_set = std::make_unique<KvlInfoManagerSet>();
    Store(std::string("DELETE FROM KVAPLINI;") + kRows);
    Open("ADMIN", "SECRET1");
  }
  void TearDown() override {
    // This also runs after a skipped or failed SetUp, when m_data may still be null. The result is
    // given back while the manager set still exists, and the set goes last.
    if (m_data != nullptr) CAdmResourceManager::GetObject()->FreeResultData(m_data);
    m_set.reset();
  }
  // Runs sql on the product library's table as the host keeps it.
  static void Store(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open((s_host->host().folder() + "/KESTROVA.db").c_str(), &db));
    // The host process works on the same database file, so a lock is waited for up to five seconds
    // instead of failing at once.
    sqlite3_busy_timeout(db, 5000);
    // The table is created only if it is absent, so that the first DELETE works whether or not the
    // host has made it yet.
    const std::string all =
        "CREATE TABLE IF NOT EXISTS KVAPLINI (AIAPP VARCHAR(10), AIGRP VARCHAR(10), AIKEYWD VARCHAR(30),"
        " AIVALUE VARCHAR(130), AITYPE VARCHAR(2), AICHGALW DECIMAL(3, 0));" + sql;
    EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, all.c_str(), nullptr, nullptr, nullptr)) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  // The host's rows, "APP PROFILE KEYWORD=VALUE" sorted.
  static std::vector<std::string> StoredRows() {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    sqlite3_open((s_host->host().folder() + "/KESTROVA.db").c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    // The type follows the value, as in "ORVEL ADMIN ALLOW_PRINT=1 PC". Sorting by the joined text
    // makes the comparison independent of the order in which the rows were stored.
    sqlite3_prepare_v2(db,
                       "SELECT AIAPP || ' ' || AIGRP || ' ' || AIKEYWD || '=' || AIVALUE || ' ' || AITYPE FROM KVAPLINI"
                       " ORDER BY 1",
                       -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
  }
  // Tests call this again to sign on as another user or to read rows stored since. m_data is
  // cleared right after the old result is freed, so a failed connect leaves nothing for TearDown
  // to free a second time.
  void Open(const char* user, const char* password) {
    if (m_data != nullptr) CAdmResourceManager::GetObject()->FreeResultData(m_data);
    m_data = nullptr;
    ASSERT_TRUE(KvlDatasourceManager::GetObjectA()->Connect(kDsn, "KVADMIN_resource_tests", "1.0", user, password, 0,
                                                            1, m_source));
    CAdmResourceManager* manager = CAdmResourceManager::GetObject();
    PelResultData* data = nullptr;
    ASSERT_TRUE(manager->OpenResultData(m_source, &manager->GetDefaultList(), data, nullptr, nullptr));
    m_data = static_cast<CAdmResourceResultData*>(data);
  }
  // Gives null for a profile without an item, which the tests use to tell whether a profile was
  // added.
  PelListItem* Item(const char* profile) {
    PelData* item = m_data->FindItem(profile);
    return item == nullptr ? nullptr : static_cast<PelListItem*>(item->m_pListItem);
  }
  // A keyword's place in AdmResKeywords() is also its column in the list item. An unknown keyword
  // gives "?", which matches no expected value. The profile must have an item, as the pointer is
  // used unchecked.
  std::string Shown(const char* profile, const char* keyword) {
    for (size_t i = 0; i < AdmResKeywords().size(); ++i)
      if (std::string(AdmResKeywords()[i].name) == keyword) return Text(Item(profile)->GetValue(static_cast<int>(i)));
    return "?";
  }
  // Builds the calls a save would send without sending them. The changes stay pending, so a test
  // can look, change more and look again.
  std::vector<std::string> Calls() {
    CStringArray calls;
    m_data->BuildCalls(calls);
    std::vector<std::string> texts;
    for (int i = 0; i < calls.GetSize(); ++i) texts.push_back(Text(calls[i]));
    return texts;
  }
  // The parameters of the user's calls of sp_update_application_ini, in order.
  std::vector<std::string> SentCalls() {
    std::vector<std::string> sent;
    // The question goes over the connection of the opened result, so it is asked as the user who
    // was last passed to Open.
    KvlStatement statement(*m_data->GetConnection()->GetConnectionObject());
    EXPECT_TRUE(statement.AllocateStatement());
    EXPECT_TRUE(statement.ExecuteDirect("{CALL SP_PROCEDURE_CALLS}"));
    statement.NumResultCols();
    while (statement.Fetch() && statement.m_nRetCode != SQL_NO_DATA) {
      CString procedure, parameters;
      int null = 0;
      statement.GetData(3, procedure, 64, null);
      statement.GetData(5, parameters, 16001, null);
      // The host records the procedure name in upper case although the calls spell it in lower
      // case. Calls of other procedures are passed over.
      if (Text(procedure) == "SP_UPDATE_APPLICATION_INI") sent.push_back(Text(parameters));
    }
    return sent;
  }
  // CollectSettings puts this marker where the profiles differ or where a setting has neither a
  // row nor a default.
  static std::string Unchanged() { return Text(AdmResUnchangedText()); }

  static kvtest::HostDataSource* s_host;
  std::unique_ptr<KvlInfoManagerSet> m_set;
  KvlDatasource m_source;
  // Belongs to the fixture but is released through the manager's FreeResultData. It is null while
  // no result is open.
  CAdmResourceResultData* m_data = nullptr;
};

kvtest::HostDataSource* ResourceData::s_host = nullptr;

// The query resources a user's sign-on hands over (SELECT @@ATTRIBUTE_LIST).
std::map<std::string, std::string> SignOnResources(const char* user, const char* password) {
  // Uses plain ODBC and a connection of its own, because the settings are handed over at sign-on
  // and an older connection would not show a later save. If any step fails the map stays empty,
  // and the callers' comparisons with non-empty values then fail.
  std::map<std::string, std::string> attributes;
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  // ODBC wants the version set on the environment before a connection handle is allocated from it.
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
  const std::string connect = std::string("DSN=") + kDsn + ";UID=" + user + ";PWD=" + password;
  SQLCHAR out[1024];
  SQLSMALLINT outLength = 0;
  // Each step runs only if the one before it succeeded. A failure at any point skips the reading
  // and goes on to the release of the handles.
  if (SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, (SQLCHAR*)connect.c_str(), SQL_NTS, out, sizeof out, &outLength,
                                     SQL_DRIVER_NOPROMPT)) &&
      SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt)) &&
      SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)"SELECT @@ATTRIBUTE_LIST", SQL_NTS)) && SQLFetch(stmt) == SQL_SUCCESS) {
    SQLSMALLINT columns = 0;
    SQLNumResultCols(stmt, &columns);
    // Each attribute is a column of the single row, with the column name as its key. ODBC counts
    // columns from 1.
    for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(columns); ++i) {
      char name[64] = {}, value[256] = {};
      SQLSMALLINT nameLength = 0, type = 0, scale = 0, nullable = 0;
      SQLULEN size = 0;
      SQLLEN length = 0;
      SQLDescribeCol(stmt, i, reinterpret_cast<SQLCHAR*>(name), sizeof name, &nameLength, &type, &size, &scale,
                     &nullable);
      SQLGetData(stmt, i, SQL_C_CHAR, value, sizeof value, &length);
      std::string text = length == SQL_NULL_DATA ? "" : value;
      // Cuts the trailing blanks. For a text of blanks only, find_last_not_of gives npos, which
      // plus 1 wraps to 0, so the whole text is erased.
      text.erase(text.find_last_not_of(' ') + 1);
      attributes[name] = text;
    }
  }
  // Handles are released from the inside out: the statement, then the connection once it is
  // disconnected, then the environment.
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  SQLDisconnect(dbc);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return attributes;
}

TEST_F(ResourceData, StoredValuesShowInMinutesAndTextsAndMissingRowsAsTheirDefaults) {
  EXPECT_EQ(nullptr, Item("CLERK"));  // no rows, no item
  struct Case {
    const char* profile;
    const char* keyword;
    std::string shown;
  };
  const std::string yes = Text(AdmResText(kAdmResFlagOn)), no = Text(AdmResText(kAdmResFlagOff));
  // ADMIN has no rows for the save flags, so these show their defaults: yes for SAVE_DBQ, no for
  // the other two. Settings without a default show empty. ALLOW_PRINT must come from the ORVEL
  // row, since ORVELPRO holds the opposite value for the same profile.
  const Case cases[] = {
      {"ADMIN", "INTER_QUERY_LIMIT", "1"},       {"ADMIN", "BATCH_QUERY_LIMIT", "0"},
      {"ADMIN", "ALLOW_PRINT", yes},             {"ADMIN", "QUERY_TYPES_ALLOWED", Text(AdmResText(kAdmResQueryTypes2))},
      {"ADMIN", "SAVE_DBQ", yes},                {"ADMIN", "SAVE_DATAVIEW", no},
      {"ADMIN", "SAVE_PVXDB", no},               {"ADMIN", "RUNTIME_ACCESS_ONLY", ""},
      {"ADMIN", "INTER_JOB_PRIORITY", ""},       {"SALES", "INTER_QUERY_LIMIT", "*NOMAX"},
      {"SALES", "ALLOW_PRINT", no},              {"SALES", "ALLOW_LINK", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.shown, Shown(c.profile, c.keyword)) << c.profile << " " << c.keyword;
}

TEST_F(ResourceData, CollectedSettingsAreThoseTheProfilesShare) {
  const std::vector<KvlListItem*> none, admin{Item("ADMIN")}, both{Item("ADMIN"), Item("SALES")};
  AdmResSettings settings;
  // Even without profiles the map gets an entry for each of the 19 settings, all marked as not
  // set. Other tests start from such a map and fill in only what they want stored.
  m_data->CollectSettings(none, settings);
  EXPECT_EQ(19u, settings.size());
  for (const auto& [keyword, value] : settings) EXPECT_EQ(kAdmResNotSet, value) << keyword;
  struct Case {
    const std::vector<KvlListItem*>* items;
    const char* keyword;
    std::string value;
  };
  // Limits are collected in minutes but flags as stored, "1" and not the text shown. ADMIN and
  // SALES differ in ALLOW_PRINT, so the marker stands there, while SAVE_DBQ is "1" for both
  // because both take the default.
  const Case cases[] = {
      {&admin, "INTER_QUERY_LIMIT", "1"},  {&admin, "BATCH_QUERY_LIMIT", "0"},    {&admin, "ALLOW_PRINT", "1"},
      {&admin, "SAVE_DBQ", "1"},           {&admin, "SAVE_PVXDB", "0"},          {&admin, "ALLOW_LINK", Unchanged()},
      {&both, "ALLOW_PRINT", Unchanged()}, {&both, "INTER_QUERY_LIMIT", Unchanged()}, {&both, "SAVE_DBQ", "1"},
      {&both, "QUERY_TYPES_ALLOWED", Unchanged()},
  };
  for (const Case& c : cases) {
    AdmResSettings collected;
    m_data->CollectSettings(*c.items, collected);
    EXPECT_EQ(c.value, collected[c.keyword]) << c.items->size() << " " << c.keyword;
  }
}

TEST_F(ResourceData, WritingSettingsBackKeepsTheLimitsTheUserLeftAndStoresEnteredMinutesInSeconds) {
  const std::vector<KvlListItem*> admin{Item("ADMIN")};
  AdmResSettings settings;
  // The collected limits read 1 and 0 minutes for 90 and 59 stored seconds. Converting them back
  // would turn 90 into 60 and 59 into 0, so limits left alone must not appear in the call.
  m_data->CollectSettings(admin, settings);
  settings["ALLOW_PRINT"] = "0";
  m_data->ApplySettings(admin, settings);
  // The save flags without rows take their defaults as rows of their own.
  EXPECT_EQ((std::vector<std::string>{"{call sp_update_application_ini(NULL,'ORVEL','ADMIN',PC,0,'ALLOW_PRINT "
                                      "\"0\",SAVE_DATAVIEW \"0\",SAVE_DBQ \"1\",SAVE_PVXDB \"0\"')}"}),
            Calls());
  EXPECT_TRUE(Item("ADMIN")->IsModified());
  // An entered limit is sent in seconds, 2 becoming 120, while a keyword goes out as typed. The
  // changes of the first apply are still pending and so appear again, ahead of the new ones.
  settings["INTER_QUERY_LIMIT"] = "2";
  settings["BATCH_QUERY_LIMIT"] = "*nomax";
  m_data->ApplySettings(admin, settings);
  EXPECT_EQ(
      (std::vector<std::string>{"{call sp_update_application_ini(NULL,'ORVEL','ADMIN',PC,0,'ALLOW_PRINT \"0\","
                                "SAVE_DATAVIEW \"0\",SAVE_DBQ \"1\",SAVE_PVXDB \"0\",BATCH_QUERY_LIMIT \"*nomax\","
                                "INTER_QUERY_LIMIT \"120\"')}"}),
      Calls());
  EXPECT_EQ("2", Shown("ADMIN", "INTER_QUERY_LIMIT"));
}

TEST_F(ResourceData, AddedProfilesTakeTheSettingsAndAProfileWithoutOneIsAddedByApplying) {
  KvlStringListItem clerk("CLERK"), nobody("NOBODY");
  // This differs from the 15002 expected below, which shows that the added item does not take over
  // the resource of the item passed in.
  clerk.SetResource(16912);
  CAdmResourceManager* manager = CAdmResourceManager::GetObject();
  AdmResSettings defaults;
  manager->GetDefaultSettings(defaults);
  m_data->AddProfiles({&clerk}, defaults);
  ASSERT_NE(nullptr, Item("CLERK"));
  EXPECT_TRUE(Item("CLERK")->IsNew());
  EXPECT_EQ(15002u, Item("CLERK")->GetResource());
  EXPECT_EQ("*SYSVAL", Shown("CLERK", "INTER_QUERY_LIMIT"));
  // The default settings leave nothing unset, so the new profile gets a row for each of the 19.
  EXPECT_EQ(19u, m_data->FindItem("CLERK")->m_rows.size());

  // A map holding only the not-set marker has nothing to store, so adding a profile with it
  // creates no item.
  AdmResSettings markers;
  m_data->CollectSettings({}, markers);
  m_data->AddProfiles({&nobody}, markers);
  EXPECT_EQ(nullptr, Item("NOBODY"));

  AdmResSettings copied;
  m_data->CollectSettings({Item("SALES")}, copied);
  // ApplySettings adds a profile it does not find, here with the settings of SALES. That the host
  // does not know NOBODY plays no part until a save.
  m_data->ApplySettings({&nobody}, copied);
  ASSERT_NE(nullptr, Item("NOBODY"));
  EXPECT_EQ("*NOMAX", Shown("NOBODY", "INTER_QUERY_LIMIT"));
  EXPECT_EQ(5u, m_data->FindItem("NOBODY")->m_rows.size());  // the two rows and the three save flags
}

TEST_F(ResourceData, VerifyingStoredSettingsNamesEachBadValueAndEveryValueTheCallCannotCarry) {
  // These rows go straight into the table, since they hold values that the checks on entered
  // settings refuse.
  Store("INSERT INTO KVAPLINI VALUES ('ORVEL', 'ADMIN', 'INTER_JOB_PRIORITY', '100', 'KV', 0),"
        " ('ORVEL', 'CLERK', 'INTER_QUERY_LIMIT', 'abc', 'KV', 0),"
        " ('ORVEL', 'CLERK', 'BATCH_QUERY_LIMIT', '-120', 'KV', 0),"
        " ('ORVEL', 'CLERK', 'BATCH_JOB_PRIORITY', '0', 'KV', 0),"
        " ('ORVEL', 'SALES', 'BATCH_QUERY_LIMIT', '9999999999999', 'KV', 0),"
        " ('ORVEL', 'SALES', 'BATCH_RESULTS_AUTH', 'x\"y', 'PC', 0),"
        " ('ORVEL', 'SALES', 'NO_SUCH_KEYWORD', '1', 'PC', 0),"
        " ('ORVEL', 'A B', 'ALLOW_PRINT', '1', 'PC', 0),"
        " ('ORVEL', 'SALES', 'BATCH_RESULTS_LIB', 'NOLIB', 'PC', 0),"
        " ('ORVEL', 'SALES', 'BATCH_JOBD', 'QBATCH', 'PC', 0);");
  // SetUp opened its result before these rows were stored, so it has to be opened again to see
  // them.
  Open("ADMIN", "SECRET1");
  EXPECT_EQ("-120", Shown("CLERK", "BATCH_QUERY_LIMIT"));
  EXPECT_EQ("9999999999999", Shown("SALES", "BATCH_QUERY_LIMIT"));
  struct Case {
    const char* profile;
    bool valid;
    std::vector<std::string> starts;  // each line's first line
  };
  // ADMIN's limits of 90 and 59 seconds draw no line, because stored limits are checked in
  // seconds. The row with NO_SUCH_KEYWORD draws none either: SALES is expected to give exactly the
  // four lines listed. The job description reads "/QBATCH" because no library is stored for it.
  const Case cases[] = {
      {"ADMIN", false, {"E - The interactive job priority 100 of profile ADMIN"}},
      {"CLERK", false,
       {"E - The interactive query time limit abc of profile CLERK", "E - The batch query time limit -120 of",
        "E - The batch job priority 0 of"}},
      {"SALES", false,
       {"E - The setting BATCH_RESULTS_AUTH x\"y of profile SALES", "E - The batch query time limit 9999999999999 of",
        "I - The batch results library NOLIB of profile SALES", "I - The job description /QBATCH of profile SALES"}},
      {"A B", false, {"E - A B is not a host profile name."}},
  };
  for (const Case& c : cases) {
    CStringArray lines;
    EXPECT_EQ(c.valid, static_cast<bool>(m_data->VerifyProfile(c.profile, lines))) << c.profile;
    // Collects the expected openings in the order the lines arrive, so the comparison below also
    // checks the order. A line matching none of them is not collected, but the count of lines
    // gives it away.
    std::vector<std::string> starts;
    for (int i = 0; i < lines.GetSize(); ++i) {
      const std::string line = Text(lines[i]);
      for (const std::string& start : c.starts)
        if (line.rfind(start, 0) == 0) starts.push_back(start);
    }
    EXPECT_EQ(c.starts.size(), static_cast<size_t>(lines.GetSize())) << c.profile;
    EXPECT_EQ(c.starts, starts) << c.profile;
  }
}

// The same through pyodbc, another client of the driver, in a process of its own.
std::map<std::string, std::string> PyodbcSignOnResources(const char* user, const char* password) {
  std::map<std::string, std::string> attributes;
#if defined(__SANITIZE_ADDRESS__)
  // The driver built with the sanitizers loads into python only with their runtime loaded first.
  const std::string runtime = "LD_PRELOAD=\"$(gcc -print-file-name=libasan.so)\" ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 ";
#else
  const std::string runtime;
#endif
  // The data source name contains blanks and therefore stands in single quotes for the shell.
  const std::string command = runtime + "/usr/bin/python3 " KV_SOURCE_DIR "/admin/tests/resources/signon_resources.py '" +
                              kDsn + "' " + user + " " + password;
  FILE* output = popen(command.c_str(), "r");
  if (output == nullptr) return attributes;
  char line[512];
  while (std::fgets(line, sizeof line, output) != nullptr) {
    std::string text = line;
    // fgets keeps the line end, which would otherwise become part of the value.
    text.erase(text.find_last_not_of('\n') + 1);
    // Splits at the first equals sign, so a value may contain more of them. Lines without one are
    // passed over.
    const size_t equals = text.find('=');
    if (equals != std::string::npos) attributes[text.substr(0, equals)] = text.substr(equals + 1);
  }
  // pclose waits for the script and returns its status, so a script that fails is reported here
  // and not just as missing values.
  EXPECT_EQ(0, pclose(output)) << command;
  return attributes;
}

TEST_F(ResourceData, ASaveSendsTheMergedCallsAndTheNextSignOnOfTheUserHoldsTheNewSettings) {
  // CLERK has no rows of its own: its group's apply, else the defaults.
  std::map<std::string, std::string> before = SignOnResources("CLERK", "SECRET2");
  EXPECT_EQ("*NOMAX", before["INTER_QUERY_LIMIT"]);
  EXPECT_EQ("0", before["ALLOW_PRINT"]);
  EXPECT_EQ("1", before["ALLOW_LINK"]);

  KvlStringListItem clerk("CLERK");
  AdmResSettings settings;
  // CLERK starts from unset values, so only the two settings entered below are sent for it.
  // ADMIN's map is collected from its item, and the defaults of its save flags go along with the
  // changed ALLOW_LINK.
  m_data->CollectSettings({}, settings);
  settings["INTER_QUERY_LIMIT"] = "5";
  settings["BATCH_RESULTS_AUTH"] = "*USE";
  m_data->AddProfiles({&clerk}, settings);
  AdmResSettings admin;
  m_data->CollectSettings({Item("ADMIN")}, admin);
  admin["ALLOW_LINK"] = "0";
  m_data->ApplySettings({Item("ADMIN")}, admin);
  // On failure the first error message is printed, or nothing if the save left none.
  ASSERT_TRUE(m_data->SaveChanges()) << (m_data->GetErrorMessages()->GetSize() ? Text(m_data->GetErrorMessages()->GetAt(0)) : "");
  EXPECT_EQ((std::vector<std::string>{
                "NULL,'ORVEL','CLERK','PC','0','BATCH_RESULTS_AUTH \"*USE\",INTER_QUERY_LIMIT \"300\"'",
                "NULL,'ORVEL','ADMIN','PC','0','ALLOW_LINK \"0\",SAVE_DATAVIEW \"0\",SAVE_DBQ \"1\",SAVE_PVXDB \"0\"'"}),
            SentCalls());
  m_data->ApplyChanges();
  // Both of CLERK's settings went out in one PC call, yet the limit is stored with type KV.
  // ADMIN's limits are still 90 and 59, and the ORVELPRO row is untouched.
  EXPECT_EQ((std::vector<std::string>{"ORVEL ADMIN ALLOW_LINK=0 PC", "ORVEL ADMIN ALLOW_PRINT=1 PC",
                                      "ORVEL ADMIN BATCH_QUERY_LIMIT=59 KV", "ORVEL ADMIN INTER_QUERY_LIMIT=90 KV",
                                      "ORVEL ADMIN QUERY_TYPES_ALLOWED=2 PC", "ORVEL ADMIN SAVE_DATAVIEW=0 PC",
                                      "ORVEL ADMIN SAVE_DBQ=1 PC", "ORVEL ADMIN SAVE_PVXDB=0 PC", "ORVEL CLERK BATCH_RESULTS_AUTH=*USE PC",
                                      "ORVEL CLERK INTER_QUERY_LIMIT=300 KV", "ORVEL SALES ALLOW_PRINT=0 PC",
                                      "ORVEL SALES INTER_QUERY_LIMIT=*NOMAX KV", "ORVELPRO ADMIN ALLOW_PRINT=0 PC"}),
            StoredRows());
  // A new sign-on is needed here, as the values in before were read on a connection that is
  // already closed.
  std::map<std::string, std::string> after = SignOnResources("CLERK", "SECRET2");
  EXPECT_EQ("300", after["INTER_QUERY_LIMIT"]);
  EXPECT_EQ("*USE", after["BATCH_RESULTS_AUTH"]);
  EXPECT_EQ("0", after["ALLOW_PRINT"]);  // still the group's
  std::map<std::string, std::string> python = PyodbcSignOnResources("CLERK", "SECRET2");
  EXPECT_EQ("300", python["INTER_QUERY_LIMIT"]);
  EXPECT_EQ("*USE", python["BATCH_RESULTS_AUTH"]);
  EXPECT_EQ("0", python["ALLOW_PRINT"]);

  // Deleting the profiles' rows brings the defaults back.
  m_data->DeleteItem("CLERK");
  // The rows of SALES have to go too. With only its own rows deleted, CLERK would fall back on the
  // group's *NOMAX and its ALLOW_PRINT of 0 and not on the defaults.
  m_data->DeleteItem("SALES");
  ASSERT_TRUE(m_data->SaveChanges());
  m_data->ApplyChanges();
  std::map<std::string, std::string> defaults = SignOnResources("CLERK", "SECRET2");
  EXPECT_EQ("*SYSVAL", defaults["INTER_QUERY_LIMIT"]);
  EXPECT_EQ("1", defaults["ALLOW_PRINT"]);
  EXPECT_EQ("", defaults["BATCH_RESULTS_AUTH"]);
  EXPECT_EQ("*SYSVAL", PyodbcSignOnResources("CLERK", "SECRET2")["INTER_QUERY_LIMIT"]);
}

TEST_F(ResourceData, ARefusedCallStoresNothingAndKeepsTheChangesPending) {
  // The member code is a piece of the expected error message: a native error number, or the words
  // that quote the refused value.
  struct Case {
    const char* what;
    const char* user;
    const char* password;
    const char* profile;
    const char* authority;
    const char* code;
  };
  const Case cases[] = {
      {"a profile the host does not know", "ADMIN", "SECRET1", "NOBODY", "*USE", "Native:-204"},
      {"a caller who may not change the product's tables", "CLERK", "SECRET2", "CLERK", "*USE", "Native:-551"},
      // The apostrophe arrives inside its one value, which the keyword does not take.
      {"a value the keyword does not take", "ADMIN", "SECRET1", "CLERK", "O'Brien, '); DROP",
       "does not take the value \"O'Brien, '); DROP\""},
  };
  // Read once before the loop, because no case may change a row and the same list must hold after
  // each of them.
  const std::vector<std::string> stored = StoredRows();
  for (const Case& c : cases) {
    // Opening again signs on as the user of the case and drops the changes that the refused save
    // before it left pending.
    Open(c.user, c.password);
    KvlStringListItem profile(c.profile);
    AdmResSettings settings;
    m_data->CollectSettings({}, settings);
    // This value is acceptable by itself and travels in the same call as the authority. The
    // unchanged rows below show that a refused call does not store even its good part.
    settings["ALLOW_PRINT"] = "0";
    settings["BATCH_RESULTS_AUTH"] = c.authority;
    m_data->AddProfiles({&profile}, settings);
    EXPECT_FALSE(m_data->SaveChanges()) << c.what;
    std::string messages;
    for (int i = 0; i < m_data->GetErrorMessages()->GetSize(); ++i) messages += Text(m_data->GetErrorMessages()->GetAt(i));
    EXPECT_NE(std::string::npos, messages.find(c.code)) << c.what << ": " << messages;
    EXPECT_EQ(stored, StoredRows()) << c.what;
    // The changes still count as modified after the refusal, so they are not lost to a later save.
    EXPECT_GT(m_data->GetModifiedRowCount(), 0) << c.what;
  }
}

TEST_F(ResourceData, AValueTheCallCannotCarryStopsTheSaveBeforeAnythingIsSent) {
  // Counted beforehand, so that the check at the end does not depend on what the host has already
  // recorded.
  const size_t sentBefore = SentCalls().size();
  // The double quote would end the value's own quotes inside the call, and the tab is a control
  // character. The second round replaces the value that the first one left pending.
  for (const char* value : {"A\"B", "A\tB"}) {
    AdmResSettings settings;
    m_data->CollectSettings({Item("ADMIN")}, settings);
    settings["BATCH_RESULTS_LIB"] = value;
    m_data->ApplySettings({Item("ADMIN")}, settings);
    EXPECT_FALSE(m_data->SaveChanges());
    ASSERT_GE(m_data->GetErrorMessages()->GetSize(), 1);
    // rfind with position 0 matches only at the start, so the first message has to open with the
    // name of the setting.
    EXPECT_EQ(0, Text(m_data->GetErrorMessages()->GetAt(0)).rfind("E - The setting BATCH_RESULTS_LIB", 0));
  }
  EXPECT_EQ(sentBefore, SentCalls().size());
}

}  // namespace
