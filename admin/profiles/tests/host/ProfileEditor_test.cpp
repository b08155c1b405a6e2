// The profile editor and the delete dialog on the host stand-in through the
// suite's driver: the security administrator's saves become one command
// each, the host's call record shows it word for word with the password
// masked, and a second user signing on through the driver finds the profile
// as saved. A plain user's editor offers no save. Deleting stops at the
// first profile the host refuses.
#include "HostConsole.h"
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
#include <KvlListItemArray.h>
#include <KvlProfileList.h>
#include <KvlProfileManager.h>
#include <KvlSubFileResults.h>
#include <PelConnect.h>
#include <PelMessageListDlg.h>
#include <PelProfile.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <sql.h>
#include <sqlext.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

std::vector<QString> g_boxes;
int Capture(LPCTSTR text, UINT, UINT) {
  g_boxes.push_back(QString::fromUtf8(text));
  return IDYES;
}

const std::vector<std::string> kUsers = {"--demo-catalog", "--user", "DEMO:SECRET1", "--user", "PLAIN:SECRET1",
                                         "--special-authority", "DEMO:*ALLOBJ *SECADM *JOBCTL"};

// One statement through the driver as another client signs on; the given
// column of every row, or the host's message when the sign-on or statement fails.
std::vector<std::string> Query(const char* dsn, const char* user, const char* password, const std::string& sql,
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

std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

class ProfileEditor : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    s_host = new kvtest::HostDataSource(KV_SOURCE_DIR, "/tmp/kvadmin-profiles", "Profiles Admin", kUsers);
    s_ready = s_host->ready() &&
              kvtest::RegisterHostDsn(KV_SOURCE_DIR, s_host->folder(), "Profiles Plain", s_host->host().port());
  }
  static void TearDownTestSuite() { delete s_host; }
  void SetUp() override {
    if (!s_ready) GTEST_SKIP() << "the driver or the stand-in is not built";
    m_app = HostTestConsoleApp("ADMPRF_host_tests", s_host->folder());
    KvSetMessageBoxHandler(&Capture);
    m_set = std::make_unique<KvlInfoManagerSet>();
    // Profiles made behind the console's back are read from the host, not from the disk cache.
    KvProfile::WriteString("Preferences", "ReadProfilesFromCache", "No");
    m_owner = std::make_unique<QWidget>();
    m_owner->show();
    QApplication::setActiveWindow(m_owner.get());
    g_boxes.clear();
    QObject::connect(&m_answer, &QTimer::timeout, [this] { Answer(); });
    m_answer.start(20);
  }
  void TearDown() override {
    for (KvlDatasourceListItem* item : m_connected) item->Disconnect();
    m_set.reset();
  }
  // Signs on in the driver's dialog; any other window is closed.
  void Answer() {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr || dialog->property("answered").toBool() || dynamic_cast<CAdmPrfEditSheet*>(dialog))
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
    m_user = user;
    KvlListItemArray* items = nullptr;
    KvlDatasourceManager::GetObjectA()->GetListItems(0, items, nullptr);
    for (int i = 0; items != nullptr && i < items->GetSize(); ++i) {
      auto* item = static_cast<KvlDatasourceListItem*>(items->GetAt(i));
      if (item->GetString() != dsn) continue;
      KvlDatasource datasource;
      EXPECT_EQ(1, PelConnectDatasource(item, datasource)) << dsn;
      m_connected.push_back(item);
      return item;
    }
    return nullptr;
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
                     const char* inGroup = "") {
    CAdmPrfEditSheet sheet(group ? kAdmPrfNewGroupCaption : kAdmPrfNewUserCaption, nullptr, group, FALSE, FALSE);
    ASSERT_TRUE(sheet.LoadProfile(admin, nullptr, nullptr));
    Run(sheet, [&] {
      sheet.SetProfileName(name);
      sheet.Profile().pages[kPrfPassword] = password;
      if (!group) sheet.Profile().pages[kPrfGroup] = inGroup;
      EXPECT_TRUE(sheet.Save()) << name;
    });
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

  static kvtest::HostDataSource* s_host;
  static bool s_ready;
  CTrbConsoleApp* m_app = nullptr;
  std::unique_ptr<KvlInfoManagerSet> m_set;
  std::unique_ptr<QWidget> m_owner;
  std::vector<KvlDatasourceListItem*> m_connected;
  const char* m_user = "DEMO";
  QTimer m_answer;
  int m_lists = 0;
};

kvtest::HostDataSource* ProfileEditor::s_host = nullptr;
bool ProfileEditor::s_ready = false;

TEST_F(ProfileEditor, SavesAreTheCommandsAnotherUserSignsOnWith) {
  KvlDatasourceListItem* admin = Connect("Profiles Admin", "DEMO");
  ASSERT_NE(admin, nullptr);

  CAdmPrfEditSheet group(kAdmPrfNewGroupCaption, m_owner.get(), TRUE, FALSE, FALSE);
  ASSERT_TRUE(group.LoadProfile(admin, nullptr, nullptr));
  Run(group, [&] {
    // A group has no group: the General page shows no group controls.
    EXPECT_FALSE(group.Page(kPrfGeneralPage).GetDlgItem(7504)->isVisible());
    EXPECT_FALSE(group.Page(kPrfGeneralPage).GetDlgItem(CAdmPrfValuesPage::IDC_PICK_GROUP)->isVisible());
    group.SetProfileName("STAFF");
    EXPECT_TRUE(group.Save());
  });

  CAdmPrfEditSheet user(kAdmPrfNewUserCaption, m_owner.get(), FALSE, FALSE, FALSE);
  ASSERT_TRUE(user.LoadProfile(admin, nullptr, nullptr));
  AdmPrfProfile& ann = user.Profile();
  EXPECT_EQ(std::string(ann.pages[kPrfText]), "*BLANK");
  std::string recorded;
  Run(user, [&] {
    EXPECT_TRUE(user.Page(kPrfGeneralPage).GetDlgItem(CAdmPrfValuesPage::IDC_PICK_GROUP)->isVisible());
    user.SetProfileName("ANN");
    ann.pages[kPrfText] = "Ann's desk (2) A) SPCAUT(*ALLOBJ";
    ann.pages[kPrfGroup] = "STAFF";
    ann.pages[kPrfSpecialAuthority] = "NNYNNNNN";
    ann.pages[kPrfCurrentLibrary] = "KVDEMO";
    ann.pages[kPrfPassword] = "Secret9";
    recorded = Recorded(user, "Secret9");
    g_boxes.clear();
    EXPECT_TRUE(user.Save());
  });
  EXPECT_EQ(std::vector<QString>{KvResources::LoadString(kAdmPrfSaved)}, g_boxes);
  EXPECT_EQ(LastCommand(), recorded);
  // The sheet is ready for the next new profile.
  EXPECT_EQ(std::string(ann.pageName), "");

  EXPECT_EQ(Query("Profiles Plain", "ANN", "Secret9", "SELECT @@SPECIALAUTHORITY"),
            std::vector<std::string>{"NNYNNNNN"});
  EXPECT_EQ(Trimmed(Query("Profiles Plain", "ANN", "Secret9", "SELECT @@CURLIB").at(0)), "KVDEMO");

  // Changed, then read back by another editor: the text intact, the user disabled.
  KvlProfileManager* manager = KvlProfileManager::GetObjectA();
  KvlDatasource datasource;
  admin->GetDatasource(datasource);
  auto* item = dynamic_cast<KvlProfileListItem*>(manager->FindProfile(datasource, "ANN"));
  ASSERT_NE(item, nullptr);
  CAdmPrfEditSheet change(kAdmPrfChangeCaption, m_owner.get(), FALSE, TRUE, FALSE);
  ASSERT_TRUE(change.LoadProfile(admin, item, nullptr));
  EXPECT_EQ(std::string(change.Profile().record[kPrfText]), "Ann's desk (2) A) SPCAUT(*ALLOBJ");
  EXPECT_EQ(std::string(change.Profile().record[kPrfGroup]), "STAFF");
  EXPECT_FALSE(change.IsModified());
  Run(change, [&] {
    change.Profile().pages[kPrfStatus] = "*DISABLED";
    EXPECT_EQ(Recorded(change, nullptr), "'CHGUSRPRF USRPRF(ANN) STATUS(*DISABLED)  '");
    EXPECT_TRUE(change.Save());
  });
  EXPECT_NE(Query("Profiles Plain", "ANN", "Secret9", "SELECT 1 FROM SYSIBM.SYSDUMMY1").at(0).find(
                "Password not correct"),
            std::string::npos);
}

TEST_F(ProfileEditor, AValueThatIsNotOneValueIsNeverSent) {
  KvlDatasourceListItem* admin = Connect("Profiles Admin", "DEMO");
  ASSERT_NE(admin, nullptr);
  const std::string before = LastCommand();
  CAdmPrfEditSheet user(kAdmPrfNewUserCaption, m_owner.get(), FALSE, FALSE, FALSE);
  ASSERT_TRUE(user.LoadProfile(admin, nullptr, nullptr));
  Run(user, [&] {
    user.SetProfileName("EVE");
    user.Profile().pages[kPrfCurrentLibrary] = "X) SPCAUT(*ALLOBJ";
    g_boxes.clear();
    EXPECT_FALSE(user.Save());
  });
  EXPECT_EQ(g_boxes.size(), 1u);
  EXPECT_TRUE(g_boxes.at(0).contains("CURLIB")) << g_boxes.at(0).toStdString();
  EXPECT_EQ(LastCommand(), before);
}

TEST_F(ProfileEditor, APlainUsersEditorOffersNoSave) {
  KvlDatasourceListItem* plain = Connect("Profiles Plain", "PLAIN");
  ASSERT_NE(plain, nullptr);
  CAdmPrfEditSheet user(kAdmPrfNewUserCaption, m_owner.get(), FALSE, FALSE, FALSE);
  g_boxes.clear();
  user.LoadProfile(plain, nullptr, nullptr);
  EXPECT_EQ(std::vector<QString>{KvResources::LoadString(kAdmPrfNotSecurityAdmin)}, g_boxes);
  EXPECT_FALSE(user.IsSecAdmin());
}

TEST_F(ProfileEditor, DeletingStopsAtTheFirstRefusalAndTheCacheFollows) {
  KvlDatasourceListItem* admin = Connect("Profiles Admin", "DEMO");
  ASSERT_NE(admin, nullptr);
  Create(admin, FALSE, "GONE1", "Gone1");
  Create(admin, TRUE, "TEAM", "*NONE");
  Create(admin, FALSE, "STAYS", "Stay1", "TEAM");
  KvlDatasource datasource;
  admin->GetDatasource(datasource);
  KvlProfileManager* manager = KvlProfileManager::GetObjectA();
  KvlListItemArray chosen;
  for (const char* name : {"GONE1", "TEAM", "STAYS"}) {
    KvlListItem* item = manager->FindProfile(datasource, name);
    ASSERT_NE(item, nullptr) << name;
    chosen.Add(item);
  }
  const int profiles = manager->GetGroupMemberCount(datasource, "*ALLPROFILES");

  CAdmPrfDeleteDlg dialog(m_owner.get());
  dialog.Init(admin, chosen);
  g_boxes.clear();
  QTimer::singleShot(0, &dialog, [&] {
    dialog.OnOK();
    EXPECT_EQ(dialog.RowCount(), 2);  // the refused group and the user after it
    dialog.done(IDCANCEL);
  });
  dialog.DoModal();
  ASSERT_EQ(g_boxes.size(), 2u);
  EXPECT_EQ(g_boxes[1], KvResources::LoadString(kAdmPrfNotSaved));
  EXPECT_EQ(m_lists, 1);  // the host's message
  EXPECT_NE(Query("Profiles Plain", "GONE1", "Gone1", "SELECT 1 FROM SYSIBM.SYSDUMMY1").at(0).find("Password not correct"),
            std::string::npos);
  EXPECT_EQ(manager->FindProfile(datasource, "GONE1"), nullptr);
  EXPECT_NE(manager->FindProfile(datasource, "STAYS"), nullptr);
  EXPECT_GE(profiles, 1);
  EXPECT_EQ(manager->GetGroupMemberCount(datasource, "*ALLPROFILES"), profiles - 1);
}

TEST_F(ProfileEditor, TheSelectionDialogPicksTheFirstNameTheSearchBegins) {
  KvlDatasourceListItem* admin = Connect("Profiles Admin", "DEMO");
  ASSERT_NE(admin, nullptr);
  Create(admin, FALSE, "PICKB", "Pick1");
  Create(admin, FALSE, "PICKA", "Pick1");
  KvlDatasource datasource;
  admin->GetDatasource(datasource);
  CAdmPrfSelectProfileDlg dialog(m_owner.get());
  dialog.OfferUsers(datasource);
  QTimer::singleShot(0, &dialog, [&] {
    auto* ok = dialog.findChild<QPushButton*>("1");
    EXPECT_FALSE(ok->isEnabled());
    auto* search = dialog.findChild<QLineEdit*>("15516");
    search->setText("PICK");
    emit search->textEdited("PICK");
    EXPECT_TRUE(ok->isEnabled());
    dialog.OnOK();
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(std::string(dialog.m_strChosenName), "PICKA");
  EXPECT_EQ(dialog.m_chosen.GetSize(), 1);
}

}  // namespace
