// The selection dialogs on the host stand-in through the suite's driver:
// List connects the source on demand and lists for the typed pattern, an
// empty result says what was searched, Browse fills the scope from the
// library and table dialogs, and multiple mode hands back every picked row.
#include "HostConsole.h"
#include "host_process.h"

#include <CTrbConsoleApp.h>
#include <KvResourceModule.h>
#include <KvTranslation.h>
#include <KvlDatasource.h>
#include <KvlDatasourceListItem.h>
#include <KvlDatasourceManager.h>
#include <KvlInfoManager.h>
#include <KvlListCtrl.h>
#include <KvlListItemArray.h>
#include <KvlSubFileResults.h>
#include <PelListUtils.h>
#include <PelProfile.h>
#include <PelSelectDialogs.h>
#include <PelUserCollectionDlg.h>

#include <QApplication>
#include <QComboBox>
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

std::vector<QString> g_boxes;
int g_answer = IDOK;  // to boxes that ask
// The low four bits of type hold the button set and the higher ones the icon. An information box,
// 0x40, masks to 0, which is MB_OK, and gets IDOK; a yes/no question, 0x24, masks to 4 and gets
// g_answer.
int Capture(LPCTSTR text, UINT type, UINT) {
  g_boxes.push_back(QString::fromUtf8(text));
  return (type & 0xF) == MB_OK ? IDOK : g_answer;
}

// Does nothing unless KV_PICTURE_DIR is set. The result of save is ignored, so a picture that
// cannot be written does not fail a test.
void SavePicture(QWidget* window, const char* name) {
  const char* folder = std::getenv("KV_PICTURE_DIR");
  if (folder != nullptr) window->grab().save(QString::fromLocal8Bit(folder) + '/' + name);
}

// Takes each step once its window is the modal one, outside the timer's own
// slot; the driver's sign-on is answered as DEMO on the way.
class ModalScript {
public:
  using Step = std::function<void(QWidget*)>;
  // Polling starts with construction, so a script has to exist before the dialog it drives is run.
  // The timer is a member, so it stops when the script goes and the captured pointer is not used
  // afterwards.
  ModalScript() {
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
    m_timer.start(20);
  }
  // Queues a step for the next modal window of type Dialog. Steps run strictly in the order they
  // were added: while the front one does not match the open window, the later ones wait too. More
  // steps may be added between two dialogs.
  template <class Dialog>
  void Then(Step step) {
    m_steps.push_back({[](QWidget* w) { return dynamic_cast<Dialog*>(w) != nullptr; }, std::move(step)});
  }
  // A step leaves the queue before it runs, so true means that the last step was started, not that
  // it has finished.
  bool Done() const { return m_steps.empty(); }

private:
  // Checks in a fixed order: the sign-on, any other window outside the suite's own dialogs, then
  // the queued steps. The driver's dialogs can therefore appear in the middle of a script without
  // using up a step.
  void Tick() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    // The sign-on is recognised by its user field, not by its class. The property keeps later
    // ticks from filling it in again while the click is being handled.
    if (auto* user = modal->findChild<QLineEdit*>("1011")) {
      if (modal->property("answered").toBool()) return;
      modal->setProperty("answered", true);
      user->setText("DEMO");
      modal->findChild<QLineEdit*>("1012")->setText("SECRET1");
      modal->findChild<QPushButton*>("1")->click();
      return;
    }
    // A window of any other class has its button 1 clicked and never reaches the queue. A dialog
    // class that is to be driven by Then must therefore derive from one of these two or be added
    // to this test.
    if (dynamic_cast<PelSelectObjectDlg*>(modal) == nullptr && dynamic_cast<PelUserCollectionDlg*>(modal) == nullptr) {  // the collection offered after the sign-on
      if (modal->property("answered").toBool()) return;
      modal->setProperty("answered", true);
      modal->findChild<QPushButton*>("1")->click();
      return;
    }
    // m_starting covers the time between scheduling a step and running it; without it, a tick in
    // between would schedule the same step again.
    if (m_starting || m_steps.empty() || !m_steps.front().first(modal)) return;
    // A step may open the next dialog and wait in it: the next step runs meanwhile.
    m_starting = true;
    QTimer::singleShot(0, modal, [this, modal] {
      // The step is taken out, popped and the flag cleared before it is called. If it opens
      // another dialog, Tick has to find that dialog's step at the front while this one is still
      // on the stack.
      Step step = std::move(m_steps.front().second);
      m_steps.pop_front();
      m_starting = false;
      step(modal);
    });
  }
  QTimer m_timer;
  std::deque<std::pair<std::function<bool(QWidget*)>, Step>> m_steps;
  bool m_starting = false;
};

// Trims each text so that names can be compared without padding. An empty list gives an empty
// QStringList, which is how tests check for "nothing found".
QStringList Texts(KvlListCtrl* list) {
  CStringArray texts;
  PelListGetAllTexts(*list, texts);
  QStringList out;
  for (int i = 0; i < texts.GetSize(); ++i) out << QString::fromUtf8(static_cast<const char*>(texts[i])).trimmed();
  return out;
}

// The cast is unchecked: pass only windows derived from PelSelectObjectDlg, as the steps queued
// for those classes do.
KvlListCtrl* ResultList(QWidget* dialog) { return static_cast<PelSelectObjectDlg*>(dialog)->List(); }

// The same number may be a plain edit in one dialog and an editable combo box in another. The edit
// is tried first and the combo box is the fallback, so one of them must exist.
void Type(QWidget* dialog, int id, const char* text) {
  if (auto* edit = dialog->findChild<QLineEdit*>(QString::number(id)))
    edit->setText(text);
  else
    dialog->findChild<QComboBox*>(QString::number(id))->setEditText(text);
}

// Controls carry their number as object name. click returns only when its handling is over,
// including any dialog it opens, so the line after a Press already sees the outcome. On a disabled
// button it has no effect.
void Press(QWidget* dialog, int id) { dialog->findChild<QPushButton*>(QString::number(id))->click(); }

// Adds to the selection without clearing it, so two calls leave two rows selected. A name that is
// not listed selects nothing.
void Pick(QWidget* dialog, const QString& name) {
  KvlListCtrl* list = ResultList(dialog);
  for (int row = 0; row < list->GetItemCount(); ++row)
    if (QString::fromUtf8(static_cast<const char*>(list->GetListItem(row)->GetString())).trimmed() == name)
      list->selectionModel()->select(list->Model()->index(row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

class SelectDialogs : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    s_host = new kvtest::HostDataSource(KV_SOURCE_DIR, "/tmp/kvadmin-select", "Select Host",
                                        {"--user", "DEMO:SECRET1", "--special-authority", "DEMO:*ALLOBJ"});
    if (!s_host->ready()) return;
    sqlite3* db = nullptr;
    const std::string path = s_host->host().folder() + "/job_descriptions.sqlite";
    // Each link runs only if the one before succeeded. The busy timeout lets the statements wait
    // up to five seconds for a lock on the file. CREATE TABLE fails if the table already exists,
    // so the setup counts on a fresh folder.
    s_ready = sqlite3_open(path.c_str(), &db) == SQLITE_OK && sqlite3_busy_timeout(db, 5000) == SQLITE_OK &&
              sqlite3_exec(db,
                           "CREATE TABLE job_descriptions (library, name, job_user, job_queue, text, authority);"
                           "INSERT INTO job_descriptions VALUES ('QGPL', 'NIGHTLY', 'DEMO', 'QGPL/QBATCH', "
                           "'Nightly runs', '*PUBLIC');",
                           nullptr, nullptr, nullptr) == SQLITE_OK;
    // Called whatever the chain gave: SQLite may hand back a handle even when opening fails, and
    // closing a null one does nothing.
    sqlite3_close(db);
  }
  static void TearDownTestSuite() { delete s_host; }
  void SetUp() override {
    if (!s_ready) GTEST_SKIP() << "the driver or the stand-in is not built";
    m_app = HostTestConsoleApp("KVADMIN_host_tests", s_host->folder());
    KvSetMessageBoxHandler(&Capture);
    m_set = std::make_unique<KvlInfoManagerSet>();
    m_owner = std::make_unique<QWidget>();
    m_owner->show();
    QApplication::setActiveWindow(m_owner.get());
    g_boxes.clear();
    KvlListItemArray* items = nullptr;
    KvlDatasourceManager::GetObjectA()->GetListItems(0, items, nullptr);
    // m_item stays null when the source is not listed; each test asserts on it first.
    for (int i = 0; items != nullptr && i < items->GetSize(); ++i)
      if (items->GetAt(i)->GetString() == "Select Host") m_item = static_cast<KvlDatasourceListItem*>(items->GetAt(i));
  }
  // Also runs after a skipped SetUp, when m_item is still null. The item is disconnected while the
  // manager set exists, and the next test has to sign on again.
  void TearDown() override {
    if (m_item != nullptr) m_item->Disconnect();
    m_set.reset();
  }

  static kvtest::HostDataSource* s_host;
  static bool s_ready;
  CTrbConsoleApp* m_app = nullptr;
  std::unique_ptr<KvlInfoManagerSet> m_set;
  KvlDatasourceListItem* m_item = nullptr;
  std::unique_ptr<QWidget> m_owner;  // the driver's dialogs need a window to belong to
};

kvtest::HostDataSource* SelectDialogs::s_host = nullptr;
bool SelectDialogs::s_ready = false;

QString Message(unsigned id, const char* argument) { return KvResources::LoadString(id).arg(argument); }

TEST_F(SelectDialogs, PatternsListOrSayWhatWasSearched) {
  ASSERT_NE(nullptr, m_item);
  PelSelectLibraryDlg libraries(m_item, m_owner.get());
  QStringList all, none;
  ModalScript script;
  script.Then<PelSelectLibraryDlg>([&](QWidget* dialog) {
    Press(dialog, 2509);  // connects, signing on
    all = Texts(ResultList(dialog));
    // Rows are listed but none is picked, so OK is not offered yet.
    EXPECT_FALSE(dialog->findChild<QPushButton*>("1")->isEnabled());
    SavePicture(dialog, "select-library.png");
    // This pattern finds nothing, so the list is emptied and box 15071 names the pattern as typed.
    Type(dialog, 2506, "_");
    Press(dialog, 2509);
    none = Texts(ResultList(dialog));
    // Ends DoModal without a choice. The source stays connected, so the table dialog below can
    // list without another sign-on.
    static_cast<PelSelectObjectDlg*>(dialog)->reject();
  });
  libraries.DoModal();
  EXPECT_TRUE(all.contains("KVDEMO"));
  EXPECT_EQ(QStringList{}, none);
  EXPECT_EQ(std::vector<QString>{Message(15071, "_")}, g_boxes);
  EXPECT_TRUE(m_item->IsConnected());

  g_boxes.clear();
  PelSelectTableDlg tables(m_item, m_owner.get());
  // Given in lower case on purpose: the box for the empty search shows KVDEMO/X%, while the member
  // still reads "kvdemo" after OK.
  tables.m_strLibrary = "kvdemo";
  tables.m_nSelectionMode = 1;
  QString okText, title;
  script.Then<PelSelectTableDlg>([&](QWidget* dialog) {
    okText = dialog->findChild<QPushButton*>("1")->text();
    title = dialog->windowTitle();
    Type(dialog, 2506, "x%");
    Press(dialog, 2509);
    // The lower-case special value lists every table, replacing the empty result of "x%".
    Type(dialog, 2506, "*all");
    Press(dialog, 2509);
    EXPECT_EQ((QStringList{"CUSTOMERS", "ITEMS", "ORDERS"}), Texts(ResultList(dialog)));
    // Picked in the reverse of the list order. The result below has CUSTOMERS at 0 and ORDERS at
    // 1, so it follows the rows and not the order of picking.
    Pick(dialog, "ORDERS");
    Pick(dialog, "CUSTOMERS");
    SavePicture(dialog, "select-tables.png");
    Press(dialog, 1);
  });
  EXPECT_EQ(IDOK, tables.DoModal());
  EXPECT_EQ(KvResources::LoadString(2001), okText);
  EXPECT_EQ(KvResources::LoadString(2005), title);
  EXPECT_EQ(std::vector<QString>{Message(15072, "KVDEMO/X%")}, g_boxes);
  ASSERT_EQ(2, tables.m_result.GetSize());
  EXPECT_EQ("CUSTOMERS", QString::fromUtf8(static_cast<const char*>(tables.m_result[0]->GetString())).trimmed());
  EXPECT_EQ("ORDERS", QString::fromUtf8(static_cast<const char*>(tables.m_result[1]->GetString())).trimmed());
  EXPECT_EQ(CString("kvdemo"), tables.m_strLibrary);
}

TEST_F(SelectDialogs, BrowsingFillsTheColumnDialogsScope) {
  ASSERT_NE(nullptr, m_item);
  PelSelectColumnDlg columns(m_item, m_owner.get());
  // Starts as the opposite of what is expected, so the check fails if the first step never runs.
  bool listFirst = true;
  ModalScript script;
  // Steps one, three and five act on the same column dialog, two and four on the dialogs that it
  // opens. List is disabled at first, while the scope is still empty.
  script.Then<PelSelectColumnDlg>([&](QWidget* dialog) {
    listFirst = dialog->findChild<QPushButton*>("2509")->isEnabled();
    // Does not return until the library dialog closes. That dialog's step runs inside this call,
    // and the third step follows once the column dialog is the modal window again.
    Press(dialog, 2510);
  });
  script.Then<PelSelectLibraryDlg>([&](QWidget* dialog) {
    Press(dialog, 2509);
    Pick(dialog, "KVDEMO");
    Press(dialog, 1);
  });
  script.Then<PelSelectColumnDlg>([&](QWidget* dialog) {
    EXPECT_EQ("KVDEMO", dialog->findChild<QLineEdit*>("2507")->text());
    Press(dialog, 2511);
  });
  // The library chosen before is handed on, so the table dialog can list without browsing for it.
  script.Then<PelSelectTableDlg>([&](QWidget* dialog) {
    EXPECT_EQ("KVDEMO", dialog->findChild<QLineEdit*>("2507")->text());
    Press(dialog, 2509);
    Pick(dialog, "ITEMS");
    Press(dialog, 1);
  });
  script.Then<PelSelectColumnDlg>([&](QWidget* dialog) {
    EXPECT_EQ("ITEMS", dialog->findChild<QLineEdit*>("2504")->text());
    Press(dialog, 2509);
    ASSERT_GT(ResultList(dialog)->GetItemCount(), 0);
    // Takes whichever column comes first; the test checks the number of results and the scope, not
    // the column's name.
    ResultList(dialog)->selectionModel()->select(ResultList(dialog)->Model()->index(0, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    SavePicture(dialog, "select-column.png");
    Press(dialog, 1);
  });
  EXPECT_EQ(IDOK, columns.DoModal());
  // Shows that all five steps were reached, so neither Browse button was passed over.
  EXPECT_TRUE(script.Done());
  EXPECT_FALSE(listFirst);
  EXPECT_EQ(1, columns.m_result.GetSize());
  EXPECT_EQ(CString("KVDEMO"), columns.m_strLibrary);
  EXPECT_EQ(CString("ITEMS"), columns.m_strTable);
  EXPECT_EQ(std::vector<QString>{}, g_boxes);
}

TEST_F(SelectDialogs, TheJobDescriptionDialogKeepsTheLibraryAsTyped) {
  ASSERT_NE(nullptr, m_item);
  KvlDatasource datasource;
  ModalScript script;
  // The dialog works on a connected data source, not on an item.
  script.Then<PelSelectLibraryDlg>([&](QWidget* dialog) {
    Press(dialog, 2509);
    static_cast<PelSelectObjectDlg*>(dialog)->reject();
  });
  PelSelectLibraryDlg connect(m_item, m_owner.get());
  connect.DoModal();
  // Must follow the dialog above, whose listing is what connects the item.
  m_item->GetDatasource(datasource);
  PelSelectJobDescriptionDlg jobs(&datasource, m_owner.get());
  // Stays in lower case all the way: the box says qgpl/NOSUCH and the member reads "qgpl" after
  // OK, unlike the table dialog, whose box shows upper case.
  jobs.m_strLibrary = "qgpl";
  script.Then<PelSelectJobDescriptionDlg>([&](QWidget* dialog) {
    Type(dialog, 2506, "NOSUCH");
    Press(dialog, 2509);
    // An empty pattern lists all of the library's job descriptions, here the single row that
    // SetUpTestSuite inserted.
    Type(dialog, 2506, "");
    Press(dialog, 2509);
    EXPECT_EQ(QStringList{"NIGHTLY"}, Texts(ResultList(dialog)));
    Pick(dialog, "NIGHTLY");
    SavePicture(dialog, "select-job-description.png");
    Press(dialog, 1);
  });
  EXPECT_EQ(IDOK, jobs.DoModal());
  EXPECT_EQ(std::vector<QString>{Message(2007, "qgpl/NOSUCH")}, g_boxes);
  EXPECT_EQ(1, jobs.m_result.GetSize());
  EXPECT_EQ(CString("qgpl"), jobs.m_strLibrary);
}

TEST_F(SelectDialogs, TheUserCollectionIsAcceptedWhenTheServerListsItsTablesOrTheUserInsists) {
  ASSERT_NE(nullptr, m_item);
  KvlDatasource datasource;
  ModalScript script;
  script.Then<PelSelectLibraryDlg>([&](QWidget* dialog) {
    Press(dialog, 2509);
    static_cast<PelSelectObjectDlg*>(dialog)->reject();
  });
  PelSelectLibraryDlg connect(m_item, m_owner.get());
  connect.DoModal();
  m_item->GetDatasource(datasource);
  // asked tells whether box 3087 is expected, and answer is the reply to it. KVDEMO is accepted
  // without a question, so its answer goes unused. NOSUCH with IDNO is asked about and refused,
  // the dialog stays open, the step rejects it and the result is IDCANCEL. The last two texts
  // contain quotes and must be treated like any other unknown name.
  const struct {
    const char* typed;
    int answer;
    bool asked;
    int result;
  } cases[] = {{"KVDEMO", IDYES, false, IDOK},
               {"NOSUCH", IDYES, true, IDOK},
               {"NOSUCH", IDNO, true, IDCANCEL},
               {"A'B", IDNO, true, IDCANCEL},
               {"X'); DROP TABLE T --", IDNO, true, IDCANCEL}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    g_boxes.clear();
    // Set for each case, because SetUp of this fixture clears only g_boxes.
    g_answer = c.answer;
    bool open = false;
    script.Then<PelUserCollectionDlg>([&](QWidget* dialog) {
      Type(dialog, 3508, c.typed);
      SavePicture(dialog, "user-collection.png");
      Press(dialog, 1);
      // By now the question has been answered. A dialog that is still visible was refused and has
      // to be rejected here, or the modal call would not return.
      open = dialog->isVisible();
      if (open) static_cast<PelUserCollectionDlg*>(dialog)->reject();
    });
    // A value no case types, so the checks can tell an accepted name from a variable left alone.
    CString library = "OLD";
    EXPECT_EQ(c.result, PelRunUserCollectionDlg(m_owner.get(), datasource, library));
    EXPECT_EQ(c.result == IDCANCEL, open);
    EXPECT_EQ(c.result == IDOK ? CString(c.typed) : CString("OLD"), library);
    const QString question = KvResources::LoadString(3087).arg(c.typed);
    EXPECT_EQ(c.asked ? std::vector<QString>{question} : std::vector<QString>{}, g_boxes);
  }
  // The typed texts went as one literal: the library is still there.
  PelSelectTableDlg tables(m_item, m_owner.get());
  tables.m_strLibrary = "KVDEMO";
  QStringList listed;
  script.Then<PelSelectTableDlg>([&](QWidget* dialog) {
    Press(dialog, 2509);
    listed = Texts(ResultList(dialog));
    static_cast<PelSelectObjectDlg*>(dialog)->reject();
  });
  tables.DoModal();
  EXPECT_EQ((QStringList{"CUSTOMERS", "ITEMS", "ORDERS"}), listed);
}

}  // namespace
