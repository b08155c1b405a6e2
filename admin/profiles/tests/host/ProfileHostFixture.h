// The profile functions' host tests: the stand-in with a security
// administrator and a plain user, the console on it, another client's
// statements through the driver, and the sheets run as the entry functions
// run them.
#pragma once
#include "HostConsoleTest.h"
#include "host_process.h"

#include <AdmPrfTexts.h>
#include <CAdmPrfDeleteDlg.h>
#include <CAdmPrfEditSheet.h>
#include <CAdmPrfSelectProfileDlg.h>
#include <CTrbConsoleApp.h>
#include <KvResourceModule.h>
#include <KvProfile.h>
#include <KvTranslation.h>
#include <KvlDatasourceListItem.h>
#include <KvlDatasourceManager.h>
#include <KvlInfoManager.h>
#include <KvlListCtrl.h>
#include <KvlListItemArray.h>
#include <KvlProfileList.h>
#include <KvlProfileManager.h>
#include <KvlSubFileResults.h>
#include <PelConnect.h>
#include <PelMessageListDlg.h>
#include <PelProfile.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <sql.h>
#include <sqlite3.h>
#include <sqlext.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

// Texts show as texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace prfhost {

inline std::vector<QString> g_boxes;
inline int g_answer = IDYES;  // what the message boxes answer
inline int Capture(LPCTSTR text, UINT, UINT) {
  g_boxes.push_back(QString::fromUtf8(text));
  return g_answer;
}

inline const std::vector<std::string> kUsers = {"--demo-catalog", "--user", "DEMO:SECRET1", "--user", "PLAIN:SECRET1",
                                         "--special-authority", "DEMO:*ALLOBJ *SECADM *JOBCTL"};

// One statement through the driver as another client signs on; the given
// column of every row, or the host's message when the sign-on or statement fails.
inline std::vector<std::string> Query(const char* dsn, const char* user, const char* password, const std::string& sql,
                               SQLUSMALLINT column = 1) {
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
  std::vector<std::string> rows;
  const std::string connect = std::string("DSN=") + dsn + ";UID=" + user + ";PWD=" + password;
  SQLHANDLE failed = dbc;
  SQLSMALLINT kind = SQL_HANDLE_DBC;
  SQLRETURN rc = SQLDriverConnect(dbc, nullptr, (SQLCHAR*)connect.c_str(), SQL_NTS, nullptr, 0, nullptr,
                                  SQL_DRIVER_NOPROMPT);
  if (SQL_SUCCEEDED(rc)) {
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    failed = stmt;
    kind = SQL_HANDLE_STMT;
    rc = SQLExecDirect(stmt, (SQLCHAR*)sql.c_str(), SQL_NTS);
    while (SQL_SUCCEEDED(rc) && SQL_SUCCEEDED(SQLFetch(stmt))) {
      char value[17000] = {};
      SQLLEN length = 0;
      SQLGetData(stmt, column, SQL_C_CHAR, value, sizeof value, &length);
      rows.emplace_back(value);
    }
  }
  if (!SQL_SUCCEEDED(rc)) {
    SQLCHAR state[6] = {}, message[512] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLGetDiagRec(kind, failed, 1, state, &native, message, sizeof message, &length);
    rows = {"error: " + std::string(reinterpret_cast<char*>(message))};
  }
  if (stmt != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  SQLDisconnect(dbc);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return rows;
}

// With KV_PICTURE_DIR set, the window as shown, saved there under the name.
inline void SavePicture(QWidget* window, const char* name) {
  const char* folder = std::getenv("KV_PICTURE_DIR");
  if (folder != nullptr) window->grab().save(QString::fromLocal8Bit(folder) + '/' + name);
}

inline std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// One stand-in for the whole program: every suite signs on to the same host.
class ProfileHost : public ::testing::Environment {
public:
  void SetUp() override {
    s_host = new kvtest::HostDataSource(KV_SOURCE_DIR, "/tmp/kvadmin-profiles", "Profiles Admin", kUsers);
    s_ready = s_host->ready() &&
              kvtest::RegisterHostDsn(KV_SOURCE_DIR, s_host->folder(), "Profiles Plain", s_host->host().port());
  }
  void TearDown() override {
    delete s_host;
    s_host = nullptr;
  }
  static inline kvtest::HostDataSource* s_host = nullptr;
  static inline bool s_ready = false;
};
inline ::testing::Environment* const kProfileHost = ::testing::AddGlobalTestEnvironment(new ProfileHost);

class ProfileEditor : public HostConsoleTest {
protected:
  void SetUp() override {
    if (!ProfileHost::s_ready) GTEST_SKIP() << "the driver or the stand-in is not built";
    m_user = "DEMO";
    StartHostConsole("ADMPRF_host_tests", ProfileHost::s_host->folder(), &Capture);
    // Profiles made behind the console's back are read from the host, not from the disk cache.
    KvProfile::WriteString("Preferences", "ReadProfilesFromCache", "No");
    g_boxes.clear();
    g_answer = IDYES;
    AnswerModals();
  }
  // Signs on in the driver's dialog; any other window is closed but those
  // a test drives itself (property "driven").
  void Answer() override {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog != nullptr && m_modal && !dialog->property("answered").toBool() && m_modal(dialog)) {
      dialog->setProperty("answered", true);
      return;
    }
    if (dialog == nullptr || dialog->property("answered").toBool() || dialog->property("driven").toBool() ||
        dynamic_cast<CAdmPrfEditSheet*>(dialog))
      return;
    dialog->setProperty("answered", true);
    if (auto* user = dialog->findChild<QLineEdit*>("1011")) {
      user->setText(m_user);
      dialog->findChild<QLineEdit*>("1012")->setText("SECRET1");
    }
    if (dynamic_cast<PelMessageListDlg*>(dialog) != nullptr) ++m_lists;
    if (auto* ok = dialog->findChild<QPushButton*>("1")) ok->click();
  }
  KvlDatasourceListItem* Connect(const char* dsn, const char* user) {
    KvlDatasource datasource;
    return HostConsoleTest::Connect(dsn, user, datasource);
  }
  // The command the sheet would send now, as the host's call record shows
  // its one parameter: an SQL literal, the password masked.
  static std::string Recorded(CAdmPrfEditSheet& sheet, const char* password) {
    CString command, refused;
    EXPECT_TRUE(sheet.Profile().BuildCommand(command, refused)) << static_cast<const char*>(refused);
    std::string text(command);
    text = text.substr(text.find("'"), text.rfind("'") - text.find("'") + 1);
    if (password != nullptr) text.replace(text.find(password), std::strlen(password), std::strlen(password), '*');
    return text;
  }
  // Runs the sheet as the entry functions do, the step inside it, then closes it.
  static void Run(CAdmPrfEditSheet& sheet, const std::function<void()>& step) {
    QTimer::singleShot(0, &sheet, [&sheet, step] {
      step();
      sheet.done(IDCANCEL);
    });
    sheet.DoModal();
  }
  // A profile made in the editor, as the administrator makes one.
  static void Create(KvlDatasourceListItem* admin, BOOL group, const char* name, const char* password,
                     const char* inGroup = "", const char* supplemental = nullptr) {
    CAdmPrfEditSheet sheet(group ? kAdmPrfNewGroupCaption : kAdmPrfNewUserCaption, nullptr, group, FALSE, FALSE);
    ASSERT_TRUE(sheet.LoadProfile(admin, nullptr, nullptr));
    Run(sheet, [&] {
      sheet.SetProfileName(name);
      sheet.Profile().pages[kPrfPassword] = password;
      if (!group) sheet.Profile().pages[kPrfGroup] = inGroup;
      if (supplemental != nullptr)
        sheet.Profile().supplementalEdited.Add(
            KvlProfileManager::GetObjectA()->FindProfile(sheet.Datasource(), supplemental));
      EXPECT_TRUE(sheet.Save()) << name;
    });
  }
  // The host's job descriptions: the rows the statements insert, in a new table.
  static void WriteJobDescriptions(const char* inserts) {
    sqlite3* db = nullptr;
    const std::string path = ProfileHost::s_host->host().folder() + "/job_descriptions.sqlite";
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const std::string sql = std::string("DROP TABLE IF EXISTS job_descriptions;"
                                        "CREATE TABLE job_descriptions (library, name, job_user, job_queue, text, authority);") +
                            inserts;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  static std::string LastCommand() {
    const char* sql = "{CALL SP_PROCEDURE_CALLS}";
    const std::vector<std::string> procedures = Query("Profiles Admin", "DEMO", "SECRET1", sql, 3);
    const std::vector<std::string> parameters = Query("Profiles Admin", "DEMO", "SECRET1", sql, 5);
    std::string last;
    for (size_t i = 0; i < procedures.size() && i < parameters.size(); ++i)
      if (Trimmed(procedures[i]) == "SP_EXECUTE_COMMAND") last = parameters[i];
    return last;
  }

  int m_lists = 0;
  // Asked first about each modal window; true when it took care of it.
  std::function<bool(QWidget*)> m_modal;
};

}  // namespace prfhost
