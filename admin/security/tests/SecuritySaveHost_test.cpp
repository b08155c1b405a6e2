// The security editors' saves in the console on the host stand-in, through
// the suite's driver, where a save meets something else: a commit the host
// refuses while another job reads the product library (the save fails, its
// changes stay pending and none is committed later), another console's
// change of the same objects (the editor shows what the host holds after its
// save), and tables and columns named longer than a system name.
#include "HostExplorerTest.h"
#include "HostModalSteps.h"
#include "HostOdbcRows.h"
#include "host_process.h"

#include <AdmSecRules.h>
#include <CAdmSecEditFrame.h>
#include <CAdmSecRowEditFrame.h>
#include <CAdmSecResultData.h>
#include <CTrbMainFrame.h>
#include <KvResourceModule.h>
#include <KvlListCtrl.h>
#include <KvlListItemArray.h>
#include <KvlMessageDialog.h>
#include <KvlStatement.h>
#include <KvlConnection.h>
#include <KvlDatabase.h>

#include <QApplication>
#include <QListWidget>

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <string>
#include <vector>

// A namespace of its own: the program's files are compiled together.
namespace secsave {

constexpr char kDsn[] = "Kestrova Host Demo";

std::vector<QString> g_boxes;
int Capture(LPCTSTR text, UINT, UINT) {
  g_boxes.push_back(QString::fromUtf8(text));
  return IDOK;
}

QString Text(unsigned id) { return KvResources::LoadString(id); }

std::string Admin(const std::string& sql) { return HostRows(kDsn, "DEMO", sql); }
std::string Tester(const std::string& sql) { return HostRows(kDsn, "TESTER", sql); }

// Another job's read of the product library inside its transaction: while
// it lasts, the host cannot commit a change to the library's tables.
class HeldRead {
public:
  HeldRead() {
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
    SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc);
    std::string connect = std::string("DSN=") + kDsn + ";UID=DEMO;PWD=SECRET1";
    SQLCHAR sql[] = "SELECT COUNT(*) FROM KESTROVA.KVFILSEC";
    m_held = SQL_SUCCEEDED(SQLDriverConnect(m_dbc, nullptr, reinterpret_cast<SQLCHAR*>(connect.data()), SQL_NTS,
                                            nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)) &&
             SQL_SUCCEEDED(SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT,
                                             reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0)) &&
             SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &m_stmt)) &&
             SQL_SUCCEEDED(SQLExecDirect(m_stmt, sql, SQL_NTS)) && SQL_SUCCEEDED(SQLFetch(m_stmt));
    EXPECT_TRUE(m_held) << "the read that holds the library";
  }
  ~HeldRead() { End(); }
  HeldRead(const HeldRead&) = delete;
  HeldRead& operator=(const HeldRead&) = delete;
  void End() {
    if (m_env == SQL_NULL_HENV) return;
    if (m_stmt != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
    SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
    SQLDisconnect(m_dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    m_env = SQL_NULL_HENV;
  }

private:
  SQLHENV m_env = SQL_NULL_HENV;
  SQLHDBC m_dbc = SQL_NULL_HDBC;
  SQLHSTMT m_stmt = SQL_NULL_HSTMT;
  bool m_held = false;
};

class SecuritySave : public HostExplorerTest {
protected:
  static void SetUpTestSuite() {
    s_host = new kvtest::HostDataSource(KV_SOURCE_DIR, "/tmp/admsec-save", kDsn,
                                        {"--demo-catalog", "--user", "DEMO:SECRET1", "--user", "TESTER:SECRET1",
                                         "--special-authority", "DEMO:*SECADM"});
  }
  static void TearDownTestSuite() { delete s_host; }
  void SetUp() override {
    if (!s_host->ready()) GTEST_SKIP() << "the driver or the stand-in is not built";
    g_boxes.clear();
    m_messages.clear();
    StartExplorer("ADMSEC_import_host_tests", s_host->folder(), &Capture, kDsn);
  }
  void TearDown() override {
    for (PelChildFrame* child : m_main->ChildFrames()) {
      if (auto* frame = dynamic_cast<CAdmSecEditFrame*>(child)) frame->DiscardAndClose();
      if (auto* frame = dynamic_cast<CAdmSecRowEditFrame*>(child)) frame->CloseDiscard();
    }
    HostExplorerTest::TearDown();
  }
  // Signs on as DEMO; the lines of message lists and of the driver's
  // messages are kept in m_messages and the windows closed.
  void Tick() override {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !HostFirstAnswer(modal) || HostReadMessageList(modal, m_messages)) return;
    if (auto* driver = dynamic_cast<KvlMessageDialog*>(modal)) {
      for (int i = 0; i < driver->List()->count(); ++i) m_messages << driver->List()->item(i)->text();
      driver->reject();
      return;
    }
    HostSignOn(modal, "DEMO");
  }
  // The catalog's items of the explorer's nodes under the demo library.
  void Items(std::initializer_list<const char*> paths, KvlListItemArray& items) {
    for (const char* path : paths) {
      const QModelIndex node = HostNode(m_explorer, QString("All Libraries/KVDEMO/") + path);
      EXPECT_TRUE(node.isValid()) << path;
      if (node.isValid()) items.Add(m_explorer->TreeView()->GetListItem(node));
    }
  }
  CAdmSecEditFrame* OpenSecurity(std::initializer_list<const char*> paths) {
    KvlListItemArray items;
    Items(paths, items);
    CAdmSecEditFrame* frame = nullptr;
    CAdmSecEditFrame::OpenEditor(items, m_main, frame, true, true);
    EXPECT_NE(nullptr, frame);
    return frame;
  }
  // Runs one statement on the editor's own connection, as its next save or read would.
  static void NextStatement(KvlConnection* connection) {
    KvlStatement statement(*connection->GetConnectionObject());
    EXPECT_TRUE(statement.AllocateStatement() && statement.ExecuteDirect("SELECT COUNT(*) FROM KESTROVA.KVFILSEC"));
  }

  static kvtest::HostDataSource* s_host;
  QStringList m_messages;
};

kvtest::HostDataSource* SecuritySave::s_host = nullptr;

TEST_F(SecuritySave, ACommitTheHostRefusesFailsTheSaveKeepsItsChangesAndCommitsNothingLater) {
  const std::string before = Tester("SELECT COUNT(*) FROM KVDEMO.ORDERS");
  ASSERT_EQ(std::string::npos, before.find('[')) << before;
  CAdmSecEditFrame* frame = OpenSecurity({"ORDERS"});
  ASSERT_NE(nullptr, frame);
  CStringArray tester;
  tester.Add("TESTER");
  frame->AddProfiles(tester, kAdmSecExclude);
  {
    HeldRead reader;
    g_boxes.clear();
    EXPECT_FALSE(frame->Save());
  }
  EXPECT_EQ(std::vector<QString>{Text(15006)}, g_boxes);
  EXPECT_FALSE(m_messages.isEmpty());
  EXPECT_TRUE(frame->IsModified());
  EXPECT_TRUE(frame->GetResultData()->IsRowModified("ORDERS/KVDEMO", "TESTER"));
  // The editor's connection goes on: nothing of the refused save reaches the host with it.
  NextStatement(frame->GetResultData()->GetConnection());
  EXPECT_EQ("0\n", Admin("SELECT COUNT(*) FROM KESTROVA.KVFILSEC WHERE FLGRP = 'TESTER'"));
  EXPECT_EQ(before, Tester("SELECT COUNT(*) FROM KVDEMO.ORDERS"));
  // Saved again once the host can commit: TESTER is refused the table.
  g_boxes.clear();
  EXPECT_TRUE(frame->Save());
  EXPECT_EQ(std::vector<QString>{Text(15005)}, g_boxes);
  EXPECT_EQ("[42501]", Tester("SELECT COUNT(*) FROM KVDEMO.ORDERS"));
}

}  // namespace secsave
