// The security editors' saves in the console on the host stand-in, through
// the suite's driver, where a save meets something else: a commit the host
// refuses while another job reads the product library (the save fails, its
// changes stay pending and none is committed later), another console's
// change of the same objects (the editor shows what the host holds after its
// save), and tables and columns named longer than a system name.
#include "HostExplorerTest.h"
#include "HostHeldRead.h"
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

class SecuritySave : public HostExplorerTest {
protected:
  static void SetUpTestSuite() {
    s_host = new kvtest::HostDataSource(KV_SOURCE_DIR, "/tmp/admsec-save", kDsn,
                                        {"--demo-catalog", "--user", "DEMO:SECRET1", "--user", "TESTER:SECRET1",
                                         "--special-authority", "DEMO:*SECADM"});
    if (!s_host->ready()) return;
    // Made before any explorer lists the library: a list read once is not
    // read again for a later test's explorer.
    for (const char* sql :
         {"CREATE TABLE KVDEMO.WAREHOUSES1 (ID INTEGER NOT NULL, PLACE VARCHAR(20), SECRETCODE1 CHAR(4))",
          "INSERT INTO KVDEMO.WAREHOUSES1 VALUES (1, 'North', 'A1')",
          "INSERT INTO KVDEMO.WAREHOUSES1 VALUES (2, 'South', 'B2')"})
      EXPECT_EQ("", Admin(sql)) << sql;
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
    if (modal == nullptr || !HostFirstAnswer(modal) || HostReadMessageList(modal, m_messages) ||
        HostReadDriverMessages(modal, m_messages))
      return;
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
  CAdmSecRowEditFrame* OpenRows(std::initializer_list<const char*> paths) {
    KvlListItemArray items;
    Items(paths, items);
    CAdmSecRowEditFrame* frame = nullptr;
    CAdmSecRowEditFrame::OpenEditor(items, m_main, frame, true, true);
    EXPECT_NE(nullptr, frame);
    return frame;
  }
  // The column's item in the detail list of the table's node.
  KvlListItem* Column(const char* table, const char* column) {
    HostOpen(m_explorer, HostNode(m_explorer, QString("All Libraries/KVDEMO/") + table));
    KvlListCtrl* list = m_explorer->DetailList();
    for (int row = 0; row < list->GetItemCount(); ++row)
      if (QString(list->GetListItem(row)->GetString()).section('\t', 0, 0).trimmed() == column)
        return list->GetListItem(row);
    ADD_FAILURE() << "no column " << column << " in " << HostDetailTexts(m_explorer).join(",").toStdString();
    return nullptr;
  }
  // The profiles the editor's list shows.
  static QStringList Profiles(CAdmSecEditFrame* frame) {
    QStringList names;
    KvlListCtrl* list = frame->ProfilesView()->m_list;
    for (int row = 0; row < list->GetItemCount(); ++row)
      names << QString::fromUtf8(static_cast<const char*>(list->GetListItem(row)->GetString())).trimmed();
    return names;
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
    HostHeldRead reader(kDsn, "DEMO");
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

TEST_F(SecuritySave, ARowRuleWhoseCommitTheHostRefusesStaysPendingAndIsNeverCommittedLater) {
  const std::string all = Tester("SELECT CUSTNO FROM KVDEMO.CUSTOMERS ORDER BY CUSTNO");
  ASSERT_EQ(std::string::npos, all.find('[')) << all;
  CAdmSecRowEditFrame* frame = OpenRows({"CUSTOMERS"});
  ASSERT_NE(nullptr, frame);
  ASSERT_TRUE(frame->SetProfileRule("CUSTOMERS/KVDEMO", "TESTER", "CUSTNO = 1001"));
  {
    HostHeldRead reader(kDsn, "DEMO");
    g_boxes.clear();
    EXPECT_FALSE(frame->SaveChanges());
  }
  EXPECT_EQ(std::vector<QString>{Text(15006)}, g_boxes);
  EXPECT_FALSE(m_messages.isEmpty());
  EXPECT_TRUE(frame->IsModified());
  CString rule;
  EXPECT_TRUE(frame->GetProfileRule("TESTER", rule));
  EXPECT_STREQ("CUSTNO = 1001", rule);
  NextStatement(frame->GetResultData()->GetConnection());
  EXPECT_EQ("0\n", Admin("SELECT COUNT(*) FROM KESTROVA.KVROWSEC WHERE RWGRP = 'TESTER'"));
  EXPECT_EQ(all, Tester("SELECT CUSTNO FROM KVDEMO.CUSTOMERS ORDER BY CUSTNO"));
  g_boxes.clear();
  EXPECT_TRUE(frame->SaveChanges());
  EXPECT_EQ(std::vector<QString>{Text(15005)}, g_boxes);
  EXPECT_EQ("1001\n", Tester("SELECT CUSTNO FROM KVDEMO.CUSTOMERS ORDER BY CUSTNO"));
}

// Console B's calls, on a connection of its own, come between console A's
// read and its save: A removes the TESTER it read and then shows the grant
// B made that the host still holds.
TEST_F(SecuritySave, AfterASaveTheEditorShowsWhatTheHostHoldsWithAnotherConsolesChanges) {
  const std::string grant = "{CALL SP_UPDATE_TABPRIV(NULL, NULL, 'KVDEMO', NULL, '%1 (%2)', 'TESTER')}";
  const auto call = [&grant](const char* table, const char* level) {
    return QString::fromStdString(grant).arg(table, level).toStdString();
  };
  ASSERT_EQ("", Admin(call("ITEMS", "SELECT")));
  CAdmSecEditFrame* frame = OpenSecurity({"ITEMS", "CUSTOMERS"});
  ASSERT_NE(nullptr, frame);
  ASSERT_EQ(QStringList{"TESTER"}, Profiles(frame));
  for (const char* table : {"ITEMS", "CUSTOMERS"}) ASSERT_EQ("", Admin(call(table, "SELECT GRANT"))) << table;
  CAdmSecResultData* data = frame->GetResultData();
  data->SetLevel("ITEMS/KVDEMO", "TESTER", kAdmSecNone);
  EXPECT_TRUE(frame->Save());
  EXPECT_EQ("CUSTOMERS\n",
            Admin("SELECT FLFILE FROM KESTROVA.KVFILSEC WHERE FLGRP = 'TESTER' AND FLFILE IN ('ITEMS', 'CUSTOMERS')"));
  EXPECT_EQ(QStringList{"TESTER"}, Profiles(frame));
  int level = -1;
  EXPECT_FALSE(data->GetLevel("ITEMS/KVDEMO", "TESTER", level));
  EXPECT_TRUE(data->GetLevel("CUSTOMERS/KVDEMO", "TESTER", level));
  EXPECT_EQ(kAdmSecManage, level);
  EXPECT_FALSE(frame->IsModified());
}

// The catalog gives the names the host made for an 11-character table and
// column (WAREHOUSES1, made with the suite): the editors secure them and
// give the table a row rule by them.
TEST_F(SecuritySave, ATableAndColumnNamedLongerThanASystemNameAreSecuredAndGivenARowRule) {
  CStringArray tester;
  tester.Add("TESTER");
  CAdmSecEditFrame* table = OpenSecurity({"WAREHOUSES1"});
  ASSERT_NE(nullptr, table);
  table->AddProfiles(tester, kAdmSecRead);
  EXPECT_TRUE(table->Save()) << m_messages.join("\n").toStdString();
  KvlListItemArray columns;
  columns.Add(Column("WAREHOUSES1", "SECRETCODE1"));
  CAdmSecEditFrame* column = nullptr;
  CAdmSecEditFrame::OpenEditor(columns, m_main, column, true, true);
  ASSERT_NE(nullptr, column);
  column->AddProfiles(tester, kAdmSecExclude);
  EXPECT_TRUE(column->Save()) << m_messages.join("\n").toStdString();
  CAdmSecRowEditFrame* rows = OpenRows({"WAREHOUSES1"});
  ASSERT_NE(nullptr, rows);
  const CString key = CAdmSecRowEditFrame::TableKey(rows->GetTables().at(0));
  ASSERT_TRUE(rows->SetProfileRule(key, "TESTER", "ID = 1"));
  EXPECT_TRUE(rows->SaveChanges()) << m_messages.join("\n").toStdString();
  EXPECT_EQ("1|North\n", Tester("SELECT ID, PLACE FROM KVDEMO.WAREHOUSES1 ORDER BY ID"));
  EXPECT_EQ("[42501]", Tester("SELECT SECRETCODE1 FROM KVDEMO.WAREHOUSES1"));
}

}  // namespace secsave
