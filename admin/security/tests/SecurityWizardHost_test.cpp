// The security wizard in the console on the host stand-in, through the
// suite's driver: each kind of object page by page to Finish and what the
// host then holds and lets TESTER read; Back and Cancel with pending changes
// ask first; a kept editor stays open; rules that could reach past one
// condition are refused on the rule page and never stored.
// With KV_PICTURE_DIR set, each page is saved there for a look.
#include "HostExplorerTest.h"
#include "HostModalSteps.h"
#include "HostOdbcRows.h"
#include "PagePictureChecks.h"
#include "host_process.h"

#include <CAdmSecEditFrame.h>
#include <CAdmSecRowEditFrame.h>
#include <CTrbMainFrame.h>
#include <KvResourceModule.h>
#include <KvTranslation.h>
#include <KvlDatasourceListItem.h>
#include <KvlListCtrl.h>
#include <KvlWinApp.h>
#include <PelEntryPoints.h>
#include <PelListUtils.h>
#include <PelProfile.h>
#include <PelWizSecuritySheet.h>

#include <mfc/KvHooks.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

constexpr char kDsn[] = "Kestrova Host Demo";

std::vector<QString> g_boxes;
int g_answer = IDOK;
int g_windows = 0;  // other modal windows answered, such as the rule check's diagnostics
int Capture(LPCTSTR text, UINT, UINT) {
  g_boxes.push_back(QString::fromUtf8(text));
  return g_answer;
}

QString Text(unsigned id) { return KvResources::LoadString(id); }

void SavePicture(QWidget* window, const char* name) {
  const char* folder = std::getenv("KV_PICTURE_DIR");
  if (folder != nullptr) window->grab().save(QString::fromLocal8Bit(folder) + '/' + name);
}

// The rows of sql run as user on the stand-in's source.
std::string Query(const char* user, const std::string& sql) { return HostRows(kDsn, user, sql); }
std::string Admin(const std::string& sql) { return Query("DEMO", sql); }

// Selects the rows whose text, without its padding, is one of names.
void Select(KvlListCtrl* list, std::vector<std::string> names) {
  PelListDeselectAll(*list);
  for (int row = 0; row < list->GetItemCount(); ++row) {
    CString text = list->GetListItem(row)->GetString();
    text.TrimRight();
    if (std::find(names.begin(), names.end(), std::string(text)) != names.end())
      list->selectionModel()->select(list->Model()->index(row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
}

using Step = std::function<void(PelWizSecuritySheet&)>;

class SecurityWizard : public HostExplorerTest {
protected:
  static void SetUpTestSuite() {
    s_host = new kvtest::HostDataSource(KV_SOURCE_DIR, "/tmp/admsec-wizard", kDsn,
                                        {"--demo-catalog", "--user", "DEMO:SECRET1", "--user", "TESTER:SECRET1",
                                         "--special-authority", "DEMO:*SECADM"});
    // The wizard offers the libraries and tables the administrator manages.
    if (s_host->ready()) HostGrantDemo(kDsn, "DEMO");
  }
  static void TearDownTestSuite() { delete s_host; }
  void SetUp() override {
    if (!s_host->ready()) GTEST_SKIP() << "the driver or the stand-in is not built";
    g_boxes.clear();
    g_answer = IDOK;
    StartExplorer("ADMSEC_wizard_host_tests", s_host->folder(), &Capture, kDsn);
  }
  void TearDown() override {
    g_answer = IDNO;  // the console's questions on the way out
    HostExplorerTest::TearDown();
  }

  // Runs the chooser's security wizard, taking each step once the sheet is
  // the modal window; the sign-on on the way is answered as DEMO. Every step
  // must have run.
  void RunWizard(std::vector<Step> steps) {
    std::vector<HostModalSteps::Step> onSheet;
    for (Step& step : steps)
      onSheet.push_back([step = std::move(step)](QWidget* sheet) { step(*static_cast<PelWizSecuritySheet*>(sheet)); });
    QWidget chooser;  // stands for the chooser, which has closed before its wizard runs
    ASSERT_NE(nullptr, PelEntries().wizards[0]);
    m_steps.Run(std::move(onSheet), [&] { PelEntries().wizards[0](&chooser, &m_item, m_explorer); });
  }
  void Tick() override {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    if (dynamic_cast<PelWizSecuritySheet*>(modal) != nullptr) {
      m_steps.Take(modal);
      return;
    }
    if (!HostFirstAnswer(modal)) return;
    ++g_windows;
    HostSignOn(modal, "DEMO");
  }

  // The first steps of every kind: the data source, then the kind.
  static std::vector<Step> Start(int kind) {
    return {[](PelWizSecuritySheet& s) {
              ExpectChoicePagePicture(&s.m_datasourcePage, 15543, 15542, 15541, 9221);
              SavePicture(&s, "security-wizard-source.png");
              s.PressNext();
            },
            [kind](PelWizSecuritySheet& s) {
              ASSERT_EQ(&s.m_typePage, s.GetActivePage());
              s.m_typePage.SetKind(kind);
              SavePicture(&s, "security-wizard-kind.png");
              s.PressNext();
            }};
  }
  // The library page shows the picture of the kind it was reached for.
  static Step Library(const char* name, unsigned picture) {
    return [name, picture](PelWizSecuritySheet& s) {
      ASSERT_EQ(&s.m_tblLibPage, s.GetActivePage());
      ExpectChoicePagePicture(&s.m_tblLibPage, 15546, 3551, 15528, picture);
      Select(s.m_tblLibPage.List(), {name});
      s.PressNext();
    };
  }
  static Step Profiles(std::initializer_list<const char*> names, CPropertyPage* expected = nullptr) {
    std::vector<const char*> chosen(names);
    return [chosen](PelWizSecuritySheet& s) {
      ASSERT_EQ(&s.m_profilePage, s.GetActivePage());
      Select(s.m_profilePage.List(), std::vector<std::string>(chosen.begin(), chosen.end()));
      SavePicture(&s, "security-wizard-profiles.png");
      s.PressNext();
    };
  }
  static Step Level(int level, const char* picture, bool view = false) {
    return [level, picture, view](PelWizSecuritySheet& s) {
      ASSERT_EQ(&s.m_privPage, s.GetActivePage());
      s.m_privPage.LevelButton(level)->click();
      s.m_privPage.GetDlgItem<QCheckBox>(PelWizSecPrivPage::IDC_VIEW)->setChecked(view);
      SavePicture(&s, picture);
      s.PressFinish();
    };
  }
  // A profile's authority string on an application, as the host keeps it.
  static std::string Application(const char* user, const char* application) {
    sqlite3* db = nullptr;
    const std::string path = s_host->host().folder() + "/applications.sqlite";
    std::string authority = "[none]";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT authority FROM application_authorities WHERE user_name = ?1 AND application = ?2",
                           -1, &statement, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(statement, 1, user, -1, SQLITE_STATIC);
      sqlite3_bind_text(statement, 2, application, -1, SQLITE_STATIC);
      if (sqlite3_step(statement) == SQLITE_ROW)
        authority = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return authority;
  }
  int Editors() const {
    int count = 0;
    for (PelChildFrame* child : m_main->ChildFrames())
      count += dynamic_cast<CAdmSecEditFrame*>(child) != nullptr || dynamic_cast<CAdmSecRowEditFrame*>(child) != nullptr;
    return count;
  }

  static kvtest::HostDataSource* s_host;
  HostModalSteps m_steps;
};

kvtest::HostDataSource* SecurityWizard::s_host = nullptr;

// DEMO already manages KVDEMO, TESTER has nothing there: the buttons show the
// first profile's level, and the level chosen reaches both.
TEST_F(SecurityWizard, TheLibraryKindGivesEveryChosenProfileTheLevelAndClosesTheEditor) {
  std::vector<Step> steps = Start(kWizSecLibrary);
  steps.push_back([](PelWizSecuritySheet& s) {
    ASSERT_EQ(&s.m_libPage, s.GetActivePage());
    EXPECT_EQ(Text(9029) + " - " + Text(15019), s.windowTitle());
    Select(s.m_libPage.Available(), {"KVDEMO"});
    s.m_libPage.Add();
    SavePicture(&s, "security-wizard-libraries.png");
    s.PressNext();
  });
  steps.push_back(Profiles({"DEMO", "TESTER"}));
  steps.push_back([](PelWizSecuritySheet& s) {
    ASSERT_EQ(&s.m_privPage, s.GetActivePage());
    EXPECT_EQ(Qt::Unchecked, s.m_privPage.LevelButton(1)->checkState());
    EXPECT_EQ(Qt::Checked, s.m_privPage.LevelButton(2)->checkState());
    ASSERT_NE(nullptr, s.m_pEditor);
    // TESTER joined at Read, pending in the editor.
    EXPECT_TRUE(s.m_pEditor->IsModified());
    Level(2, "security-wizard-authority.png")(s);
  });
  RunWizard(steps);
  for (const char* profile : {"DEMO", "TESTER"})
    EXPECT_EQ("YYNY", Admin(std::string("SELECT LBAUT FROM KESTROVA.KVLIBSEC WHERE LBGRP = '") + profile +
                            "' AND LBLIB = 'KVDEMO'")
                          .substr(0, 4))
        << profile;
  EXPECT_EQ(0, Editors());
}

TEST_F(SecurityWizard, TheTableKindExcludesTesterWhoThenCannotRead) {
  ASSERT_EQ("4\n", Query("TESTER", "SELECT COUNT(*) FROM KVDEMO.ORDERS"));
  std::vector<Step> steps = Start(kWizSecTable);
  steps.push_back(Library("KVDEMO", 9223));
  steps.push_back([](PelWizSecuritySheet& s) {
    ASSERT_EQ(&s.m_tablePage, s.GetActivePage());
    Select(s.m_tablePage.Available(), {"ORDERS"});
    s.m_tablePage.Add();
    SavePicture(&s, "security-wizard-tables.png");
    s.PressNext();
  });
  steps.push_back(Profiles({"TESTER"}));
  steps.push_back(Level(3, "security-wizard-exclude.png"));
  RunWizard(steps);
  EXPECT_EQ("NNNN",
            Admin("SELECT FLAUT FROM KESTROVA.KVFILSEC WHERE FLGRP = 'TESTER' AND FLFILE = 'ORDERS'").substr(0, 4));
  EXPECT_EQ("[42501]", Query("TESTER", "SELECT COUNT(*) FROM KVDEMO.ORDERS"));
}

TEST_F(SecurityWizard, TheColumnKindOffersNoManageAndGrantsRead) {
  std::vector<Step> steps = Start(kWizSecColumn);
  steps.push_back(Library("KVDEMO", 9224));
  steps.push_back([](PelWizSecuritySheet& s) {
    ASSERT_EQ(&s.m_colParentsPage, s.GetActivePage());
    ExpectChoicePagePicture(&s.m_colParentsPage, 15548, 3553, 15508, 9224);
    Select(s.m_colParentsPage.List(), {"CUSTOMERS"});
    s.PressNext();
  });
  steps.push_back([](PelWizSecuritySheet& s) {
    ASSERT_EQ(&s.m_colPage, s.GetActivePage());
    Select(s.m_colPage.Available(), {"CITY"});
    s.m_colPage.Add();
    SavePicture(&s, "security-wizard-columns.png");
    s.PressNext();
  });
  steps.push_back(Profiles({"TESTER"}));
  steps.push_back([](PelWizSecuritySheet& s) {
    ASSERT_EQ(&s.m_privPage, s.GetActivePage());
    EXPECT_FALSE(s.m_privPage.LevelButton(2)->isVisibleTo(&s.m_privPage));
    Level(1, "security-wizard-column-authority.png")(s);
  });
  RunWizard(steps);
  EXPECT_EQ("YNNY", Admin("SELECT COAUT FROM KESTROVA.KVCOLSEC WHERE COGRP = 'TESTER' AND COFILE = 'CUSTOMERS' "
                          "AND COCOL = 'CITY'")
                        .substr(0, 4));
}

// The query-resource application: excluding TESTER from it leaves his sign-on alone.
TEST_F(SecurityWizard, TheApplicationKindExcludesTesterFromTheChosenApplication) {
  std::vector<Step> steps = Start(kWizSecApplication);
  steps.push_back([](PelWizSecuritySheet& s) {
    ASSERT_EQ(&s.m_appPage, s.GetActivePage());
    QStringList names;
    for (int row = 0; row < s.m_appPage.Available()->GetItemCount(); ++row)
      names << QString::fromUtf8(static_cast<const char*>(s.m_appPage.Available()->GetListItem(row)->GetString())).trimmed();
    const int at = std::max(names.indexOf("ORVEL_RESMGR"), names.indexOf("Query resources"));
    ASSERT_GE(at, 0) << names.join(", ").toStdString();
    Select(s.m_appPage.Available(), {names[at].toStdString()});
    s.m_appPage.Add();
    SavePicture(&s, "security-wizard-applications.png");
    s.PressNext();
  });
  steps.push_back(Profiles({"TESTER"}));
  steps.push_back(Level(3, "security-wizard-application-authority.png"));
  RunWizard(steps);
  EXPECT_EQ("NNNNN", Application("TESTER", "ORVEL_RESMGR"));
  EXPECT_EQ("YYNYY", Application("TESTER", "ORVEL"));
  EXPECT_EQ(0, Editors());
}

// The rule reaches every chosen profile, the editor stays open for review,
// and a later run shows the rule and removes it with *DELETE in any case.
TEST_F(SecurityWizard, TheRowKindGivesEveryChosenProfileTheRuleTesterThenReads) {
  const std::string rule = "CITY = 'Oakfield' OR \\CUSTNO\\ IN (1001)";
  const std::string expected = Admin("SELECT COUNT(*) FROM KVDEMO.CUSTOMERS WHERE (CITY = 'Oakfield' OR CUSTNO IN (1001))");
  auto rowSteps = [](std::initializer_list<const char*> profiles) {
    std::vector<Step> steps = Start(kWizSecRow);
    steps.push_back(Library("KVDEMO", 9225));
    steps.push_back([](PelWizSecuritySheet& s) {
      ASSERT_EQ(&s.m_rowParentsPage, s.GetActivePage());
      ExpectChoicePagePicture(&s.m_rowParentsPage, 15548, 3553, 15508, 9225);
      Select(s.m_rowParentsPage.List(), {"CUSTOMERS"});
      SavePicture(&s, "security-wizard-row-table.png");
      s.PressNext();
    });
    steps.push_back(Profiles(profiles));
    return steps;
  };
  std::vector<Step> steps = rowSteps({"TESTER", "SALES"});
  steps.push_back([&rule](PelWizSecuritySheet& s) {
    ASSERT_EQ(&s.m_rowPage, s.GetActivePage());
    EXPECT_FALSE(s.GetDlgItem(ID_WIZFINISH)->isEnabled());
    s.m_rowPage.RuleEdit()->setText(QString::fromStdString(rule));
    EXPECT_TRUE(s.GetDlgItem(ID_WIZFINISH)->isEnabled());
    s.m_rowPage.findChild<QPushButton*>("15512")->click();
    EXPECT_EQ(std::vector<QString>{Text(9037)}, g_boxes);
    s.m_rowPage.findChild<QCheckBox*>("15532")->setChecked(true);
    SavePicture(&s, "security-wizard-rule.png");
    s.PressFinish();
  });
  RunWizard(steps);
  EXPECT_EQ("2\n", Admin("SELECT COUNT(*) FROM KESTROVA.KVROWSEC WHERE RWGRP IN ('TESTER', 'SALES') AND RWRULE = '" +
                       std::string("CITY = ''Oakfield'' OR \\CUSTNO\\ IN (1001)") + "'"));
  EXPECT_EQ(expected, Query("TESTER", "SELECT COUNT(*) FROM KVDEMO.CUSTOMERS"));
  // View results: the editor stays as an ordinary editor; the kind and the box are kept for the next run.
  ASSERT_EQ(1, Editors());
  EXPECT_EQ(CString("3"), KvlWinApp::App()->GetProfileString(kPelPreviousValues, "LastSecTypeWizard", ""));
  EXPECT_EQ(CString("1"), KvlWinApp::App()->GetProfileString(kPelPreviousValues, "LastViewResults", ""));

  steps = rowSteps({"TESTER"});
  steps.push_back([&rule](PelWizSecuritySheet& s) {
    ASSERT_EQ(&s.m_rowPage, s.GetActivePage());
    EXPECT_EQ(QString::fromStdString(rule), s.m_rowPage.RuleEdit()->text());
    s.m_rowPage.RuleEdit()->setText("*delete");
    s.m_rowPage.findChild<QCheckBox*>("15532")->setChecked(false);
    s.PressFinish();
  });
  RunWizard(steps);
  EXPECT_EQ("SALES\n", Admin("SELECT RWGRP FROM KESTROVA.KVROWSEC"));
  EXPECT_EQ("1\n", Admin("SELECT COUNT(*) FROM KESTROVA.KVROWSEC"));
  // Without a rule of his own TESTER reads through his group's.
  EXPECT_EQ(expected, Query("TESTER", "SELECT COUNT(*) FROM KVDEMO.CUSTOMERS"));
  EXPECT_EQ(0, Editors());
}

TEST_F(SecurityWizard, BackAndCancelWithPendingChangesAskFirst) {
  std::vector<Step> steps = Start(kWizSecTable);
  steps.push_back(Library("KVDEMO", 9223));
  steps.push_back([](PelWizSecuritySheet& s) {
    Select(s.m_tablePage.Available(), {"ITEMS"});
    s.m_tablePage.Add();
    s.PressNext();
  });
  steps.push_back(Profiles({"TESTER"}));
  steps.push_back([](PelWizSecuritySheet& s) {
    ASSERT_EQ(&s.m_privPage, s.GetActivePage());
    s.m_privPage.LevelButton(3)->click();
    g_boxes.clear();
    g_answer = IDNO;
    s.PressBack();
    EXPECT_EQ(std::vector<QString>{Text(15043)}, g_boxes);
    EXPECT_EQ(&s.m_privPage, s.GetActivePage());
    g_answer = IDYES;
    s.PressBack();
    EXPECT_EQ(&s.m_profilePage, s.GetActivePage());
    ASSERT_NE(nullptr, s.m_pEditor);
    EXPECT_FALSE(s.m_pEditor->IsModified());
    // A change made in the editor itself: going back from the profiles asks 15042.
    CStringArray names;
    names.Add("TESTER");
    s.m_pEditor->AddProfiles(names, 3);
    g_boxes.clear();
    g_answer = IDNO;
    s.PressBack();
    EXPECT_EQ(std::vector<QString>{Text(15042)}, g_boxes);
    EXPECT_EQ(&s.m_profilePage, s.GetActivePage());
    g_answer = IDYES;
    s.PressBack();
    EXPECT_EQ(&s.m_tablePage, s.GetActivePage());
    EXPECT_EQ(nullptr, s.m_pEditor);
    s.PressNext();
  });
  steps.push_back(Profiles({"TESTER"}));
  steps.push_back([](PelWizSecuritySheet& s) {
    ASSERT_EQ(&s.m_privPage, s.GetActivePage());
    g_boxes.clear();
    g_answer = IDNO;
    s.PressCancel();
    EXPECT_EQ(std::vector<QString>{Text(15042)}, g_boxes);
    g_answer = IDYES;
    s.PressCancel();
  });
  RunWizard(steps);
  EXPECT_EQ("0\n", Admin("SELECT COUNT(*) FROM KESTROVA.KVFILSEC WHERE FLGRP = 'TESTER' AND FLFILE = 'ITEMS'"));
  EXPECT_EQ(0, Editors());
}

TEST_F(SecurityWizard, HostileRulesTypedIntoTheWizardAreRefusedAndNothingIsStored) {
  const std::string all = Query("TESTER", "SELECT COUNT(*) FROM KVDEMO.ITEMS");
  std::vector<Step> steps = Start(kWizSecRow);
  steps.push_back(Library("KVDEMO", 9225));
  steps.push_back([](PelWizSecuritySheet& s) {
    Select(s.m_rowParentsPage.List(), {"ITEMS"});
    s.PressNext();
  });
  steps.push_back(Profiles({"TESTER"}));
  steps.push_back([](PelWizSecuritySheet& s) {
    ASSERT_EQ(&s.m_rowPage, s.GetActivePage());
    for (const QString& rule : {QString("1=1) OR (1=1"), QString("ITEMNO=1; DELETE FROM KVDEMO.ITEMS"),
                                QString("ITEMNO=1 --"), QString("ITEMNO=1 /*"), QString("ITEMNO = 'open"),
                                "ITEMNO = '" + QString(1030, 'a') + "'", QString("ITEMNO = 1\tOR 1=1")}) {
      g_boxes.clear();
      g_windows = 0;
      s.m_rowPage.RuleEdit()->setText(rule);
      s.PressFinish();
      EXPECT_EQ(&s.m_rowPage, s.GetActivePage()) << rule.toStdString();
      // The rule's own problem in a message box, or the host's diagnostics in the check's list.
      EXPECT_EQ(1u, g_boxes.size() + g_windows) << rule.toStdString();
    }
    EXPECT_LE(s.m_rowPage.RuleEdit()->text().size(), 1024);
    // The refused rule is still pending: Back asks 15043, Cancel 15042.
    g_boxes.clear();
    g_answer = IDNO;
    s.PressBack();
    EXPECT_EQ(&s.m_rowPage, s.GetActivePage());
    g_answer = IDYES;
    s.PressCancel();
    EXPECT_EQ((std::vector<QString>{Text(15043), Text(15042)}), g_boxes);
  });
  RunWizard(steps);
  EXPECT_EQ("0\n", Admin("SELECT COUNT(*) FROM KESTROVA.KVROWSEC WHERE RWFILE = 'ITEMS'"));
  EXPECT_EQ(all, Query("TESTER", "SELECT COUNT(*) FROM KVDEMO.ITEMS"));
}

}  // namespace
