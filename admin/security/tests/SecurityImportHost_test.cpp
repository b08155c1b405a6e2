// The security import in the console on the host stand-in, through the
// suite's driver: a file through the sheet's pages to Finish and the host's
// privilege and rule rows; a Finish the host refuses at one call leaves the
// host as it was with every change pending; a file exported from one host
// and imported into another with the same objects gives the same rows and
// the same reads.
// With KV_PICTURE_DIR set, the pages are saved there for a look.
#include "HostConsole.h"
#include "HostHeldRead.h"
#include "HostModalSteps.h"
#include "HostOdbcRows.h"
#include "host_process.h"

#include <AdmSecExportFile.h>
#include <CAdmFastSecSheets.h>
#include <AdmSecImportEditors.h>
#include <CAdmSecEditFrame.h>
#include <CAdmSecManagers.h>
#include <CAdmSecRowEditFrame.h>
#include <CAdmSecRowResultData.h>
#include <CAdmSecurityImportSheet.h>
#include <CTrbMainFrame.h>
#include <KvResourceModule.h>
#include <KvTranslation.h>
#include <KvlDatasource.h>
#include <KvlDatasourceListItem.h>
#include <KvlDatasourceManager.h>
#include <KvlFavoriteListItem.h>
#include <KvlListCtrl.h>
#include <KvlStatement.h>
#include <KvlConnection.h>
#include <KvlDatabase.h>
#include <PelEntryPoints.h>
#include <PelListUtils.h>

#include <mfc/KvHooks.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr char kDsn[] = "Kestrova Host Demo";
// The round trip's two hosts: the same demo catalog and profiles, fresh folders.
constexpr char kFromDsn[] = "Kestrova Host From";
constexpr char kToDsn[] = "Kestrova Host To";

std::vector<QString> g_boxes;
int g_answer = IDOK;
int Capture(LPCTSTR text, UINT, UINT) {
  g_boxes.push_back(QString::fromUtf8(text));
  return g_answer;
}

QString Text(unsigned id) { return KvResources::LoadString(id); }

void SavePicture(QWidget* window, const char* name) {
  const char* folder = std::getenv("KV_PICTURE_DIR");
  if (folder != nullptr) window->grab().save(QString::fromLocal8Bit(folder) + '/' + name);
}

// The (profile, object, authority, rule) rows of the four privilege tables,
// ordered, as the administrator reads them.
std::string Privileges(const char* dsn) {
  return HostRows(dsn, "DEMO", "SELECT LBGRP, LBLIB, LBAUT FROM KESTROVA.KVLIBSEC ORDER BY 1, 2") +
         HostRows(dsn, "DEMO", "SELECT FLGRP, FLLIB, FLFILE, FLAUT FROM KESTROVA.KVFILSEC ORDER BY 1, 2, 3") +
         HostRows(dsn, "DEMO", "SELECT COGRP, COLIB, COFILE, COCOL, COAUT FROM KESTROVA.KVCOLSEC ORDER BY 1, 2, 3, 4") +
         HostRows(dsn, "DEMO", "SELECT RWGRP, RWLIB, RWFILE, RWRULE FROM KESTROVA.KVROWSEC ORDER BY 1, 2, 3");
}

// Selects the rows whose text, without its padding, is name, or name and
// the signed-on user in parentheses.
void Select(KvlListCtrl* list, const char* name) {
  PelListDeselectAll(*list);
  for (int row = 0; row < list->GetItemCount(); ++row) {
    CString text = list->GetListItem(row)->GetString();
    text.TrimRight();
    const std::string shown(text);
    if (shown == name || shown.rfind(std::string(name) + " (", 0) == 0)
      list->selectionModel()->select(list->Model()->index(row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
}

class SecurityImportHost : public ::testing::Test {
protected:
  static std::vector<std::string> HostArgs() {
    return {"--demo-catalog", "--user", "DEMO:SECRET1", "--user", "TESTER:SECRET1", "--special-authority",
            "DEMO:*SECADM"};
  }
  static void SetUpTestSuite() {
    s_host = new kvtest::HostDataSource(KV_SOURCE_DIR, "/tmp/admsec-import", kDsn, HostArgs());
    if (!s_host->ready()) return;
    const std::string programs = kvtest::ProgramFolder();
    s_from = new kvtest::HostProcess(programs + "kvhost", HostArgs());
    s_to = new kvtest::HostProcess(programs + "kvhost", HostArgs());
    s_ready = kvtest::RegisterHostDsn(KV_SOURCE_DIR, s_host->folder(), kFromDsn, s_from->port()) &&
              kvtest::RegisterHostDsn(KV_SOURCE_DIR, s_host->folder(), kToDsn, s_to->port());
  }
  static void TearDownTestSuite() {
    delete s_to;
    delete s_from;
    delete s_host;
  }
  void SetUp() override {
    if (!s_ready) GTEST_SKIP() << "the driver or the stand-in is not built";
    m_app = HostConsoleApp("ADMSEC_import_host_tests", s_host->folder());
    KvSetMessageBoxHandler(&Capture);
    g_boxes.clear();
    g_answer = IDYES;
    m_messages.clear();
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
    m_timer.start(20);
    ASSERT_TRUE(m_app->InitInstance());
    m_main = static_cast<CTrbMainFrame*>(m_app->m_pNewMainFrame);
  }
  void TearDown() override {
    m_timer.stop();
    g_answer = IDNO;
    if (m_app != nullptr) m_app->ExitInstance();
    KvTranslation::SetResourceHandle("A");
  }
  // Answers the sign-on as DEMO and reads and closes each message list; the
  // import sheet is left to the test's steps.
  void Tick() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || dynamic_cast<CAdmSecurityImportSheet*>(modal) != nullptr) return;
    if (HostFirstAnswer(modal) && !HostReadMessageList(modal, m_messages) && !HostReadDriverMessages(modal, m_messages))
      HostSignOn(modal, m_user);
  }
  std::string WriteFile(const char* text) {
    const std::string path = s_host->folder() + "/security.txt";
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    return path;
  }
  // Imports the file (with its header line) into dsn through the sheet's
  // pages; steps get the sheet on its review page.
  void Import(const char* dsn, const std::string& path, std::function<void(CAdmSecurityImportSheet&)> steps) {
    bool reviewed = false;
    QTimer::singleShot(0, [&] {
      auto* sheet = dynamic_cast<CAdmSecurityImportSheet*>(QApplication::activeModalWidget());
      ASSERT_NE(nullptr, sheet);
      Select(sheet->m_datasourcePage.List(), dsn);
      SavePicture(sheet, "import-host-datasource.png");
      sheet->PressNext();
      ASSERT_EQ(&sheet->m_filePage, sheet->GetActivePage());
      sheet->m_filePage.GetDlgItem<QLineEdit>(CAdmSecurityFileImportPage::IDC_FILE)
          ->setText(QString::fromStdString(path));
      sheet->m_filePage.GetDlgItem<QCheckBox>(CAdmSecurityFileImportPage::IDC_HEADER)->setChecked(true);
      SavePicture(sheet, "import-host-file.png");
      sheet->PressNext();
      if (sheet->GetActivePage() == &sheet->m_finishPage) {
        reviewed = true;
        SavePicture(sheet, "import-host-review.png");
        steps(*sheet);
      }
      if (sheet->isVisible()) sheet->PressCancel();
    });
    KvlDatasourceListItem* item = nullptr;
    PelEntries().importSecurity(m_main, &item);
    EXPECT_TRUE(reviewed) << "the review page was not reached";
  }

  static kvtest::HostDataSource* s_host;
  static kvtest::HostProcess* s_from;
  static kvtest::HostProcess* s_to;
  static bool s_ready;
  CTrbConsoleApp* m_app = nullptr;
  CTrbMainFrame* m_main = nullptr;
  QTimer m_timer;
  QStringList m_messages;
  const char* m_user = "DEMO";  // who signs on
};

kvtest::HostDataSource* SecurityImportHost::s_host = nullptr;
kvtest::HostProcess* SecurityImportHost::s_from = nullptr;
kvtest::HostProcess* SecurityImportHost::s_to = nullptr;
bool SecurityImportHost::s_ready = false;

std::string Admin(const std::string& sql) { return HostRows(kDsn, "DEMO", sql); }
std::string Tester(const char* dsn, const std::string& sql) { return HostRows(dsn, "TESTER", sql); }

// Each kind once, and a table line with both an authority and a rule.
constexpr char kFixture[] =
    "LIBRARY\tTABLE\tCOLUMN\tPROFILE\tAUTHORITY\tROW_AUTH\r\n"
    "KVDEMO\t\t\tTESTER\tread\r\n"
    "KVDEMO\tORDERS\t\tTESTER\tEXCLUDE\r\n"
    "KVDEMO\tCUSTOMERS\tCITY\tTESTER\tExclude\n"
    "KVDEMO\tCUSTOMERS\t\tTESTER\tREAD\tNAME = 'O''Brien' OR \\CUSTNO\\ IN (1001, 1002)\r\n";

TEST_F(SecurityImportHost, AFileImportedThroughThePagesIsWhatTheHostHoldsAndEnforces) {
  const std::string allowed = Admin("SELECT CUSTNO FROM KVDEMO.CUSTOMERS WHERE NAME = 'O''Brien' OR CUSTNO IN (1001, 1002) "
                                    "ORDER BY CUSTNO");
  Import(kDsn, WriteFile(kFixture), [](CAdmSecurityImportSheet& sheet) {
    ASSERT_NE(nullptr, sheet.Editors());
    EXPECT_TRUE(sheet.Editors()->IsModified());
    sheet.PressFinish();
    EXPECT_FALSE(sheet.isVisible());
  });
  EXPECT_EQ(std::vector<QString>{Text(15005)}, g_boxes);
  EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join("\n").toStdString();
  EXPECT_EQ("YNNY", Admin("SELECT LBAUT FROM KESTROVA.KVLIBSEC WHERE LBGRP = 'TESTER' AND LBLIB = 'KVDEMO'").substr(0, 4));
  EXPECT_EQ("NNNN", Admin("SELECT FLAUT FROM KESTROVA.KVFILSEC WHERE FLGRP = 'TESTER' AND FLFILE = 'ORDERS'").substr(0, 4));
  EXPECT_EQ("YNNY",
            Admin("SELECT FLAUT FROM KESTROVA.KVFILSEC WHERE FLGRP = 'TESTER' AND FLFILE = 'CUSTOMERS'").substr(0, 4));
  EXPECT_EQ("NNNN", Admin("SELECT COAUT FROM KESTROVA.KVCOLSEC WHERE COGRP = 'TESTER' AND COCOL = 'CITY'").substr(0, 4));
  EXPECT_EQ("NAME = 'O''Brien' OR \\CUSTNO\\ IN (1001, 1002)\n",
            Admin("SELECT RWRULE FROM KESTROVA.KVROWSEC WHERE RWGRP = 'TESTER' AND RWFILE = 'CUSTOMERS'"));
  // What TESTER may now do there.
  EXPECT_EQ("[42501]", Tester(kDsn, "SELECT COUNT(*) FROM KVDEMO.ORDERS"));
  for (const char* sql : {"SELECT CITY FROM KVDEMO.CUSTOMERS", "SELECT * FROM KVDEMO.CUSTOMERS",
                          "SELECT C.* FROM KVDEMO.CUSTOMERS C"})
    EXPECT_EQ("[42501]", Tester(kDsn, sql)) << sql;
  EXPECT_EQ(allowed, Tester(kDsn, "SELECT CUSTNO FROM KVDEMO.CUSTOMERS ORDER BY CUSTNO"));
  // The excluded column stays out of the rows the rule lets through.
  EXPECT_EQ("1001|Harbour Supplies\n1002|North Mill Traders\n",
            Tester(kDsn, "SELECT CUSTNO, NAME FROM KVDEMO.CUSTOMERS C ORDER BY C.CUSTNO"));
}

// GHOST is no profile on the host: its call is refused after the others
// were sent, and the transaction takes them all back.
TEST_F(SecurityImportHost, AFinishTheHostRefusesAtOneCallLeavesTheHostAsItWasAndEverythingPending) {
  const std::string before = Privileges(kDsn);
  const std::string path = WriteFile(
      "LIBRARY\tTABLE\tCOLUMN\tPROFILE\tAUTHORITY\tROW_AUTH\r\n"
      "KVDEMO\tITEMS\t\tTESTER\tEXCLUDE\r\n"
      "KVDEMO\tITEMS\t\tGHOST\tREAD\r\n"
      "KVDEMO\tCUSTOMERS\tNAME\tTESTER\tEXCLUDE\r\n"
      "KVDEMO\tORDERS\t\tTESTER\t\tORDERNO > 5001\r\n");
  Import(kDsn, path, [this](CAdmSecurityImportSheet& sheet) {
    sheet.PressFinish();
    EXPECT_EQ(&sheet.m_finishPage, sheet.GetActivePage());
    EXPECT_EQ(std::vector<QString>{Text(15006)}, g_boxes);
    EXPECT_FALSE(m_messages.isEmpty());
    AdmSecImportEditors* editors = sheet.Editors();
    ASSERT_NE(nullptr, editors);
    EXPECT_TRUE(editors->IsModified());
    EXPECT_TRUE(editors->Editor(1)->GetResultData()->IsModified());
    EXPECT_TRUE(editors->Editor(2)->GetResultData()->IsModified());
    ASSERT_NE(nullptr, editors->RowEditor());
    EXPECT_TRUE(editors->RowEditor()->IsModified());
  });
  EXPECT_EQ(before, Privileges(kDsn));
  EXPECT_EQ("0\n", Admin("SELECT COUNT(*) FROM KESTROVA.KVFILSEC WHERE FLFILE = 'ITEMS'"));
}

// The four exportable kinds in one file with headings from the first host,
// imported into the second: the same rows, and TESTER reads alike on both.
TEST_F(SecurityImportHost, AFileExportedFromOneHostAndImportedIntoAnotherGivesTheSameRowsAndReads) {
  for (const char* sql :
       {"{CALL SP_UPDATE_OWNERPRIV(NULL, NULL, NULL, 'KVDEMO (SELECT)', 'TESTER')}",
        "{CALL SP_UPDATE_TABPRIV(NULL, NULL, 'KVDEMO', NULL, 'ITEMS (EXCLUDE)', 'TESTER')}",
        "{CALL SP_UPDATE_TABPRIV(NULL, NULL, 'KVDEMO', NULL, 'ORDERS (SELECT GRANT)', 'SALES')}",
        "{CALL SP_UPDATE_COLPRIV(NULL, NULL, 'CUSTOMERS', 'KVDEMO', NULL, 'CITY (EXCLUDE)', 'TESTER')}",
        "{CALL SP_UPDATE_ROWPRIV(NULL, NULL, 'CUSTOMERS', 'KVDEMO', NULL, 'NAME LIKE ''North%'' OR \\CUSTNO\\ "
        "BETWEEN 1003 AND 1004', 'TESTER')}",
        "{CALL SP_UPDATE_ROWPRIV(NULL, NULL, 'ORDERS', 'KVDEMO', NULL, 'ORDERNO IN (5001, 5003)', 'SALES')}"})
    ASSERT_EQ("", HostRows(kFromDsn, "DEMO", sql)) << sql;
  const std::string exported = Privileges(kFromDsn);
  ASSERT_NE(std::string::npos, exported.find("SALES|KVDEMO|ORDERS|ORDERNO IN")) << exported;

  // The export, as the editors write it.
  KvlDatasource source;
  ASSERT_TRUE(KvlDatasourceManager::GetObjectA()->Connect(kFromDsn, "ADMSEC_import_host_tests", "1.0", "DEMO",
                                                          "SECRET1", 0, 1, source));
  auto library = std::make_unique<KvlFavoriteCollectionListItem>(
      KvlFavoriteCollectionListItem::GenerateValueText("KVDEMO", "KVDEMO", ""), "", nullptr);
  std::vector<std::unique_ptr<KvlFavoriteTableListItem>> tables;
  for (const char* table : {"CUSTOMERS", "ORDERS", "ITEMS"})
    tables.push_back(std::make_unique<KvlFavoriteTableListItem>(
        KvlFavoriteTableListItem::GenerateValueText("Table", table, table, "", "KVDEMO", "KVDEMO"), "", nullptr));
  auto column = std::make_unique<KvlFavoriteColumnListItem>(
      KvlFavoriteColumnListItem::GenerateValueText("CITY", "CITY", "CITY", "CUSTOMERS", "CUSTOMERS", "KVDEMO",
                                                   "KVDEMO"),
      "", nullptr);
  CObArray libraries, tableItems, columns;
  libraries.Add(library.get());
  for (auto& table : tables) tableItems.Add(table.get());
  columns.Add(column.get());
  AdmSecExportRequest request;
  request.file = (s_host->folder() + "/exported.txt").c_str();
  request.headings = true;
  std::vector<std::pair<CAdmSecInfoManager*, PelResultData*>> opened;
  for (auto [manager, items] : {std::pair<CAdmSecInfoManager*, CObArray*>{CAdmSecLibManager::GetObject(), &libraries},
                                {CAdmSecTableManager::GetObject(), &tableItems},
                                {CAdmSecColumnManager::GetObject(), &columns}}) {
    PelResultData* data = nullptr;
    ASSERT_TRUE(manager->OpenResultData(source, items, data, nullptr, nullptr));
    opened.emplace_back(manager, data);
    request.results.push_back(dynamic_cast<CAdmSecResultData*>(data));
  }
  for (const char* table : {"CUSTOMERS", "ORDERS"}) {
    CAdmSecRowResultData* rows = nullptr;
    ASSERT_TRUE(CAdmSecRowManager::GetObject()->OpenResultData(source, "KVDEMO", table, rows, nullptr));
    request.rowResults.push_back(rows);
  }
  CStringArray warnings;
  ASSERT_TRUE(AdmSecExportFile(request, warnings));
  EXPECT_EQ(0, warnings.GetSize());
  for (auto [manager, data] : opened) manager->FreeResultData(data);
  for (CAdmSecRowResultData* rows : request.rowResults) CAdmSecRowManager::GetObject()->FreeResultData(rows);
  g_boxes.clear();

  Import(kToDsn, std::string(request.file), [](CAdmSecurityImportSheet& sheet) { sheet.PressFinish(); });
  EXPECT_EQ(std::vector<QString>{Text(15005)}, g_boxes);
  EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join("\n").toStdString();
  // Who changed a row differs by nothing here: both are DEMO's.
  EXPECT_EQ(exported, Privileges(kToDsn));
  // The rule and the excluded column both hold on the second host.
  EXPECT_EQ("1002|North Mill Traders\n1003|Lindqvist & Sons\n",
            Tester(kToDsn, "SELECT CUSTNO, NAME FROM KVDEMO.CUSTOMERS ORDER BY CUSTNO"));
  for (const char* sql : {"SELECT CUSTNO, NAME FROM KVDEMO.CUSTOMERS ORDER BY CUSTNO",
                          "SELECT CITY FROM KVDEMO.CUSTOMERS", "SELECT COUNT(*) FROM KVDEMO.ITEMS",
                          "SELECT ORDERNO FROM KVDEMO.ORDERS ORDER BY ORDERNO"})
    EXPECT_EQ(Tester(kFromDsn, sql), Tester(kToDsn, sql)) << sql;
}

// Another job reads the product library while Finish commits: the host
// refuses the commit, which is taken back at once; Finish again once the
// read has ended saves everything.
TEST_F(SecurityImportHost, AFinishWhoseCommitTheHostRefusesKeepsEverythingPendingAndCommitsNothingLater) {
  const std::string before = Privileges(kDsn);
  const std::string path = WriteFile(
      "LIBRARY\tTABLE\tCOLUMN\tPROFILE\tAUTHORITY\tROW_AUTH\r\n"
      "KVDEMO\tITEMS\t\tTESTER\tREAD\tITEMNO > 10\r\n");
  Import(kDsn, path, [this, &before](CAdmSecurityImportSheet& sheet) {
    {
      HostHeldRead reader(kDsn, "DEMO");
      sheet.PressFinish();
    }
    EXPECT_EQ(&sheet.m_finishPage, sheet.GetActivePage());
    EXPECT_EQ(std::vector<QString>{Text(15006)}, g_boxes);
    EXPECT_FALSE(m_messages.isEmpty());
    AdmSecImportEditors* editors = sheet.Editors();
    ASSERT_NE(nullptr, editors);
    ASSERT_NE(nullptr, editors->Editor(1));
    EXPECT_TRUE(editors->Editor(1)->GetResultData()->IsRowModified("ITEMS/KVDEMO", "TESTER"));
    ASSERT_NE(nullptr, editors->RowEditor());
    EXPECT_TRUE(editors->RowEditor()->IsModified());
    // The console's connection goes on: nothing of the refused Finish reaches the host with it.
    KvlStatement statement(*editors->Editor(1)->GetResultData()->GetConnection()->GetConnectionObject());
    EXPECT_TRUE(statement.AllocateStatement() && statement.ExecuteDirect("SELECT COUNT(*) FROM KESTROVA.KVFILSEC"));
    EXPECT_EQ(before, Privileges(kDsn));
    g_boxes.clear();
    m_messages.clear();
    sheet.PressFinish();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(std::vector<QString>{Text(15005)}, g_boxes);
  });
  EXPECT_EQ("YNNY", Admin("SELECT FLAUT FROM KESTROVA.KVFILSEC WHERE FLGRP = 'TESTER' AND FLFILE = 'ITEMS'").substr(0, 4));
  EXPECT_EQ("20\n30\n", Tester(kDsn, "SELECT ITEMNO FROM KVDEMO.ITEMS ORDER BY ITEMNO"));
}

// The quick object sheets signed on as TESTER: what the host lets him
// manage is added, anything else is refused with 15046.
class QuickSheetsAsTester : public SecurityImportHost {
protected:
  QuickSheetsAsTester() { m_user = "TESTER"; }
  // Runs the steps on the sheet the main frame's command opens, on its
  // object page; false when the sheet stayed on its data-source page.
  bool RunCommand(UINT command, std::function<void(CAdmFastSecSheet&)> steps) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
      auto* sheet = dynamic_cast<CAdmFastSecSheet*>(QApplication::activeModalWidget());
      ASSERT_NE(nullptr, sheet);
      Select(sheet->m_datasourcePage.List(), kDsn);
      sheet->PressNext();
      if (sheet->GetActiveIndex() == 1) {
        ran = true;
        steps(*sheet);
      }
      if (sheet->isVisible()) sheet->PressCancel();
    });
    m_main->RouteCommand(command);
    return ran;
  }
  static void Type(CAdmFastSecSheet& sheet, int id, const char* text) {
    auto* entry = sheet.ObjectPage().GetDlgItem<QLineEdit>(id);
    entry->setText(text);
    QTest::keyClick(entry, Qt::Key_Return);
  }
};

TEST_F(QuickSheetsAsTester, ObjectsTesterMayNotManageAreRefused) {
  ASSERT_EQ("", Admin("{CALL SP_UPDATE_TABPRIV(NULL, NULL, 'KVDEMO', NULL, 'ITEMS (SELECT GRANT)', 'TESTER')}"));
  ASSERT_EQ("", Admin("{CALL SP_UPDATE_TABPRIV(NULL, NULL, 'KVDEMO', NULL, 'ORDERS (SELECT)', 'TESTER')}"));
  EXPECT_TRUE(RunCommand(15826, [](CAdmFastSecSheet& sheet) {
    g_boxes.clear();
    Type(sheet, CAdmFastNamePage::IDC_LIBRARY, "kvdemo ");
    EXPECT_EQ(0, sheet.ObjectPage().Chosen()->GetItemCount());
    EXPECT_EQ(std::vector<QString>{Text(15046)}, g_boxes);
  }));
  EXPECT_TRUE(RunCommand(15827, [](CAdmFastSecSheet& sheet) {
    CAdmFastSecPage& page = sheet.ObjectPage();
    page.GetDlgItem<QLineEdit>(CAdmFastNamePage::IDC_LIBRARY)->setText("kvdemo");
    struct Case {
      const char* typed;
      int rows;
      std::vector<QString> messages;
    } cases[] = {
        {"items ", 1, {}},
        {"ITEMS", 1, {}},  // listed once
        {"orders", 1, {Text(15046)}},
        {"customers", 1, {Text(15046)}},
        {"nothere", 1, {Text(15072).arg("KVDEMO/NOTHERE")}},
    };
    for (const Case& c : cases) {
      g_boxes.clear();
      Type(sheet, CAdmFastNamePage::IDC_TABLE, c.typed);
      EXPECT_EQ(c.rows, page.Chosen()->GetItemCount()) << c.typed;
      EXPECT_EQ(c.messages, g_boxes) << c.typed;
    }
    SavePicture(&sheet, "quick-table-sheet-host.png");
  }));
}

}  // namespace
