// "Ess&base..." of the sets dialog on the host stand-in with the OLAP
// stand-in as the client: no client and an old one open nothing; a plan is
// saved with its events, enciphered logins and operations, opened again,
// kept when its save is refused and removed with its last operation.
#include "CWorkWithSetsDlg.h"
#include "EssFixture.h"
#include "HostContainers.h"

#include <DulStatement.h>
#include <KvlListCtrl.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <cstdlib>

namespace {

constexpr long kWeekly = 20;

const char kOlapServer[] =
    "server\t-\tdefault\n"
    "user\tADMIN\tSECRET1\n"
    "database\tAPP1\tDB1\t3\n"
    "object\tAPP1\tDB1\tLOADRUL\t8\n"
    "object\tAPP1\tDB1\tSALES\t256\n"
    "object\tAPP1\tDB1\tCALCALL\t2\n";

class HostSetBuildPlan : public HostContainers {
protected:
  void SetUp() override {
    HostContainers::SetUp();
    if (IsSkipped()) return;
    Connect();
    AnswerMessages({});
  }
  // Opens the sets dialog on Weekly and presses Ess&base; plan acts on the
  // build plan dialog once logged in (with that password).
  void PressEssbase(const char* password, const std::function<void(QWidget*)>& plan) {
    CWorkWithSetsDlg dialog(nullptr);
    ASSERT_TRUE(dialog.Init(m_connection, "Weekly"));
    WhenModal([&](QWidget*) {
      if (plan) {
        WhenModal(&dialog, [&](QWidget* login) {
          login->findChild<QLineEdit*>("1036")->setText("OLAPSRV");
          login->findChild<QLineEdit*>("1034")->setText("ADMIN");
          login->findChild<QLineEdit*>("1037")->setText(password);
          login->findChild<QPushButton*>("1")->click();
          WhenModal(login, [&](QWidget* window) { plan(window); });
        });
      }
      dialog.OnCommand(CWorkWithSetsDlg::IDC_ESSBASE, 0);
      for (int row = 0; row < dialog.Sets()->GetItemCount(); ++row)
        if (dialog.Sets()->GetListItem(row)->GetString() == "Weekly") dialog.Sets()->GetListItem(row)->GetField(1, m_rowText);
      dialog.OnCommand(IDOK, 0);
    });
    dialog.DoModal();
  }
  // The editor's next statement of the verb on the table is refused.
  void RefuseNext(const char* table, const char* verb, int sqlcode) {
    DulStatement* statement = nullptr;
    ASSERT_TRUE(DulSucceeded(m_connection->AllocateStatement(statement)));
    const CString call = CString("{call SP_REFUSE_NEXT_STATEMENT('") + table + "', '" + verb + "', " +
                         CString(std::to_string(sqlcode).c_str()) + ")}";
    EXPECT_TRUE(DulSucceeded(statement->ExecuteDirect(call, 0)));
    m_connection->FreeStatement(statement);
  }
  static void AddCalcStep(QWidget* window) {
    window->findChild<QRadioButton*>("1065")->click();
    window->findChild<QComboBox*>("1107")->setCurrentIndex(1);
    window->findChild<QPushButton*>("1027")->click();
  }
  static std::vector<std::string> PlanRows() {
    return HostRows("SELECT 'EVENTS', OBJECTID FROM KESTROVA.EVENTS WHERE EVENTID = 20 UNION ALL "
                    "SELECT 'ELRDEF', RULE_NAME FROM KESTROVA.ELRDEF E JOIN KESTROVA.EVENTS V ON "
                    "V.OBJECTID = E.SET_ID WHERE V.EVENTID = 20");
  }

  CString m_rowText;
};

TEST_F(HostSetBuildPlan, WithoutAClientOrWithAnOldOneNoDialogOpens) {
  {
    EssFolder empty("");
    PressEssbase(nullptr, nullptr);
    const std::vector<QString> messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].startsWith(QString::fromStdString(empty.Path() + "/bin/essapin.so\n")));
  }
  EssFolder old(KV_OLAP_STANDIN);
  setenv("KV_OLAP_API_VERSION", "4.0", 1);
  PressEssbase(nullptr, nullptr);
  unsetenv("KV_OLAP_API_VERSION");
  EXPECT_EQ(TakeMessages(),
            std::vector<QString>{"The Essbase client is version 4.0; Essbase build plans need version 5 or later."});
  EXPECT_EQ(PlanRows(), std::vector<std::string>{});
}

TEST_F(HostSetBuildPlan, APlanIsSavedOpenedAgainKeptWhenRefusedAndRemovedWithItsLastStep) {
  EssFolder olap(KV_OLAP_STANDIN);
  olap.AddServer("OLAPSRV", kOlapServer);
  PressEssbase("SECRET1", [](QWidget* window) {
    AddCalcStep(window);
    window->findChild<QPushButton*>("1")->click();
  });
  EXPECT_EQ(TakeMessages(), std::vector<QString>{});
  const std::vector<std::string> events = HostRows("SELECT OBJECTID FROM KESTROVA.EVENTS WHERE EVENTID = 20");
  ASSERT_EQ(events.size(), 1u);
  const std::string plan = events[0];
  EXPECT_EQ(std::string(m_rowText), "20 (" + plan + ")");
  EXPECT_EQ(HostRows("SELECT CONTAINER_ID, SEQUENCE, SERIAL FROM KESTROVA.OBORG WHERE OBJECTID = " + plan),
            std::vector<std::string>{"20|-1|Y"});
  EXPECT_EQ(HostRows("SELECT LOAD_OLAP_APP, RULE_NAME FROM KESTROVA.ELRDEF WHERE SET_ID = " + plan),
            std::vector<std::string>{"APP1|CALCALL"});
  // The passwords are stored enciphered, never as typed.
  const std::vector<std::string> passwords =
      HostRows("SELECT \"VALUE\" FROM KESTROVA.OBATR WHERE OBJECTID = " + plan + " AND KEYWORD = 'LOAD_OLAP_PWD'");
  ASSERT_EQ(passwords.size(), 1u);
  EXPECT_NE(passwords[0], "SECRET1");

  // Opened again: the stored step is there; a refused save keeps the plan.
  RefuseNext("ELRDEF", "INSERT", -551);
  PressEssbase("SECRET1", [](QWidget* window) {
    EXPECT_EQ(window->findChild<QListWidget*>("1048")->count(), 1);
    AddCalcStep(window);
    window->findChild<QPushButton*>("1")->click();
  });
  TakeMessages();
  EXPECT_EQ(HostRows("SELECT RULE_NAME FROM KESTROVA.ELRDEF WHERE SET_ID = " + plan),
            std::vector<std::string>{"CALCALL"});

  // Every step removed: the plan goes.
  PressEssbase("SECRET1", [](QWidget* window) {
    auto* steps = window->findChild<QListWidget*>("1048");
    steps->setCurrentRow(0);
    CDialog* dialog = dynamic_cast<CDialog*>(window);
    dialog->OnCommand(1018, 0);
    EXPECT_EQ(steps->count(), 0);
    window->findChild<QPushButton*>("1")->click();
  });
  EXPECT_EQ(HostRows("SELECT COUNT(*) FROM KESTROVA.OBINST WHERE OBJECTID = " + plan), std::vector<std::string>{"0"});
  EXPECT_EQ(std::string(m_rowText), "20");
}

}  // namespace
