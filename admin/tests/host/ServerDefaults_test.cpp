// The server defaults on the host stand-in through the suite's driver: an
// administrator's changes go as CHGSRVRDFT, SETLIBACC and SET, and a second
// user signed on through the driver reads them back; a plain user's change
// is refused and changes nothing; a product library that is not a system
// name sends nothing. The setup wizard sends only what changed, reads the
// server only on a forward entry, and after a refusal offers only the rest.
#include "HostConsoleTest.h"
#include "host_process.h"

#include <CTrbConsoleApp.h>
#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvTranslation.h>
#include <KvlDatasource.h>
#include <KvlDatasourceListItem.h>
#include <KvlDatasourceManager.h>
#include <KvlInfoManager.h>
#include <KvlListItemArray.h>
#include <KvlSubFileResults.h>
#include <PelConnect.h>
#include <PelMessageListDlg.h>
#include <PelProfile.h>
#include <PelServerDefaults.h>
#include <PelServerOptionsSheet.h>
#include <PelWizServerSheet.h>
#include <KvlConnection.h>
#include <KvlStatement.h>

#include <QApplication>
#include <QLineEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>

namespace {

std::vector<QString> g_boxes;
int g_answer = IDOK;  // to boxes that ask
// An information box gets IDOK even while g_answer is IDNO or IDYES, so the prepared reply reaches
// only the boxes that offer a choice.
int Capture(LPCTSTR text, UINT type, UINT) {
  g_boxes.push_back(QString::fromUtf8(text));
  return (type & 0xF) == MB_OK ? IDOK : g_answer;
}

// ADMIN alone has a special authority; PLAIN is the user whose changes the server must refuse.
// Each host below starts from this list.
const std::vector<std::string> kUsers = {"--user", "ADMIN:SECRET1", "--user", "PLAIN:SECRET1",
                                         "--special-authority", "ADMIN:*SECADM"};

class ServerDefaults : public HostConsoleTest {
protected:
  // Each variant copies kUsers and adds one peculiarity: a product library that is no system name,
  // a refused SETLIBACC, or an older version. All sources are registered in the folder of the
  // first host, which therefore has to be ready before anything else starts.
  static void SetUpTestSuite() {
    s_host = new kvtest::HostDataSource(KV_SOURCE_DIR, "/tmp/kvadmin-defaults", "Defaults Admin", kUsers);
    if (!s_host->ready()) return;
    std::vector<std::string> odd = kUsers;
    odd.insert(odd.end(), {"--host-library", "A'B"});
    s_odd = new kvtest::HostProcess(kvtest::ProgramFolder() + "kvhost", odd);
    std::vector<std::string> refusing = kUsers;
    refusing.push_back("--refuse-setlibacc");
    s_refusing = new kvtest::HostProcess(kvtest::ProgramFolder() + "kvhost", refusing);
    std::vector<std::string> old = kUsers;
    old.insert(old.end(), {"--host-version", "5.4", "--enforce-all-object", "1"});
    s_old = new kvtest::HostProcess(kvtest::ProgramFolder() + "kvhost", old);
    // "Defaults Plain" points at the port of the first host. It is a second way into the same
    // server, so ADMIN and PLAIN can be signed on side by side and see each other's changes.
    s_ready = kvtest::RegisterHostDsn(KV_SOURCE_DIR, s_host->folder(), "Defaults Plain", s_host->host().port()) &&
              kvtest::RegisterHostDsn(KV_SOURCE_DIR, s_host->folder(), "Defaults Odd Library", s_odd->port()) &&
              kvtest::RegisterHostDsn(KV_SOURCE_DIR, s_host->folder(), "Defaults Refusing", s_refusing->port()) &&
              kvtest::RegisterHostDsn(KV_SOURCE_DIR, s_host->folder(), "Defaults Old", s_old->port());
  }
  static void TearDownTestSuite() {
    delete s_old;
    delete s_refusing;
    delete s_odd;
    delete s_host;
  }
  // g_answer is global and several tests leave it at IDYES or IDNO, so it goes back to IDOK here.
  void SetUp() override {
    if (!s_ready) GTEST_SKIP() << "the driver or the stand-in is not built";
    StartHostConsole("KVADMIN_host_tests", s_host->folder(), &Capture);
    g_boxes.clear();
    g_answer = IDOK;
    AnswerModals();
  }

  // Signs on as user in the driver's dialog; other windows are closed, their kinds noted.
  void Answer() override {
    // Dialogs are told apart by what they are: the options sheet and the wizard are handed to the
    // test's step, the sign-on is filled in, a message list is counted and closed, and the rest
    // get their button 1 clicked.
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr || dialog->property("answered").toBool()) return;
    if (auto* sheet = dynamic_cast<PelServerOptionsSheet*>(dialog)) {
      // Without a waiting step the sheet is left alone. Falling through would mark it and click
      // its button 1 while the test is still working with it.
      if (!m_sheetStep) return;
      // exchange empties the member before the step runs, so another call for the same open sheet
      // finds nothing to start. The zero timer runs the step after this function has returned, and
      // a step that opens further dialogs does not do so from inside it.
      QTimer::singleShot(0, sheet, [sheet, step = std::exchange(m_sheetStep, nullptr)] { step(sheet); });
      return;
    }
    if (auto* wizard = dynamic_cast<PelWizServerSheet*>(dialog)) {
      if (!m_wizardStep) return;
      QTimer::singleShot(0, wizard, [wizard, step = std::exchange(m_wizardStep, nullptr)] { step(wizard); });
      return;
    }
    // Marked before the click, since the dialog may be found again while the click is being
    // handled.
    dialog->setProperty("answered", true);
    if (auto* user = dialog->findChild<QLineEdit*>("1011")) {
      user->setText(m_user);
      dialog->findChild<QLineEdit*>("1012")->setText("SECRET1");
      dialog->findChild<QPushButton*>("1")->click();
    } else if (auto* list = dynamic_cast<PelMessageListDlg*>(dialog)) {
      // Refusals by the server show up as this dialog and not as a message box, so tests count
      // them here and check g_boxes separately.
      ++m_messageLists;
      list->reject();
    } else {
      dialog->findChild<QPushButton*>("1")->click();
    }
  }
  // Hides the base class's Connect, hence the qualified call. If no item comes back, the result is
  // a default-constructed datasource and nothing is asserted here.
  KvlDatasource Connect(const char* dsn, const char* user) {
    KvlDatasource datasource;
    if (KvlDatasourceListItem* item = HostConsoleTest::Connect(dsn, user, datasource)) item->GetDatasource(datasource);
    return datasource;
  }
  // Attach and Release bracket the read, and tests that run SQL themselves keep to the same pair.
  // Pass info only when the library or version is of interest.
  static PelServerSettings Read(KvlDatasource datasource, PelServerInfo* info = nullptr) {
    PelServerSettings settings;
    PelServerInfo read;
    datasource.Attach();
    PelReadServerDefaults(datasource, settings, read);
    datasource.Release();
    if (info != nullptr) *info = read;
    return settings;
  }

  static kvtest::HostDataSource* s_host;
  static kvtest::HostProcess* s_odd;
  static kvtest::HostProcess* s_refusing;
  static kvtest::HostProcess* s_old;
  static bool s_ready;
  // Starts at 0 in each test, as GoogleTest builds a new fixture object for each, and then adds up
  // over that test's refusals.
  int m_messageLists = 0;
  // Assign the step before running the sheet or wizard; it serves one run and must end by closing
  // the window, or the modal call goes on waiting.
  std::function<void(PelServerOptionsSheet*)> m_sheetStep;
  std::function<void(PelWizServerSheet*)> m_wizardStep;

  // Runs the setup wizard as the chooser does, which shows itself again after.
  void RunWizard(const char* dsn) {
    KvlDatasourceListItem* item = Item(dsn);
    PelWizServerSheet::DoWizard(m_owner.get(), &item, nullptr);
    m_owner->show();
    QApplication::setActiveWindow(m_owner.get());
  }
};

kvtest::HostDataSource* ServerDefaults::s_host = nullptr;
kvtest::HostProcess* ServerDefaults::s_odd = nullptr;
kvtest::HostProcess* ServerDefaults::s_refusing = nullptr;
kvtest::HostProcess* ServerDefaults::s_old = nullptr;
bool ServerDefaults::s_ready = false;

TEST_F(ServerDefaults, AnAdministratorsChangesAreWhatAnotherUserReads) {
  KvlDatasource admin = Connect("Defaults Admin", "ADMIN");
  PelServerInfo info;
  const PelServerSettings start = Read(admin, &info);
  // A new server: *ALL for both, all-object users held to the product's rule.
  PelServerSettings expected;
  // The only field that differs from a default-constructed PelServerSettings.
  expected.enforceAllObject = 1;
  EXPECT_EQ(expected, start);
  EXPECT_EQ(CString("KESTROVA"), info.hostLibrary);
  EXPECT_DOUBLE_EQ(6.1, info.hostVersionNumber);

  // Two fields for commands and two others go in one Apply, to show that a mixed change ends in a
  // single saved message.
  PelServerSettings changed = start;
  changed.libraryAuthority = 1;
  changed.enforceAllObject = 0;
  changed.libraryAccess = 1;
  changed.clearByOwner = 1;
  // The applier is given the values the server has now and Apply the wanted ones. A stale first
  // argument would give a wrong picture of what has changed.
  EXPECT_EQ(1, PelServerDefaultsApplier(admin, start).Apply(m_owner.get(), changed));
  EXPECT_EQ(std::vector<QString>{KvResources::LoadString(15005)}, g_boxes);

  KvlDatasource plain = Connect("Defaults Plain", "PLAIN");
  EXPECT_EQ(changed, Read(plain));

  // The plain user is refused and nothing changes; no saved message.
  g_boxes.clear();
  // Mixes a file authority with a SET value. Nothing of either kind may arrive, which the read
  // through the administrator's connection confirms.
  PelServerSettings refused = changed;
  refused.fileAuthority = 1;
  refused.clearForGroup = 1;
  EXPECT_EQ(0, PelServerDefaultsApplier(plain, changed).Apply(m_owner.get(), refused));
  EXPECT_EQ(1, m_messageLists);
  EXPECT_EQ(std::vector<QString>{}, g_boxes);
  EXPECT_EQ(changed, Read(admin));
  // A SET alone is refused to him too.
  PelServerSettings set = changed;
  set.clearForGroup = 1;
  EXPECT_EQ(0, PelServerDefaultsApplier(plain, changed).Apply(m_owner.get(), set));
  // The second refusal of this test, so the count stands at 2.
  EXPECT_EQ(2, m_messageLists);
  EXPECT_EQ(changed, Read(admin));
  // The administrator's SET goes.
  EXPECT_EQ(1, PelServerDefaultsApplier(admin, changed).Apply(m_owner.get(), set));
  // Equal to changed plus clearForGroup: the earlier refused attempts have left no trace.
  EXPECT_EQ(set, Read(plain));
}

TEST_F(ServerDefaults, AProductLibraryThatIsNoSystemNameSendsNothing) {
  KvlDatasource odd = Connect("Defaults Odd Library", "ADMIN");
  const PelServerSettings start = Read(odd);
  PelServerSettings changed = start;
  changed.libraryAuthority = 1;
  EXPECT_EQ(0, PelServerDefaultsApplier(odd, start).Apply(m_owner.get(), changed));
  // The name is rejected with a box of its own that quotes it, and the read that follows still
  // gives the starting values.
  EXPECT_EQ(std::vector<QString>{KvResources::LoadString(15073).arg("A'B")}, g_boxes);
  EXPECT_EQ(start, Read(odd));
}

void SavePicture(QWidget* window, const char* name) {
  const char* folder = std::getenv("KV_PICTURE_DIR");
  if (folder != nullptr) window->grab().save(QString::fromLocal8Bit(folder) + '/' + name);
}

// Pass the active page, not the whole sheet, when a number occurs more than once: 3506 is looked
// up on page 2 in one test and on page 3 in another.
QRadioButton* Radio(QWidget* sheet, int id) { return sheet->findChild<QRadioButton*>(QString::number(id)); }
bool SaveEnabled(QWidget* sheet) { return sheet->findChild<QPushButton*>("1")->isEnabled(); }

TEST_F(ServerDefaults, TheSheetSavesWhatChangedAndAnotherUsersSheetShowsIt) {
  Connect("Defaults Admin", "ADMIN");
  // Each flag starts as the opposite of its expected value, so a step that never ran fails the
  // checks.
  bool before = true, changed = false, after = true, exclude = false;
  m_sheetStep = [&](PelServerOptionsSheet* sheet) {
    before = SaveEnabled(sheet);
    sheet->SetActivePage(1);
    // New libraries the other way round.
    exclude = !Radio(sheet->GetActivePage(), 3563)->isChecked();
    Radio(sheet->GetActivePage(), exclude ? 3563 : 3526)->click();
    changed = SaveEnabled(sheet);
    // Saves and leaves the sheet open, and Save is disabled again because pages and server now
    // agree.
    sheet->OnCommand(IDOK, 0);
    after = SaveEnabled(sheet);
    SavePicture(sheet, "server-options.png");
    // Nothing is left to save, so the sheet closes without a question; the saved message remains
    // the one box.
    sheet->OnCommand(IDCANCEL, 0);
  };
  PelRunServerOptionsSheet(m_owner.get(), Item("Defaults Admin"), TRUE);
  EXPECT_FALSE(before);
  EXPECT_TRUE(changed);
  EXPECT_FALSE(after);
  EXPECT_EQ(std::vector<QString>{KvResources::LoadString(15005)}, g_boxes);

  // A user who may not save sees the server's values; changes are dropped on close.
  g_boxes.clear();
  Connect("Defaults Plain", "PLAIN");
  bool shown = false, saveOffered = true, jde = true;
  m_sheetStep = [&](PelServerOptionsSheet* sheet) {
    sheet->SetActivePage(1);
    shown = Radio(sheet->GetActivePage(), exclude ? 3563 : 3526)->isChecked();
    // Changes three settings, the last one back to the value before ADMIN's save. Save must stay
    // disabled all the same.
    Radio(sheet->GetActivePage(), 3565)->click();
    Radio(sheet->GetActivePage(), 3527)->click();
    Radio(sheet->GetActivePage(), exclude ? 3526 : 3563)->click();
    saveOffered = SaveEnabled(sheet);
    jde = sheet->HasJdePage();
    sheet->OnCommand(IDCANCEL, 0);
  };
  EXPECT_EQ(IDCANCEL, PelRunServerOptionsSheet(m_owner.get(), Item("Defaults Plain"), FALSE));
  EXPECT_TRUE(shown);
  EXPECT_FALSE(saveOffered);
  EXPECT_FALSE(jde);
  EXPECT_EQ(std::vector<QString>{KvResources::LoadString(3085)}, g_boxes);
}

TEST_F(ServerDefaults, TheCachePageShowsWhereTheServerHasALibraryListEnvironment) {
  KvlDatasource admin = Connect("Defaults Admin", "ADMIN");
  admin.Attach();
  // Has to be set before the sheet is opened, as this is what brings up the extra page. The sheet
  // test above expects no such page for a server without it.
  ASSERT_EQ(1, admin.ExecuteSQL("SET LIB_LIST_ENV = 1"));
  admin.Release();
  // Serves two questions in this test: the one raised by button 3542 and the one on closing.
  g_answer = IDYES;
  bool jde = false;
  m_sheetStep = [&](PelServerOptionsSheet* sheet) {
    jde = sheet->HasJdePage();
    if (jde) {
      // Page 5 is there only when HasJdePage says so, hence the condition.
      sheet->SetActivePage(5);
      Radio(sheet->GetActivePage(), 3543)->click();
      SavePicture(sheet, "server-options-cache.png");
      sheet->findChild<QPushButton*>("3542")->click();
    }
    // Closing with a change asks; Yes saves it.
    sheet->OnCommand(IDCANCEL, 0);
  };
  EXPECT_EQ(IDCANCEL, PelRunServerOptionsSheet(m_owner.get(), Item("Defaults Admin"), TRUE));
  EXPECT_TRUE(jde);
  const QString question = KvResources::LoadString(3024).arg("KESTROVA");
  // In the order they appear: the question of button 3542 naming the product library, its
  // confirmation, the question on closing and the saved message.
  EXPECT_EQ((std::vector<QString>{question, KvResources::LoadString(3025), KvResources::LoadString(15007),
                                  KvResources::LoadString(15005)}),
            g_boxes);
  CString usage;
  admin.Attach();
  admin.GetVariable("JDE_CACHE_USAGE", usage);
  // Puts the shared server back, so that later tests meet neither the extra page nor the changed
  // cache setting. The value was read just before, so the check below still sees what the sheet
  // saved.
  admin.ExecuteSQL("SET LIB_LIST_ENV = 0");
  admin.ExecuteSQL("SET JDE_CACHE_USAGE = 1");
  admin.Release();
  usage.TrimRight();
  EXPECT_EQ(CString("0"), usage);
}

TEST_F(ServerDefaults, AfterARefusalOnlyWhatTheServerLacksStaysToSave) {
  KvlDatasource refusing = Connect("Defaults Refusing", "ADMIN");
  bool saveAfter = false;
  PelServerSettings server, pages;
  m_sheetStep = [&](PelServerOptionsSheet* sheet) {
    sheet->SetActivePage(1);
    Radio(sheet->GetActivePage(), 3565)->click();  // new files *EXCLUDE: CHGSRVRDFT goes
    sheet->SetActivePage(3);
    Radio(sheet->GetActivePage(), 3506)->click();  // only the library list: SETLIBACC is refused
    // One save with two parts: the file authority is accepted, then the library access is refused,
    // which gives one message list and no saved message.
    sheet->OnCommand(IDOK, 0);
    saveAfter = SaveEnabled(sheet);
    // m_server is what the sheet takes the server to hold, PageValues what its buttons show. Here
    // they differ in libraryAccess, 0 against 1, and that difference keeps Save enabled.
    server = sheet->m_server;
    pages = sheet->PageValues();
    // Changed only now, so that No answers the closing question and the refused change is dropped.
    g_answer = IDNO;
    sheet->OnCommand(IDCANCEL, 0);
  };
  PelRunServerOptionsSheet(m_owner.get(), Item("Defaults Refusing"), TRUE);
  EXPECT_EQ(1, m_messageLists);
  EXPECT_TRUE(saveAfter);
  EXPECT_EQ(1, server.fileAuthority);
  EXPECT_EQ(0, server.libraryAccess);
  EXPECT_EQ(1, pages.libraryAccess);
  // A fresh read through the other connection has to match the sheet's own record after the
  // partial save.
  EXPECT_EQ(server, Read(refusing));
  EXPECT_EQ(std::vector<QString>{KvResources::LoadString(15007)}, g_boxes);
}

TEST_F(ServerDefaults, AServerBeforeSixKeepsTheAllObjectRuleOutOfReach) {
  // The administration client refuses such a server: the security client reads it.
  m_app->WriteProfileString(kPelPreferences, "ConnectAs", "-1");
  KvlDatasource old = Connect("Defaults Old", "ADMIN");
  PelServerInfo info;
  // Reads 0 although this host was started with --enforce-all-object 1: below version 6 the rule
  // does not count.
  EXPECT_EQ(0, Read(old, &info).enforceAllObject);
  EXPECT_DOUBLE_EQ(5.4, info.hostVersionNumber);
  bool first = true, firstEnabled = true, second = true;
  m_sheetStep = [&](PelServerOptionsSheet* sheet) {
    sheet->SetActivePage(2);
    // The first choice is shown as the one in force but cannot be clicked, while the second button
    // on the page stays usable.
    first = Radio(sheet->GetActivePage(), 3556)->isChecked();
    firstEnabled = Radio(sheet->GetActivePage(), 3556)->isEnabled();
    second = Radio(sheet->GetActivePage(), 3506)->isEnabled();
    sheet->OnCommand(IDCANCEL, 0);
  };
  PelRunServerOptionsSheet(m_owner.get(), Item("Defaults Old"), TRUE);
  EXPECT_TRUE(first);
  EXPECT_FALSE(firstEnabled);
  EXPECT_TRUE(second);
}


// The commands the user's jobs sent through SP_EXECUTE_COMMAND, in order.
std::vector<QString> SentCommands(KvlDatasource datasource) {
  // Reads the server's record of procedure calls and keeps the parameters of the
  // SP_EXECUTE_COMMAND rows. Callers compare the list before and after an action, because earlier
  // tests may have left entries on the same host.
  std::vector<QString> sent;
  datasource.Attach();
  KvlStatement statement(*datasource.GetConnection()->GetConnectionObject());
  // EXPECT rather than ASSERT, because GoogleTest allows ASSERT only in functions that return
  // void.
  EXPECT_TRUE(statement.AllocateStatement());
  EXPECT_TRUE(statement.ExecuteDirect("{CALL SP_PROCEDURE_CALLS}"));
  statement.NumResultCols();
  // Ends on a failed Fetch as well as on SQL_NO_DATA, so an error cannot keep the loop going.
  while (statement.Fetch() && statement.m_nRetCode != SQL_NO_DATA) {
    CString procedure, parameters;
    int null = 0;
    statement.GetData(3, procedure, 64, null);
    statement.GetData(5, parameters, 16001, null);
    procedure.TrimRight();
    if (procedure.CompareNoCase("SP_EXECUTE_COMMAND") == 0) sent.push_back(KvToQString(parameters));
  }
  datasource.Release();
  return sent;
}

QString SummaryText(QWidget* wizard) {
  return wizard->findChild<QPlainTextEdit*>(QString::number(PelWizServerFinishPage::IDC_SUMMARY))->toPlainText();
}
bool FinishEnabled(QWidget* wizard) {
  return wizard->findChild<QPushButton*>(QString::number(ID_WIZFINISH))->isEnabled();
}
// Rebuilds one summary line exactly as the finish page writes it, dash and line break included, so
// that a whole summary can be compared.
QString Line(UINT id) { return " - " + KvResources::LoadString(id) + "\n"; }
// Clicks the button of a page's group that is not checked; the new value.
int Flip(CPropertyPage* page, int first, int second) {
  // Works whatever earlier tests left on the server. If first is checked, second is clicked and
  // the result is 1; if second is checked, first is clicked and the result is 0. The result is
  // also the value expected in PelServerSettings, so first must be the button for 0.
  const bool toSecond = !Radio(page, second)->isChecked();
  Radio(page, toSecond ? second : first)->click();
  return toSecond ? 1 : 0;
}

TEST_F(ServerDefaults, TheSetupWizardSendsOnlyWhatChangedAndAnotherUserReadsIt) {
  KvlDatasource admin = Connect("Defaults Admin", "ADMIN");
  const PelServerSettings start = Read(admin);
  // A baseline, since only the growth of the list belongs to this run.
  const size_t sentBefore = SentCommands(admin).size();
  QString emptySummary = "x", summary, title, source;
  bool emptyFinish = true, finish = false;
  int access = -1;
  m_wizardStep = [&](PelWizServerSheet* wizard) {
    SavePicture(wizard, "server-wizard-0.png");
    wizard->PressNext();  // the data source chosen before
    title = wizard->windowTitle();
    source = wizard->GetActivePage()->findChild<QLabel*>("3513")->text();
    // Starts on page 1 and presses Next five times, which ends on the summary, page 6. With
    // nothing changed, the summary is empty and Finish is disabled.
    for (int i = 1; i <= 5; ++i) {
      SavePicture(wizard, QString("server-wizard-%1.png").arg(i).toUtf8().constData());
      wizard->PressNext();
    }
    emptySummary = SummaryText(wizard);
    emptyFinish = FinishEnabled(wizard);
    // Two steps back from page 6 lead to page 4, which holds the library access.
    wizard->PressBack();
    wizard->PressBack();
    access = Flip(wizard->GetActivePage(), 3528, 3506);
    wizard->PressNext();
    wizard->PressNext();
    summary = SummaryText(wizard);
    finish = FinishEnabled(wizard);
    SavePicture(wizard, "server-wizard-summary.png");
    wizard->PressFinish();
  };
  RunWizard("Defaults Admin");
  EXPECT_EQ(KvResources::LoadString(3016), title);
  EXPECT_EQ("Defaults Admin", source);
  EXPECT_EQ("", emptySummary);
  EXPECT_FALSE(emptyFinish);
  // The text follows the new value: 3079 for 1, 3078 for 0. Equality with a single line also
  // proves that no unchanged setting is listed.
  EXPECT_EQ(Line(access == 1 ? 3079 : 3078), summary);
  EXPECT_TRUE(finish);
  EXPECT_EQ(std::vector<QString>{KvResources::LoadString(15005)}, g_boxes);
  // One SETLIBACC and nothing else; the other user reads the change.
  const std::vector<QString> sent = SentCommands(admin);
  // ASSERT, because the next check takes the last element and needs one to be there.
  ASSERT_EQ(sentBefore + 1, sent.size());
  EXPECT_TRUE(sent.back().contains(access == 1 ? "SETLIBACC LIBACC( *LIBL)" : "SETLIBACC LIBACC( *ALL)"))
      << sent.back().toStdString();
  PelServerSettings expected = start;
  expected.libraryAccess = access;
  // Only the library access may differ from the start, read by another user through another
  // connection.
  EXPECT_EQ(expected, Read(Connect("Defaults Plain", "PLAIN")));
}

TEST_F(ServerDefaults, TheSetupWizardReadsOnlyOnAForwardEntryAndAsksBeforeDroppingChanges) {
  KvlDatasource admin = Connect("Defaults Admin", "ADMIN");
  const PelServerSettings start = Read(admin);
  int afterBack = -1, afterReturn = -1;
  bool openAfterNo = false;
  std::vector<QString> boxesBeforeChange;
  m_wizardStep = [&](PelWizServerSheet* wizard) {
    wizard->PressNext();
    wizard->PressNext();
    admin.Attach();
    // Changes the server behind the wizard's back, to the opposite of what the wizard has read, so
    // a second read would show. If start has 1, the server now holds 0.
    admin.ExecuteSQL(start.clearByOwner == 1 ? "SET CLEAR_BATCH_BY_OWNER_ONLY = 0" : "SET CLEAR_BATCH_BY_OWNER_ONLY = 1");
    admin.Release();
    // From page 2 to page 1. Server still gives the old value, as the page was entered backwards.
    wizard->PressBack();  // to General: not read again
    afterBack = wizard->Server().clearByOwner;
    wizard->PressBack();  // to the data sources: the next entry reads
    // Enters page 1 forwards again, and only this picks up the value set above.
    wizard->PressNext();
    afterReturn = wizard->Server().clearByOwner;
    wizard->PressNext();
    // No setting changed: nothing was asked on the way.
    boxesBeforeChange = g_boxes;
    // The first real change in the wizard, and the reason why Cancel now asks.
    Flip(wizard->GetActivePage(), 3526, 3563);
    // No keeps the wizard open and Yes closes it, so the same question appears twice in g_boxes.
    g_answer = IDNO;
    wizard->PressCancel();
    openAfterNo = wizard->isVisible();
    g_answer = IDYES;
    wizard->PressCancel();
  };
  RunWizard("Defaults Admin");
  EXPECT_EQ(start.clearByOwner, afterBack);
  EXPECT_EQ(1 - start.clearByOwner, afterReturn);
  EXPECT_TRUE(openAfterNo);
  EXPECT_EQ(std::vector<QString>{}, boxesBeforeChange);
  const QString question = KvResources::LoadString(15042);
  EXPECT_EQ((std::vector<QString>{question, question}), g_boxes);
  PelServerSettings expected = start;
  // The direct SET is all that reached the server; the setting flipped in the wizard was dropped.
  expected.clearByOwner = 1 - start.clearByOwner;
  EXPECT_EQ(expected, Read(admin));
}

TEST_F(ServerDefaults, AfterARefusalTheSetupWizardOffersOnlyWhatTheServerLacks) {
  KvlDatasource refusing = Connect("Defaults Refusing", "ADMIN");
  QString summary;
  bool finish = false, stayed = false;
  int files = -1;
  PelServerSettings server;
  m_wizardStep = [&](PelWizServerSheet* wizard) {
    wizard->PressNext();
    wizard->PressNext();
    // Flipped rather than set to a fixed value, since the sheet test on this same host may already
    // have saved the other one. files keeps the value that the server must end up with.
    files = Flip(wizard->GetActivePage(), 3527, 3565);  // CHGSRVRDFT goes
    wizard->PressNext();
    wizard->PressNext();
    Flip(wizard->GetActivePage(), 3528, 3506);  // SETLIBACC is refused
    wizard->PressNext();
    wizard->PressNext();
    wizard->PressFinish();
    // After the refusal the wizard must not close: it stays on page 6 with Finish enabled for
    // another attempt.
    stayed = wizard->isVisible() && wizard->GetActivePage() == wizard->GetPage(6);
    summary = SummaryText(wizard);
    finish = FinishEnabled(wizard);
    // Taken after Finish, so it should hold the accepted file authority but not the refused
    // library access; the fresh read below confirms it.
    server = wizard->Server();
    // Yes to the question about dropping changes, which Cancel still asks because the library
    // access is unsaved.
    g_answer = IDYES;
    wizard->PressCancel();
  };
  RunWizard("Defaults Refusing");
  EXPECT_EQ(1, m_messageLists);
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(finish);
  EXPECT_EQ(files, server.fileAuthority);
  EXPECT_EQ(server, Read(refusing));
  // Only the library access is left: its line alone.
  EXPECT_EQ(1, summary.count(" - ")) << summary.toStdString();
  // The question on Cancel is the one box: a partly refused Finish reports through the message
  // list and shows no saved message.
  EXPECT_EQ(std::vector<QString>{KvResources::LoadString(15042)}, g_boxes);
}

}  // namespace
