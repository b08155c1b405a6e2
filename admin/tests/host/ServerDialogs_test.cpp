// The server dialogs on the host stand-in through the suite's driver. The
// catalog clean-up: the product's security entries naming objects that are
// gone are reported, then deleted, and the report shows them. The statement
// audit on a fixed host clock: started and stopped, its end time and size
// sent as typed, result data retried without when the host refuses it. A
// plain user is refused and nothing changes; a product library that is not a
// system name sends nothing.
#include "HostConsoleTest.h"
#include "HostLibraryFile.h"
#include "host_process.h"

#include <CTrbConsoleApp.h>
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
#include <PelAuditDlg.h>
#include <PelServerCleanupDlg.h>

#include <QApplication>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Texts of the message boxes in the order shown. It lives outside the fixture because the handler
// is a plain function with no object to write to; SetUp empties it, and a test empties it again
// before a step whose boxes it compares exactly.
std::vector<QString> g_boxes;
// The low four bits of type hold the button set, so a Yes/No box with an icon, such as 0x24, still
// gives 4, which is MB_YESNO, and is answered Yes. Other boxes get OK, so no test here can say No
// to a question.
int CaptureYes(LPCTSTR text, UINT type, UINT) {
  g_boxes.push_back(QString::fromUtf8(text));
  return (type & 0xF) == MB_YESNO ? IDYES : IDOK;
}

// Both accounts share the password that Answer types. ADMIN gets the two special authorities and
// PLAIN gets none, which is what the refusal tests rest on. The fixed clock lets the audit tests
// compare whole timestamps.
const std::vector<std::string> kUsers = {"--demo-catalog", "--user", "ADMIN:SECRET1", "--user", "PLAIN:SECRET1",
                                         "--special-authority", "ADMIN:*ALLOBJ *SECADM", "--fixed-clock",
                                         "2002-12-23-14.15"};

// Drives modal dialogs from the inside: InDialog and InAudit store the steps and open the dialog,
// and Answer runs them once that dialog is the active modal window. The host processes serve the
// whole suite, so product rows are reset for each test while the audit state carries over from one
// test to the next.
class ServerDialogs : public HostConsoleTest {
protected:
  // Starts three hosts that differ only in their options. The early return leaves s_ready false,
  // and every test is then skipped.
  static void SetUpTestSuite() {
    s_host = new kvtest::HostDataSource(KV_SOURCE_DIR, "/tmp/kvadmin-cleanup", "Cleanup Admin", kUsers);
    if (!s_host->ready()) return;
    std::vector<std::string> odd = kUsers;
    odd.insert(odd.end(), {"--host-library", "X/Y"});
    s_odd = new kvtest::HostProcess(kvtest::ProgramFolder() + "kvhost", odd);
    std::vector<std::string> refusing = kUsers;
    refusing.push_back("--refuse-audit-result-data");
    s_refusing = new kvtest::HostProcess(kvtest::ProgramFolder() + "kvhost", refusing);
    // All sources are registered in the folder of s_host, so one console lists them together.
    // Cleanup Plain uses the same port as Cleanup Admin: two list items on one server, so each
    // user has an item of their own.
    s_ready = kvtest::RegisterHostDsn(KV_SOURCE_DIR, s_host->folder(), "Cleanup Plain", s_host->host().port()) &&
              kvtest::RegisterHostDsn(KV_SOURCE_DIR, s_host->folder(), "Cleanup Odd Library", s_odd->port()) &&
              kvtest::RegisterHostDsn(KV_SOURCE_DIR, s_host->folder(), "Audit Refusing", s_refusing->port());
  }
  // After an early return from the set-up the first two pointers are still null, and deleting null
  // does nothing.
  static void TearDownTestSuite() {
    delete s_refusing;
    delete s_odd;
    delete s_host;
  }
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, so the rows below are not seeded when a host or a source is
    // not there.
    if (!s_ready) GTEST_SKIP() << "the driver or the stand-in is not built";
    StartHostConsole("KVADMIN_host_tests", s_host->folder(), &CaptureYes);
    // Drops whatever was shown while the console started, so that a test compares its own boxes
    // only.
    g_boxes.clear();
    AnswerModals();
    // Two entries name objects that exist, two name objects that are gone.
    RunOnProduct("DELETE FROM KVLIBSEC; DELETE FROM KVFILSEC; DELETE FROM CHKCATPF;"
                 "INSERT INTO KVLIBSEC VALUES ('PLAIN', 'KVDEMO', 'YNNYNNNNNNNNNNNNNNNN', NULL), ('PLAIN', 'GONELIB   ', 'YNNYNNNNNNNNNNNNNNNN', NULL);"
                 "INSERT INTO KVFILSEC VALUES ('PLAIN', 'KVDEMO', 'CUSTOMERS', 'YNNYNNNNNNNNNNNNNNNN', NULL),"
                 " ('PLAIN', 'KVDEMO', 'NOSUCH', 'YNNYNNNNNNNNNNNNNNNN', NULL);");
  }
  // Runs steps in the audit dialog opened on the item, then closes it with OK.
  void InAudit(KvlDatasourceListItem* item, std::function<void(PelAuditDlg*)> steps) {
    // Stored before the dialog opens, because Answer calls them while PelRunAuditDlg is still
    // running.
    m_auditSteps = std::move(steps);
    PelRunAuditDlg(m_owner.get(), item);
  }
  // The host's audit state: types, start, end and size, one a line.
  static std::vector<std::string> AuditState(const kvtest::HostProcess& host) {
    // A file that cannot be opened gives no lines and no failure. A test that compares the state
    // before and after a refusal therefore also works on a host with no audit file yet.
    std::ifstream file(host.folder() + "/audit_state");
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
  }
  // Works on s_host alone; the product libraries of the other two hosts are not seeded or read
  // here.
  static void RunOnProduct(const char* sql) { RunOnHostLibrary(s_host->host().folder(), "KESTROVA", sql); }
  // The rows of a product table, "a|b|..." each, in order.
  static std::vector<std::string> ProductRows(const char* sql) {
    return HostLibraryRows(s_host->host().folder(), "KESTROVA", sql);
  }

  // Signs on in the driver's dialog; message lists and reports are read and closed.
  void Answer() override {
    QWidget* dialog = QApplication::activeModalWidget();
    // The same dialog may be seen again while it is still open. The mark is set before anything is
    // done with it, so its steps are not started twice; a dialog opened on top is another widget
    // without the mark and gets its own answer.
    if (dialog == nullptr || dialog->property("answered").toBool()) return;
    dialog->setProperty("answered", true);
    // The dialogs with steps are tested first. The audit dialog also has a button named 1, so the
    // last branch would close it before its steps had run.
    if (auto* audit = dynamic_cast<PelAuditDlg*>(dialog)) {
      // Runs from the event loop after Answer has returned, so steps that open a message list or a
      // report do not wait inside this call. With audit as the context, the call is dropped if the
      // dialog is destroyed first.
      QTimer::singleShot(0, audit, [this, audit] {
        m_auditSteps(audit);
        audit->findChild<QPushButton*>("1")->click();
      });
    } else if (auto* cleanup = dynamic_cast<PelServerCleanupDlg*>(dialog)) {
      // Deferred for the same reason as the audit steps: RunCheck and ViewReport open dialogs that
      // Answer has to deal with in turn.
      QTimer::singleShot(0, cleanup, [this, cleanup] {
        m_steps(cleanup);
        cleanup->reject();
      });
    } else if (auto* user = dialog->findChild<QLineEdit*>("1011")) {
      user->setText(m_user);
      dialog->findChild<QLineEdit*>("1012")->setText("SECRET1");
      dialog->findChild<QPushButton*>("1")->click();
    } else if (auto* list = dynamic_cast<PelMessageListDlg*>(dialog)) {
      // Counted so that a test can tell a refusal listed by the host from a run that showed none.
      ++m_messageLists;
      list->reject();
    } else if (auto* report = dynamic_cast<PelCleanupResultsDlg*>(dialog)) {
      // The lines are copied before the report closes. Each report replaces the last one, so a
      // test reads m_report right after ViewReport.
      m_report = report->Lines();
      report->reject();
    } else if (auto* ok = dialog->findChild<QPushButton*>("1")) {
      // Any other dialog with a button 1 is accepted. One without it stays open and, being marked,
      // is not tried again.
      ok->click();
    }
  }
  // Runs steps in the clean-up dialog opened on the item, then closes it.
  void InDialog(KvlDatasourceListItem* item, std::function<void(PelServerCleanupDlg*)> steps) {
    // Set before the dialog opens, as in InAudit.
    m_steps = std::move(steps);
    PelRunServerCleanupDlg(m_owner.get(), item);
  }
  KvlDatasourceListItem* Connect(const char* dsn, const char* user) {
    // The base's Connect needs a datasource to work with, but the tests here use only the list
    // item, so this one ends with the call.
    KvlDatasource datasource;
    return HostConsoleTest::Connect(dsn, user, datasource);
  }

  static kvtest::HostDataSource* s_host;
  static kvtest::HostProcess* s_odd;
  static kvtest::HostProcess* s_refusing;
  static bool s_ready;
  // Starts at 0 for each test, since the framework builds a new fixture object every time; within
  // one test it adds up over all dialogs.
  int m_messageLists = 0;
  QStringList m_report;
  std::function<void(PelServerCleanupDlg*)> m_steps;
  std::function<void(PelAuditDlg*)> m_auditSteps;
};

kvtest::HostDataSource* ServerDialogs::s_host = nullptr;
kvtest::HostProcess* ServerDialogs::s_odd = nullptr;
kvtest::HostProcess* ServerDialogs::s_refusing = nullptr;
bool ServerDialogs::s_ready = false;

// Expected texts come from the resources by number, so a change of wording does not break a test
// while a wrong message does.
QString Text(UINT id) { return KvResources::LoadString(id); }

TEST_F(ServerDialogs, TheCleanUpReportsTheOrphansThenDeletesThemAndTheReportShowsEach) {
  KvlDatasourceListItem* item = Connect("Cleanup Admin", "ADMIN");
  ASSERT_NE(nullptr, item);
  InDialog(item, [&](PelServerCleanupDlg* dialog) {
    // Before any check the report is empty: its one line says so.
    dialog->ViewReport();
    EXPECT_EQ(QStringList{Text(3035)}, m_report);

    // The seeded rows hold two orphans, the file KVDEMO/NOSUCH and the library GONELIB. The false
    // asks for a report without deleting; the boxes are the question, answered Yes, and then the
    // closing message.
    EXPECT_EQ(1, dialog->RunCheck(false));
    EXPECT_EQ(std::vector<QString>({Text(3020).arg("Cleanup Admin", "KESTROVA"), Text(3021)}), g_boxes);
    // Ordered by CATFILE, so the KVFILSEC row comes before the KVLIBSEC one. GONELIB was seeded
    // with trailing blanks and is expected here without them.
    EXPECT_EQ(std::vector<std::string>({"KVFILSEC|*FILE|KVDEMO/NOSUCH|N", "KVLIBSEC|*LIB|GONELIB|N"}),
              ProductRows("SELECT * FROM CHKCATPF ORDER BY CATFILE"));
    EXPECT_EQ(2u, ProductRows("SELECT * FROM KVLIBSEC").size()) << "*NO deletes nothing";
    dialog->ViewReport();
    EXPECT_EQ(QStringList({Text(3037) + Text(3048) + "KVDEMO/NOSUCH" + Text(3054) + Text(3059),
                           Text(3036) + Text(3047) + "GONELIB" + Text(3054) + Text(3058)}),
              m_report);

    // Without this the two boxes of the first run would still stand before those of the second.
    g_boxes.clear();
    EXPECT_EQ(1, dialog->RunCheck(true));
    EXPECT_EQ(std::vector<QString>({Text(3022).arg("Cleanup Admin", "KESTROVA"), Text(3023)}), g_boxes);
    // Only the orphans are gone: KVDEMO and KVDEMO/CUSTOMERS name existing objects and must
    // survive the delete.
    EXPECT_EQ(std::vector<std::string>{"KVDEMO"}, ProductRows("SELECT trim(LBLIB) FROM KVLIBSEC"));
    EXPECT_EQ(std::vector<std::string>{"KVDEMO|CUSTOMERS"}, ProductRows("SELECT FLLIB, FLFILE FROM KVFILSEC"));
    dialog->ViewReport();
    // The same two lines as after the first run, except that text 3053 stands where 3054 stood
    // while nothing had been deleted.
    EXPECT_EQ(QStringList({Text(3037) + Text(3048) + "KVDEMO/NOSUCH" + Text(3053) + Text(3059),
                           Text(3036) + Text(3047) + "GONELIB" + Text(3053) + Text(3058)}),
              m_report);
  });
  EXPECT_EQ(0, m_messageLists);
}

// The connection still holds the errors of a statement that failed before:
// the successful check lists none of them.
TEST_F(ServerDialogs, ACleanUpAfterAnEarlierFailedStatementShowsNoOldError) {
  KvlDatasourceListItem* item = Connect("Cleanup Admin", "ADMIN");
  ASSERT_NE(nullptr, item);
  KvlDatasource datasource;
  item->GetDatasource(datasource);
  ASSERT_TRUE(datasource.Attach());
  // Fails on purpose on the connection the clean-up will use. The next check proves that its
  // errors are really kept; otherwise the test could pass without testing anything.
  EXPECT_FALSE(datasource.ExecuteSQL("SELECT * FROM NOSUCHLIB/NOSUCHFILE"));
  EXPECT_GT(datasource.GetErrors().GetSize(), 0);
  datasource.Release();
  InDialog(item, [&](PelServerCleanupDlg* dialog) {
    EXPECT_EQ(1, dialog->RunCheck(false));
  });
  EXPECT_EQ(std::vector<QString>({Text(3020).arg("Cleanup Admin", "KESTROVA"), Text(3021)}), g_boxes);
  EXPECT_EQ(0, m_messageLists);
}

TEST_F(ServerDialogs, TheCleanUpOfAPlainUserIsRefusedAndAnOddProductLibrarySendsNothing) {
  KvlDatasourceListItem* plain = Connect("Cleanup Plain", "PLAIN");
  ASSERT_NE(nullptr, plain);
  // The question comes before the host is asked, so it is in g_boxes even though the run returns
  // 0. The refusal itself arrives as a message list, and the closing text 3023 is missing.
  InDialog(plain, [](PelServerCleanupDlg* dialog) { EXPECT_EQ(0, dialog->RunCheck(true)); });
  EXPECT_EQ(1, m_messageLists);
  EXPECT_EQ(std::vector<QString>{Text(3022).arg("Cleanup Plain", "KESTROVA")}, g_boxes) << "no success message";
  EXPECT_EQ(2u, ProductRows("SELECT * FROM KVLIBSEC").size());
  EXPECT_TRUE(ProductRows("SELECT * FROM CHKCATPF").empty());

  // A library name that is not a system name never goes into the command.
  g_boxes.clear();
  KvlDatasourceListItem* odd = Connect("Cleanup Odd Library", "ADMIN");
  ASSERT_NE(nullptr, odd);
  InDialog(odd, [](PelServerCleanupDlg* dialog) { EXPECT_EQ(0, dialog->RunCheck(false)); });
  // The question is shown with X/Y as the library and is followed by text 15073 instead of a run.
  EXPECT_EQ(std::vector<QString>({Text(3020).arg("Cleanup Odd Library", "X/Y"), Text(15073).arg("X/Y")}), g_boxes);
  // Still the 1 from the plain user's refusal above; a second list would mean that the host had
  // been asked.
  EXPECT_EQ(1, m_messageLists) << "nothing was sent to be refused";
}

// Controls are found by their number written as the object name. A number the dialog does not have
// gives a null pointer that is used at once, so these helpers take only ids that exist with that
// widget type.
QString Label(PelAuditDlg* dialog, int id) { return dialog->findChild<QLabel*>(QString::number(id))->text(); }
void Check(PelAuditDlg* dialog, int id) { dialog->findChild<QRadioButton*>(QString::number(id))->setChecked(true); }
void Type(PelAuditDlg* dialog, int id, const QString& text) {
  dialog->findChild<QLineEdit*>(QString::number(id))->setText(text);
}
QString Field(PelAuditDlg* dialog, int id) { return dialog->findChild<QLineEdit*>(QString::number(id))->text(); }
void Click(PelAuditDlg* dialog, int id) { dialog->findChild<QPushButton*>(QString::number(id))->click(); }

TEST_F(ServerDialogs, TheAuditStartsWithTheTypedLimitAndEndTimeStopsAndRemembersTheValues) {
  // Set before the dialog opens, so the start values do not depend on what an earlier test or run
  // remembered.
  m_app->WriteProfileString(kPelPreviousValues, "LastAuditTimeType", "0");
  m_app->WriteProfileString(kPelPreviousValues, "LastAuditFileSizeType", "1");
  m_app->WriteProfileString(kPelPreviousValues, "LastAuditFileSizeValue", "500");
  m_app->WriteProfileString(kPelPreviousValues, "LastAuditResultData", "0");
  m_app->WriteProfileString(kPelPreviousValues, "LastAuditTimeValue", "0");
  KvlDatasourceListItem* item = Connect("Cleanup Admin", "ADMIN");
  ASSERT_NE(nullptr, item);
  InAudit(item, [&](PelAuditDlg* dialog) {
    EXPECT_EQ(Text(3832), Label(dialog, PelAuditDlg::IDC_STATUS));
    EXPECT_EQ("500", Field(dialog, PelAuditDlg::IDC_LIMIT_SIZE));
    EXPECT_EQ("", Field(dialog, PelAuditDlg::IDC_DURATION)) << "a remembered 0 leaves the field empty";
    EXPECT_FALSE(dialog->GetDlgItem(PelAuditDlg::IDC_DURATION)->isEnabled());
    // No end time sends an empty end timestamp.
    Click(dialog, PelAuditDlg::IDC_START_STOP);
    EXPECT_TRUE(dialog->IsActive());
    EXPECT_EQ(std::vector<std::string>({"*SQLSTMT", "2002-12-23-14.15.00.000000", "1900-01-01-00.00.00.000000", "0"}),
              AuditState(s_host->host()));
    EXPECT_EQ(Text(3831), Label(dialog, PelAuditDlg::IDC_STATUS));
    // The host's 14.15 in the form the dialog shows. The clock does not move, so the elapsed time
    // below stays at zero and the end time after the stop equals the start.
    EXPECT_EQ("Mon Dec 23 2002 2:15 PM", Label(dialog, PelAuditDlg::IDC_START_TIME));
    EXPECT_EQ("--", Label(dialog, PelAuditDlg::IDC_END_TIME));
    EXPECT_EQ("0 days, 00 hrs 00 mins", Label(dialog, PelAuditDlg::IDC_ELAPSED));
    EXPECT_EQ("0 KB", Label(dialog, PelAuditDlg::IDC_SIZE));
    // The caption follows the state: 16002 while the audit runs, 3829 once it is stopped.
    EXPECT_EQ(Text(16002), dialog->findChild<QPushButton*>("3578")->text());
    EXPECT_FALSE(dialog->GetDlgItem(PelAuditDlg::IDC_LIMIT)->isEnabled());
    // Stop.
    Click(dialog, PelAuditDlg::IDC_START_STOP);
    EXPECT_FALSE(dialog->IsActive());
    EXPECT_EQ("Mon Dec 23 2002 2:15 PM", Label(dialog, PelAuditDlg::IDC_END_TIME));
    EXPECT_EQ(Text(3829), dialog->findChild<QPushButton*>("3578")->text());

    // Numbers out of range are refused before anything is sent.
    Check(dialog, PelAuditDlg::IDC_HOURS);
    // Read after the stop, so that any command sent for a refused number would show as a
    // difference.
    const std::vector<std::string> stopped = AuditState(s_host->host());
    // Zero, no number at all, just over a thousand million, and a value too large for 32 bits.
    // Each is answered with one box and an emptied field.
    for (const char* bad : {"0", "abc", "1000000001", "99999999999"}) {
      Type(dialog, PelAuditDlg::IDC_DURATION, bad);
      g_boxes.clear();
      Click(dialog, PelAuditDlg::IDC_START_STOP);
      EXPECT_EQ(std::vector<QString>{Text(15904)}, g_boxes) << bad;
      EXPECT_EQ("", Field(dialog, PelAuditDlg::IDC_DURATION)) << bad;
      EXPECT_EQ(stopped, AuditState(s_host->host())) << bad;
    }
    // Two hours from the host's clock, without a size limit.
    Type(dialog, PelAuditDlg::IDC_DURATION, "2");
    Check(dialog, PelAuditDlg::IDC_NO_LIMIT);
    // The last refused number left its box behind.
    g_boxes.clear();
    Click(dialog, PelAuditDlg::IDC_START_STOP);
    EXPECT_TRUE(g_boxes.empty());
    // 14.15 plus the two typed hours gives the end time 16.15.
    EXPECT_EQ(std::vector<std::string>({"*SQLSTMT", "2002-12-23-14.15.00.000000", "2002-12-23-16.15.00.000000", "0"}),
              AuditState(s_host->host()));
    Click(dialog, PelAuditDlg::IDC_START_STOP);
    EXPECT_FALSE(dialog->IsActive());
  });
  // The two values of 2 differ in meaning: this one is the kind of end time, chosen with
  // IDC_HOURS, and the next is the number typed.
  EXPECT_EQ(CString("2"), m_app->GetProfileString(kPelPreviousValues, "LastAuditTimeType", ""));
  EXPECT_EQ(CString("2"), m_app->GetProfileString(kPelPreviousValues, "LastAuditTimeValue", ""));
  EXPECT_EQ(CString("0"), m_app->GetProfileString(kPelPreviousValues, "LastAuditFileSizeType", ""));
  EXPECT_EQ(0, m_messageLists);
}

TEST_F(ServerDialogs, TheAuditOfAPlainUserIsRefusedAndRefusedResultDataIsRetriedWithout) {
  m_app->WriteProfileString(kPelPreviousValues, "LastAuditTimeType", "0");
  m_app->WriteProfileString(kPelPreviousValues, "LastAuditFileSizeType", "0");
  m_app->WriteProfileString(kPelPreviousValues, "LastAuditResultData", "1");
  KvlDatasourceListItem* plain = Connect("Cleanup Plain", "PLAIN");
  ASSERT_NE(nullptr, plain);
  // The host is shared with the other tests and may hold the state of an earlier audit, so the
  // refusal is checked against what was there and not against an empty state.
  const std::vector<std::string> before = AuditState(s_host->host());
  InAudit(plain, [&](PelAuditDlg* dialog) {
    Check(dialog, PelAuditDlg::IDC_RESULTS_NO);
    Click(dialog, PelAuditDlg::IDC_START_STOP);
    EXPECT_FALSE(dialog->IsActive());
  });
  EXPECT_EQ(1, m_messageLists);
  EXPECT_EQ(before, AuditState(s_host->host()));

  // Result data asked for (Yes), refused by the host, retried without (OK).
  KvlDatasourceListItem* admin = Connect("Audit Refusing", "ADMIN");
  ASSERT_NE(nullptr, admin);
  g_boxes.clear();
  InAudit(admin, [&](PelAuditDlg* dialog) {
    Check(dialog, PelAuditDlg::IDC_RESULTS_YES);
    Click(dialog, PelAuditDlg::IDC_START_STOP);
    EXPECT_TRUE(dialog->IsActive());
    // The choice has moved away from Yes, in step with the 0 remembered at the end.
    EXPECT_TRUE(dialog->findChild<QRadioButton*>("3622")->isChecked());
    // The retried audit is running, so this second click stops it before the dialog closes.
    Click(dialog, PelAuditDlg::IDC_START_STOP);
  });
  EXPECT_EQ(std::vector<QString>({Text(15900), Text(15906)}), g_boxes);
  // The 1 is the plain user's refusal from above.
  EXPECT_EQ(1, m_messageLists) << "the retry went through";
  EXPECT_EQ(CString("0"), m_app->GetProfileString(kPelPreviousValues, "LastAuditResultData", ""));
}

}  // namespace
