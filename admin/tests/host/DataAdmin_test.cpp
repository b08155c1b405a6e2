// The data-administrator wizard on the host stand-in through the suite's
// driver: the chooser's wizard and the explorer's sheet add and remove data
// administrators with one sp_update_application_ini call per change, a
// second user signed on through the driver is one afterwards, and a refused
// call saves nothing and keeps the changes.
#include "HostConsoleTest.h"
#include "host_process.h"

#include <CTrbConsoleApp.h>
#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvlConnection.h>
#include <KvlDatasource.h>
#include <KvlDatasourceListItem.h>
#include <KvlDatasourceManager.h>
#include <KvlInfoManager.h>
#include <KvlListCtrl.h>
#include <KvlListItemArray.h>
#include <KvlStatement.h>
#include <PelConnect.h>
#include <PelEntryPoints.h>
#include <PelListUtils.h>
#include <PelMessageListDlg.h>
#include <PelWizDataAdminSheet.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>

namespace {

// Texts of the message boxes in the order shown. Tests compare the whole vector, so one box too
// many fails them just as a missing one does.
std::vector<QString> g_adminBoxes;
int g_adminAnswer = IDOK;
// The low four bits of the type hold the button set and the icon flags sit above them: MB_OK with
// an icon of 0x10 still masks to 0, which is MB_OK. Boxes with other buttons get g_adminAnswer,
// which a test may change halfway through its step.
int CaptureAdminBox(LPCTSTR text, UINT type, UINT) {
  g_adminBoxes.push_back(QString::fromUtf8(text));
  return (type & 0xF) == MB_OK ? IDOK : g_adminAnswer;
}

const std::vector<std::string> kAdminUsers = {"--user", "ADMIN:SECRET1", "--user", "PLAIN:SECRET1", "--user",
                                              "CLERK:SECRET1", "--special-authority", "ADMIN:*SECADM",
                                              "--demo-catalog"};

// Does nothing unless KV_PICTURE_DIR is set. The result of save is ignored, so a folder that can't
// be written doesn't fail a test.
void SaveAdminPicture(QWidget* window, const char* name) {
  const char* folder = std::getenv("KV_PICTURE_DIR");
  if (folder != nullptr) window->grab().save(QString::fromLocal8Bit(folder) + '/' + name);
}

QStringList Texts(KvlListCtrl* list) {
  QStringList texts;
  for (int row = 0; row < list->GetItemCount(); ++row) texts << KvToQString(list->GetListItem(row)->GetString());
  return texts;
}

// Clears the old selection first, so that what is selected afterwards comes from the given names
// alone.
void Choose(KvlListCtrl* list, const QStringList& names) {
  CStringArray chosen;
  for (const QString& name : names) chosen.Add(KvToCString(name));
  PelListDeselectAll(*list);
  PelListSelectNames(*list, chosen);
}

// The tests share one host and its rows outlive each test: the first adds PLAIN, the second
// expects to find it and removes it, and the third leaves CLERK behind. Keep the order of the
// tests, and compare counts with a value read at the start instead of a fixed number.
class DataAdmin : public HostConsoleTest {
protected:
  // s_ready stays false when the host didn't start or either registration failed, and SetUp then
  // skips each test. The extra names point at the same port, so two users can be connected to one
  // host side by side.
  static void SetUpTestSuite() {
    s_host = new kvtest::HostDataSource(KV_SOURCE_DIR, "/tmp/kvadmin-dataadmin", "Data Admin", kAdminUsers);
    if (!s_host->ready()) return;
    s_ready = kvtest::RegisterHostDsn(KV_SOURCE_DIR, s_host->folder(), "Data Admin Plain", s_host->host().port()) &&
              kvtest::RegisterHostDsn(KV_SOURCE_DIR, s_host->folder(), "Data Admin Clerk", s_host->host().port());
  }
  static void TearDownTestSuite() { delete s_host; }
  void SetUp() override {
    if (!s_ready) GTEST_SKIP() << "the driver or the stand-in is not built";
    StartHostConsole("KVADMIN_host_tests", s_host->folder(), &CaptureAdminBox);
    // Cleared only after the console has started, so a box raised by the start doesn't count
    // against the test. The answer is reset as well, because a test may have left it at IDNO.
    g_adminBoxes.clear();
    g_adminAnswer = IDOK;
    AnswerModals();
  }

  // Handles the modal window on top and may meet the same one again. Ordinary dialogs are marked
  // "answered" so that they are handled once; the sheet isn't marked, since an empty m_step
  // already stops a second run.
  void Answer() override {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr || dialog->property("answered").toBool()) return;
    if (auto* sheet = dynamic_cast<PelWizDataAdminSheet*>(dialog)) {
      if (!m_step) return;
      // The exchange empties m_step before the step runs, so a further call can't start it twice.
      // The zero timer lets Answer return first, because the step itself raises boxes and message
      // lists that need answering. With the sheet as context, the step is dropped if the sheet
      // goes away before the timer fires.
      QTimer::singleShot(0, sheet, [sheet, step = std::exchange(m_step, nullptr)] { step(sheet); });
      return;
    }
    dialog->setProperty("answered", true);
    // The sign-on window is known by its field 1011. This test has to come before the last branch,
    // which would press button 1 with the fields still unfilled.
    if (auto* user = dialog->findChild<QLineEdit*>("1011")) {
      user->setText(m_user);
      dialog->findChild<QLineEdit*>("1012")->setText("SECRET1");
      dialog->findChild<QPushButton*>("1")->click();
    } else if (auto* list = dynamic_cast<PelMessageListDlg*>(dialog)) {
      ++m_messageLists;
      list->reject();
    } else if (auto* ok = dialog->findChild<QPushButton*>("1")) {
      ok->click();
    } else {
      // An unknown window fails the test and is closed, since leaving it open would keep its modal
      // loop running and hang the suite.
      ADD_FAILURE() << "unexpected window " << dialog->metaObject()->className() << " "
                    << dialog->windowTitle().toStdString();
      dialog->close();
    }
  }
  // Hands back a default-constructed datasource when the connection gives no item; the failure
  // then shows in the caller's later checks.
  KvlDatasource Connect(const char* dsn, const char* user) {
    KvlDatasource datasource;
    if (KvlDatasourceListItem* item = HostConsoleTest::Connect(dsn, user, datasource)) item->GetDatasource(datasource);
    return datasource;
  }

  static kvtest::HostDataSource* s_host;
  static bool s_ready;
  int m_messageLists = 0;
  // Set before the sheet is opened, because opening it blocks until the step has closed it. That
  // is also why steps may capture the test's locals by reference.
  std::function<void(PelWizDataAdminSheet*)> m_step;
};

kvtest::HostDataSource* DataAdmin::s_host = nullptr;
bool DataAdmin::s_ready = false;

// The parameters of the user's sp_update_application_ini calls, in order.
std::vector<QString> SentCalls(KvlDatasource datasource) {
  std::vector<QString> sent;
  // The connection is attached for as long as the statement uses it and released at the end, so an
  // early return added in between would have to release it too.
  datasource.Attach();
  KvlStatement statement(*datasource.GetConnection()->GetConnectionObject());
  EXPECT_TRUE(statement.AllocateStatement());
  // The result also lists calls the host refused: the last test finds two more entries after a
  // save that left no rows. The count therefore shows what was sent, not what was kept.
  EXPECT_TRUE(statement.ExecuteDirect("{CALL SP_PROCEDURE_CALLS}"));
  statement.NumResultCols();
  while (statement.Fetch() && statement.m_nRetCode != SQL_NO_DATA) {
    CString procedure, parameters;
    int null = 0;
    statement.GetData(3, procedure, 64, null);
    statement.GetData(5, parameters, 16001, null);
    // Trailing blanks are cut first, as a padded name would not compare equal.
    procedure.TrimRight();
    if (procedure.CompareNoCase("sp_update_application_ini") == 0) sent.push_back(KvToQString(parameters));
  }
  datasource.Release();
  return sent;
}

TEST_F(DataAdmin, TheWizardAddsAndTheExplorersSheetRemovesWhatAnotherUserSees) {
  KvlDatasource admin = Connect("Data Admin", "ADMIN");
  const size_t before = SentCalls(admin).size();
  QStringList shown;
  // Both flags start at the opposite of what is expected, so the test also fails if the step never
  // runs.
  bool finishBefore = true, finishAfter = false;
  m_step = [&](PelWizDataAdminSheet* sheet) {
    SaveAdminPicture(sheet, "data-admin-wizard-0.png");
    sheet->PressNext();
    PelWizDataAdminPage& page = sheet->Page();
    shown = Texts(page.Profiles());
    finishBefore = sheet->findChild<QPushButton*>(QString::number(ID_WIZFINISH))->isEnabled();
    Choose(page.Profiles(), {"PLAIN"});
    page.Add();
    page.Add();  // already there: nothing changes
    finishAfter = sheet->findChild<QPushButton*>(QString::number(ID_WIZFINISH))->isEnabled();
    SaveAdminPicture(sheet, "data-admin-wizard-1.png");
    sheet->PressFinish();
  };
  KvlDatasourceListItem* item = Item("Data Admin");
  PelEntries().wizards[4](m_owner.get(), &item, nullptr);
  EXPECT_TRUE(shown.contains("PLAIN")) << shown.join(",").toStdString();
  EXPECT_FALSE(finishBefore);
  EXPECT_TRUE(finishAfter);
  EXPECT_EQ(std::vector<QString>{KvResources::LoadString(15005)}, g_adminBoxes);
  std::vector<QString> sent = SentCalls(admin);
  // One call more than before, although Add was pressed twice: the second press left nothing to
  // send.
  ASSERT_EQ(before + 1, sent.size());
  EXPECT_TRUE(sent.back().contains("'*KESTROVA'") && sent.back().contains("'PLAIN'") &&
              sent.back().contains("'KVSECOFR \"Y\"'"))
      << sent.back().toStdString();

}

// Follows the wizard's test: the plain user signs on as a data administrator,
// and the explorer's one page removes it again.
TEST_F(DataAdmin, TheAddedUserSignsOnAsDataAdministratorAndTheExplorersSheetRemovesIt) {
  // PLAIN signs on only now, after its row was saved, and the item of this new connection carries
  // the data administrator flag.
  Connect("Data Admin Plain", "PLAIN");
  EXPECT_TRUE(Item("Data Admin Plain")->IsDataAdmin());
  KvlDatasource admin = Connect("Data Admin", "ADMIN");
  const size_t before = SentCalls(admin).size();
  // The explorer's one page: remove, save; the sheet stays open and Close ends it.
  g_adminBoxes.clear();
  QStringList admins, afterSave;
  QString cancelText, finishText;
  m_step = [&](PelWizDataAdminSheet* sheet) {
    PelWizDataAdminPage& page = sheet->Page();
    admins = Texts(page.Administrators());
    cancelText = sheet->findChild<QPushButton*>(QString::number(IDCANCEL))->text();
    finishText = sheet->findChild<QPushButton*>(QString::number(ID_WIZFINISH))->text();
    Choose(page.Administrators(), {"PLAIN"});
    page.Remove();
    SaveAdminPicture(sheet, "data-admin-sheet.png");
    sheet->PressFinish();
    // Read between Finish and Cancel, while the sheet still exists, to show that the saved removal
    // has left the list.
    afterSave = Texts(page.Administrators());
    sheet->PressCancel();
  };
  PelEntries().dataAdminWizard(m_owner.get(), m_connected.back(), nullptr);
  EXPECT_EQ(QStringList{"PLAIN"}, admins);
  EXPECT_EQ(KvResources::LoadString(15050), cancelText);
  EXPECT_EQ(KvResources::LoadString(15011), finishText);
  EXPECT_TRUE(afterSave.isEmpty()) << afterSave.join(",").toStdString();
  const std::vector<QString> sent = SentCalls(admin);
  ASSERT_EQ(before + 1, sent.size());
  // A removal is the same call as an addition with the "Y" missing after KVSECOFR.
  EXPECT_TRUE(sent.back().contains("'PLAIN'") && sent.back().contains("'KVSECOFR '")) << sent.back().toStdString();
  // A fresh load asks the host, where the page's own list would only repeat what the page
  // believes.
  PelDataAdminResultData read;
  ASSERT_TRUE(read.Load(admin));
  EXPECT_EQ(nullptr, read.FindItem("PLAIN"));
}

// Adding what is there, bringing back what was removed, and dropping what
// was added since the last save send nothing; a save sends one call per change.
TEST_F(DataAdmin, PendingChangesCancelOutAndASaveSendsOneCallPerChange) {
  KvlDatasource admin = Connect("Data Admin", "ADMIN");
  // Saves CLERK first, so that the checks below start with one row the host already has and can
  // tell it from PLAIN, which is merely pending.
  PelDataAdminResultData seeded;
  ASSERT_TRUE(seeded.Load(admin));
  seeded.AddProfile("CLERK");
  admin.Attach();
  ASSERT_EQ(1, seeded.SaveChanges(admin));
  admin.Release();

  PelDataAdminResultData data;
  ASSERT_TRUE(data.Load(admin));
  ASSERT_NE(nullptr, data.FindItem("CLERK"));
  EXPECT_EQ(nullptr, data.AddProfile("CLERK"));
  // RemoveProfile returns true only when the item leaves the list at once, as the unsaved PLAIN
  // does below. A saved row stays, marked with kImageRemoved, and gives false, as does an unknown
  // name. Adding CLERK again takes the mark off and returns null, since no new item is made.
  EXPECT_FALSE(data.RemoveProfile("CLERK"));
  EXPECT_EQ(UINT{PelDataAdminResultData::kImageRemoved}, data.FindItem("CLERK")->GetResource());
  EXPECT_EQ(nullptr, data.AddProfile("CLERK"));
  EXPECT_FALSE(data.HasChanges());
  EXPECT_NE(nullptr, data.AddProfile("PLAIN"));
  EXPECT_TRUE(data.RemoveProfile("PLAIN"));
  EXPECT_EQ(nullptr, data.FindItem("PLAIN"));
  EXPECT_FALSE(data.HasChanges());
  EXPECT_FALSE(data.RemoveProfile("NOBODY"));

  data.AddProfile("PLAIN");
  data.RemoveProfile("CLERK");
  // The removal of CLERK comes out first although PLAIN was added before it. Nothing is saved from
  // here on, so CLERK stays on the host.
  const std::vector<CString> calls = data.BuildCalls();
  ASSERT_EQ(2u, calls.size());
  EXPECT_STREQ("{call sp_update_application_ini(NULL,'*KESTROVA','CLERK',PC,0,'KVSECOFR ')}", calls[0]);
  EXPECT_STREQ("{call sp_update_application_ini(NULL,'*KESTROVA','PLAIN',PC,0,'KVSECOFR \"Y\"')}", calls[1]);
  // A name holding an apostrophe stays one argument.
  data.AddProfile("A'B");
  EXPECT_STREQ("{call sp_update_application_ini(NULL,'*KESTROVA','A''B',PC,0,'KVSECOFR \"Y\"')}",
               data.BuildCalls().back());
}

// A user the host refuses: the calls are rolled back, the server keeps its
// rows, the page keeps the changes and says 15006 after the host's messages.
TEST_F(DataAdmin, ARefusedSaveChangesNothingAndKeepsTheChanges) {
  KvlDatasource admin = Connect("Data Admin", "ADMIN");
  KvlDatasource plain = Connect("Data Admin Plain", "PLAIN");
  PelDataAdminResultData reference;
  ASSERT_TRUE(reference.Load(admin));
  // Taken through ADMIN's connection before the attempt, because earlier tests may have left rows.
  const size_t rows = reference.Items().size();
  bool kept = false, finish = false;
  m_step = [&](PelWizDataAdminSheet* sheet) {
    PelWizDataAdminPage& page = sheet->Page();
    Choose(page.Profiles(), {"CLERK", "PLAIN"});
    page.Add();
    sheet->PressFinish();
    kept = page.Data().HasChanges();
    finish = sheet->findChild<QPushButton*>(QString::number(ID_WIZFINISH))->isEnabled();
    // Switched only after Finish, so that No answers the question asked on closing and not a box
    // raised by the save.
    g_adminAnswer = IDNO;  // close without saving
    sheet->PressCancel();
  };
  PelWizDataAdminSheet::DoSheet(m_owner.get(), Item("Data Admin Plain"), nullptr);
  EXPECT_TRUE(kept);
  EXPECT_TRUE(finish);
  EXPECT_EQ(1, m_messageLists);
  ASSERT_EQ(2u, g_adminBoxes.size());
  EXPECT_EQ(KvResources::LoadString(15006), g_adminBoxes[0]);
  EXPECT_EQ(KvResources::LoadString(15007), g_adminBoxes[1]);
  PelDataAdminResultData after;
  ASSERT_TRUE(after.Load(admin));
  EXPECT_EQ(rows, after.Items().size());
}

// The chooser's wizard goes past its data-source page only for a server
// administrator: a plain user gets 3033 and stays there.
TEST_F(DataAdmin, ThePlainUserStaysOnTheDataSourcePage) {
  Connect("Data Admin Plain", "PLAIN");
  // No page has the index -1, so a step that never ran can't pass for one that stayed on page 0.
  int page = -1;
  m_step = [&](PelWizDataAdminSheet* sheet) {
    sheet->PressNext();
    page = sheet->GetActiveIndex();
    sheet->PressCancel();
  };
  KvlDatasourceListItem* item = m_connected.back();
  PelWizDataAdminSheet::DoWizard(m_owner.get(), &item, nullptr);
  EXPECT_EQ(0, page);
  EXPECT_EQ(std::vector<QString>{KvResources::LoadString(3033)}, g_adminBoxes);
}

// One refused call rolls back the one before it: the host has neither row,
// and a name holding an apostrophe reached it as one argument.
TEST_F(DataAdmin, ARefusedCallRollsBackTheCallsBeforeIt) {
  KvlDatasource admin = Connect("Data Admin", "ADMIN");
  const size_t before = SentCalls(admin).size();
  bool kept = false;
  m_step = [&](PelWizDataAdminSheet* sheet) {
    PelWizDataAdminPage& page = sheet->Page();
    Choose(page.Profiles(), {"PLAIN"});
    page.Add();
    // Put straight into the data, past the page's lists, which is why the page is told to show its
    // administrators again before Finish.
    page.Data().AddProfile("A'B");
    page.ShowAdministrators(false);
    sheet->PressFinish();
    kept = page.Data().HasChanges();
    g_adminAnswer = IDNO;
    sheet->PressCancel();
  };
  PelWizDataAdminSheet::DoSheet(m_owner.get(), m_connected.back(), nullptr);
  EXPECT_TRUE(kept);
  EXPECT_EQ(1, m_messageLists);
  ASSERT_FALSE(g_adminBoxes.empty());
  EXPECT_EQ(KvResources::LoadString(15006), g_adminBoxes[0]);
  const std::vector<QString> sent = SentCalls(admin);
  // Both calls reached the host, PLAIN's first and A'B's last. PLAIN's absence from the fresh load
  // below therefore comes from the rollback, not from a call that was never sent.
  ASSERT_EQ(before + 2, sent.size());
  EXPECT_TRUE(sent.back().contains("'A''B'")) << sent.back().toStdString();
  PelDataAdminResultData after;
  ASSERT_TRUE(after.Load(admin));
  EXPECT_EQ(nullptr, after.FindItem("PLAIN"));
  EXPECT_EQ(nullptr, after.FindItem("A'B"));
}

}  // namespace
