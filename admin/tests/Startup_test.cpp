// Start-up of the console: with and without data sources (the driver's own
// setup sheet), the start-up prompt, the list tips, a main frame that cannot
// be loaded, a second start of the same user, and a start without its
// language module.
#include "ConsoleTestApp.h"

#include <CAdmExplorerFrame.h>
#include <CTrbMainFrame.h>
#include <KvlListItemTip.h>
#include <PelDialog.h>
#include <PelEntryPoints.h>
#include <PelProfile.h>
#include <PelTexts.h>
#include <PelWizardChooserDlg.h>

#include <algorithm>
#include <iterator>

#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Starts the console inside the test process under different profiles, data sources and drivers,
// and checks the windows, message boxes and stored values that result. SetUp brings the shared
// state, profile and data sources, into a known form; a test changes it and then calls
// StartConsole. Start-up dialogs run modally inside that call, so a ModalAnswerer has to exist
// before it. Message boxes gather until TakeMessageBoxes empties them. The last two tests also run
// the console program as a process of its own.
class Startup : public ::testing::Test {
protected:
  void SetUp() override {
    ConsoleApp();
    WriteDataSources(true);
    SetProfile(kPelPreferences, "AlwaysShowWizardPrompt", "No");
    // Drops boxes left from before, so that a test compares only the ones its own start shows.
    TakeMessageBoxes();
  }
  void TearDown() override {
    EndConsole();
    // Put back here rather than in the tests, because a failed ASSERT leaves a test body early and
    // the next test would inherit its drivers and sources.
    RegisterDrivers(false);
    WriteDataSources(true);
  }
};

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

QString SelectedTreeText(CAdmExplorerFrame* explorer) {
  return explorer->TreeView()->SelectedIndex().data().toString();
}

TEST_F(Startup, WithADataSourceOpensAMaximizedExplorerOnTheLastDataSource) {
  // The stored name differs in case from the tree's text and carries a suffix in brackets; the
  // start must still find the source and select it.
  SetProfile(kPelPreviousValues, "LastDatasource", "kestrova demo test (ann)");
  ASSERT_TRUE(StartConsole());
  CTrbMainFrame* main = MainFrame();
  ASSERT_NE(nullptr, main);
  EXPECT_TRUE(main->windowState() & Qt::WindowMaximized);
  ASSERT_EQ(1, main->ChildFrames().size());
  auto* explorer = dynamic_cast<CAdmExplorerFrame*>(main->ChildFrames()[0]);
  ASSERT_NE(nullptr, explorer);
  EXPECT_EQ("Kestrova Demo Test", SelectedTreeText(explorer));
  EXPECT_EQ(std::vector<QString>{}, TakeMessageBoxes());
}

// Only its address matters here: a slot that is not null is what makes the console offer wizards.
int NoWizard(QWidget*, KvlDatasourceListItem**, CAdmExplorerFrame*) { return 0; }

// A wizard is there while one lives.
class WizardGiven {
public:
  WizardGiven() { PelEntries().wizards[2] = &NoWizard; }
  ~WizardGiven() { PelEntries().wizards[2] = nullptr; }
};

// The console as it is before any wizard is entered.
class NoWizards {
public:
  NoWizards() {
    // The slots are copied before they are cleared; the destructor has nothing else to restore
    // them from.
    std::copy(std::begin(PelEntries().wizards), std::end(PelEntries().wizards), std::begin(m_kept));
    std::fill(std::begin(PelEntries().wizards), std::end(PelEntries().wizards), nullptr);
  }
  ~NoWizards() { std::copy(std::begin(m_kept), std::end(m_kept), std::begin(PelEntries().wizards)); }

private:
  PelEntryPoints::Wizard m_kept[kPelWizardCount] = {};
};

TEST_F(Startup, PromptShownOnlyWhenAskedAndItsBoxWrittenOnYesAndNo) {
  WizardGiven wizard;
  const struct {
    const char* stored;
    bool shown;
    const char* button;  // clicked, or Escape when null
    bool keepBox;
    const char* after;
  } cases[] = {{"No", false, nullptr, true, "No"},
               {"Yes", true, "7", false, "No"},
               {"Yes", true, nullptr, true, "Yes"},
               {"Yes", true, "6", false, "No"}};
  for (const auto& c : cases) {
    SetProfile(kPelPreferences, "AlwaysShowWizardPrompt", c.stored);
    int chooserShown = 0;
    QStringList buttons;
    ModalAnswerer answer([&](QWidget* modal) {
      if (auto* prompt = dynamic_cast<PelStartupPromptDlg*>(modal)) {
        for (auto* button : prompt->findChildren<QPushButton*>()) buttons << button->text();
        auto* box = prompt->findChild<QCheckBox*>("152");
        // Clicked only when its state differs from the wanted one, since a click toggles the box.
        if (box->isChecked() != c.keepBox) QTest::mouseClick(box, Qt::LeftButton);
        if (c.button != nullptr) QTest::mouseClick(prompt->findChild<QPushButton*>(c.button), Qt::LeftButton);
        else QTest::keyClick(prompt, Qt::Key_Escape);
      } else if (auto* chooser = dynamic_cast<PelWizardChooserDlg*>(modal)) {
        ++chooserShown;
        // The chooser opens as a second modal within the same start; unless it is ended,
        // StartConsole does not return.
        chooser->OnCommand(IDCANCEL, 0);
      }
    });
    ASSERT_TRUE(StartConsole());
    // The answerer counts the chooser too, so it is taken off. For button "6" that is 2 - 1 = 1
    // prompt; for the stored "No" it is 0 - 0.
    EXPECT_EQ(c.shown ? 1 : 0, answer.Count() - chooserShown) << c.stored;
    if (c.shown) { EXPECT_EQ((QStringList{"&Yes", "&No"}), buttons); }
    EXPECT_EQ(c.button != nullptr && QString(c.button) == "6" ? 1 : 0, chooserShown);
    EXPECT_EQ(c.after, Profile(kPelPreferences, "AlwaysShowWizardPrompt"));
    EndConsole();
  }
}

// Until a wizard is there, neither the prompt nor the wizards command offers one.
TEST_F(Startup, WithoutAnyWizardThereIsNoPromptAndNoWizardsCommand) {
  NoWizards none;
  SetProfile(kPelPreferences, "AlwaysShowWizardPrompt", "Yes");
  // Escapes whatever opens, so that an unwanted prompt fails the count below instead of blocking
  // the start.
  ModalAnswerer answer([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
  ASSERT_TRUE(StartConsole());
  EXPECT_EQ(0, answer.Count());
  EXPECT_FALSE(MainFrame()->IsCommandEnabled(15819));
  EXPECT_EQ("Yes", Profile(kPelPreferences, "AlwaysShowWizardPrompt"));
  {
    // Filling a slot enables the command in the console already running: its state is worked out
    // when asked, not fixed at the start.
    WizardGiven wizard;
    EXPECT_TRUE(MainFrame()->IsCommandEnabled(15819));
  }
}

bool SuiteDriverBuilt() { return std::filesystem::exists(KV_BIN_DIR "/KVODBCDLG.so"); }

// The driver's data-source sheet (known by its system label): the name
// typed on the page shown, then OK or Cancel.
constexpr int kSheetSystemLabel = 1033;

// Fields are looked up on the current tab's page, not on the whole sheet. Text goes in as key
// events after setting the focus, so the edits react as they do to a user. The button is named by
// its id, "1" for OK and "2" for Cancel.
void AnswerSetupSheet(QWidget* sheet, const QString& name, const char* button) {
  auto* page = sheet->findChild<QTabWidget*>()->currentWidget();
  for (const auto& [id, text] : {std::pair{"1000", name}, std::pair{"1005", QString("127.0.0.1")}}) {
    auto* edit = page->findChild<QLineEdit*>(id);
    edit->setFocus();
    QTest::keyClicks(edit, text);
  }
  sheet->findChild<QPushButton*>(button)->click();
}

TEST_F(Startup, OnlyTheExactListItemTypeMakesItemTipsAndADelayOfMinusOneSwitchesThemOff) {
  const struct {
    const char* type;
    const char* delay;
    bool made;
    int enabled;
  } cases[] = {{"Std", "1000", false, 0}, {"listitem", "1000", false, 0}, {"ListItem", "1000", true, 1},
               {"ListItem", "-1", true, 0}};
  for (const auto& c : cases) {
    // The type is compared with its case: "listitem" makes no manager. A delay of -1 still makes
    // one, but disabled, so the two outcomes are checked apart.
    SetProfile(kPelPreferences, "ListBoxTipType", c.type);
    SetProfile(kPelPreferences, "InitialListTipDelay", c.delay);
    ASSERT_TRUE(StartConsole());
    KvlListItemTipManager* tips = ConsoleApp()->m_pTipManager;
    EXPECT_EQ(c.made, tips != nullptr) << c.type;
    if (tips != nullptr) {
      EXPECT_EQ(c.enabled, tips->IsManagerEnabled()) << c.type << " " << c.delay;
    }
    EndConsole();
  }
  // SetUp does not set this key, so later tests would otherwise start with item tips.
  SetProfile(kPelPreferences, "ListBoxTipType", "Std");
}

TEST_F(Startup, WithoutDataSourcesASetupThatMakesNoneEndsTheStartAfterThePrompt) {
  if (!SuiteDriverBuilt()) GTEST_SKIP() << "the suite's driver is not built";
  const struct {
    const char* why;
    bool registered;
  } cases[] = {{"the suite's driver is not installed", false}, {"the sheet is cancelled", true}};
  WizardGiven wizard;
  for (const auto& c : cases) {
    RegisterDrivers(c.registered);
    WriteDataSources(false);
    SetProfile(kPelPreferences, "AlwaysShowWizardPrompt", "Yes");
    int sheets = 0;
    int prompts = 0;
    ModalAnswerer answer([&](QWidget* modal) {
      if (auto* prompt = dynamic_cast<PelStartupPromptDlg*>(modal)) {
        ++prompts;
        prompt->OnCommand(IDCANCEL, 0);
      } else if (modal->findChild<QWidget*>(QString::number(kSheetSystemLabel)) != nullptr) {
        ++sheets;
        // A name is typed even though the sheet is cancelled, so that its absence from odbc.ini
        // shows that Cancel wrote nothing.
        AnswerSetupSheet(modal, "Never Made", "2");
      }
    });
    EXPECT_FALSE(StartConsole()) << c.why;
    EXPECT_EQ(std::vector<QString>{Text(kPelNoDatasource)}, TakeMessageBoxes()) << c.why;
    // Without a registered driver there is no sheet to open, so the count is 0; with it, the sheet
    // opens once and is cancelled. The message and the prompt come in both cases.
    EXPECT_EQ(c.registered ? 1 : 0, sheets) << c.why;
    EXPECT_EQ(1, prompts) << c.why;
    EXPECT_EQ(std::string::npos, ReadFile(TestFolder() + "/odbc.ini").find("Never Made")) << c.why;
    // Needed after a failed start as well, so that the next case begins with a new console.
    EndConsole();
  }
}

TEST_F(Startup, ADataSourceMadeInTheDriversSetupReloadsTheExplorer) {
  if (!SuiteDriverBuilt()) GTEST_SKIP() << "the suite's driver is not built";
  RegisterDrivers(true);
  WriteDataSources(false);
  ModalAnswerer answer([](QWidget* modal) {
    if (modal->findChild<QWidget*>(QString::number(kSheetSystemLabel)) != nullptr)
      AnswerSetupSheet(modal, "Kestrova New Host", "1");
  });
  ASSERT_TRUE(StartConsole());
  // The message about missing sources comes before the setup, so it is expected although this
  // start succeeds.
  EXPECT_EQ(std::vector<QString>{Text(kPelNoDatasource)}, TakeMessageBoxes());
  // SetUp switched the prompt off, which leaves the driver's sheet as the only modal.
  EXPECT_EQ(1, answer.Count());
  // value(0) gives null for an empty list, so a missing explorer fails the assertion below instead
  // of reading out of range.
  auto* explorer = dynamic_cast<CAdmExplorerFrame*>(MainFrame()->ChildFrames().value(0));
  ASSERT_NE(nullptr, explorer);
  const QModelIndex root = explorer->TreeView()->RootIndex();
  ASSERT_EQ(1, explorer->TreeView()->Model()->rowCount(root));
  EXPECT_EQ("Kestrova New Host", explorer->TreeView()->Model()->index(0, 0, root).data().toString());
  // The new source is listed under the root, but the selection stays on the root.
  EXPECT_EQ(root, explorer->TreeView()->SelectedIndex());
}

TEST_F(Startup, AMainFrameThatCannotBeLoadedEndsTheStartWithAMessage) {
  // A language module without the main frame's menu.
  SetProfile("International", "ExplicitResourceDll", KV_BIN_DIR "/KVADMIN_noframe.so");
  // The result is kept rather than asserted at once, so that the module setting is put back before
  // a check can end the test.
  const BOOL started = StartConsole();
  SetProfile("International", "ExplicitResourceDll", "");
  EXPECT_FALSE(started);
  EXPECT_EQ(std::vector<QString>{Text(kPelMainFrameFailed)}, TakeMessageBoxes());
  EXPECT_EQ(nullptr, MainFrame());
  EXPECT_TRUE(ConsoleApp()->MainFrames().empty());
  EXPECT_EQ(1, ConsoleApp()->ExitInstance());
}

TEST_F(Startup, ASecondStartRaisesTheFirstAndEnds) {
  ASSERT_TRUE(StartConsole());
  // Minimized first, so that being raised shows as a change of state.
  MainFrame()->showMinimized();
  ASSERT_TRUE(MainFrame()->isMinimized());
  QProcess second;
  second.start(QString(KV_BIN_DIR) + "/TRBMGR", {});
  ASSERT_TRUE(second.waitForStarted());
  // qWaitFor keeps this process's events running, which the first console needs to answer the
  // second; a blocking wait on the process would hold them up.
  EXPECT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 20000));
  EXPECT_EQ(0, second.exitCode());
  // Waited for separately, because the window may be restored only after the second process has
  // ended.
  EXPECT_TRUE(QTest::qWaitFor([] { return !MainFrame()->isMinimized(); }, 5000));
}

TEST_F(Startup, WithoutItsLanguageModuleTheConsoleDoesNotStart) {
  const std::string folder = TestFolder() + "/nolanguage";
  std::filesystem::create_directories(folder);
  // The program is copied alone into the folder, so no language module lies beside it.
  std::filesystem::copy_file(std::string(KV_BIN_DIR) + "/TRBMGR", folder + "/TRBMGR",
                             std::filesystem::copy_options::overwrite_existing);
  QProcess program;
  auto environment = QProcessEnvironment::systemEnvironment();
  // Lets the copy still find its shared libraries; otherwise the loader would stop it before it
  // looked for the language module.
  environment.insert("LD_LIBRARY_PATH", KV_BIN_DIR);
  program.setProcessEnvironment(environment);
  // The picture option closes the message box that says why.
  program.start(QString::fromStdString(folder + "/TRBMGR"), {"--screenshot", QString::fromStdString(folder + "/x.png")});
  ASSERT_TRUE(program.waitForFinished(30000));
  EXPECT_EQ(1, program.exitCode());
}

}  // namespace
