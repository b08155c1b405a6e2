/*
 * Tests the branding library at two levels. The Branding fixture mostly loads a library through
 * KvOemDll and looks at the windows and static settings that result, while the later tests call
 * the title and menu functions directly. The edition comes from the registry and the window
 * settings are static members, so both outlive a test and TearDown has to put them back. The menu
 * tests build numbered menus and check what is left after the removals.
 */
#include "KvOemDll.h"
#include "KvOemEditions.h"
#include "KvOemMenus.h"
#include "KvProfile.h"
#include "KvTranslation.h"
#include "KvResourceModule.h"
#include "KvlAboutDialog.h"
#include "KvlSplashWindow.h"
#include "TestApp.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// 0 stands for no edition: the entry is removed rather than written as 0.
void SetEdition(int edition) {
  auto registry = KvRegistry::Open();
  if (edition == 0)
    registry->remove("Software/Kestrova/Global/OEM ID");
  else
    registry->setValue("Software/Kestrova/Global/OEM ID", edition);
}

// Each test starts without a branding library and with the built-in
// splash and About settings, and leaves them so.
class Branding : public ::testing::Test {
protected:
  QTemporaryDir folder;
  void SetUp() override {
    KvTestApp();
    // Taking the boxes empties the record, so a test counts only its own.
    KvTakeMessageBoxes();
    KvTranslation::SetExplicitLanguageInRegistry("ENU");
  }
  // The order matters: the windows go first, while the library whose resources they may use is
  // still attached, and only then is it detached and the folder forgotten.
  void TearDown() override {
    KvlSplashWindow::HideSplashWindow();
    KvlSplashWindow::EnableSplashWindow(FALSE);
    // Objects given to deleteLater wait for an event loop, and none is running here, so their
    // deletion is forced before the library goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    KvOemDll::Detach();
    KvOemDll::SetLibraryFolder("");
    SetEdition(0);
    // The library's calls overwrite these static members with its own ids, which mean nothing once
    // it is detached.
    KvlSplashWindow::m_SplashBitmapId = KvlAboutDialog::m_SplashBitmapId = 16961;
    KvlSplashWindow::m_AppInfoId = KvlAboutDialog::m_AppInfoId = 16800;
    KvlSplashWindow::m_CopyrightId = KvlAboutDialog::m_CopyrightId = 16902;
    KvlSplashWindow::m_FontColor = KvlAboutDialog::m_FontColor = RGB(255, 255, 255);
    KvlAboutDialog::m_AboutTitleId = 16801;
  }
  // The folder is given with a trailing slash, here and in the other tests.
  void UseBuiltLibrary() { KvOemDll::SetLibraryFolder((KvTestBinFolder() + "/").toUtf8().constData()); }
  // A failed ASSERT leaves only this helper, not the calling test; the library folder is then not
  // set.
  void Place(const char* built, const char* name) {
    ASSERT_TRUE(QFile::copy(KvTestBinFolder() + "/" + built, folder.path() + "/" + name));
    KvOemDll::SetLibraryFolder((folder.path() + "/").toUtf8().constData());
  }
  // Runs the About box and returns its title.
  static QString AboutTitle(const char* name) {
    QString title;
    // The box blocks until it is closed, so the closing step has to be queued beforehand and runs
    // inside the box's own event loop. Capturing title by reference works because this function is
    // still waiting then. If no modal box is up, the title stays empty.
    QTimer::singleShot(0, [&title] {
      if (QWidget* box = QApplication::activeModalWidget()) {
        title = box->windowTitle();
        box->close();
      }
    });
    KvlAboutDialog::OemShowAboutDialog(name, nullptr, nullptr);
    return title;
  }
};

// Goes through the whole path with no edition in the registry: edition 1000, its white texts drawn
// over the picture, and no message box along the way.
TEST_F(Branding, WithoutEditionTheMakersBrand) {
  UseBuiltLibrary();
  ASSERT_TRUE(KvOemDll::Attach());
  EXPECT_EQ(1000u, KvOemDll::OEMType());
  EXPECT_EQ(1100u, KvOemDll::NewButtonDefault());
  KvlSplashWindow::OemEnableSplashWindow(TRUE);
  KvlSplashWindow::OemShowSplashWindow("Kestrova Console", nullptr);
  ASSERT_NE(nullptr, KvlSplashWindow::c_pSplashWnd);
  EXPECT_EQ(1000u, KvlSplashWindow::m_SplashBitmapId);
  EXPECT_EQ(RGB(255, 255, 255), KvlSplashWindow::m_FontColor);
  EXPECT_TRUE(KvlSplashWindow::c_pSplashWnd->ShowsTexts());
  KvlSplashWindow::OemHideSplashWindow();
  EXPECT_EQ(nullptr, KvlSplashWindow::c_pSplashWnd);
  EXPECT_EQ("About Kestrova Console", AboutTitle("Kestrova Console"));
  EXPECT_TRUE(KvTakeMessageBoxes().empty());
}

TEST_F(Branding, Edition5000SplashCarriesItsOwnTextsAndAboutNamesTheVersion) {
  SetEdition(5000);
  UseBuiltLibrary();
  ASSERT_TRUE(KvOemDll::Attach());
  EXPECT_EQ(426u, KvOemDll::NewButtonDefault());
  KvlSplashWindow::OemEnableSplashWindow(TRUE);
  KvlSplashWindow::OemShowSplashWindow("Query", "details");
  ASSERT_NE(nullptr, KvlSplashWindow::c_pSplashWnd);
  // The splash has a picture of its own, 5002, whereas the About box of this edition uses 5000.
  EXPECT_EQ(5002u, KvlSplashWindow::m_SplashBitmapId);
  EXPECT_FALSE(KvlSplashWindow::c_pSplashWnd->ShowsTexts());
  // The suffix is string 5112 of the library, added to the name before the "About %1" text is
  // filled in.
  EXPECT_EQ("About Query 2026 Edition", AboutTitle("Query"));
  EXPECT_EQ(RGB(0, 0, 0), KvlAboutDialog::m_FontColor);
}

// Calls the splash lookup, which for these editions returns the About values, so both tables are
// covered. The pairs show that edition 3000 depends on the name, in any case, that 2000 ignores
// it, and that the unknown 1234 gets the 1000 set.
TEST_F(Branding, EditionTablesByName) {
  struct Case {
    DWORD edition;
    const char* name;
    UINT bitmap, info;
    COLORREF colour;
  };
  for (const Case& c : {Case{3000, "OSTRANE", 2000, 3000, RGB(0, 0, 0)}, Case{3000, "Other", 1000, 1000, RGB(255, 255, 255)},
                        Case{2000, "Other", 2000, 2000, RGB(0, 0, 0)}, Case{4000, "x", 4000, 4000, RGB(255, 255, 255)},
                        Case{1234, "x", 1000, 1000, RGB(255, 255, 255)}}) {
    const KvOemBranding b = KvOemSplashBranding(c.edition, c.name);
    EXPECT_EQ(c.bitmap, b.bitmap) << c.edition << c.name;
    EXPECT_EQ(c.info, b.info) << c.edition << c.name;
    // Holds the numbering rule that a notice follows its info text, such as 3000 and 3001.
    EXPECT_EQ(c.info + 1, b.notice);
    EXPECT_EQ(c.colour, b.colour) << c.edition << c.name;
    EXPECT_TRUE(b.drawTexts);
  }
}

TEST_F(Branding, LibraryMissingAnEntryPointIsNotAttached) {
  // The library is copied under the name that Attach looks for, so the failure comes from its
  // contents and not from a missing file.
  Place("kvtest_oem_incomplete.so", "KVOEMENU.so");
  EXPECT_FALSE(KvOemDll::Attach());
  EXPECT_FALSE(KvOemDll::IsAttached());
  // The built-in splash stands in.
  KvlSplashWindow::OemEnableSplashWindow(TRUE);
  KvlSplashWindow::OemShowSplashWindow("Test", nullptr);
  ASSERT_NE(nullptr, KvlSplashWindow::c_pSplashWnd);
  // 16961 is the built-in picture; an id from the library here would mean that it had been used.
  EXPECT_EQ(16961u, KvlSplashWindow::m_SplashBitmapId);
}

TEST_F(Branding, LanguageSpecificLibraryComesFirst) {
  // The folder holds the library under its German name only, so the first Attach can succeed
  // through that name alone.
  Place("KVOEMENU.so", "KVOEMDEU.so");
  KvTranslation::SetExplicitLanguageInRegistry("DEU");
  EXPECT_TRUE(KvOemDll::Attach());
  KvOemDll::Detach();
  KvTranslation::SetExplicitLanguageInRegistry("ENU");
  EXPECT_FALSE(KvOemDll::Attach());  // neither KVOEMENU nor KVOEMDEU for English
  const auto boxes = KvTakeMessageBoxes();
  // One box in total: the successful German attempt reported nothing, and the failed one names the
  // file it wanted.
  ASSERT_EQ(1u, boxes.size());
  EXPECT_TRUE(boxes[0].endsWith("\nKVOEMENU.so"));
}

TEST_F(Branding, WithoutTheLibraryCallsGiveTheMakersBrandAndChangeNothing) {
  // The edition is set on purpose: the answers below must still be those of edition 1000, since
  // there is no library to ask.
  SetEdition(5000);
  KvOemDll::SetLibraryFolder((folder.path() + "/").toUtf8().constData());  // holds no library
  EXPECT_FALSE(KvOemDll::Attach());
  // Drops the message of the failed Attach, which is not what this test is about.
  KvTakeMessageBoxes();
  EXPECT_EQ(1000u, KvOemDll::OEMType());
  EXPECT_EQ(1100u, KvOemDll::NewButtonDefault());
  char title[16] = "unchanged";
  EXPECT_EQ(0, KvOemDll::GetApplicationTitle(title));
  EXPECT_STREQ("unchanged", title);
  auto menu = std::make_unique<QMenu>();
  menu->addAction("Only");
  KvOemDll::OEMUpdateMenus("Commands", menu.get());
  EXPECT_EQ(1, menu->actions().size());
  // Enabling and showing through KvOemDll must not create a window when no library is attached.
  KvOemDll::EnableSplashWindow(TRUE);
  KvOemDll::ShowSplashWindow("Query", nullptr);
  KvOemDll::HideSplashWindow();
  EXPECT_EQ(nullptr, KvlSplashWindow::c_pSplashWnd);
}

TEST(BrandingTitles, QueryAndReportProgramsByEdition) {
  EXPECT_EQ("orvel", KvOemProgramName("/opt/kv/orveld"));
  EXPECT_EQ("orvelpro", KvOemProgramName("/opt/kv/ORVELPRO.EXE"));
  struct Case {
    DWORD edition;
    const char* program;
    const char* title;
  };
  // The last case is neither the query nor the report program, so the buffer must keep its first
  // content even in edition 5000.
  for (const Case& c : {Case{1000, "orvel", "Query"}, Case{5000, "orvel", "Dorn Query"},
                        Case{4000, "orvelpro", "Folian"}, Case{5000, "orvelpro", "Dorn Folian"},
                        Case{5000, "trbmgr", "unchanged"}}) {
    char title[64] = "unchanged";
    KvOemApplicationTitle(c.edition, c.program, title);
    EXPECT_STREQ(c.title, title) << c.program << c.edition;
  }
}

// A menu of `count` submenus, submenu s (1-based) holding `items` commands
// s*1000+0, s*1000+1, ...; extra commands can be placed at positions.
std::unique_ptr<QMenu> MakeMenu(int count, int items) {
  auto menu = std::make_unique<QMenu>();
  for (int s = 1; s <= count; ++s) {
    QMenu* sub = menu->addMenu(QString("Menu %1").arg(s));
    for (int i = 0; i < items; ++i) KvSetMenuCommand(sub->addAction(QString("Item %1").arg(i)), s * 1000 + i);
  }
  return menu;
}

// Unlike the function of the same name in the menu code, this one checks nothing: n must be from 1
// to the number of items.
QMenu* Sub(QMenu* menu, int n) { return menu->actions()[n - 1]->menu(); }

TEST(BrandingMenus, MakersEditionDropsOneCommand) {
  auto menu = MakeMenu(2, 5);
  QMenu* first = Sub(menu.get(), 1);
  auto* inner = new QMenu("Inner", first);
  // Put in front, so that it is the popup the default branch looks for: first item of the first
  // submenu.
  first->insertMenu(first->actions()[0], inner);
  for (int i = 0; i < 5; ++i) KvSetMenuCommand(inner->addAction("x"), 900 + i);
  KvOemUpdateMenus(1000, "anything", "commands", menu.get());
  ASSERT_EQ(4, inner->actions().size());
  // 903 stood at position 3 and is gone, so 904 has moved up. The lower-case name shows that case
  // does not matter.
  EXPECT_EQ(904u, KvMenuCommand(inner->actions()[3]));
  KvOemUpdateMenus(2000, "orvelpro", "Commands", menu.get());  // no change in 2000
  EXPECT_EQ(4, inner->actions().size());
}

TEST(BrandingMenus, ReportCommandsMenuFifthSubmenu) {
  auto telvar = MakeMenu(8, 20);
  KvOemUpdateMenus(4000, "orvelpro", "Commands", telvar.get());
  // Ten positions are taken out of 20 items; the eighth submenu loses one and the third loses
  // four.
  EXPECT_EQ(10, Sub(telvar.get(), 5)->actions().size());
  EXPECT_EQ(19, Sub(telvar.get(), 8)->actions().size());
  EXPECT_EQ(16, Sub(telvar.get(), 3)->actions().size());

  auto without = MakeMenu(8, 20);
  KvOemUpdateMenus(5000, "orvelpro", "Commands", without.get());
  // Without command 367 the fifth submenu must stay whole, even though its positions exist.
  EXPECT_EQ(20, Sub(without.get(), 5)->actions().size());

  auto with = MakeMenu(8, 20);
  QMenu* fifth = Sub(with.get(), 5);
  KvSetMenuCommand(fifth->actions()[0], 367);
  // Last place keeps 341 clear of the four positions removed before it.
  KvSetMenuCommand(fifth->actions()[19], 341);
  KvOemUpdateMenus(5000, "orvelpro", "Commands", with.get());
  EXPECT_EQ(14, fifth->actions().size());  // 367, four positions and 341
}

TEST(BrandingMenus, QueryMenuTwoRenamesItsFirstItems) {
  auto menu = MakeMenu(3, 8);
  KvOemUpdateMenus(4000, "orvel", KvOemMenuId(2), menu.get());
  QMenu* first = Sub(menu.get(), 1);
  // Only the positional removals find anything: one of eight items here, two in the second submenu
  // and three in the third.
  ASSERT_EQ(7, first->actions().size());
  EXPECT_EQ("Item 0...", first->actions()[0]->text());
  EXPECT_EQ(33067u, KvMenuCommand(first->actions()[0]));
  EXPECT_EQ(33071u, KvMenuCommand(first->actions()[1]));
  EXPECT_EQ(6, Sub(menu.get(), 2)->actions().size());
  EXPECT_EQ(5, Sub(menu.get(), 3)->actions().size());
}

}  // namespace
