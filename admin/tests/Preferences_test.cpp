// The preferences sheet: OK and Cancel without Apply, shown pages write on
// OK, Cancel writes nothing, the cache folder must take a new file, and a
// new button style rebuilds the toolbars of every child.
#include "ConsoleTestApp.h"

#include <CTrbMainFrame.h>
#include <PelChildFrame.h>
#include <PelPrefsSheet.h>
#include <PelProfile.h>
#include <PelTexts.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Opens the preferences sheet on a profile without the entries under test, so that an entry read
// as "" afterwards was not written by the sheet.
class Preferences : public ::testing::Test {
protected:
  void SetUp() override {
    ConsoleApp()->SetProfileName("KVADMIN.INI");
    for (const char* key : {"AlwaysShowWizardPrompt", "ReadCatalogsFromCache", "ToolBarButtonStyle"})
      ConsoleApp()->RemoveProfileEntry(kPelPreferences, key);
    ConsoleApp()->RemoveProfileEntry(kPelCacheSettings, "CacheDirectory");
    TakeMessageBoxes();
  }
  // Runs the sheet, letting act change it and end it.
  void RunSheet(const std::function<void(PelPrefsSheet&)>& act) {
    // DoModal does not return until the sheet is closed, so the answerer has to exist before the
    // call and act has to close the sheet, by OK or Cancel, on every path.
    PelPrefsSheet sheet(nullptr, 0);
    ModalAnswerer answer([&](QWidget*) { act(sheet); });
    sheet.DoModal();
  }
};

// The sheet opens on page 0 and the test goes to page 1, so these two are written. The cache
// folder and the button style are on pages 2 and 3, which are not shown, and their entries stay
// missing.
TEST_F(Preferences, ShownPagesAreWrittenOnOkAndPagesNeverShownWriteNothing) {
  RunSheet([](PelPrefsSheet& sheet) {
    sheet.SetActivePage(1);
    // The wizard prompt defaults to on, so unchecking it is a real change and not just the default
    // written back.
    sheet.findChild<QCheckBox*>("1528")->setChecked(false);
    sheet.PressOK();
  });
  EXPECT_EQ("No", Profile(kPelPreferences, "AlwaysShowWizardPrompt"));
  EXPECT_EQ("No", Profile(kPelPreferences, "ReadCatalogsFromCache"));  // the first page was shown too
  EXPECT_EQ("", Profile(kPelCacheSettings, "CacheDirectory"));
  EXPECT_EQ("", Profile(kPelPreferences, "ToolBarButtonStyle"));
}

// Changes a box on each of two shown pages, so either one would leave an entry if Cancel wrote.
TEST_F(Preferences, CancelWritesNothing) {
  RunSheet([](PelPrefsSheet& sheet) {
    sheet.findChild<QCheckBox*>("1520")->setChecked(true);
    sheet.SetActivePage(1);
    sheet.findChild<QCheckBox*>("1528")->setChecked(false);
    sheet.PressCancel();
  });
  EXPECT_EQ("", Profile(kPelPreferences, "AlwaysShowWizardPrompt"));
  EXPECT_EQ("", Profile(kPelPreferences, "ReadCatalogsFromCache"));
}

TEST_F(Preferences, OkAndCancelKeepTheirPlacesAndTheApplySlotStaysEmpty) {
  RunSheet([](PelPrefsSheet& sheet) {
    QWidget* ok = sheet.GetDlgItem(IDOK);
    QWidget* cancel = sheet.GetDlgItem(IDCANCEL);
    // The Apply button is hidden but still exists and has a geometry, which is what the checks of
    // its slot compare. They run inside act because isVisible holds only while the sheet is open.
    QWidget* apply = sheet.GetDlgItem(ID_APPLY_NOW);
    EXPECT_TRUE(ok->isVisible() && cancel->isVisible());
    EXPECT_FALSE(apply->isVisible());
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_LT(ok->geometry().right(), cancel->x());
    // The hidden button's slot, right of Cancel, is kept empty.
    EXPECT_LT(cancel->geometry().right(), apply->x());
    EXPECT_EQ(cancel->width(), apply->width());
    EXPECT_EQ(cancel->y(), apply->y());
    sheet.PressCancel();
  });
}

// The first OK is refused and leaves the sheet on page 2; the second, with a folder that exists,
// closes it.
TEST_F(Preferences, ACacheFolderThatTakesNoFileKeepsTheCachePage) {
  const std::string missing = TestFolder() + "/no/such/folder";
  int attempts = 0;
  RunSheet([&](PelPrefsSheet& sheet) {
    sheet.SetActivePage(2);
    auto* folder = sheet.findChild<QLineEdit*>("1523");
    folder->setText(QString::fromStdString(missing));
    // 4096 is below 8192 and both are in range, so the folder is the one thing that can be
    // refused.
    sheet.findChild<QLineEdit*>("1524")->setText("4096");
    sheet.findChild<QLineEdit*>("1525")->setText("8192");
    sheet.PressOK();
    // Reached only if PressOK returned with the sheet still in use; the count of 1 checked below
    // shows that act ran this far, and once.
    ++attempts;
    EXPECT_EQ(2, sheet.GetActiveIndex());
    EXPECT_TRUE(sheet.isVisible());
    folder->setText(QString::fromStdString(TestFolder()));
    sheet.PressOK();
  });
  EXPECT_EQ(1, attempts);
  // Exactly one message: the second OK must not raise another.
  EXPECT_EQ(std::vector<QString>{Text(kPelCacheFolderFailed)}, TakeMessageBoxes());
  EXPECT_EQ(QString::fromStdString(TestFolder()), Profile(kPelCacheSettings, "CacheDirectory"));
  EXPECT_EQ("4096", Profile(kPelCacheSettings, "CacheMinimumSize"));
}

TEST_F(Preferences, SizesOutOfRangeAreRefusedByTheCheck) {
  RunSheet([&](PelPrefsSheet& sheet) {
    sheet.SetActivePage(2);
    sheet.findChild<QLineEdit*>("1523")->setText(QString::fromStdString(TestFolder()));
    // One more than the largest size taken, 999999. The folder is a good one, so its entry staying
    // empty shows that a refused OK writes nothing, not even the valid fields.
    sheet.findChild<QLineEdit*>("1525")->setText("1000000");
    sheet.PressOK();
    EXPECT_TRUE(sheet.isVisible());
    sheet.PressCancel();
  });
  EXPECT_EQ(std::vector<QString>{"Please enter an integer between 0 and 999999."}, TakeMessageBoxes());
  EXPECT_EQ("", Profile(kPelCacheSettings, "CacheDirectory"));
}

TEST_F(Preferences, AMinimumAboveTheMaximumIsRefusedWithTheFocusOnIt) {
  bool focused = false;
  RunSheet([&](PelPrefsSheet& sheet) {
    sheet.SetActivePage(2);
    sheet.findChild<QLineEdit*>("1523")->setText(QString::fromStdString(TestFolder()));
    auto* minimum = sheet.findChild<QLineEdit*>("1524");
    // 5000 and 100 are each in range; only the pair is wrong, which sets this refusal apart from
    // the range check.
    minimum->setText("5000");
    sheet.findChild<QLineEdit*>("1525")->setText("100");
    QTest::mouseClick(sheet.GetDlgItem(IDOK), Qt::LeftButton);
    EXPECT_TRUE(sheet.isVisible());
    // Read before the correction, while the refusal is the last thing that moved the focus.
    // QWidget::focusWidget gives the sheet's own focus child, even if the window is not the active
    // one.
    focused = sheet.focusWidget() == minimum;
    minimum->setText("50");
    QTest::mouseClick(sheet.GetDlgItem(IDOK), Qt::LeftButton);
  });
  EXPECT_EQ(std::vector<QString>{Text(kPelCacheMinimumOverMaximum)}, TakeMessageBoxes());
  EXPECT_TRUE(focused);
  EXPECT_EQ("50", Profile(kPelCacheSettings, "CacheMinimumSize"));
  EXPECT_EQ("100", Profile(kPelCacheSettings, "CacheMaximumSize"));
}

// Alt and each label's key reach the label's field on every page.
TEST_F(Preferences, TheCachePagesLabelsReachTheirFields) {
  std::vector<std::pair<QString, QString>> reached;
  RunSheet([&](PelPrefsSheet& sheet) {
    sheet.SetActivePage(2);
    // QApplication::focusWidget is null while no window is active, and the loop dereferences it.
    QApplication::setActiveWindow(&sheet);
    // The keys lead to 1523, 1525 and then back to 1524, so a focus that merely moved on to the
    // next field would not match.
    for (Qt::Key key : {Qt::Key_F, Qt::Key_X, Qt::Key_N}) {
      QTest::keyClick(&sheet, key, Qt::AltModifier);
      reached.emplace_back(QKeySequence(key).toString(), QApplication::focusWidget()->objectName());
    }
    sheet.PressCancel();
  });
  EXPECT_EQ(reached, (std::vector<std::pair<QString, QString>>{{"F", "1523"}, {"X", "1525"}, {"N", "1524"}}));
}

// Takes the probe through four states of the folder: the name free, a symbolic link under it, a
// plain file under it, and no folder at all. Only the first may succeed, and it leaves no file
// behind.
TEST(CacheFolderProbe, MakesItsOwnFileAndNeverFollowsOrRemovesAnother) {
  ConsoleApp();
  const std::string folder = TestFolder() + "/probe";
  std::filesystem::create_directories(folder);
  // Has to be the very name PelProbeCacheFolder uses; with another name the planted link and file
  // would not be in its way and the refusals would not come.
  const std::string probe = folder + "/~~8372~~.~S~";
  EXPECT_TRUE(PelProbeCacheFolder(folder.c_str()));
  EXPECT_FALSE(std::filesystem::exists(probe));
  const std::string target = TestFolder() + "/precious";
  std::ofstream(target) << "keep";
  std::filesystem::create_symlink(target, probe);
  // The trailing slash is deliberate: the probe must come to the same file with or without it.
  EXPECT_FALSE(PelProbeCacheFolder((folder + "/").c_str()));
  EXPECT_TRUE(std::filesystem::exists(target));
  EXPECT_TRUE(std::filesystem::is_symlink(probe));
  // Removes the link itself, not its target. Without this step the next line would write through
  // the link into the target.
  std::filesystem::remove(probe);
  std::ofstream(probe) << "someone's";
  EXPECT_FALSE(PelProbeCacheFolder(folder.c_str()));
  EXPECT_TRUE(std::filesystem::exists(probe));
  EXPECT_FALSE(PelProbeCacheFolder((TestFolder() + "/missing").c_str()));
}

TEST_F(Preferences, ANewButtonStyleRebuildsTheChildToolbarsAndTheSameOneNothing) {
  WriteDataSources(true);
  SetProfile(kPelPreferences, "AlwaysShowWizardPrompt", "No");
  ASSERT_TRUE(StartConsole());
  PelChildFrame* explorer = MainFrame()->ActiveChildFrame();
  // Kept to compare addresses. It is last used before the style changes, since the rebuild
  // replaces this toolbar.
  QToolBar* before = explorer->GetToolBar();
  EXPECT_EQ(3015u, before->property("bitmap").toUInt());
  auto chooseStyle = [this](const char* button) {
    RunSheet([button](PelPrefsSheet& sheet) {
      sheet.SetActivePage(3);
      sheet.findChild<QRadioButton*>(button)->setChecked(true);
      sheet.PressOK();
    });
  };
  chooseStyle("1516");  // medium again
  EXPECT_EQ(before, explorer->GetToolBar());
  // A style that differs from the current one: the toolbar must come back with another bitmap, and
  // the wait animation must change its clip too.
  chooseStyle("1515");
  EXPECT_EQ("S", Profile(kPelPreferences, "ToolBarButtonStyle"));
  EXPECT_EQ(3014u, explorer->GetToolBar()->property("bitmap").toUInt());
  EXPECT_EQ(16945, explorer->WaitAnimation()->property("clip").toInt());
  // The fixture has no TearDown, so the one test that starts the console ends it itself.
  EndConsole();
}

}  // namespace
