// The resource editor in the console on the host stand-in through the suite's
// driver, offscreen: opened by the main frame's hook on an empty source (the
// add prompt), profiles added with the defaults and with copied settings, the
// edit sheet on two profiles (a bad limit or a missing library keeps it
// open), delete, undo, verify and save; the manage sheet.
#include "HostConsole.h"
#include "PagePictureChecks.h"
#include "host_process.h"

#include <AdmResChecks.h>
#include <AdmResTexts.h>
#include <CAdmResAddPrfSheet.h>
#include <CAdmResEditFrame.h>
#include <CAdmResEditListCtrl.h>
#include <CAdmResEditSheet.h>
#include <CTrbMainFrame.h>
#include <KvQtString.h>
#include <KvTranslation.h>
#include <KvlListItemArray.h>
#include <PelAddPrompt.h>
#include <PelComboBox.h>
#include <PelEntryPoints.h>
#include <PelMessageListDlg.h>
#include <PelQueryResourceSheet.h>
#include <PelSelectDialogs.h>
#include <CAdmResWizSheet.h>
#include <CAdmExplorerFrame.h>
#include <mfc/KvHooks.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>

namespace {

// Texts of the message boxes in the order shown. Tests clear the list before a box they expect, so
// that a comparison covers that stretch alone.
std::vector<QString> g_boxes;
int g_answer = IDYES;
// Records only the text, ignoring buttons and icon, and returns g_answer at once. A box answered
// here needs no step in ModalSteps.
int CaptureBox(LPCTSTR text, UINT, UINT) {
  g_boxes.push_back(QString::fromUtf8(text));
  return g_answer;
}

// Does nothing unless KV_PICTURE_DIR is set. The result of the save is not checked, and the folder
// has to exist already.
void SavePicture(QWidget* window, const char* name) {
  const char* folder = std::getenv("KV_PICTURE_DIR");
  if (folder != nullptr) window->grab().save(QString::fromLocal8Bit(folder) + '/' + name);
}

// Answers the sign-on as the user, then runs each step on the next modal
// window that shows (each window once).
class ModalSteps {
public:
  // The timer fires every 20 ms, also inside the nested event loop of a modal window, which is how
  // a step runs while the test is blocked in the call that opened the window.
  ModalSteps(const char* user, const char* password) : m_user(user), m_password(password) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
    m_timer.start(20);
  }
  // Queue a step before the call that opens its window; a window that finds the queue empty fails
  // the test.
  void Then(std::function<void(QWidget*)> step) { m_steps.push_back(std::move(step)); }
  // True once the last step has been taken off the queue, which happens before it runs. Tests ask
  // after the blocking call has returned, when the windows are closed.
  bool Done() const { return m_steps.empty(); }

private:
  void Tick() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal->property("stepped").toBool()) return;
    // Marked before anything else happens, because a step may open another window and let the
    // timer tick again while this one is still unfinished.
    modal->setProperty("stepped", true);
    // A window with a field 1011 is taken for the sign-on. It is answered here and uses up no
    // step, so tests need not know when it appears.
    if (auto* user = modal->findChild<QLineEdit*>("1011")) {
      user->setText(m_user);
      modal->findChild<QLineEdit*>("1012")->setText(m_password);
      modal->findChild<QPushButton*>("1")->click();
      return;
    }
    // The driver's offer of a collection at sign-on is taken.
    if (modal->windowTitle() == "Select Collection") {
      // Button names are control ids as text; "1" is IDOK.
      modal->findChild<QPushButton*>("1")->click();
      return;
    }
    if (m_steps.empty()) {
      ADD_FAILURE() << "an unexpected window: " << modal->windowTitle().toStdString();
      // Escape ends the window's loop, so that the test fails instead of hanging.
      QTest::keyClick(modal, Qt::Key_Escape);
      return;
    }
    // Taken off the queue before it runs: a step that opens a modal window re-enters Tick, which
    // must then find the following step at the front.
    auto step = std::move(m_steps.front());
    m_steps.pop_front();
    step(modal);
  }
  // Only the pointers are kept, so the strings must outlive this object; the tests pass literals.
  const char* m_user;
  const char* m_password;
  QTimer m_timer;
  std::deque<std::function<void(QWidget*)>> m_steps;
};

// The text of each row, top to bottom, so that a comparison checks order as well as content.
QStringList Rows(KvlListCtrl& list) {
  QStringList rows;
  for (int row = 0; row < list.GetItemCount(); ++row) rows << QString(list.GetListItem(row)->GetString());
  return rows;
}

// Replaces the selection with the rows whose text matches a name exactly. A name without a row is
// passed over silently.
void Select(CAdmResEditListCtrl& list, const QStringList& names) {
  list.clearSelection();
  for (int row = 0; row < list.GetItemCount(); ++row)
    if (names.contains(QString(list.GetListItem(row)->GetString()))) list.SetRowSelected(row, true);
}

// The add-profiles sheet: the names chosen, then the defaults or a copy of `copy`.
std::function<void(QWidget*)> AddProfiles(QStringList names, QString copy) {
  // The names are captured by value because the step runs long after AddProfiles has returned. A
  // failed ASSERT leaves the step only, not the test.
  return [names, copy](QWidget* modal) {
    auto* sheet = dynamic_cast<CAdmResAddPrfSheet*>(modal);
    ASSERT_NE(nullptr, sheet);
    KvlListCtrl& available = *sheet->m_profiles.Available();
    available.clearSelection();
    // Rows are added to the selection one by one, hence the clear before the loop; without it,
    // rows selected earlier would be added too.
    for (int row = 0; row < available.GetItemCount(); ++row)
      if (names.contains(QString(available.GetListItem(row)->GetString())))
        available.selectionModel()->select(available.Model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Add works on the selection just made, and Next then leads to the page whose list is read
    // below.
    sheet->m_profiles.Add();
    sheet->PressNext();
    CAdmResEditListCtrl& list = *sheet->m_finish.List();
    if (copy.isEmpty()) {
      // With the defaults, "*DEFAULT" is the only row and is already selected, so Finish needs no
      // further choice.
      EXPECT_EQ(QStringList{"*DEFAULT"}, Rows(list));
      EXPECT_TRUE(list.selectionModel()->hasSelection());
      SavePicture(sheet, "resources-add-profiles.png");
    } else {
      // The button is clicked before the row is looked for, since Select searches only the rows
      // listed at that moment.
      sheet->m_finish.findChild<QRadioButton*>("15525")->click();
      Select(list, {copy});
    }
    sheet->PressFinish();
  };
}

class ResourceEditor : public ::testing::Test {
protected:
  // One host serves the whole suite, so its database lives on from test to test; SetUp empties the
  // settings table for that reason.
  static void SetUpTestSuite() {
    s_host = new kvtest::HostDataSource(KV_SOURCE_DIR, "/tmp/kvadmin-resource-editor", "Kestrova Host Demo",
                                        {"--demo-catalog", "--user", "DEMO:DEMO1", "--special-authority",
                                         "DEMO:*ALLOBJ *SECADM", "--user", "PLAIN:PLAIN1"});
  }
  static void TearDownTestSuite() { delete s_host; }
  // Skipping returns from here before m_app is set, which is why TearDown checks it for null. The
  // tests call InitInstance themselves, after queuing their steps or before opening a window that
  // needs one.
  void SetUp() override {
    if (!s_host->ready()) GTEST_SKIP() << "the driver or the stand-in is not built";
    // The create matters on a fresh database and the delete on one already used, so each test
    // starts with an empty table either way.
    Store("CREATE TABLE IF NOT EXISTS KVAPLINI (AIAPP VARCHAR(10), AIGRP VARCHAR(10), AIKEYWD VARCHAR(30),"
          " AIVALUE VARCHAR(130), AITYPE VARCHAR(2), AICHGALW DECIMAL(3, 0)); DELETE FROM KVAPLINI;");
    m_app = HostConsoleApp("KVADMIN_resource_host_tests", s_host->folder());
    KvSetMessageBoxHandler(&CaptureBox);
    g_boxes.clear();
    // The answer is global, and a test may have left it at IDNO.
    g_answer = IDYES;
  }
  void TearDown() override {
    if (m_app != nullptr) m_app->ExitInstance();
    KvTranslation::SetResourceHandle("A");
  }
  // Writes straight to the host's database file, past the console and its driver.
  static void Store(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open((s_host->host().folder() + "/KESTROVA.db").c_str(), &db));
    // Waits up to 5 seconds for a lock held by another connection, where SQLite would otherwise
    // report busy at once.
    sqlite3_busy_timeout(db, 5000);
    EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr)) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  // Reads the host's file directly, so it shows what a save really wrote and not what an editor
  // holds. A row comes back as one string, such as "ANNA ALLOW_PRINT=0", sorted by that text.
  static std::vector<std::string> StoredRows() {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    sqlite3_open((s_host->host().folder() + "/KESTROVA.db").c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT AIGRP || ' ' || AIKEYWD || '=' || AIVALUE FROM KVAPLINI ORDER BY 1", -1, &stmt,
                       nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
  }
  CTrbMainFrame* MainFrame() { return static_cast<CTrbMainFrame*>(m_app->m_pNewMainFrame); }
  // Starts the console and opens the editor through the main frame's hook.
  CAdmResEditFrame* OpenEditor() {
    // Steps for the windows that opening brings up must be queued before this call, because the
    // hook returns only when those windows have closed.
    EXPECT_TRUE(m_app->InitInstance());
    EXPECT_NE(nullptr, PelEntries().resourceEditor);
    PelEntries().resourceEditor(MainFrame(), MainFrame()->m_pDatasourceItem, nullptr);
    // Null when the active child is some other kind of frame, so callers check the result.
    return dynamic_cast<CAdmResEditFrame*>(MainFrame()->ActiveChildFrame());
  }
  // Reads the editor's result data, which includes edits not yet saved; compare StoredRows for the
  // host's side.
  std::string Value(CAdmResEditFrame* editor, const char* profile, const char* keyword) {
    CString value;
    editor->ResultData()->GetItemValue(profile, keyword, value);
    return static_cast<const char*>(value);
  }

  static kvtest::HostDataSource* s_host;
  // Null until SetUp has got past the skip.
  CTrbConsoleApp* m_app = nullptr;
};

kvtest::HostDataSource* ResourceEditor::s_host = nullptr;

// The parts of this test build on each other: rows added, copied and edited in one editor are
// saved, and the later delete, undo and verify work on what was stored. Moving a part changes what
// the next one finds.
TEST_F(ResourceEditor, ProfilesAddedEditedDeletedAndSavedReachTheHost) {
  ModalSteps steps("DEMO", "DEMO1");
  // The empty source's add prompt, then the profiles with the defaults.
  steps.Then([](QWidget* modal) {
    ASSERT_NE(nullptr, dynamic_cast<PelAddPromptDlg*>(modal));
    // Accepting the prompt brings up the add-profiles sheet, which is the next step.
    static_cast<PelAddPromptDlg*>(modal)->OnOK();
  });
  steps.Then(AddProfiles({"ANNA", "BERT"}, ""));
  CAdmResEditFrame* editor = OpenEditor();
  ASSERT_NE(nullptr, editor);
  // An empty queue proves that both windows were shown.
  ASSERT_TRUE(steps.Done());
  CAdmResEditListCtrl& list = *editor->List();
  ASSERT_TRUE(editor->ResultData()->IsOpen());
  EXPECT_EQ((QStringList{"ANNA", "BERT"}), Rows(list));
  EXPECT_EQ("*SYSVAL", Value(editor, "ANNA", "INTER_QUERY_LIMIT"));
  // The added profiles are not stored yet, so there is something to save.
  EXPECT_TRUE(MainFrame()->IsCommandEnabled(CAdmResEditFrame::ID_SAVE));
  EXPECT_TRUE(editor->Title().contains(" * ") || editor->windowTitle().contains("Kestrova Host Demo"));

  // The hook again brings the same editor forward.
  PelEntries().resourceEditor(MainFrame(), MainFrame()->m_pDatasourceItem, nullptr);
  // No step is queued here, so a second add prompt would be reported as an unexpected window.
  EXPECT_EQ(editor, MainFrame()->ActiveChildFrame());

  // ANNA prints no more; DEMO is added with ANNA's settings.
  AdmResSettings settings;
  editor->CollectProfileSettings(editor->ResultData()->FindItem("ANNA")->m_pListItem, settings);
  settings["ALLOW_PRINT"] = "0";
  // The whole collected set is applied back with one value changed.
  editor->ApplyProfileSettings({editor->ResultData()->FindItem("ANNA")->m_pListItem}, settings);
  steps.Then(AddProfiles({"DEMO"}, "ANNA"));
  editor->OnAddProfiles();
  ASSERT_TRUE(steps.Done());
  EXPECT_EQ((QStringList{"ANNA", "BERT", "DEMO"}), Rows(list));
  // ANNA's 0 is not saved yet, so the copy must have come from the editor's current values and not
  // from the host.
  EXPECT_EQ("0", Value(editor, "DEMO", "ALLOW_PRINT"));

  // The edit sheet on ANNA and BERT: their print boxes differ and stay so; a
  // batch limit of 1000 keeps the sheet open, 5 minutes closes it.
  Select(list, {"ANNA", "BERT"});
  steps.Then([](QWidget* modal) {
    auto* sheet = dynamic_cast<CAdmResEditSheet*>(modal);
    ASSERT_NE(nullptr, sheet);
    // Runs from the last page down to the first, so that each page has been active once before its
    // controls are used.
    for (int page = 3; page >= 0; --page) {
      sheet->SetActivePage(page);
      SavePicture(sheet, ("resources-edit-page" + std::to_string(page) + ".png").c_str());
    }
    sheet->SetActivePage(3);
    // ANNA has 0 and BERT still has the default 1, so the box can show neither.
    EXPECT_EQ(Qt::PartiallyChecked, sheet->Page(3)->findChild<QCheckBox*>("8519")->checkState());
    sheet->SetActivePage(1);
    auto* limit = dynamic_cast<PelComboBox*>(sheet->Page(1)->GetDlgItem(8509));
    limit->setEditText("1000");
    sheet->SetActivePage(2);
    // OK runs outside this step, so that its message list is the next step's window.
    QTimer::singleShot(0, sheet, [sheet, limit] {
      // OnOK returns only after the next step has closed the message list it opened.
      EXPECT_FALSE(sheet->OnOK());
      // The limit is put right before the library is made wrong, so that the second list holds one
      // line, about the library alone.
      limit->setEditText("5");
      auto* library = sheet->Page(2)->findChild<QLineEdit*>("8512");
      library->setText("NOLIB");
      EXPECT_FALSE(sheet->OnOK());
      // An empty library name passes the check, so this third OK closes the sheet.
      library->clear();
      EXPECT_TRUE(sheet->OnOK());
    });
  });
  steps.Then([](QWidget* modal) {
    auto* lines = modal->findChild<QListWidget*>("1501");
    ASSERT_NE(nullptr, lines);
    // Exactly one line: the other values on the sheet must raise no message.
    ASSERT_EQ(1, lines->count());
    EXPECT_EQ(PelMessageRowText(KvToQString(AdmResFormatMessage(true, kAdmResBatchLimitBad, kAdmResLimitDetail, "1000",
                                                                nullptr))),
              lines->item(0)->text());
    // Closing the list lets the waiting OnOK return false and the edit sheet go on.
    static_cast<QDialog*>(modal)->reject();
  });
  steps.Then([](QWidget* modal) {
    auto* lines = modal->findChild<QListWidget*>("1501");
    ASSERT_NE(nullptr, lines);
    ASSERT_EQ(1, lines->count());
    EXPECT_EQ(PelMessageRowText(KvToQString(AdmResFormatMessage(false, kAdmResResultsLibMissing, kAdmResNotFoundDetail,
                                                                "NOLIB", nullptr))),
              lines->item(0)->text());
    static_cast<QDialog*>(modal)->reject();
  });
  editor->OnEditSettings();
  ASSERT_TRUE(steps.Done());
  // The print box was left partially checked, so each profile keeps its own value, 0 for ANNA and
  // 1 for BERT.
  EXPECT_EQ("0", Value(editor, "ANNA", "ALLOW_PRINT"));
  EXPECT_EQ("1", Value(editor, "BERT", "ALLOW_PRINT"));
  // The sheet takes minutes and the setting holds seconds: 5 x 60 = 300, for both selected
  // profiles.
  EXPECT_EQ("300", Value(editor, "ANNA", "BATCH_QUERY_LIMIT"));
  EXPECT_EQ("300", Value(editor, "BERT", "BATCH_QUERY_LIMIT"));
  EXPECT_EQ("", Value(editor, "ANNA", "BATCH_RESULTS_AUTH"));  // the batch page was visited, its authority not set

  // BERT was added since the last save: deleting it removes its row.
  Select(list, {"BERT"});
  editor->OnDelete();
  EXPECT_EQ((QStringList{"ANNA", "DEMO"}), Rows(list));
  SavePicture(MainFrame(), "resources-editor.png");

  g_boxes.clear();
  // The one box expected is the text 15005; the list was cleared just before, so earlier boxes
  // cannot mix in.
  ASSERT_TRUE(editor->SaveChanges());
  EXPECT_EQ((std::vector<QString>{KvToQString(AdmResText(15005))}), g_boxes);
  const std::vector<std::string> stored = StoredRows();
  EXPECT_NE(stored.end(), std::find(stored.begin(), stored.end(), "ANNA ALLOW_PRINT=0"));
  EXPECT_NE(stored.end(), std::find(stored.begin(), stored.end(), "ANNA BATCH_QUERY_LIMIT=300"));
  EXPECT_NE(stored.end(), std::find(stored.begin(), stored.end(), "DEMO ALLOW_PRINT=0"));
  // The exact count also catches rows of BERT, who was deleted before the save and must not reach
  // the host.
  EXPECT_EQ(38u, stored.size());
  EXPECT_FALSE(MainFrame()->IsCommandEnabled(CAdmResEditFrame::ID_SAVE));

  // A stored profile deleted keeps its row, and delete is then disabled for it.
  Select(list, {"ANNA"});
  editor->OnDelete();
  EXPECT_EQ((QStringList{"ANNA", "DEMO"}), Rows(list));
  // Row 0 is ANNA, as the list compared above shows. The row stays, and its resource number marks
  // the pending delete.
  EXPECT_EQ(15000u, list.GetListItem(0)->GetResource());
  EXPECT_FALSE(MainFrame()->IsCommandEnabled(CAdmResEditFrame::ID_DELETE));
  EXPECT_TRUE(MainFrame()->IsCommandEnabled(CAdmResEditFrame::ID_UNDO));
  // Takes back the pending delete; nothing else has changed since the save, so the editor is
  // unmodified afterwards.
  editor->UndoAllChanges();
  EXPECT_FALSE(editor->IsModified());
  // The undo must leave ANNA selected. The lambda turns the names into a QStringList to compare
  // them.
  EXPECT_EQ((QStringList{"ANNA"}), [&] {
    CStringArray names;
    list.SelectedNames(names);
    QStringList selected;
    for (int i = 0; i < names.GetSize(); ++i) selected << QString(names[i]);
    return selected;
  }());

  // Their settings are valid, and the libraries they name exist.
  g_boxes.clear();
  editor->OnVerify();
  EXPECT_EQ((std::vector<QString>{KvToQString(AdmResText(kAdmResAllValid))}), g_boxes);
  // Nothing is modified at this point, so the close goes through with 1.
  EXPECT_EQ(1, editor->CloseWithPrompt());
}

}  // namespace

namespace {

// The applications page of the manage sheet, its rows, then Finish.
std::function<void(QWidget*)> ManageSheet(QStringList* shown) {
  // The step writes through the pointer from a deferred call, so the caller's list must live until
  // the sheet has closed.
  return [shown](QWidget* modal) {
    auto* sheet = dynamic_cast<PelQueryResourceSheet*>(modal);
    ASSERT_NE(nullptr, sheet);
    ExpectChoicePagePicture(&sheet->m_datasourcePage, 15543, 15542, 15541, 8001);
    SavePicture(sheet, "resources-manage-datasource.png");
    // Next may sign on: it runs outside this step, so that the sign-on is answered.
    QTimer::singleShot(0, sheet, [sheet, shown] {
      sheet->PressNext();
      // Page 1 is the applications page. If Next did not get there, the sheet is cancelled, since
      // leaving it open would block the test.
      if (sheet->GetActiveIndex() != 1) {
        ADD_FAILURE() << "the data-source page kept the sheet";
        sheet->PressCancel();
        return;
      }
      *shown = Rows(*sheet->m_applicationPage.List());
      // The sheet is titled as a window; the page's sentence labels its list.
      EXPECT_FALSE(sheet->windowTitle().endsWith('.')) << sheet->windowTitle().toStdString();
      auto* prompt = sheet->m_applicationPage.findChild<QLabel*>(
          QString::number(PelManageQueryResourcesPage::IDC_PROMPT));
      ASSERT_NE(nullptr, prompt);
      EXPECT_TRUE(prompt->text().endsWith(':'));
      // As the label's buddy, the list is the control the label speaks for.
      EXPECT_EQ(sheet->m_applicationPage.List(), prompt->buddy());
      SavePicture(sheet, "resources-manage-applications.png");
      sheet->PressFinish();
    });
  };
}

// Runs the same command twice. The first run has to create the editor even though the add prompt
// is declined; the second has to end in that same frame.
TEST_F(ResourceEditor, TheManageSheetOpensTheEditorOfItsSourceAndThenReusesIt) {
  ModalSteps steps("DEMO", "DEMO1");
  ASSERT_TRUE(m_app->InitInstance());
  QStringList shown;
  steps.Then(ManageSheet(&shown));
  // The source has no settings yet: the add prompt, declined.
  steps.Then([](QWidget* modal) {
    ASSERT_NE(nullptr, dynamic_cast<PelAddPromptDlg*>(modal));
    static_cast<QDialog*>(modal)->reject();
  });
  // Returns after the sheet and the prompt have closed, so the step queue can be checked straight
  // away.
  MainFrame()->RouteCommand(15831);
  ASSERT_TRUE(steps.Done());
  EXPECT_EQ((QStringList{"Query", "Report designer"}), shown);
  auto* editor = dynamic_cast<CAdmResEditFrame*>(MainFrame()->ActiveChildFrame());
  ASSERT_NE(nullptr, editor);

  // Only the sheet gets a step this time: an add prompt for the editor already open would fail as
  // an unexpected window.
  steps.Then(ManageSheet(&shown));
  MainFrame()->RouteCommand(15831);
  ASSERT_TRUE(steps.Done());
  EXPECT_EQ(editor, MainFrame()->ActiveChildFrame());
  int editors = 0;
  // The comparison adds 1 for each editor frame and 0 for any other child.
  for (PelChildFrame* child : MainFrame()->ChildFrames()) editors += dynamic_cast<CAdmResEditFrame*>(child) != nullptr;
  EXPECT_EQ(1, editors);
}

}  // namespace

namespace {

// The wizard run page by page: ANNA and BERT chosen, a 10-minute interactive
// limit and no printing, Finish with the editor kept open or not.
std::function<void(QWidget*)> RunWizard(bool keepOpen, std::vector<int>* pages) {
  // The step itself only posts the run, so that Tick is free to answer a sign-on that Next may
  // bring up. The pages vector must outlive the wizard.
  return [keepOpen, pages](QWidget* modal) {
    auto* sheet = dynamic_cast<CAdmResWizSheet*>(modal);
    ASSERT_NE(nullptr, sheet);
    ExpectChoicePagePicture(&sheet->m_datasourcePage, 15543, 15542, 15541, 8001);
    QTimer::singleShot(0, sheet, [sheet, keepOpen, pages] {
      const auto next = [&] {
        SavePicture(sheet, ("resources-wizard-" + std::to_string(sheet->GetActiveIndex()) + ".png").c_str());
        sheet->PressNext();
        // The index is noted after the press. Ten presses from page 0 give 1 to 10, and a page
        // that refuses to be left shows up as a repeated number.
        pages->push_back(sheet->GetActiveIndex());
      };
      next();  // data source
      next();  // application: the editor opens
      KvlListCtrl& profiles = *sheet->m_profilesPage.List();
      // The rows are added without clearing, so ANNA and BERT end up selected together.
      for (int row = 0; row < profiles.GetItemCount(); ++row)
        if (QString(profiles.GetListItem(row)->GetString()) == "ANNA" ||
            QString(profiles.GetListItem(row)->GetString()) == "BERT")
          profiles.selectionModel()->select(profiles.Model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
      next();  // profiles
      // The setting pages follow the three pages before them: m_settingPages[0] is sheet page 3,
      // and m_settingPages[2], the interactive limits, is page 5.
      EXPECT_TRUE(sheet->m_settingPages[0]->findChild<QCheckBox*>("8535")->isChecked());
      EXPECT_TRUE(sheet->m_settingPages[0]->findChild<QRadioButton*>("8503")->isChecked());
      next();  // mode
      next();  // query types
      // 10 minutes are stored as 600; the priority emptied on the next line is stored as "*SAME".
      dynamic_cast<PelComboBox*>(sheet->m_settingPages[2]->GetDlgItem(8507))->setEditText("10");
      dynamic_cast<PelComboBox*>(sheet->m_settingPages[2]->GetDlgItem(8508))->setEditText("");
      next();  // interactive limits
      next();  // batch limits
      next();  // batch results
      next();  // batch job
      sheet->m_settingPages[6]->findChild<QCheckBox*>("8519")->setChecked(false);
      next();  // options
      sheet->m_finishPage.findChild<QCheckBox*>("15532")->setChecked(keepOpen);
      SavePicture(sheet, "resources-wizard-finish.png");
      sheet->PressFinish();
    });
  };
}

// Runs the wizard twice on an emptied table, once closing the editor and once keeping it, and
// expects the same stored rows both times.
TEST_F(ResourceEditor, TheWizardWritesEachPageIntoTheEditorAndSavesOnFinish) {
  ModalSteps steps("DEMO", "DEMO1");
  ASSERT_TRUE(m_app->InitInstance());
  auto* explorer = dynamic_cast<CAdmExplorerFrame*>(MainFrame()->ActiveChildFrame());
  for (bool keepOpen : {false, true}) {
    SCOPED_TRACE(keepOpen ? "kept open" : "closed");
    // Without this the second pass would find the first one's rows and could pass without saving
    // anything.
    Store("DELETE FROM KVAPLINI;");
    std::vector<int> pages;
    steps.Then(RunWizard(keepOpen, &pages));
    // Blocks until the wizard has closed, so the host's rows can be read right after it.
    CAdmResWizSheet::DoWizard(MainFrame(), &MainFrame()->m_pDatasourceItem, explorer);
    ASSERT_TRUE(steps.Done());
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), pages);
    const std::vector<std::string> stored = StoredRows();
    EXPECT_EQ(38u, stored.size());
    // One sample for each kind of page: 600 is 10 minutes in seconds, the print value comes from
    // the cleared box, and the last two come from defaults left alone.
    for (const char* row : {"ANNA INTER_QUERY_LIMIT=600", "BERT INTER_QUERY_LIMIT=600", "ANNA INTER_JOB_PRIORITY=*SAME",
                            "BERT ALLOW_PRINT=0", "ANNA RUNTIME_ACCESS_ONLY=0", "ANNA QUERY_TYPES_ALLOWED=3"})
      EXPECT_NE(stored.end(), std::find(stored.begin(), stored.end(), row)) << row;
    // Null when the editor was closed, because another kind of frame is then active.
    auto* editor = dynamic_cast<CAdmResEditFrame*>(MainFrame()->ActiveChildFrame());
    EXPECT_EQ(keepOpen, editor != nullptr);
    if (editor != nullptr) {
      EXPECT_FALSE(editor->IsModified());
      editor->CloseWithPrompt();
    }
  }
}

// Picks the row of that text in a selection dialog's result list and presses OK.
void PickAndOk(QWidget* dialog, const QString& text) {
  // The button is clicked first and the rows are read afterwards, as the result list is what the
  // loop searches. The dialog must be a PelSelectObjectDlg, since the cast is unchecked.
  dialog->findChild<QPushButton*>("2509")->click();
  KvlListCtrl* list = static_cast<PelSelectObjectDlg*>(dialog)->List();
  for (int row = 0; row < list->GetItemCount(); ++row)
    if (QString(list->GetListItem(row)->GetString()).trimmed() == text)
      list->selectionModel()->select(list->Model()->index(row, 0),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // OK is pressed even if no row matched; the caller then sees the miss in the field it expected
  // to be filled.
  dialog->findChild<QPushButton*>("1")->click();
}

TEST_F(ResourceEditor, TheWizardsVerifyChecksAPageAloneAndBrowseFillsItsLibraries) {
  ModalSteps steps("DEMO", "DEMO1");
  ASSERT_TRUE(m_app->InitInstance());
  auto* explorer = dynamic_cast<CAdmExplorerFrame*>(MainFrame()->ActiveChildFrame());
  QStringList verifyLines;
  // Capturing by reference works because DoWizard blocks until the windows have closed, so the
  // test's locals outlive the steps and the deferred call.
  steps.Then([&](QWidget* modal) {
    auto* sheet = dynamic_cast<CAdmResWizSheet*>(modal);
    ASSERT_NE(nullptr, sheet);
    QTimer::singleShot(0, sheet, [&, sheet] {
      sheet->PressNext();  // data source
      sheet->PressNext();  // application
      KvlListCtrl& profiles = *sheet->m_profilesPage.List();
      for (int row = 0; row < profiles.GetItemCount(); ++row)
        if (QString(profiles.GetListItem(row)->GetString()) == "ANNA")
          profiles.selectionModel()->select(profiles.Model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
      // Three presses lead from the profiles page, 2, to the interactive limits, 5.
      for (int i = 0; i < 3; ++i) sheet->PressNext();  // profiles, mode, query types
      CAdmResWizSettingsPage* limits = sheet->m_settingPages[2];
      EXPECT_EQ(nullptr, sheet->m_settingPages[0]->findChild<QPushButton*>("15512")) << "a page without checks";
      dynamic_cast<PelComboBox*>(limits->GetDlgItem(8507))->setEditText("1000");
      // Blocks until the next step has read and closed the list. The bad limit goes into that list
      // and not into a message box, hence the empty g_boxes.
      limits->Verify();  // a message list, read by the next step
      EXPECT_TRUE(g_boxes.empty());
      dynamic_cast<PelComboBox*>(limits->GetDlgItem(8507))->setEditText("10");
      limits->Verify();
      // Comparing the whole vector shows that only the second Verify, with a valid limit, raised a
      // box.
      EXPECT_EQ(std::vector<QString>{KvToQString(AdmResText(8824))}, g_boxes);
      EXPECT_EQ(5, sheet->GetActiveIndex()) << "Verify does not leave the page";
      sheet->PressNext();
      sheet->PressNext();  // batch limits
      CAdmResWizSettingsPage* results = sheet->m_settingPages[4];
      SavePicture(sheet, "resources-wizard-results-buttons.png");
      // Opens a selection dialog and returns once the third step has picked a row, so the field
      // can be read on the next line.
      results->BrowseResultsLibrary();
      EXPECT_EQ("KVDEMO", results->findChild<QLineEdit*>("8512")->text());
      sheet->PressNext();
      CAdmResWizSettingsPage* job = sheet->m_settingPages[5];
      auto* jobd = dynamic_cast<PelComboBox*>(job->GetDlgItem(8514));
      // With this special value there is no library to name, so the library field and its button
      // are off; a real job description name turns the button on again.
      jobd->setEditText("*USRPRF");
      EXPECT_FALSE(job->findChild<QLineEdit*>("8516")->isEnabled());
      EXPECT_FALSE(job->findChild<QPushButton*>("8517")->isEnabled());
      jobd->setEditText("QDFTJOBD");
      EXPECT_TRUE(job->findChild<QPushButton*>("8517")->isEnabled());
      job->BrowseJobDescriptionLibrary();
      EXPECT_EQ("KVDEMO", job->findChild<QLineEdit*>("8516")->text());
      SavePicture(sheet, "resources-wizard-job-buttons.png");
      sheet->PressCancel();
    });
  });
  steps.Then([&](QWidget* modal) {
    auto* list = dynamic_cast<PelMessageListDlg*>(modal);
    ASSERT_NE(nullptr, list);
    // The lines are only collected here and counted after the wizard has closed, where a failure
    // can print them all.
    for (auto* row : list->findChildren<QListWidget*>())
      for (int i = 0; i < row->count(); ++i) verifyLines << row->item(i)->text();
    list->reject();
  });
  steps.Then([&](QWidget* modal) {
    // The title tells the two browse dialogs apart, and so proves that each button opened its own.
    EXPECT_EQ(KvToQString(AdmResText(8027)), modal->windowTitle());
    PickAndOk(modal, "KVDEMO");
  });
  steps.Then([&](QWidget* modal) {
    EXPECT_EQ(KvToQString(AdmResText(8052)), modal->windowTitle());
    PickAndOk(modal, "KVDEMO");
  });
  CAdmResWizSheet::DoWizard(MainFrame(), &MainFrame()->m_pDatasourceItem, explorer);
  EXPECT_TRUE(steps.Done());
  EXPECT_EQ(1, verifyLines.size()) << verifyLines.join("\n").toStdString();
  EXPECT_TRUE(StoredRows().empty()) << "Verify and the cancelled wizard store nothing";
}

// Back from the mode page with settings already in the editor asks 15043:
// No keeps the page, Yes discards them and goes back, and the mode page
// reads the settings again on the next visit.
TEST_F(ResourceEditor, BackFromTheModePageWithPendingSettingsAsksAndYesDiscardsThem) {
  ModalSteps steps("DEMO", "DEMO1");
  ASSERT_TRUE(m_app->InitInstance());
  auto* explorer = dynamic_cast<CAdmExplorerFrame*>(MainFrame()->ActiveChildFrame());
  std::vector<int> pages;
  std::vector<bool> modified;
  std::vector<QString> asked;
  steps.Then([&](QWidget* modal) {
    auto* sheet = dynamic_cast<CAdmResWizSheet*>(modal);
    ASSERT_NE(nullptr, sheet);
    QTimer::singleShot(0, sheet, [&, sheet] {
      sheet->PressNext();  // data source
      sheet->PressNext();  // application: the editor opens
      KvlListCtrl& profiles = *sheet->m_profilesPage.List();
      for (int row = 0; row < profiles.GetItemCount(); ++row)
        if (QString(profiles.GetListItem(row)->GetString()) == "ANNA")
          profiles.selectionModel()->select(profiles.Model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
      sheet->PressNext();  // profiles
      // Taken before the page is left and used again after coming back, which relies on the page
      // keeping its controls while the sheet lives.
      auto* everything = sheet->m_settingPages[0]->findChild<QRadioButton*>("8503");
      sheet->PressNext();  // mode: the settings go into the editor
      sheet->PressBack();  // from the query types, asking nothing
      // Presses Back with a given answer, then notes the boxes shown, the page reached and whether
      // the editor still holds changes. The boxes are cleared first, so each press adds only its
      // own.
      const auto back = [&](int answer) {
        g_boxes.clear();
        g_answer = answer;
        sheet->PressBack();
        asked.insert(asked.end(), g_boxes.begin(), g_boxes.end());
        pages.push_back(sheet->GetActiveIndex());
        modified.push_back(sheet->m_pEditor != nullptr && sheet->m_pEditor->IsModified());
      };
      // No stays on page 3 with the settings pending; the Yes that follows goes to page 2 and
      // leaves the editor unmodified.
      back(IDNO);
      back(IDYES);
      // Puts the page out of step with the editor, so that finding the other button checked again
      // below proves the settings were read anew.
      sheet->m_settingPages[0]->findChild<QRadioButton*>("8502")->setChecked(true);
      sheet->PressNext();  // profiles: the mode page reads the editor's settings again
      EXPECT_TRUE(everything->isChecked());
      SavePicture(sheet, "resources-wizard-mode-again.png");
      // Settles the answer in case the cancel asks a question too.
      g_answer = IDYES;
      sheet->PressCancel();
    });
  });
  CAdmResWizSheet::DoWizard(MainFrame(), &MainFrame()->m_pDatasourceItem, explorer);
  EXPECT_TRUE(steps.Done());
  const QString question = KvToQString(AdmResText(15043));
  // One question for each of the two answered presses; the earlier Back from the query types is
  // not recorded here.
  EXPECT_EQ((std::vector<QString>{question, question}), asked);
  EXPECT_EQ((std::vector<int>{3, 2}), pages);
  EXPECT_EQ((std::vector<bool>{true, false}), modified);
  // Neither the discarded settings nor the cancelled wizard may leave a row on the host.
  EXPECT_TRUE(StoredRows().empty());
}

}  // namespace
