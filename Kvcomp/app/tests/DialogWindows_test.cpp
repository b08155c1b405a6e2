/*
 * Checks windows by what they show: dialog texts in English and in a second language module, the
 * box raised by a failed data check, and the pixels of the splash picture. The language module and
 * the wait window's enabled state are shared by the whole program, so the loop over languages sets
 * them, reads the windows and puts them back before the next pass.
 */
#include "KvResourceModule.h"
#include "KvlAboutDialog.h"
#include "KvlMessageDialog.h"
#include "KvlWaitWindow.h"
#include "TestApp.h"

#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Language {
  const char* module;  // null: the program's own (English) texts
  QStringList message;
  QString about;
  QString wait;
};

QStringList MessageTexts(const KvlMessageDialog& dialog) {
  return {dialog.windowTitle(), dialog.GetDlgItemText(KvlMessageDialog::IDC_MESSAGES_LABEL),
          dialog.GetDlgItemText(KvlMessageDialog::IDC_DETAIL_LABEL), dialog.GetDlgItemText(IDCANCEL)};
}

TEST(DialogWindows, MessageAboutAndWaitWindowsTakeTheLoadedLanguagesTexts) {
  KvTestApp();
  for (const Language& language :
       {Language{nullptr, {"Errors", "&Messages:", "Message &Details:", "Close"}, "About Warehouse", "Please wait"},
        Language{"kvtest_lang_second.so", {"Errors", "&Meldungen:", "Meldungs&details:", "Schlie\u00dfen"},
                 "Info \u00fcber Warehouse", "Bitte warten"}}) {
    // Declared before the dialogs so that it is destroyed after them; it stays null for English.
    std::unique_ptr<KvResourceModule> module;
    if (language.module != nullptr) {
      QString error;
      module = KvResourceModule::Load(KvTestBinFolder() + "/" + language.module, &error);
      ASSERT_NE(nullptr, module) << error.toStdString();
    }
    KvResources::SetResourceModule(module.get());
    CStringArray messages;
    KvlMessageDialog message(messages, "Errors", nullptr);
    ASSERT_TRUE(message.Create());
    EXPECT_EQ(language.message, MessageTexts(message));
    KvlAboutDialog about("Warehouse", nullptr);
    ASSERT_TRUE(about.Create());
    EXPECT_EQ(language.about, about.windowTitle());
    EXPECT_EQ("OK", about.GetDlgItemText(IDOK));
    QWidget owner;
    owner.show();
    KvlWaitWindow::EnableWaitWindow(TRUE);
    KvlWaitWindow::ShowWaitWindow(&owner, 0);
    // The window may appear with a delay, so this polls; the null test comes first to guard the
    // call.
    QTRY_VERIFY(KvlWaitWindow::c_pWaitWnd != nullptr && KvlWaitWindow::c_pWaitWnd->isVisible());
    EXPECT_EQ(language.wait, KvlWaitWindow::c_pWaitWnd->windowTitle());
    KvlWaitWindow::HideWaitWindowNow();
    KvlWaitWindow::EnableWaitWindow(FALSE);
    // The module is freed at the end of this pass, so it must be unset first.
    KvResources::SetResourceModule(nullptr);
  }
  // Deferred deletions wait for an event loop, which this test does not return to, so they are
  // carried out here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(DialogWindows, FailedDataCheckIsAMessageBoxOfTheProgram) {
  KvTestApp();
  struct PortDialog : CDialog {
    int port = 0;
    PortDialog() : CDialog(0) { KvControl<QLineEdit>(this, 1008)->setText("port"); }
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, 1008, port); }
  } dialog;
  // Discards boxes recorded earlier, so the comparison below sees those of this check only.
  KvTakeMessageBoxes();
  EXPECT_FALSE(dialog.UpdateData(TRUE));
  EXPECT_EQ(std::vector<QString>{"Please enter an integer."}, KvTakeMessageBoxes());
}

TEST(SplashTexts, NoLineCrossesThePicturesRule) {
  KvTestApp();
  const QImage picture = KvResources::LoadBitmap(16961).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(picture.isNull());
  QImage painted = picture;
  {
    // The inner block ends the painter before the image is read.
    QPainter painter(&painted);
    KvlPaintSplashTexts(painter, {"Warehouse Administration Console", 16800, 16902, RGB(255, 255, 255),
                                  "Licensed to a very long company name that wraps", nullptr, "4.500.60"});
  }
  // Without this, drawing nothing at all would pass the pixel check below.
  ASSERT_NE(picture, painted);  // the texts were drawn
  for (int y : {43, 44})
    for (int x = 150; x < 460; ++x) ASSERT_EQ(picture.pixel(x, y), painted.pixel(x, y)) << x << "," << y;
}

}  // namespace
