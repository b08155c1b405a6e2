// The wizard sheet over the explorer: a wizard started from the chooser hides
// it while it runs, the explorer's tree follows the data source chosen on the
// data-source page, and the import sheets' simpler page picks a source
// without connecting it.
#include "ConsoleTestApp.h"

#include <CAdmExplorerFrame.h>
#include <CTrbMainFrame.h>
#include <KvResourceModule.h>
#include <KvlDatasourceListItem.h>
#include <KvlDatasourceManager.h>
#include <KvlListCtrl.h>
#include <KvlListItemArray.h>
#include <PelEntryPoints.h>
#include <PelProfile.h>
#include <PelSelectDatasourcePage.h>
#include <PelWizardChooserDlg.h>
#include <PelWizardSheet.h>

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>

namespace {

void SavePicture(QWidget* window, const char* name) {
  const char* folder = std::getenv("KV_PICTURE_DIR");
  if (folder != nullptr) window->grab().save(QString::fromLocal8Bit(folder) + '/' + name);
}

KvlDatasourceListItem* Item(const char* dsn) {
  KvlListItemArray* items = nullptr;
  KvlDatasourceManager::GetObjectA()->GetListItems(0, items, nullptr);
  for (int i = 0; items != nullptr && i < items->GetSize(); ++i)
    if (items->GetAt(i)->GetString() == dsn) return static_cast<KvlDatasourceListItem*>(items->GetAt(i));
  return nullptr;
}

// The data-source list read again from the ODBC settings.
void ReloadDatasources() {
  KvlListItemArray* items = nullptr;
  KvlDatasourceManager::GetObjectA()->GetListItems(1, items, nullptr);
}

void SelectRow(KvlListCtrl* list, KvlListItem* item) {
  for (int row = 0; row < list->GetItemCount(); ++row)
    if (list->GetListItem(row) == item)
      list->selectionModel()->select(list->Model()->index(row, 0),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

struct Seen {
  bool chooserHidden = false;
  QString title;
  QString stepTitle;
  QString restoredTitle;
  KvlListItem* treeItem = nullptr;
  int pageAfterNext = -1;
  bool chooserShownAfter = false;
} g_seen;

// A wizard of the data-source page and one page, as a chooser entry starts one.
int RunTestWizard(QWidget* parent, KvlDatasourceListItem** item, CAdmExplorerFrame* explorer) {
  CPropertyPage next(3209);
  PelWizardSheet sheet(parent, 170, 1);
  sheet.AddPage(&next);
  sheet.m_datasourcePage.m_pDatasourceItem = *item;
  sheet.SetExplorerFrame(explorer);
  ModalAnswerer answer([&](QWidget* modal) {
    if (modal != &sheet) return;
    g_seen.chooserHidden = !parent->isVisible();
    g_seen.title = sheet.windowTitle();
    sheet.SetTitleId(1008);
    g_seen.stepTitle = sheet.windowTitle();
    sheet.SetTitleId(0);
    g_seen.restoredTitle = sheet.windowTitle();
    CAdmExplorerTreeView* tree = explorer->TreeView();
    tree->Select(tree->RootIndex());
    KvlDatasourceListItem* other = Item("Kestrova Demo Second");
    SelectRow(sheet.m_datasourcePage.List(), other);
    g_seen.treeItem = tree->GetListItem(tree->SelectedIndex());
    SavePicture(&sheet, "wizard-datasource-page.png");
    SelectRow(sheet.m_datasourcePage.List(), *item);
    sheet.PressNext();
    g_seen.pageAfterNext = sheet.GetActiveIndex();
    sheet.PressCancel();
  });
  const INT_PTR result = sheet.DoModal();
  *item = sheet.GetDatasourceItem();
  return static_cast<int>(result);
}

class WizardSheet : public ::testing::Test {
protected:
  void SetUp() override {
    ConsoleApp();
    WriteDataSources(true);
    std::ofstream(TestFolder() + "/odbc.ini", std::ios::app)
        << "[Kestrova Demo Second]\nDriver=SQLite3\nDatabase=" << TestFolder() << "/second.db\n";
    SetProfile(kPelPreferences, "AlwaysShowWizardPrompt", "No");
    SetProfile(kPelPreviousValues, "LastDatasource", "Kestrova Demo Test");
    ASSERT_TRUE(StartConsole());
    ReloadDatasources();
    TakeMessageBoxes();
    g_seen = Seen{};
  }
  void TearDown() override {
    PelEntries() = PelEntryPoints{};
    WriteDataSources(true);
    ReloadDatasources();
    EndConsole();
  }
};

TEST_F(WizardSheet, TheChooserStepsAsideAndTheExplorerFollowsTheChosenSource) {
  PelEntries().wizards[0] = &RunTestWizard;
  SetProfile(kPelPreviousValues, "LastWizard", "0");
  KvlDatasourceListItem* demo = Item("Kestrova Demo Test");
  ASSERT_NE(nullptr, demo);
  MainFrame()->m_pDatasourceItem = demo;
  ModalAnswerer answer([&](QWidget* modal) {
    auto* chooser = dynamic_cast<PelWizardChooserDlg*>(modal);
    if (chooser == nullptr) return;
    // Kept open, the chooser shows again after the wizard.
    if (answer.Count() > 1) {
      g_seen.chooserShownAfter = true;
      chooser->OnCommand(IDCANCEL, 0);
      return;
    }
    chooser->findChild<QCheckBox*>("159")->setChecked(true);
    chooser->OnCommand(IDOK, 0);
  });
  MainFrame()->RunWizards();
  EXPECT_TRUE(g_seen.chooserHidden);
  EXPECT_TRUE(g_seen.chooserShownAfter);
  EXPECT_EQ(Text(170), g_seen.title);
  EXPECT_EQ(Text(1008), g_seen.stepTitle);
  EXPECT_EQ(Text(170), g_seen.restoredTitle);
  EXPECT_EQ(Item("Kestrova Demo Second"), g_seen.treeItem);
  // The demo source connects without a sign-on and the wizard goes on.
  EXPECT_EQ(1, g_seen.pageAfterNext);
  EXPECT_TRUE(demo->IsConnected());
  EXPECT_EQ(std::vector<QString>{}, TakeMessageBoxes());
}

// A wizard cancelled on its data-source page, as a user leaves it.
bool g_cancelled = false;
int CancelAtOnce(QWidget* parent, KvlDatasourceListItem** item, CAdmExplorerFrame* explorer) {
  CPropertyPage next(3209);
  PelWizardSheet sheet(parent, 170, 1);
  sheet.AddPage(&next);
  sheet.m_datasourcePage.m_pDatasourceItem = *item;
  sheet.SetExplorerFrame(explorer);
  ModalAnswerer answer([&](QWidget* modal) {
    if (modal == &sheet) sheet.PressCancel();
  });
  const INT_PTR result = sheet.DoModal();
  g_cancelled = true;
  return static_cast<int>(result);
}

TEST_F(WizardSheet, AWizardCancelledOnItsDatasourcePageEndsTheChooserAndTheFrameClosesAfter) {
  PelEntries().wizards[0] = &CancelAtOnce;
  SetProfile(kPelPreviousValues, "LastWizard", "0");
  SetProfile(kPelPreviousValues, "LastWizardKeepOpen", "0");
  QPointer<PelWizardChooserDlg> chooser;
  g_cancelled = false;
  int chosen = 0;
  ModalAnswerer answer([&](QWidget* modal) {
    if ((chooser = dynamic_cast<PelWizardChooserDlg*>(modal)) == nullptr) return;
    ++chosen;
    chooser->OnCommand(IDOK, 0);
  });
  // A chooser left hidden in its modal run is ended here, so that the test
  // reports it rather than waits for ever; closing the frame would free it.
  bool leftRunning = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!g_cancelled || chooser.isNull() || chooser->isVisible()) return;
    leftRunning = true;
    chooser->QWidget::setVisible(true);
    chooser->done(IDCANCEL);
  });
  watch.start(100);
  MainFrame()->RunWizards();
  watch.stop();
  EXPECT_FALSE(leftRunning);
  EXPECT_EQ(1, chosen) << "the chooser is not kept open";
  // The main window closes with no chooser left under it.
  MainFrame()->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(WizardSheet, TheImportPageOnlyPicksASource) {
  KvlDatasourceListItem* second = Item("Kestrova Demo Second");
  ASSERT_NE(nullptr, second);
  ASSERT_FALSE(second->IsConnected());
  KvlDatasourceListItem stranger("Nowhere", "", "", "", KvlDatasourceListItem::kOther);
  const struct {
    KvlDatasourceListItem* preselected;
    bool nextEnabled;
    KvlDatasourceListItem* chosen;
  } cases[] = {{nullptr, true, second}, {Item("Kestrova Demo Test"), true, Item("Kestrova Demo Test")},
               {&stranger, false, &stranger}};
  for (const auto& c : cases) {
    PelSelectDatasourcePage page;
    CPropertyPage next(3209);
    CPropertySheet sheet("Import");
    sheet.m_psh.dwFlags |= PSH_WIZARD;
    page.m_pDatasourceItem = c.preselected;
    page.m_nBitmapId = 128;
    sheet.AddPage(&page);
    sheet.AddPage(&next);
    bool enabled = false;
    ModalAnswerer answer([&](QWidget*) {
      enabled = sheet.GetDlgItem(ID_WIZNEXT)->isEnabled();
      if (c.preselected == nullptr) SavePicture(&sheet, "wizard-import-datasource-page.png");
      sheet.PressNext();
      sheet.PressCancel();
    });
    sheet.DoModal();
    EXPECT_EQ(c.nextEnabled, enabled);
    EXPECT_EQ(c.chosen, page.m_pDatasourceItem);
  }
  // The first row, chosen without a preselection, was not connected.
  EXPECT_FALSE(second->IsConnected());
}

// The picture stands 6 pixels in from the top left with the list level beside
// it; an id that loads no picture leaves the list where no picture would.
TEST_F(WizardSheet, TheImportPagesListStandsLevelBesideItsPictureOrWhereNoneWould) {
  constexpr UINT kNoBitmap = 1;
  ASSERT_TRUE(KvResources::LoadBitmap(kNoBitmap).isNull());
  std::map<UINT, QPoint> places;
  for (UINT bitmap : {0u, 128u, kNoBitmap}) {
    PelSelectDatasourcePage page;
    CPropertySheet sheet("Import");
    sheet.m_psh.dwFlags |= PSH_WIZARD;
    page.m_nBitmapId = bitmap;
    sheet.AddPage(&page);
    ModalAnswerer answer([&](QWidget*) {
      places[bitmap] = page.List()->geometry().topLeft();
      sheet.PressCancel();
    });
    sheet.DoModal();
  }
  EXPECT_EQ(QPoint(6 + 64 + 6, 6), places[128]);
  EXPECT_EQ(places[0], places[kNoBitmap]);
}

}  // namespace
