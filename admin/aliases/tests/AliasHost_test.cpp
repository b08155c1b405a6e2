// The alias editors' saves on the host stand-in, through the suite's driver:
// what an administrator saves is what the product tables then hold, one call
// a changed row; a refused call or a plain user's save stores nothing; and
// another user's SQL then names the objects by their new aliases.
#include "HostOdbcRows.h"
#include "host_process.h"

#include <AdmAliasExportFile.h>
#include <AdmAliasImport.h>
#include <CAdmAliasFrame.h>
#include <CAdmAliasManagers.h>
#include <CTrbMainFrame.h>
#include <CTrbConsoleApp.h>
#include <KvTranslation.h>
#include <KvlAuthority.h>
#include <KvlConnection.h>
#include <KvlDatasource.h>
#include <KvlDatasourceManager.h>
#include <KvlFavoriteListItem.h>
#include <KvlInfoManager.h>
#include <KvlStatement.h>
#include <KvlSubFileResults.h>
#include <KvlTableListItem.h>
#include <KvlTableManager.h>

#include <mfc/KvHooks.h>

#include <PelMessageListDlg.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Names the source that the suite's shared host is registered under. The export test uses two
// sources of its own and passes their names to Rows and Open.
constexpr char kDsn[] = "Kestrova Host Aliases";

// The rows of sql run as user, on this test's source unless dsn names another.
std::string Rows(const char* user, const std::string& sql, const char* dsn = kDsn) { return HostRows(dsn, user, sql); }
std::string Admin(const std::string& sql) { return Rows("ADMIN", sql); }

// One host serves the whole suite, so what a test stores is still there for the next, while
// managers, frames and list items are made anew for each test. List items and opened result data
// belong to the fixture; the editors and selections hold plain pointers to the items.
class AliasHost : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // Only ADMIN gets the special authority that alias changes need. TESTER is the plain user, who
    // may read the demo tables but whose saves must be refused.
    s_host = new kvtest::HostDataSource(KV_SOURCE_DIR, "/tmp/admali-host", kDsn,
                                        {"--demo-catalog", "--catalog-names", "--user", "ADMIN:SECRET1", "--user",
                                         "TESTER:SECRET1", "--special-authority", "ADMIN:*SECADM"});
  }
  static void TearDownTestSuite() { delete s_host; }
  void SetUp() override {
    // The skip leaves SetUp at once and the test body does not run, but gtest still calls
    // TearDown, which therefore has to cope with a frame and a manager set that were never made.
    if (!s_host->ready()) GTEST_SKIP() << "the driver or the stand-in is not built";
    // Static because the application object outlives this call, and Qt needs argc and argv to stay
    // valid as long as it exists.
    static int argc = 1;
    static char name[] = "ADMALI_host_tests";
    static char* argv[] = {name, nullptr};
    // A process can have only one application object, so the first test makes it and later tests
    // find it.
    if (qApp == nullptr) {
      auto* app = new CTrbConsoleApp(argc, argv);
      app->SetRegistryKey("Kestrova");
      app->SetProfileName("KVADMIN.INI");
      KvTranslation::SetResourceHandle("A");
    }
    KvlSetSubFileCacheDirectory(s_host->folder().c_str());
    // Each test gets its own set, put in the global pointer before the body asks for the
    // datasource and table managers.
    m_set = std::make_unique<KvlInfoManagerSet>();
    KvlInfoManagerSet::m_Self = m_set.get();
  }
  // The order matters: editors close without saving before their frame is deleted, the result data
  // then goes back through the manager of its kind, and the manager set goes last. The list items
  // outlive all of these, as they are destroyed with the fixture.
  void TearDown() override {
    if (m_main != nullptr) {
      for (PelChildFrame* child : m_main->ChildFrames())
        if (auto* editor = dynamic_cast<CAdmAliasFrame*>(child)) editor->CloseDiscard();
      delete m_main;
    }
    for (CAdmAliasResultData* data : m_opened) AdmAliasManagerOf(data->GetKind())->FreeResultData(data);
    m_set.reset();
  }

  // The item is tied to the value m_connection has at this moment, so a test that opens an editor
  // must set it first. The export leaves it null, because Open connects by itself.
  KvlListItem* Library(const char* library) {
    return Keep(std::make_unique<KvlFavoriteCollectionListItem>(
        KvlFavoriteCollectionListItem::GenerateValueText(library, library, ""), "", m_connection));
  }
  KvlListItem* Table(const char* table) {
    return Keep(std::make_unique<KvlFavoriteTableListItem>(
        KvlFavoriteTableListItem::GenerateValueText("Table", table, table, "", "KVDEMO", "KVDEMO"), "", m_connection));
  }
  KvlListItem* Column(const char* column, const char* table) {
    return Keep(std::make_unique<KvlFavoriteColumnListItem>(
        KvlFavoriteColumnListItem::GenerateValueText(column, column, "", table, table, "KVDEMO", "KVDEMO"), "",
        m_connection));
  }
  // Keeps the item until the fixture is destroyed and hands out a plain pointer. The pointer stays
  // good when the vector grows, since only the unique_ptr moves and not the item.
  KvlListItem* Keep(std::unique_ptr<KvlListItem> item) {
    m_objects.push_back(std::move(item));
    return m_objects.back().get();
  }
  // The alias rows of objects, read from the data source as the administrator.
  CAdmAliasResultData* Open(AdmAliasKind kind, const std::vector<KvlListItem*>& objects, const char* dsn) {
    CObArray selection;
    for (KvlListItem* object : objects) selection.Add(object);
    // A connection of its own to the named source, so the export can read from a host other than
    // the one the editors use.
    KvlDatasource source;
    EXPECT_TRUE(KvlDatasourceManager::GetObjectA()->Connect(dsn, "ADMALI_host_tests", "1.0", "ADMIN", "SECRET1", 0, 1,
                                                            source));
    PelResultData* data = nullptr;
    EXPECT_TRUE(AdmAliasManagerOf(kind)->OpenResultData(source, &selection, data, nullptr, nullptr));
    // Gives null both when opening failed and when the data is of another class, so the caller
    // must check the result. What is returned stays with the fixture and is freed in TearDown.
    auto* opened = dynamic_cast<CAdmAliasResultData*>(data);
    if (opened != nullptr) m_opened.push_back(opened);
    return opened;
  }
  // The full names the explorer lists for the library's tables on the administrator's connection.
  std::vector<std::string> ExplorerTables(const char* library) {
    CString name;
    // The name of the list carries the connection, the library and the pattern % for all tables.
    // It needs m_admin to be connected already.
    KvlTableManager::GenerateListName(m_admin.GetConnectionName(), library, "%", nullptr, name);
    KvlListItemArray items;
    EXPECT_TRUE(
        KvlTableManager::GetObjectA()->GetListItems(m_admin, name, 0, items, KVL_FILTER_READ, nullptr, nullptr));
    std::vector<std::string> names;
    for (int i = 0; i < items.GetSize(); ++i) {
      CString full;
      static_cast<KvlTableListItem*>(items[i])->GetFullName(full);
      names.emplace_back(static_cast<const char*>(full));
    }
    return names;
  }
  // The test's own main frame for the editors; message boxes are answered OK.
  CTrbMainFrame* MainFrame() {
    if (m_main == nullptr) {
      // Set before the frame loads, so that a message box from here on is answered at once instead
      // of waiting for a user.
      KvSetMessageBoxHandler([](LPCTSTR, UINT, UINT) { return IDOK; });
      m_main = new CTrbMainFrame;
      EXPECT_TRUE(m_main->LoadFrame(128));
    }
    return m_main;
  }
  // The alias editor of objects, opened in the test's main frame.
  CAdmAliasFrame* Editor(const std::vector<KvlListItem*>& objects) {
    CObArray items;
    for (KvlListItem* object : objects) items.Add(object);
    // Stays null when the editor does not open; callers assert on that instead of on a return
    // value.
    CAdmAliasFrame* editor = nullptr;
    CAdmAliasFrame::OpenEditor(items, MainFrame(), editor, true);
    return editor;
  }
  // The alias calls of user's jobs the host received since the last look, with their arguments.
  std::vector<std::string> NewCalls(const char* user = "ADMIN") {
    std::vector<std::string> calls;
    // The host returns its whole list of calls for the user each time, so the new ones are found
    // by count. With 5 rows seen before and 7 now, the first 5 are skipped and the last 2
    // examined.
    const std::string all = Rows(user, "{CALL SP_PROCEDURE_CALLS}");
    // A reference into the map, so the count set at the end is kept. It is 0 for a user not looked
    // at before.
    int& seen = s_seenCalls[user];
    size_t start = 0;
    int row = 0;
    for (size_t end = all.find('\n'); end != std::string::npos; start = end + 1, end = all.find('\n', start)) {
      if (row++ < seen) continue;
      const std::string line = all.substr(start, end - start);
      std::vector<std::string> fields;
      // Splits the row at the bars and keeps empty fields, so that the positions used below hold:
      // a||b gives three fields. The last field runs to the end of the line.
      for (size_t from = 0, bar;; from = bar + 1) {
        bar = line.find('|', from);
        fields.push_back(line.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos) break;
      }
      // Field 2 is the procedure and field 4 its arguments. The flags procedure has no ALIAS in
      // its name, so it needs the second branch; other calls are dropped.
      if (fields.size() >= 5 && fields[2].rfind("SP_UPDATE_", 0) == 0 && fields[2].find("ALIAS") != std::string::npos)
        calls.push_back(fields[2] + "(" + fields[4] + ")");
      else if (fields.size() >= 5 && fields[2] == "SP_UPDATE_COLATTRIBUTES")
        calls.push_back(fields[2] + "(" + fields[4] + ")");
    }
    // Counts the dropped rows too, as the next look skips by position in the full list.
    seen = row;
    return calls;
  }

  static kvtest::HostDataSource* s_host;
  // Static like the host: its list of calls goes on from test to test, and a count starting again
  // at 0 would report old calls as new.
  static inline std::map<std::string, int> s_seenCalls;
  std::unique_ptr<KvlInfoManagerSet> m_set;
  std::vector<std::unique_ptr<KvlListItem>> m_objects;
  std::vector<CAdmAliasResultData*> m_opened;
  KvlDatasource m_admin;
  CTrbMainFrame* m_main = nullptr;
  KvlConnection* m_connection = nullptr;  // the editors' objects' connection
};

kvtest::HostDataSource* AliasHost::s_host = nullptr;

TEST_F(AliasHost, TheAdministratorsSaveIsWhatTheHostHoldsAndWhatAnotherUserNames) {
  ASSERT_TRUE(KvlDatasourceManager::GetObjectA()->Connect(kDsn, "ADMALI_host_tests", "1.0", "ADMIN", "SECRET1", 0, 1,
                                                          m_admin));
  // Listed once before the aliases exist, so that the later list on this same connection has to
  // replace names it has already given out.
  const std::vector<std::string> listed = ExplorerTables("KVDEMO");
  EXPECT_NE(listed.end(), std::find(listed.begin(), listed.end(), "KVDEMO/CUSTOMERS"));
  // The connection is taken while attached and used after the release; m_admin stays connected for
  // the rest of the test.
  ASSERT_TRUE(m_admin.Attach());
  m_connection = m_admin.GetConnection();
  m_admin.Release();
  // Throws away what the host has recorded so far, so that the comparison below sees the calls of
  // the three saves alone.
  NewCalls();
  CAdmAliasFrame* libraries = Editor({Library("KVDEMO")});
  ASSERT_NE(nullptr, libraries);
  EXPECT_EQ(1, libraries->UpdateAlias("KVDEMO", "CLIENTDATA", "Client data", "*SY"));
  ASSERT_EQ(1, libraries->SaveChanges());

  CAdmAliasFrame* tableEditor = Editor({Table("CUSTOMERS")});
  ASSERT_NE(nullptr, tableEditor);
  // Kept for the second half of the test, where the same open editor is changed and saved again.
  CAdmAliasResultData* tables = tableEditor->ResultData();
  // Returns 1 although two rows result, the ENU row and the *SY row that comes with it. The
  // lower-case enu reaches the host as ENU.
  EXPECT_EQ(1, tableEditor->UpdateAlias("CUSTOMERS/KVDEMO", "CLIENTS", "O'Brien's clients", "enu"));
  ASSERT_EQ(1, tableEditor->SaveChanges());

  CAdmAliasFrame* columns = Editor({Column("CUSTNO", "CUSTOMERS"), Column("CITY", "CUSTOMERS")});
  ASSERT_NE(nullptr, columns);
  EXPECT_EQ(1, columns->SetColumnAlias("CUSTNO/CUSTOMERS/KVDEMO", "CLIENTNO", "Client's number", "ENU", "Client",
                                       "number", "", true, true));
  // Clears the join flag and leaves the list flag set. In the call expected below the join flag
  // comes last, as 'Y','N'. CUSTNO gets both flags as true, which changes nothing, so no such call
  // is sent for it.
  EXPECT_EQ(1, static_cast<CAdmAliasColumnResultData*>(columns->ResultData())
                   ->SetColumnFlags("CITY/CUSTOMERS/KVDEMO", false, true));
  ASSERT_EQ(1, columns->SaveChanges());

  // One call a changed row, each value one argument, apostrophes doubled; a
  // language on an object without rows brings its *SY row along.
  EXPECT_EQ((std::vector<std::string>{
                "SP_UPDATE_OWNALIAS(NULL,'KVDEMO','*SY','CLIENTDATA','Client data')",
                "SP_UPDATE_TABALIAS(NULL,'KVDEMO','CUSTOMERS','*SY','CLIENTS','O''Brien''s clients')",
                "SP_UPDATE_TABALIAS(NULL,'KVDEMO','CUSTOMERS','ENU','CLIENTS','O''Brien''s clients')",
                "SP_UPDATE_COLATTRIBUTES(NULL,'KVDEMO','CUSTOMERS','CITY','0','Y','N')",
                "SP_UPDATE_COLALIAS(NULL,'KVDEMO','CUSTOMERS','CUSTNO','*SY','CLIENTNO','Client','number','',"
                "'Client''s number')",
                "SP_UPDATE_COLALIAS(NULL,'KVDEMO','CUSTOMERS','CUSTNO','ENU','CLIENTNO','Client','number','',"
                "'Client''s number')"}),
            NewCalls());
  // Reads the whole table without a condition, so a row too many fails as well. This test
  // therefore needs the alias tables to be empty when it starts.
  EXPECT_EQ("KVDEMO|*SY|CLIENTDATA|Client data\n", Admin("SELECT LALIB, LALNG, LAALS, LADESC FROM KVPFLALS"));
  EXPECT_EQ("KVDEMO|CUSTOMERS|*SY|CLIENTS|O'Brien's clients\nKVDEMO|CUSTOMERS|ENU|CLIENTS|O'Brien's clients\n",
            Admin("SELECT FALIB, FAFILE, FALNG, FAALS, FADESC FROM KVPFFALS ORDER BY 3"));
  EXPECT_EQ("KVDEMO|CUSTOMERS|CUSTNO|*SY|CLIENTNO|Client|number||Client's number\n"
            "KVDEMO|CUSTOMERS|CUSTNO|ENU|CLIENTNO|Client|number||Client's number\n",
            Admin("SELECT CALIB, CAFILE, CACOL, CALNG, CAALS, CAHDG1, CAHDG2, CAHDG3, CADESC FROM KVPFCALS "
                  "ORDER BY 4"));
  EXPECT_EQ("KVDEMO|CUSTOMERS|CITY|N|Y\n", Admin("SELECT CTLIB, CTFILE, CTCOL, CTALWJN, CTALWRVL FROM KVCOLATR"));

  // Another user's SQL by the aliases reads what the same SQL by system names reads.
  const std::string byName = Rows("TESTER", "SELECT CUSTNO, CITY FROM KVDEMO.CUSTOMERS ORDER BY CUSTNO");
  // An empty or refused answer, which begins with a bracket, must be ruled out first; otherwise
  // two equal failures would pass the comparison below. Checking for empty first also keeps
  // front() valid.
  ASSERT_NE("", byName);
  ASSERT_NE('[', byName.front()) << byName;
  // Library, table and column go by their aliases here. CITY got only flags, so it is still called
  // CITY.
  EXPECT_EQ(byName, Rows("TESTER", "SELECT CLIENTNO, CITY FROM CLIENTDATA.CLIENTS ORDER BY CLIENTNO"));
  // The cleared join flag refuses a join on the column.
  EXPECT_EQ('[', Rows("TESTER", "SELECT A.CUSTNO FROM KVDEMO.CUSTOMERS A JOIN KVDEMO.CUSTOMERS B ON A.CITY = B.CITY")
                     .front());
  // The explorer's list on the same connection shows the new names.
  const std::vector<std::string> renamed = ExplorerTables("KVDEMO");
  EXPECT_NE(renamed.end(), std::find(renamed.begin(), renamed.end(), "CLIENTDATA/CLIENTS"));
  // The old name has to be gone, which shows that the table was renamed in the list and not listed
  // twice.
  EXPECT_EQ(renamed.end(), std::find(renamed.begin(), renamed.end(), "KVDEMO/CUSTOMERS"));

  // The job's language wins over *SY; deleting it brings *SY back.
  EXPECT_EQ(1, tables->UpdateAlias("CUSTOMERS/KVDEMO", "PATRONS", "", "*SY"));
  ASSERT_EQ(1, tableEditor->SaveChanges());
  EXPECT_EQ(byName, Rows("TESTER", "SELECT CUSTNO, CITY FROM CLIENTDATA.CLIENTS ORDER BY CUSTNO"));
  tables->DeleteAlias("CUSTOMERS/KVDEMO", "ENU");
  ASSERT_EQ(1, tableEditor->SaveChanges());
  EXPECT_EQ(byName, Rows("TESTER", "SELECT CUSTNO, CITY FROM CLIENTDATA.PATRONS ORDER BY CUSTNO"));
  EXPECT_EQ('[', Rows("TESTER", "SELECT CUSTNO FROM CLIENTDATA.CLIENTS").front());
}

// A save the host refuses one call of, or a plain user's, stores nothing and
// keeps every change pending with the host's message listed.
TEST_F(AliasHost, ARefusedCallOrAPlainUsersSaveStoresNothing) {
  // The save's message list is answered with OK and counted.
  int lists = 0;
  // A refused save opens a modal list and does not return until it is closed. The dialog runs its
  // own event loop, in which this timer fires and presses OK; without it the test would hang.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&lists] {
    QWidget* dialog = QApplication::activeModalWidget();
    // The mark keeps a later tick from answering or counting a dialog that is still closing.
    if (dialog == nullptr || dialog->property("answered").toBool()) return;
    dialog->setProperty("answered", true);
    if (dynamic_cast<PelMessageListDlg*>(dialog) != nullptr) ++lists;
    // The button is looked up by its object name 1, the value of IDOK.
    if (auto* ok = dialog->findChild<QPushButton*>("1")) ok->click();
  });
  answer.start(10);
  const std::string select = "SELECT FALIB, FAFILE, FALNG, FAALS FROM KVPFFALS ORDER BY 1, 2, 3";
  // The host may hold rows from an earlier test, so the check is against this snapshot and not
  // against an empty table. It is read as the administrator for both users.
  const std::string before = Admin(select);
  for (const char* user : {"ADMIN", "TESTER"}) {
    KvlDatasource source;
    ASSERT_TRUE(KvlDatasourceManager::GetObjectA()->Connect(kDsn, "ADMALI_host_tests", "1.0", user, "SECRET1", 0, 1,
                                                            source));
    ASSERT_TRUE(source.Attach());
    m_connection = source.GetConnection();
    source.Release();
    NewCalls(user);
    // Starts again for each user, since exactly one list is expected per save.
    lists = 0;
    CAdmAliasFrame* editor = Editor({Table("ITEMS"), Table("ORDERS")});
    ASSERT_NE(nullptr, editor) << user;
    EXPECT_EQ(1, editor->UpdateAlias("ITEMS/KVDEMO", "STOCK", "", "ENU"));
    // The administrator's second table takes the first one's alias: the host refuses that call alone.
    EXPECT_EQ(1, editor->UpdateAlias("ORDERS/KVDEMO", std::string(user) == "ADMIN" ? "stock" : "SALES", "", "ENU"));
    EXPECT_EQ(0, editor->SaveChanges()) << user;
    // All four calls are sent even though one or more is refused; the save does not stop at the
    // first error.
    EXPECT_EQ(4u, NewCalls(user).size()) << user;  // each table's *SY row and its ENU row
    // For the administrator this shows that the calls the host accepted, such as those for ITEMS,
    // are undone together with the refused one.
    EXPECT_EQ(before, Admin(select)) << user;
    EXPECT_TRUE(editor->IsModified()) << user;
    EXPECT_EQ(1, lists) << user;
    ASSERT_FALSE(editor->GetErrorMessages()->IsEmpty()) << user;
    const std::string message(editor->GetErrorMessages()->GetAt(0));
    // The administrator is refused for an alias already taken, with stock and STOCK counting as
    // the same, and TESTER for lacking the authority. The different native codes show that each
    // failed for its own reason.
    EXPECT_NE(std::string::npos, message.find(std::string(user) == "ADMIN" ? "Native:-803" : "Native:-551")) << message;
    // The changes are still pending, so the editor is closed without saving before this round's
    // datasource goes out of scope.
    editor->CloseDiscard();
  }
}

// Exported from one host and imported into another with the same objects,
// the aliases (languages, headings, flags, apostrophes, 128 characters,
// non-ASCII text) are the same on both.
TEST_F(AliasHost, AHostsAliasesExportedAndImportedElsewhereAreTheSameThere) {
  // Set here because the exports run before MainFrame is first called, which would set the same
  // answer.
  KvSetMessageBoxHandler([](LPCTSTR, UINT, UINT) { return IDOK; });
  const std::vector<std::string> args = {"--demo-catalog", "--catalog-names", "--user", "ADMIN:SECRET1",
                                         "--special-authority", "ADMIN:*SECADM"};
  const std::string program = kvtest::ProgramFolder() + "kvhost";
  // Two hosts of this test's own, so that aliases left on the shared host by other tests cannot
  // affect the comparison. The shared one lends only its folder.
  kvtest::HostProcess source(program, args), target(program, args);
  ASSERT_TRUE(kvtest::RegisterHostDsn(KV_SOURCE_DIR, s_host->folder(), "Kestrova Alias Source", source.port(), ""));
  ASSERT_TRUE(kvtest::RegisterHostDsn(KV_SOURCE_DIR, s_host->folder(), "Kestrova Alias Target", target.port(), ""));
  // Exactly at the limit of 128 characters but 131 bytes in UTF-8, because the first three take
  // two bytes each. A limit applied to bytes would cut it.
  const std::string long128 = "\u00c6\u00d8\u00c5" + std::string(125, 'x');
  // Stored by direct calls, so the source's content does not depend on the editors. A call that
  // succeeds returns no text. CITY gets its flags the other way round from the first test, the
  // list flag cleared and the join flag kept.
  for (const std::string& call : std::vector<std::string>{
           "{CALL SP_UPDATE_OWNALIAS(NULL,'KVDEMO','*SY','D\u00e9mo data','L''\u00e9t\u00e9')}",
           "{CALL SP_UPDATE_OWNALIAS(NULL,'KVDEMO','DEU','DEMODATEN','')}",
           "{CALL SP_UPDATE_TABALIAS(NULL,'KVDEMO','CUSTOMERS','*SY','O''Brien''s clients',"
           "'Kunden \u00c4\u00d6\u00dc')}",
           "{CALL SP_UPDATE_TABALIAS(NULL,'KVDEMO','CUSTOMERS','DEU','Kunden','')}",
           "{CALL SP_UPDATE_TABALIAS(NULL,'KVDEMO','ITEMS','*SY','" + long128 + "','')}",
           "{CALL SP_UPDATE_COLALIAS(NULL,'KVDEMO','CUSTOMERS','CUSTNO','*SY','Client n\u00b0','Client','n\u00b0','',"
           "'O''Brien')}",
           "{CALL SP_UPDATE_COLALIAS(NULL,'KVDEMO','CUSTOMERS','CITY','*SY','Ville','','','','')}",
           "{CALL SP_UPDATE_COLALIAS(NULL,'KVDEMO','CUSTOMERS','CITY','ENU','Town','The','town','here','')}",
           "{CALL SP_UPDATE_COLATTRIBUTES(NULL,'KVDEMO','CUSTOMERS','CITY',0,'N','Y')}"})
    ASSERT_EQ("", Rows("ADMIN", call, "Kestrova Alias Source")) << call;

  // Export every kind's rows of the objects into one file.
  auto objects = [this](AdmAliasKind kind) -> std::vector<KvlListItem*> {
    // Must cover the objects given aliases above, or the hosts would differ. NAME has neither
    // alias nor flags, so the export also meets an object without anything set.
    switch (kind) {
      case AdmAliasKind::kLibrary: return {Library("KVDEMO")};
      case AdmAliasKind::kTable: return {Table("CUSTOMERS"), Table("ITEMS")};
      default: return {Column("CUSTNO", "CUSTOMERS"), Column("CITY", "CUSTOMERS"), Column("NAME", "CUSTOMERS")};
    }
  };
  const AdmAliasKind kinds[] = {AdmAliasKind::kLibrary, AdmAliasKind::kTable, AdmAliasKind::kColumn};
  AdmAliasExportRequest request;
  request.file = (s_host->folder() + "/aliases.txt").c_str();
  request.headings = true;
  for (AdmAliasKind kind : kinds) {
    // The request holds plain pointers; the data stays open until TearDown, well after the file is
    // written.
    request.results.push_back(Open(kind, objects(kind), "Kestrova Alias Source"));
    ASSERT_NE(nullptr, request.results.back());
  }
  CStringArray warnings;
  ASSERT_TRUE(AdmAliasExportFile(request, warnings));
  EXPECT_EQ(0, warnings.GetSize());
  // Binary, so that the line ends and bytes reach the import just as the export wrote them.
  std::ifstream in(s_host->folder() + "/aliases.txt", std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  // Import it into the other host through the import's editors, saved together.
  KvlDatasource targetSource;
  ASSERT_TRUE(KvlDatasourceManager::GetObjectA()->Connect("Kestrova Alias Target", "ADMALI_host_tests", "1.0", "ADMIN",
                                                          "SECRET1", 0, 1, targetSource));
  ASSERT_TRUE(targetSource.Attach());
  KvlConnection* connection = targetSource.GetConnection();
  targetSource.Release();
  {
    // The first import lives in a block of its own, so its editors are closed before the hosts are
    // compared and a second import opens the same tables.
    AdmAliasImport import(MainFrame(), connection);
    CStringArray messages;
    // The file starts with a heading line, hence true here; the text of the second import has none
    // and passes false.
    ASSERT_TRUE(import.Read(file, true, false, messages));
    EXPECT_EQ(0, messages.GetSize()) << (messages.IsEmpty() ? "" : std::string(messages[0]));
    EXPECT_TRUE(import.SaveAll(messages)) << (messages.IsEmpty() ? "" : std::string(messages[0]));
    import.CloseEditors();
  }

  // Sorting by the key columns makes the answers comparable as text, whatever order the rows were
  // stored in.
  for (const char* sql : {"SELECT LALIB, LALNG, LAALS, LADESC FROM KVPFLALS ORDER BY 1, 2",
                          "SELECT FALIB, FAFILE, FALNG, FAALS, FADESC FROM KVPFFALS ORDER BY 1, 2, 3",
                          "SELECT CALIB, CAFILE, CACOL, CALNG, CAALS, CADESC, CAHDG1, CAHDG2, CAHDG3 FROM KVPFCALS "
                          "ORDER BY 1, 2, 3, 4",
                          "SELECT CTLIB, CTFILE, CTCOL, CTALWJN, CTALWRVL FROM KVCOLATR ORDER BY 1, 2, 3"}) {
    const std::string held = Rows("ADMIN", sql, "Kestrova Alias Source");
    EXPECT_NE('[', held.front()) << sql;
    EXPECT_EQ(held, Rows("ADMIN", sql, "Kestrova Alias Target")) << sql;
  }
  // Equal tables alone would not notice an alias cut on both hosts, so the full 128 characters are
  // looked for as well.
  EXPECT_NE(std::string::npos, Rows("ADMIN", "SELECT FAALS FROM KVPFFALS", "Kestrova Alias Target").find(long128));

  // An import with one line the host refuses (another table's alias) stores none of its lines.
  const char* tablesSql = "SELECT FALIB, FAFILE, FALNG, FAALS FROM KVPFFALS ORDER BY 1, 2, 3";
  const std::string before = Rows("ADMIN", tablesSql, "Kestrova Alias Target");
  AdmAliasImport import(MainFrame(), connection);
  CStringArray messages;
  // The BOOKINGS line is fine by itself. The other gives ITEMS the German alias kunden, which
  // CUSTOMERS already holds as Kunden from the first import.
  ASSERT_TRUE(import.Read("KVDEMO\tORDERS\t\tBOOKINGS\tENU\r\nKVDEMO\tITEMS\t\tkunden\tDEU\r\n", false, false,
                          messages));
  // The lines pass Read and fail only on saving, because the clash is with a row on the host and
  // not within the text.
  EXPECT_FALSE(import.SaveAll(messages));
  ASSERT_FALSE(messages.IsEmpty());
  EXPECT_NE(std::string::npos, std::string(messages[0]).find("Native:-803")) << messages[0];
  import.CloseEditors();
  // The rows are as before, so BOOKINGS was not kept either.
  EXPECT_EQ(before, Rows("ADMIN", tablesSql, "Kestrova Alias Target"));
}

}  // namespace
