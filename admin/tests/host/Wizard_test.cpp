// The wizards' data-source page on the host stand-in through the suite's
// driver: Next connects the chosen source, signing on in the driver's dialog,
// and goes on only when the user passes the page's check, for users of each
// kind under both settings of the server's all-object rule.
#include "HostConsole.h"
#include "host_process.h"

#include <CTrbConsoleApp.h>
#include <KvResourceModule.h>
#include <KvTranslation.h>
#include <KvlDatasourceListItem.h>
#include <KvlDatasourceManager.h>
#include <KvlInfoManager.h>
#include <KvlListCtrl.h>
#include <KvlListItemArray.h>
#include <KvlSubFileResults.h>
#include <PelProfile.h>
#include <PelListUtils.h>
#include <PelWizChoicePages.h>
#include <PelWizPickPages.h>
#include <PelWizardSheet.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>

namespace {

// Three kinds of user with one password: DEMO has both special authorities, ALLOBJ only *ALLOBJ,
// and PLAIN none. The table of cases below rests on these differences.
const std::vector<std::string> kUsers = {"--demo-catalog", "--user", "DEMO:SECRET1", "--user", "PLAIN:SECRET1",
                                         "--user", "ALLOBJ:SECRET1", "--special-authority", "DEMO:*ALLOBJ *SECADM",
                                         "--special-authority", "ALLOBJ:*ALLOBJ"};

// Message box texts in the order shown, kept outside the fixture because the handler is a plain
// function.
std::vector<QString> g_boxes;
// Answers every box with OK, whatever its buttons are.
int Capture(LPCTSTR text, UINT, UINT) {
  g_boxes.push_back(QString::fromUtf8(text));
  return IDOK;
}

// The product's modules each user may run: DEMO all of them, ALLOBJ the alias
// and security modules, PLAIN none.
bool SeedModules(const std::string& folder) {
  sqlite3* db = nullptr;
  const std::string path = folder + "/applications.sqlite";
  // The host process may have the same database open, so a locked file is waited for up to five
  // seconds instead of failing at once. The deletes come before the inserts, so rows already there
  // for the two modules do not stay beside the new ones.
  bool done = sqlite3_open(path.c_str(), &db) == SQLITE_OK && sqlite3_busy_timeout(db, 5000) == SQLITE_OK &&
              sqlite3_exec(db,
                           "DELETE FROM application_authorities WHERE user_name = 'PLAIN' AND application = "
                           "'ORVEL_SECPLS';"
                           "DELETE FROM application_authorities WHERE application IN ('ORVEL_RESMGR', 'ORVEL_COVIEW');"
                           "INSERT INTO application_authorities VALUES"
                           " ('DEMO', 'ORVEL_RESMGR', 'Resources', '1', '', 'YNNYY'),"
                           " ('DEMO', 'ORVEL_COVIEW', 'Aliases', '1', '', 'YNNYY'),"
                           " ('ALLOBJ', 'ORVEL_COVIEW', 'Aliases', '1', '', 'YNNYY');",
                           nullptr, nullptr, nullptr) == SQLITE_OK;
  // Also needed when the open failed, because SQLite normally hands out a handle even then;
  // closing a null one does nothing.
  sqlite3_close(db);
  return done;
}

// Runs a modal sheet through steps, each taken once the sheet is the modal
// window; the driver's sign-on on the way is answered as user (or cancelled).
class SheetDriver {
public:
  // The timer ticks inside the event loop that DoModal runs, so the driver must be built before
  // DoModal and outlive it. Only the pointer to the user name is kept, which is fine for the
  // literals used here; null means that the sign-on is to be cancelled.
  SheetDriver(QWidget* sheet, const char* user) : m_sheet(sheet), m_user(user) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
    m_timer.start(20);
  }
  // Steps run in the order they were added. The last one has to close the sheet, since nothing
  // else in the driver does and DoModal would not return.
  void Then(std::function<void()> step) { m_steps.push_back(std::move(step)); }
  int SignOns() const { return m_signOns; }

private:
  // Looks at whichever window is modal now: the sheet gets its next step, any other window gets an
  // answer, and without a modal window the tick passes.
  void Tick() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    if (modal == m_sheet) {
      // A step such as PressNext may open the sign-on, and ticks go on meanwhile. When the sign-on
      // closes, the sheet is modal again before the step has ended; m_busy keeps the next step
      // from starting inside it.
      if (m_steps.empty() || m_busy) return;
      m_busy = true;
      // Outside this timer's slot, so that it answers the sign-on the step opens.
      QTimer::singleShot(0, m_sheet, [this] {
        // Taken out of the queue before it runs, so the queue already stands at the following step
        // whatever this one does.
        auto step = std::move(m_steps.front());
        m_steps.pop_front();
        step();
        m_busy = false;
      });
      return;
    }
    // A dialog can still be open at the next tick; the mark keeps it from being answered, and a
    // sign-on from being counted, twice.
    if (modal->property("answered").toBool()) return;
    modal->setProperty("answered", true);
    auto* user = modal->findChild<QLineEdit*>("1011");
    // No user name: closing the window stands for the user who gives up the sign-on. It is not
    // counted in m_signOns.
    if (user != nullptr && m_user == nullptr) {
      modal->close();
      return;
    }
    if (user != nullptr) {
      ++m_signOns;
      user->setText(m_user);
      modal->findChild<QLineEdit*>("1012")->setText("SECRET1");
    }
    modal->findChild<QPushButton*>("1")->click();  // the sign-on, or the collection offered
  }

  QWidget* m_sheet;
  // Null to cancel the sign-on instead of filling it in.
  const char* m_user;
  QTimer m_timer;
  std::deque<std::function<void()>> m_steps;
  bool m_busy = false;
  int m_signOns = 0;
};

// Two hosts with the same users and modules serve the whole suite and differ only in the
// all-object rule, so a different outcome for the same user comes from that rule. Each test gets
// its own set of info managers.
class WizardDatasourcePage : public ::testing::Test {
protected:
  // The first host runs without the option and stands for the enforced rule; the second gets 0 for
  // it. An early return leaves s_ready false, so the tests are skipped.
  static void SetUpTestSuite() {
    s_enforced = new kvtest::HostDataSource(KV_SOURCE_DIR, "/tmp/kvadmin-wizard", "Wizard Enforced", kUsers);
    if (!s_enforced->ready()) return;
    std::vector<std::string> open = kUsers;
    open.insert(open.end(), {"--enforce-all-object", "0"});
    s_open = new kvtest::HostProcess(kvtest::ProgramFolder() + "kvhost", open);
    // Both sources go into the first host's folder, so one console lists them. Each host has its
    // own database of module authorities, so both are seeded.
    s_ready = kvtest::RegisterHostDsn(KV_SOURCE_DIR, s_enforced->folder(), "Wizard Open", s_open->port()) &&
              SeedModules(s_enforced->host().folder()) && SeedModules(s_open->folder());
  }
  // s_open is null when the set-up returned early; deleting null does nothing.
  static void TearDownTestSuite() {
    delete s_open;
    delete s_enforced;
  }
  void SetUp() override {
    if (!s_ready) GTEST_SKIP() << "the driver or the stand-in is not built";
    m_app = HostTestConsoleApp("KVADMIN_host_tests", s_enforced->folder());
    KvSetMessageBoxHandler(&Capture);
    m_set = std::make_unique<KvlInfoManagerSet>();
    g_boxes.clear();
  }
  void TearDown() override { m_set.reset(); }

  // Finds a source by the text of its list item. It gives null when no list came back or no item
  // has that name, so callers check before use.
  KvlDatasourceListItem* Item(const char* dsn) {
    KvlListItemArray* items = nullptr;
    KvlDatasourceManager::GetObjectA()->GetListItems(0, items, nullptr);
    for (int i = 0; items != nullptr && i < items->GetSize(); ++i)
      if (items->GetAt(i)->GetString() == dsn) return static_cast<KvlDatasourceListItem*>(items->GetAt(i));
    return nullptr;
  }

  static kvtest::HostDataSource* s_enforced;
  static kvtest::HostProcess* s_open;
  static bool s_ready;
  CTrbConsoleApp* m_app = nullptr;
  std::unique_ptr<KvlInfoManagerSet> m_set;
};

kvtest::HostDataSource* WizardDatasourcePage::s_enforced = nullptr;
kvtest::HostProcess* WizardDatasourcePage::s_open = nullptr;
bool WizardDatasourcePage::s_ready = false;

// A wizard of the data-source page and one page after it.
struct TestWizard {
  // Members are built in the order they are declared, so next exists before the sheet takes its
  // address. The sheet's own data-source page has index 0, and next becomes index 1.
  explicit TestWizard(QWidget* owner) : next(3209), sheet(owner, 170, 1) { sheet.AddPage(&next); }
  CPropertyPage next;  // goes after the sheet, as a wizard's member pages do
  PelWizardSheet sheet;
};

TEST_F(WizardDatasourcePage, NextGoesOnOnlyForAUserWhoPassesTheCheck) {
  // Values for the page's m_nCheck. Each passes array below lines up with this one by position, so
  // its third entry is the result for mode 3.
  const int modes[] = {0, 1, 3, 4, 6, 7, 9};
  // The two sources give the same results except in one place: mode 6 refuses ALLOBJ under the
  // enforced rule and lets it through when the rule is off. DEMO passes every mode, PLAIN only 0
  // and 9.
  const struct {
    const char* dsn;
    const char* user;
    bool passes[std::size(modes)];
  } cases[] = {
      {"Wizard Enforced", "DEMO", {true, true, true, true, true, true, true}},
      {"Wizard Enforced", "PLAIN", {true, false, false, false, false, false, true}},
      {"Wizard Enforced", "ALLOBJ", {true, true, false, true, false, false, true}},
      {"Wizard Open", "DEMO", {true, true, true, true, true, true, true}},
      {"Wizard Open", "PLAIN", {true, false, false, false, false, false, true}},
      {"Wizard Open", "ALLOBJ", {true, true, false, true, true, false, true}},
  };
  QWidget owner;
  owner.show();
  QApplication::setActiveWindow(&owner);
  const QString refused = KvResources::LoadString(15036);
  for (const auto& c : cases) {
    KvlDatasourceListItem* item = Item(c.dsn);
    ASSERT_NE(nullptr, item) << c.dsn;
    for (size_t m = 0; m < std::size(modes); ++m) {
      SCOPED_TRACE(testing::Message() << c.dsn << " " << c.user << " mode " << modes[m]);
      // A new sheet for each mode, while the list item and its connection stay the same for all
      // modes of a case.
      TestWizard wizard(&owner);
      wizard.sheet.m_datasourcePage.m_pDatasourceItem = item;
      wizard.sheet.m_datasourcePage.m_nCheck = modes[m];
      // A value that is no page, so a run whose second step never came fails whichever page was
      // expected.
      int page = -1;
      SheetDriver driver(&wizard.sheet, c.user);
      driver.Then([&] { wizard.sheet.PressNext(); });
      // Starts only after PressNext has returned, sign-on included, so the index read is the page
      // the wizard settled on.
      driver.Then([&] {
        page = wizard.sheet.GetActiveIndex();
        wizard.sheet.PressCancel();
      });
      g_boxes.clear();
      wizard.sheet.DoModal();
      // For example, PLAIN in mode 1 stays on page 0 with one refusal box, while DEMO goes on to
      // page 1 with none.
      EXPECT_EQ(c.passes[m] ? 1 : 0, page);
      EXPECT_EQ(c.passes[m] ? std::vector<QString>{} : std::vector<QString>{refused}, g_boxes);
      // Only the first Next signs on; the source stays connected after a refusal.
      EXPECT_EQ(m == 0 ? 1 : 0, driver.SignOns());
      // Even a refused user leaves the source connected and chosen, which is why the later modes
      // need no new sign-on.
      EXPECT_TRUE(item->IsConnected());
      EXPECT_EQ(item, wizard.sheet.GetDatasourceItem());
    }
    // The next case may use the same source with another user. Without this it would go on with
    // the old connection and test the wrong user's rights.
    item->Disconnect();
  }
}

TEST_F(WizardDatasourcePage, ARefusedSignOnKeepsThePageAndTheRowsPicture) {
  QWidget owner;
  owner.show();
  QApplication::setActiveWindow(&owner);
  KvlDatasourceListItem* item = Item("Wizard Open");
  ASSERT_NE(nullptr, item);
  TestWizard wizard(&owner);
  wizard.sheet.m_datasourcePage.m_pDatasourceItem = item;
  int page = -1;
  QIcon before;
  QIcon after;
  // Null as the user makes the driver close the sign-on, so the connection does not come about.
  SheetDriver driver(&wizard.sheet, nullptr);
  // Gives the model index of the selected row, from which the picture is then read. It is looked
  // up anew on each call, so the second reading does not rely on an index taken before the
  // connection attempt.
  auto icon = [&] {
    KvlListCtrl* list = wizard.sheet.m_datasourcePage.List();
    return list->Model()->index(list->selectionModel()->selectedRows().value(0).row(), 0);
  };
  driver.Then([&] {
    // Next has to be open to the user at the start; otherwise staying on the page would prove
    // nothing about the sign-on.
    EXPECT_TRUE(wizard.sheet.GetDlgItem(ID_WIZNEXT)->isEnabled());
    before = icon().data(Qt::DecorationRole).value<QIcon>();
    wizard.sheet.PressNext();
  });
  driver.Then([&] {
    page = wizard.sheet.GetActiveIndex();
    after = icon().data(Qt::DecorationRole).value<QIcon>();
    wizard.sheet.PressCancel();
  });
  wizard.sheet.DoModal();
  EXPECT_EQ(0, page);
  EXPECT_FALSE(item->IsConnected());
  // Copies of one icon share their cache key, so equal keys mean that the row shows the picture it
  // had before the attempt.
  EXPECT_EQ(before.cacheKey(), after.cacheKey());
}

// The selection pages, each counting its loads.
template <class Page>
struct Counted : Page {
  using Page::Page;
  // Counts, then does the page's real load. As an override it also sees the loads the page starts
  // by itself, which is what the reload checks below need.
  void LoadAvailable(int refresh) override {
    ++loads;
    Page::LoadAvailable(refresh);
  }
  int loads = 0;
};

// Changes a library's database directly while the host is running, hence the wait for a lock.
// False means that the open or a statement failed.
bool RunSql(const std::string& file, const char* sql) {
  sqlite3* db = nullptr;
  const bool done = sqlite3_open(file.c_str(), &db) == SQLITE_OK && sqlite3_busy_timeout(db, 5000) == SQLITE_OK &&
                    sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return done;
}

// The texts in row order, trimmed so that names padded with blanks compare equal to plain ones.
QStringList Texts(KvlListCtrl* list) {
  CStringArray texts;
  PelListGetAllTexts(*list, texts);
  QStringList out;
  for (int i = 0; i < texts.GetSize(); ++i) out << QString::fromUtf8(static_cast<const char*>(texts[i])).trimmed();
  return out;
}

// Replaces the old selection with the rows whose trimmed text is in names. A name that is not
// listed is passed over silently, and the order of names has no effect, since rows are selected
// from top to bottom.
void SelectTexts(KvlListCtrl* list, const QStringList& names) {
  PelListDeselectAll(*list);
  for (int row = 0; row < list->GetItemCount(); ++row)
    if (names.contains(QString::fromUtf8(static_cast<const char*>(list->GetListItem(row)->GetString())).trimmed()))
      list->selectionModel()->select(list->Model()->index(row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// With KV_PICTURE_DIR set, the window is saved there for a look.
void SavePicture(QWidget* window, const char* name) {
  const char* folder = std::getenv("KV_PICTURE_DIR");
  if (folder != nullptr) window->grab().save(QString::fromLocal8Bit(folder) + '/' + name);
}

// The current row, which is separate from the selected rows; -1 when there is none.
int FocusedRow(KvlListCtrl* list) { return list->selectionModel()->currentIndex().row(); }

TEST_F(WizardDatasourcePage, TheSelectionPagesReloadOnlyForAChangeAndKeepTheChoice) {
  const std::string sales = s_enforced->host().folder() + "/SALES.db";
  // T1 has its columns out of alphabetical order, with three that begin with A, for the order and
  // search checks further down.
  ASSERT_TRUE(RunSql(sales,
                     "CREATE TABLE T1 (AARDVARK INTEGER, BETA INTEGER, ALPHA INTEGER, ZED INTEGER, APPLE INTEGER);"
                     "CREATE TABLE T2 (A INTEGER); CREATE TABLE T3 (A INTEGER);"));
  QWidget owner;
  owner.show();
  QApplication::setActiveWindow(&owner);
  KvlDatasourceListItem* item = Item("Wizard Enforced");
  ASSERT_NE(nullptr, item);
  // Declared before the sheet that points to them, so they are destroyed after it.
  Counted<PelWizLibSelectPage> libraries;
  Counted<PelWizTblSelectLibPage> library;
  Counted<PelWizTableSelectPage> tables;
  Counted<PelWizColSelectParentsPage> table;
  Counted<PelWizColSelectPage> columns;
  Counted<PelWizAddProfilesPage> addProfiles;
  Counted<PelWizSelectProfilePage> profiles;
  PelWizardSheet sheet(&owner, 170, 1);
  for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{&libraries, &library, &tables, &table, &columns,
                                                                   &addProfiles, &profiles})
    sheet.AddPage(page);
  sheet.m_datasourcePage.m_pDatasourceItem = item;
  // These pages read their library from the member when they load, so it is set before they are
  // first shown.
  tables.m_strLibrary = "SALES";
  table.m_strLibrary = "SALES";
  columns.m_strLibrary = "SALES";
  columns.m_strTable = "T1";
  SheetDriver driver(&sheet, "DEMO");
  driver.Then([&] { sheet.PressNext(); });
  // All checks run in this one step, moving between the pages with SetActivePage.
  driver.Then([&] {
    ASSERT_EQ(&libraries, sheet.GetActivePage());
    EXPECT_EQ(1, libraries.loads);
    EXPECT_TRUE(Texts(libraries.Available()).contains("SALES"));
    SelectTexts(libraries.Available(), {"SALES", "KVDEMO"});
    libraries.Add();
    libraries.Add();  // again: nothing changes
    // The selection named SALES first, but the chosen list has KVDEMO first; adding the same two
    // again makes no double rows.
    EXPECT_EQ((QStringList{"KVDEMO", "SALES"}), Texts(libraries.Chosen()));
    SavePicture(&sheet, "wizard-libraries.png");

    sheet.SetActivePage(&library);
    EXPECT_EQ(1, library.loads);
    SelectTexts(library.List(), {"SALES"});
    CString name;
    SavePicture(&sheet, "wizard-library.png");
    library.GetSelectedLibrary(name);
    EXPECT_EQ(CString("SALES"), name);

    sheet.SetActivePage(&table);
    SelectTexts(table.List(), {"T1"});
    CString qualified, owner, file;
    SavePicture(&sheet, "wizard-table.png");
    table.GetSelectedTable(qualified, owner, file);
    EXPECT_EQ(CString("SALES/T1"), qualified);
    EXPECT_EQ(CString("SALES"), owner);
    EXPECT_EQ(CString("T1"), file);

    sheet.SetActivePage(&tables);
    EXPECT_EQ((QStringList{"T1", "T2", "T3"}), Texts(tables.Available()));
    SelectTexts(tables.Available(), {"T2", "T1"});
    tables.Add();
    SelectTexts(tables.Chosen(), {"T2"});
    SavePicture(&sheet, "wizard-tables.png");
    // A table dropped meanwhile leaves the chosen list on Refresh.
    ASSERT_TRUE(RunSql(sales, "DROP TABLE T2;"));
    // T2 is in the chosen list and selected there when it disappears. The reload has to take it
    // out of both lists and leave T1 chosen.
    tables.Reload(1);
    EXPECT_EQ((QStringList{"T1", "T3"}), Texts(tables.Available()));
    EXPECT_EQ((QStringList{"T1"}), Texts(tables.Chosen()));
    // One load when the page was first shown and one for the Reload.
    EXPECT_EQ(2, tables.loads);
    // The other page of the same tables dropped its rows with the old list and
    // reads the new one when shown, its selection kept.
    EXPECT_EQ(QStringList{}, Texts(table.List()));
    sheet.SetActivePage(&table);
    EXPECT_EQ((QStringList{"T1", "T3"}), Texts(table.List()));
    table.GetSelectedTable(qualified, owner, file);
    EXPECT_EQ(CString("SALES/T1"), qualified);
    EXPECT_EQ(2, table.loads);
    // Back and forth without a change reads nothing again; a new library does.
    sheet.SetActivePage(&tables);
    sheet.SetActivePage(&libraries);
    sheet.SetActivePage(&tables);
    EXPECT_EQ(2, tables.loads);
    EXPECT_EQ(1, libraries.loads);
    // Changing the member alone reads nothing. The page notices the new library when it is shown
    // again, so the test leaves for another page and comes back.
    tables.m_strLibrary = "KVDEMO";
    sheet.SetActivePage(&libraries);
    sheet.SetActivePage(&tables);
    EXPECT_EQ(3, tables.loads);
    EXPECT_EQ((QStringList{"CUSTOMERS", "ITEMS", "ORDERS"}), Texts(tables.Available()));
    // The chosen T1 belonged to SALES, so it does not carry over to the new library.
    EXPECT_EQ(QStringList{}, Texts(tables.Chosen()));

    sheet.SetActivePage(&columns);
    // The order of the CREATE TABLE, not an alphabetical one.
    EXPECT_EQ((QStringList{"AARDVARK", "BETA", "ALPHA", "ZED", "APPLE"}), Texts(columns.Available()));
    // Columns keep the order they were added in.
    SelectTexts(columns.Available(), {"ZED"});
    columns.Add();
    SelectTexts(columns.Available(), {"BETA"});
    columns.Add();
    // ZED was added first and stays first, although BETA stands above it in the available list.
    EXPECT_EQ((QStringList{"ZED", "BETA"}), Texts(columns.Chosen()));
    SavePicture(&sheet, "wizard-columns.png");
    // The search goes on from the focused row and wraps round.
    auto* edit = columns.findChild<QLineEdit*>("15537");
    // Puts the focus on row 3, ZED, without touching the selection. The search for a then finds
    // APPLE in row 4 and not AARDVARK in row 0, and the search for b goes past the end and round
    // to BETA in row 1.
    columns.Available()->selectionModel()->setCurrentIndex(columns.Available()->Model()->index(3, 0),
                                                           QItemSelectionModel::NoUpdate);
    edit->setFocus();
    QTest::keyClicks(edit, "a");
    EXPECT_EQ(4, FocusedRow(columns.Available()));
    // The field is emptied between searches, or the next key would make the text ab.
    edit->clear();
    QTest::keyClicks(edit, "b");
    EXPECT_EQ(1, FocusedRow(columns.Available()));
    edit->clear();
    QTest::keyClicks(edit, "q");
    // No column begins with q, so the focus and the selection stay on BETA.
    EXPECT_EQ(1, FocusedRow(columns.Available()));
    EXPECT_TRUE(columns.Available()->selectionModel()->isRowSelected(1, QModelIndex()));
    columns.m_strTable = "T3";
    sheet.SetActivePage(&table);
    sheet.SetActivePage(&columns);
    // The new table name is taken up on the way back to the page, by a second load and not more.
    EXPECT_EQ(2, columns.loads);
    EXPECT_EQ(QStringList{"A"}, Texts(columns.Available()));

    // The profile pages are given their data source by hand.
    item->GetDatasource(addProfiles.m_datasource);
    sheet.SetActivePage(&addProfiles);
    EXPECT_EQ(1, addProfiles.loads);
    EXPECT_TRUE(Texts(addProfiles.Available()).contains("PLAIN"));
    // Next stays closed until at least one profile has been added.
    EXPECT_FALSE(sheet.GetDlgItem(ID_WIZNEXT)->isEnabled());
    SelectTexts(addProfiles.Available(), {"PLAIN", "ALLOBJ"});
    addProfiles.Add();
    SavePicture(&sheet, "wizard-add-profiles.png");
    EXPECT_TRUE(sheet.GetDlgItem(ID_WIZNEXT)->isEnabled());
    sheet.PressNext();
    ASSERT_EQ(&profiles, sheet.GetActivePage());
    // Leaving the page with Next has put both added profiles into m_profiles.
    EXPECT_EQ(2, addProfiles.m_profiles.GetSize());
    EXPECT_EQ(0, profiles.loads);  // no data source named yet
    item->GetDatasource(profiles.m_datasource);
    // Going away and back shows the page anew, now with a data source, and that brings its first
    // load.
    sheet.SetActivePage(&addProfiles);
    sheet.SetActivePage(&profiles);
    EXPECT_EQ(1, profiles.loads);
    SelectTexts(profiles.List(), {"DEMO", "PLAIN"});
    SavePicture(&sheet, "wizard-profiles.png");
    sheet.PressCancel();
  });
  sheet.DoModal();
  // None of the moves, reloads and refreshes above may have shown a message box.
  EXPECT_EQ(std::vector<QString>{}, g_boxes);
  // The list item outlives this test's sheet, so the connection is ended here and not left open.
  item->Disconnect();
}

}  // namespace
