// The build plan dialogs on the OLAP stand-in (linked as F/bin/essapin.so):
// the client bound only when asked (and its absence shown), the connection
// dialog's refusals, the objects of a database in their lists, the six
// operation layouts, steps kept in application runs, "*None" and
// "*Default", and a server change with steps under one handle.
#include "CEssbaseBuildPlanDlg.h"
#include "CEssbaseConnectionDlg.h"
#include "EssFixture.h"
#include "TransferTestApp.h"

#include <mfc/KvHooks.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

namespace {

const char kServer[] =
    "server\t-\tdefault\n"
    "user\tADMIN\tSECRET1\n"
    "database\tAPP1\tDB1\t3\n"
    "database\tAPP2\tDB2\t3\n"
    "object\tAPP1\tDB1\tLOADRUL\t8\n"
    "object\tAPP1\tDB1\tDIMRULE\t8\n"
    "object\tAPP1\tDB1\tSALES\t256\n"
    "object\tAPP1\tDB1\tSALESTXT\t1024\n"
    "object\tAPP1\tDB1\tOUTLINE\t1\n"
    "object\tAPP1\tDB1\tCALCALL\t2\n"
    "object\tAPP1\tDB1\tCALCNINE9\t2\n";

// Controls are found by their id as text; the id must name a combo box of the dialog.
QStringList Items(QWidget* dialog, const char* id) {
  QStringList items;
  auto* list = dialog->findChild<QComboBox*>(id);
  for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
  return items;
}

// Fills the connection dialog and presses OK.
void LogInWith(QWidget* window, const char* server, const char* user, const char* password) {
  window->findChild<QLineEdit*>("1036")->setText(server);
  window->findChild<QLineEdit*>("1034")->setText(user);
  window->findChild<QLineEdit*>("1037")->setText(password);
  window->findChild<QPushButton*>("1")->click();
}

class BuildPlanDialogs : public ::testing::Test {
protected:
  void SetUp() override {
    TransferTestAppWithTexts();
    m_folder.AddServer("OLAPSRV", kServer);
    // Takes away messages left from before, so that a test's own TakeMessages answers only what it
    // caused.
    TakeMessages();
    AnswerMessages({});
  }
  // The calls the stand-in logged, each line's function name.
  std::vector<std::string> Calls() const {
    std::vector<std::string> names;
    std::ifstream log(m_folder.Path() + "/servers/calls.log");
    for (std::string line; std::getline(log, line);) names.push_back(line.substr(0, line.find('\t')));
    return names;
  }
  static std::unique_ptr<CEssbaseBuildPlan> Plan() {
    auto plan = std::make_unique<CEssbaseBuildPlan>("OLAPSRV", "ADMIN", "SECRET1", FALSE, "SQLUSER", "SQLPW1");
    plan->m_bLoaded = TRUE;
    return plan;
  }
  // Runs the plan dialog: logged in at once, then the steps on the dialog.
  INT_PTR Run(CEssbaseBuildPlanDlg& dialog, const std::function<void(CEssbaseBuildPlanDlg&)>& steps) {
    // The first callback gets the login dialog and presses its OK with the plan's own server, user
    // and password; the second acts on the plan dialog. The steps passed in have to press OK or
    // Cancel themselves, or DoModal does not return.
    WhenModal([&dialog, steps](QWidget* login) {
      login->findChild<QPushButton*>("1")->click();
      WhenModal(login, [&dialog, steps](QWidget*) { steps(dialog); });
    });
    return dialog.DoModal();
  }

  EssFolder m_folder{KV_OLAP_STANDIN};
};

TEST(EssbaseClientRecords, NamesAreReadInsideTheirFields) {
  // Both names of the first record fill their nine bytes with no terminator, so a read without a
  // bound would run from APPLICATN on into DATABASE9. The second record, 18 bytes on, has short
  // names padded with zeros.
  const char pairs[] = "APPLICATNDATABASE9" "A\0\0\0\0\0\0\0\0B\0\0\0\0\0\0\0\0";
  const std::vector<EssDatabasePair> read = ReadDatabasePairs(pairs, 2);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(std::string(read[0].application), "APPLICATN");
  EXPECT_EQ(std::string(read[0].database), "DATABASE9");
  EXPECT_EQ(std::string(read[1].database), "B");
  char objects[2 * kEssObjectRecordSize] = {};
  std::memcpy(objects, "CALCNINE9", 9);
  // The type starts right after the nine name bytes, low byte first. Here byte 9 is 2, giving 2;
  // in the second record byte 10 is 1, giving 1 * 256 = 256.
  objects[9] = 2;
  std::memcpy(objects + kEssObjectRecordSize, "A'\"", 3);
  objects[kEssObjectRecordSize + 10] = 1;
  const std::vector<EssObject> listed = ReadObjects(objects, 2);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(std::string(listed[0].name), "CALCNINE9");
  EXPECT_EQ(listed[0].type, 2u);
  EXPECT_EQ(std::string(listed[1].name), "A'\"");
  EXPECT_EQ(listed[1].type, 256u);
  EXPECT_TRUE(ReadObjects(nullptr, 3).empty());
}

TEST_F(BuildPlanDialogs, TheConnectionRefusesEmptyFieldsWithoutACallAndAWrongPasswordWithItsStatus) {
  const EssbaseClient* client = BindEssbaseClient();
  ASSERT_NE(client, nullptr);
  EssHandle instance = 0;
  const EssInitRecord record{0x50200, nullptr, 1, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr};
  ASSERT_EQ(client->Init(&record, &instance), 0);
  CEssbaseConnectionDlg dialog(client, instance, nullptr);
  // One modal run covers three tries, as a refused OK leaves the dialog open. The empty user stops
  // in OnOK with reason code 0, WRONG is refused with the server's status, and the last is
  // accepted although the server is written in lower case.
  WhenModal([](QWidget* window) {
    LogInWith(window, "OLAPSRV", "", "SECRET1");
    LogInWith(window, "OLAPSRV", "ADMIN", "WRONG");
    SaveWindowPicture(window, "essbase-connection");
    LogInWith(window, "olapsrv", "ADMIN", "SECRET1");
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(TakeMessages(), (std::vector<QString>{"Essbase Login not accepted: Reason Code: 0",
                                                  "Essbase Login not accepted: Reason Code: 1051010"}));
  const std::vector<std::string> calls = Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "EssLogin"), 2);
  ASSERT_EQ(dialog.m_pairs.size(), 2u);
  EXPECT_EQ(std::string(dialog.m_pairs[1].application), "APP2");
  // The dialog does not log out; the accepted context is its caller's to end, before the instance.
  EXPECT_EQ(client->Logout(dialog.m_context), 0);
  EXPECT_EQ(client->Term(instance), 0);
}

// Opens an empty plan on APP1, compares the lists with kServer, then clicks through the six
// operations and checks which lists show. Last it switches to APP2, whose database has no objects.
TEST_F(BuildPlanDialogs, TheDatabasesObjectsFillTheirListsAndEachOperationShowsItsOwn) {
  const auto planned = Plan();
  CEssbaseBuildPlan& plan = *planned;
  CEssbaseBuildPlanDlg dialog(nullptr);
  dialog.TakePlan(plan);
  const INT_PTR result = Run(dialog, [](CEssbaseBuildPlanDlg& d) {
    EXPECT_EQ(Items(&d, "1039"), (QStringList{"APP1", "APP2"}));
    EXPECT_EQ(Items(&d, "1041"), QStringList{"DB1"});
    EXPECT_EQ(Items(&d, "1044"), (QStringList{"LOADRUL", "DIMRULE"}));
    // "*None" here and "*Default" in the scripts take row 0, so real names start at row 1; the
    // plain rules list has no such row.
    EXPECT_EQ(Items(&d, "1046"), (QStringList{"*None", "LOADRUL", "DIMRULE"}));
    EXPECT_EQ(Items(&d, "1067"), (QStringList{"SALES", "SALESTXT"}));
    EXPECT_EQ(Items(&d, "1107"), (QStringList{"*Default", "CALCALL", "CALCNINE9"}));
    EXPECT_EQ(d.findChild<QLineEdit*>("1109")->text(), "OLAPSRV(ADMIN)");
    EXPECT_EQ(d.Operation(), CBuildPlanStep::CalcScript);
    const struct {
      const char* radio;
      const char* label;
      const char* list;
      bool dataFiles;
      const char* picture;
    } layouts[] = {
        {"1091", "Type of Data to be Cleared", "1045", false, "build-plan-clear"},
        {"1088", "SQL Rules for Dimension Build", "1044", false, "build-plan-sql-dimension"},
        {"1089", "Rules File for Dimension Build", "1044", true, "build-plan-file-dimension"},
        {"1062", "SQL Rules for Data Load", "1044", false, "build-plan-sql-load"},
        {"1063", "Rules File for Data Load", "1046", true, "build-plan-file-load"},
        {"1065", "Calc Script", "1107", false, "build-plan-calc"},
    };
    for (const auto& layout : layouts) {
      d.findChild<QRadioButton*>(layout.radio)->click();
      EXPECT_EQ(d.findChild<QLabel*>("1104")->text(), layout.label);
      // Looks at all four first lists, so that one left visible from the operation before is
      // caught too.
      for (const char* list : {"1045", "1044", "1046", "1107"})
        EXPECT_EQ(d.findChild<QComboBox*>(list)->isVisible(), std::string(list) == layout.list) << layout.radio;
      EXPECT_EQ(d.findChild<QComboBox*>("1067")->isVisible(), layout.dataFiles) << layout.radio;
      SaveWindowPicture(&d, layout.picture);
    }
    // A database without rules or data files offers only calc scripts and clears.
    auto* applications = d.findChild<QComboBox*>("1039");
    applications->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // test emits it.
    emit applications->activated(1);
    for (const char* radio : {"1062", "1088", "1063", "1089"})
      EXPECT_FALSE(d.findChild<QRadioButton*>(radio)->isEnabled()) << radio;
    d.findChild<QPushButton*>("2")->click();
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(TakeMessages(), std::vector<QString>{});
  EXPECT_TRUE(plan.m_steps.empty());
}

// Starts from three calc steps, adds a file load and a clear while the first APP1 run is selected,
// and checks that both land in that run and that no placeholder of a list is stored as a name.
TEST_F(BuildPlanDialogs, StepsJoinTheirApplicationsRunAndNoneAndDefaultStoreNothing) {
  const auto planned = Plan();
  CEssbaseBuildPlan& plan = *planned;
  // Pushed directly and not through AddStep, to get APP1 in two separate runs.
  plan.m_steps.push_back(std::make_unique<CBuildPlanStep>());
  plan.m_steps.push_back(std::make_unique<CBuildPlanStep>());
  plan.m_steps.push_back(std::make_unique<CBuildPlanStep>());
  const char* apps[] = {"APP1", "APP2", "APP1"};
  for (int i = 0; i < 3; ++i) {
    plan.m_steps[i]->m_nStepType = CBuildPlanStep::CalcScript;
    plan.m_steps[i]->m_strApp = apps[i];
    plan.m_steps[i]->m_strDb = i == 1 ? "DB2" : "DB1";
  }
  CEssbaseBuildPlanDlg dialog(nullptr);
  dialog.TakePlan(plan);
  ASSERT_EQ(Run(dialog, [](CEssbaseBuildPlanDlg& d) {
              auto* steps = d.findChild<QListWidget*>("1048");
              auto enabled = [&d](const char* id) { return d.findChild<QToolButton*>(id)->isEnabled(); };
              steps->setCurrentRow(0);
              EXPECT_FALSE(enabled("1019"));
              EXPECT_FALSE(enabled("1020")) << "the next step is of another application";
              // A file load with "*None" after the first APP1 step.
              d.findChild<QRadioButton*>("1063")->click();
              d.findChild<QComboBox*>("1046")->setCurrentIndex(0);
              // Row 1 of the data files is SALESTXT, whose type 1024 becomes the step's option.
              d.findChild<QComboBox*>("1067")->setCurrentIndex(1);
              d.findChild<QPushButton*>("1027")->click();
              // The new step went in at 1, the end of the first APP1 run, and not behind the last
              // APP1 step.
              EXPECT_EQ(steps->currentRow(), 1);
              EXPECT_TRUE(enabled("1019"));
              // Adding ends in ShowStep, which turns the step's empty rule back into row 0.
              EXPECT_EQ(d.findChild<QComboBox*>("1046")->currentText(), "*None");
              d.findChild<QRadioButton*>("1091")->click();
              d.findChild<QComboBox*>("1045")->setCurrentIndex(1);
              emit d.findChild<QComboBox*>("1045")->activated(1);
              d.findChild<QPushButton*>("1027")->click();
              SaveWindowPicture(&d, "build-plan-steps");
              d.findChild<QPushButton*>("1")->click();
            }),
            IDOK);
  ASSERT_EQ(plan.m_steps.size(), 5u);
  const struct {
    const char* app;
    int kind;
    long option;
    const char* object1;
    const char* object2;
  } expected[] = {{"APP1", CBuildPlanStep::CalcScript, -1, "", ""},
                  {"APP1", CBuildPlanStep::FileDataLoad, 1024, "SALESTXT", ""},
                  {"APP1", CBuildPlanStep::ClearData, 3, "", ""},
                  {"APP2", CBuildPlanStep::CalcScript, -1, "", ""},
                  {"APP1", CBuildPlanStep::CalcScript, -1, "", ""}};
  // The two added steps are at 1 and 2; the APP2 step and the second APP1 run have moved to 3 and
  // 4, otherwise unchanged.
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const CBuildPlanStep& step = *plan.m_steps[i];
    EXPECT_EQ(std::string(step.m_strApp), expected[i].app);
    EXPECT_EQ(step.m_nStepType, expected[i].kind);
    EXPECT_EQ(step.m_nObjType, expected[i].option);
    EXPECT_EQ(std::string(step.m_strObjRef), expected[i].object1);
    EXPECT_EQ(std::string(step.m_strRule), expected[i].object2);
  }
  EXPECT_EQ(std::string(plan.m_strOlapPwd), "SECRET1");
  EXPECT_TRUE(plan.m_bLoaded);
  EXPECT_EQ(std::string(plan.m_str400Uid), "SQLUSER");
}

// Runs once per answer to the warning that a server change drops the steps: Cancel keeps the one
// step and OLAPSRV, OK leaves no step and OTHERSRV.
TEST_F(BuildPlanDialogs, AServerChangeWithStepsClearsThemOrLogsInAgainUnderTheOneHandle) {
  m_folder.AddServer("OTHERSRV", kServer);
  for (const int answer : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(answer);
    const auto planned = Plan();
  CEssbaseBuildPlan& plan = *planned;
    plan.AddStep(CBuildPlanStep::CalcScript, "APP1", "DB1", FALSE, -1, "", "");
    CEssbaseBuildPlanDlg dialog(nullptr);
    dialog.TakePlan(plan);
    AnswerMessages({answer});
    ASSERT_EQ(Run(dialog, [](CEssbaseBuildPlanDlg& d) {
                // Set up before the button is pressed, since click() does not return while a
                // dialog it opened is running.
                WhenModal(&d, [](QWidget* login) { LogInWith(login, "OTHERSRV", "ADMIN", "SECRET1"); });
                d.findChild<QPushButton*>("1036")->click();
                d.findChild<QPushButton*>("1")->click();
              }),
              IDOK);
    EXPECT_EQ(TakeMessages(), std::vector<QString>{"Changing your Essbase Server will cause you to lose all of your "
                                                   "defined operations."});
    EXPECT_EQ(plan.m_steps.size(), answer == IDOK ? 0u : 1u);
    EXPECT_EQ(std::string(plan.m_strOlapServer), answer == IDOK ? "OTHERSRV" : "OLAPSRV");
  }
  // Every login was let go before the next, and the client ended.
  int open = 0;
  const std::vector<std::string> calls = Calls();
  for (const std::string& call : calls) {
    // The count must be 1 after a login, so a login made while another is still open fails here;
    // ending at 0 shows that the last one was let go as well.
    if (call == "EssLogin") { EXPECT_EQ(++open, 1); }
    if (call == "EssLogout") --open;
  }
  EXPECT_EQ(open, 0);
  // One per dialog; the log runs on through both passes of the loop.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "EssTerm"), 2);
}

}  // namespace
