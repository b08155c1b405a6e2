// The wizard chooser the main frame runs: its place by the frame, a stored
// choice that names no button, a wizard not built yet, a wizard run with the
// frame's data source and explorer, and the choice written back however the
// chooser ends; the wizards' data-source page as its owner sets it.
#include "ConsoleTestApp.h"

#include <CAdmExplorerFrame.h>
#include <CPropertySheet.h>
#include <CTrbMainFrame.h>
#include <KvlInfoManager.h>
#include <PelEntryPoints.h>
#include <PelProfile.h>
#include <PelTexts.h>
#include <PelWizSelectDatasourcePage.h>
#include <PelWizardChooserDlg.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

constexpr unsigned kNotAvailable = 161;

struct WizardCall {
  bool fromChooser = false;
  KvlDatasourceListItem* item = nullptr;
  CAdmExplorerFrame* explorer = nullptr;
};
std::vector<WizardCall> g_calls;

int RecordWizard(QWidget* parent, KvlDatasourceListItem** item, CAdmExplorerFrame* explorer) {
  g_calls.push_back({dynamic_cast<PelWizardChooserDlg*>(parent) != nullptr, *item, explorer});
  return IDOK;
}

class WizardChooser : public ::testing::Test {
protected:
  void SetUp() override {
    ConsoleApp();
    WriteDataSources(true);
    SetProfile(kPelPreferences, "AlwaysShowWizardPrompt", "No");
    SetProfile(kPelPreviousValues, "LastDatasource", "Kestrova Demo Test");
    ASSERT_TRUE(StartConsole());
    TakeMessageBoxes();
    g_calls.clear();
  }
  void TearDown() override {
    PelEntries() = PelEntryPoints{};
    EndConsole();
  }
  bool AnyButtonChecked(QWidget* chooser) {
    for (auto* button : chooser->findChildren<QRadioButton*>())
      if (button->isChecked()) return true;
    return false;
  }
};

TEST_F(WizardChooser, AStoredChoiceOfNoButtonSaysNotAvailableAndIsWrittenBackAsNone) {
  SetProfile(kPelPreviousValues, "LastWizard", "7");
  // The maximized frame's geometry settles once the platform has its state.
  QApplication::processEvents();
  bool checked = true;
  bool openAfterOk = false;
  QPoint placed;
  QPoint expected;
  ModalAnswerer answer([&](QWidget* modal) {
    auto* chooser = static_cast<PelWizardChooserDlg*>(modal);
    checked = AnyButtonChecked(chooser);
    // 25 pixels left of the frame's right edge, 100 below its top.
    const QRect frame = MainFrame()->frameGeometry();
    expected = QPoint(frame.x() + frame.width() - chooser->width() - 25, frame.y() + 100);
    placed = chooser->pos();
    chooser->OnCommand(IDOK, 0);
    openAfterOk = chooser->isVisible();
    chooser->OnCommand(IDCANCEL, 0);
  });
  MainFrame()->RunWizards();
  EXPECT_EQ(1, answer.Count());
  EXPECT_FALSE(checked);
  EXPECT_TRUE(openAfterOk);
  EXPECT_EQ(std::vector<QString>{Text(kNotAvailable)}, TakeMessageBoxes());
  EXPECT_EQ("-1", Profile(kPelPreviousValues, "LastWizard"));
  EXPECT_EQ(expected, placed);
}

TEST_F(WizardChooser, AWizardRunsWithTheFramesSourceAndExplorerAndKeepOpenDecidesTheEnd) {
  PelEntries().wizards[3] = &RecordWizard;
  for (bool keepOpen : {false, true}) {
    g_calls.clear();
    SetProfile(kPelPreviousValues, "LastWizard", "0");
    bool openAfterOk = true;
    size_t callsWhenShownAgain = 0;
    ModalAnswerer answer([&](QWidget* modal) {
      auto* chooser = static_cast<PelWizardChooserDlg*>(modal);
      // Kept open, the chooser shows again once the wizard has run.
      if (answer.Count() == 2) {
        callsWhenShownAgain = g_calls.size();
        chooser->OnCommand(IDCANCEL, 0);
        return;
      }
      chooser->findChild<QRadioButton*>("158")->setChecked(true);
      chooser->findChild<QCheckBox*>("159")->setChecked(keepOpen);
      chooser->OnCommand(IDOK, 0);
      openAfterOk = chooser->isVisible();
    });
    MainFrame()->RunWizards();
    ASSERT_EQ(1u, g_calls.size()) << keepOpen;
    EXPECT_TRUE(g_calls[0].fromChooser);
    EXPECT_EQ(MainFrame()->m_pDatasourceItem, g_calls[0].item);
    EXPECT_NE(nullptr, g_calls[0].item);
    EXPECT_EQ(MainFrame()->ChildFrames().value(0), g_calls[0].explorer);
    // The chooser closes before its wizard runs.
    EXPECT_FALSE(openAfterOk);
    EXPECT_EQ(keepOpen ? 2 : 1, answer.Count());
    EXPECT_EQ(keepOpen ? 1u : 0u, callsWhenShownAgain);
    EXPECT_EQ("3", Profile(kPelPreviousValues, "LastWizard"));
    EXPECT_EQ(keepOpen ? "1" : "0", Profile(kPelPreviousValues, "LastWizardKeepOpen"));
  }
  EXPECT_EQ(std::vector<QString>{}, TakeMessageBoxes());
}

TEST(WizardDatasourcePage, ShowsThePromptAndThePictureItsOwnerSet) {
  ConsoleApp();
  // The page reads the data-source list with no console started: its manager
  // goes with this set, or it outlives every later console with their connections.
  KvlInfoManagerSet managers;
  // Id 1 names no picture: the page shows none rather than an empty gap.
  const struct {
    UINT bitmap;
    bool shown;
  } cases[] = {{16901u, true}, {0u, false}, {1u, false}};
  for (const auto& c : cases) {
    const UINT bitmap = c.bitmap;
    CPropertySheet sheet("Wizard");
    PelWizSelectDatasourcePage page;
    page.m_strPrompt = "Choose the data source to set up.";
    page.m_nBitmapId = bitmap;
    page.m_nCheck = 6;
    sheet.AddPage(&page);
    ModalAnswerer answer([&](QWidget*) {
      EXPECT_EQ("Choose the data source to set up.", page.GetDlgItem<QLabel>(page.IDC_PROMPT)->text());
      auto* picture = page.GetDlgItem<QLabel>(page.IDC_PICTURE);
      EXPECT_EQ(c.shown, picture->isVisible()) << bitmap;
      EXPECT_EQ(c.shown, !picture->pixmap().isNull()) << bitmap;
      sheet.PressCancel();
    });
    EXPECT_EQ(IDCANCEL, sheet.DoModal());
    EXPECT_EQ(6, page.m_nCheck);
    EXPECT_EQ("Data Source", sheet.findChild<QTabWidget*>()->tabText(0));
  }
}

}  // namespace
