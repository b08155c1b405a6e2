/*
 * Checks the windows a program shows while it starts or works, and its about box. The splash and
 * wait windows are driven through static functions and watched through a static pointer, which is
 * null while there is no window. As that state outlives a test, each fixture hides its window,
 * disables the feature and runs pending deletes in TearDown. QTest sends the keys and clicks, and
 * QTRY_VERIFY keeps events running while a test waits for something timed.
 */
#include "KvOemDll.h"
#include "KvlAboutDialog.h"
#include "KvlSplashWindow.h"
#include "KvlWaitWindow.h"
#include "TestApp.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Each test starts with the splash disabled and has to enable it before showing it.
class SplashWindow : public ::testing::Test {
protected:
  void SetUp() override { KvTestApp(); }
  void TearDown() override {
    KvlSplashWindow::HideSplashWindow();
    KvlSplashWindow::EnableSplashWindow(FALSE);
    // Objects handed to deleteLater wait for an event loop, and none runs between tests, so their
    // delete events are sent here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST_F(SplashWindow, ShowsOnlyWhenEnabledAndOnlyOnce) {
  KvlSplashWindow::ShowSplashWindow("Test", TRUE);
  EXPECT_EQ(nullptr, KvlSplashWindow::c_pSplashWnd);
  KvlSplashWindow::EnableSplashWindow(TRUE);
  KvlSplashWindow::ShowSplashWindow("Test", TRUE);
  KvlSplashWindow* first = KvlSplashWindow::c_pSplashWnd;
  ASSERT_NE(nullptr, first);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(QSize(475, 270), first->size());
  // A second call while the splash is up changes nothing: the pointer must still be that of the
  // first window.
  KvlSplashWindow::ShowSplashWindow("Other", TRUE);
  EXPECT_EQ(first, KvlSplashWindow::c_pSplashWnd);
  KvlSplashWindow::HideSplashWindow();
  EXPECT_EQ(nullptr, KvlSplashWindow::c_pSplashWnd);
}

TEST_F(SplashWindow, KeyPressEndsItAndDoesNotReachTheProgram) {
  QLineEdit edit;
  edit.show();
  edit.activateWindow();
  edit.setFocus();
  KvlSplashWindow::EnableSplashWindow(TRUE);
  KvlSplashWindow::ShowSplashWindow("Test", TRUE);
  ASSERT_NE(nullptr, KvlSplashWindow::c_pSplashWnd);
  QTest::keyClick(&edit, Qt::Key_A);
  EXPECT_EQ(nullptr, KvlSplashWindow::c_pSplashWnd);
  // The key that ends the splash is swallowed; had it gone on to the focused edit, the text would
  // be "a".
  EXPECT_EQ("", edit.text());
  QTest::keyClick(&edit, Qt::Key_B);  // with the splash gone, keys arrive
  EXPECT_EQ("b", edit.text());
}

TEST_F(SplashWindow, ClickEndsIt) {
  QWidget other;
  other.show();
  KvlSplashWindow::EnableSplashWindow(TRUE);
  KvlSplashWindow::ShowSplashWindow("Test", TRUE);
  // The click lands on another window of the program, so the splash need not be hit itself to end.
  QTest::mouseClick(&other, Qt::LeftButton);
  EXPECT_EQ(nullptr, KvlSplashWindow::c_pSplashWnd);
}

TEST_F(SplashWindow, EndsByItselfAfterThreeSeconds) {
  KvlSplashWindow::EnableSplashWindow(TRUE);
  KvlSplashWindow::ShowSplashWindowWithVersion("Test");
  ASSERT_NE(nullptr, KvlSplashWindow::c_pSplashWnd);
  // The wait has 2 seconds of slack beyond the lifetime and ends as soon as the pointer is null.
  QTRY_VERIFY_WITH_TIMEOUT(KvlSplashWindow::c_pSplashWnd == nullptr, KvlSplashWindow::kLifetimeMs + 2000);
}

TEST_F(SplashWindow, MissingPictureShowsNothing) {
  KvlSplashWindow::EnableSplashWindow(TRUE);
  const UINT saved = KvlSplashWindow::m_SplashBitmapId;
  // No picture has this id. The id is static and shared with the other tests, so it is put back
  // right after the call.
  KvlSplashWindow::m_SplashBitmapId = 4242;
  KvlSplashWindow::ShowSplashWindow("Test", TRUE);
  KvlSplashWindow::m_SplashBitmapId = saved;
  EXPECT_EQ(nullptr, KvlSplashWindow::c_pSplashWnd);
}

class WaitWindow : public ::testing::Test {
protected:
  // As a member of the fixture the owner is destroyed after TearDown has run, so it is still there
  // when the wait window is hidden.
  QWidget owner;
  void SetUp() override {
    KvTestApp();
    owner.resize(400, 300);
    owner.show();
    KvlWaitWindow::EnableWaitWindow(TRUE);
  }
  void TearDown() override {
    KvlWaitWindow::HideWaitWindowNow();
    KvlWaitWindow::EnableWaitWindow(FALSE);
    // One test sets the delay to 0; the usual 4 seconds are put back for tests that give no delay
    // of their own.
    KvlWaitWindow::SetWaitDelay(4);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST_F(WaitWindow, NestedWaitsEndWithTheLast) {
  KvlWaitWindow::ShowWaitWindow(&owner, 0);
  KvlWaitWindow::ShowWaitWindow(&owner, 0);
  QTRY_VERIFY(KvlWaitWindow::c_pWaitWnd != nullptr && KvlWaitWindow::c_pWaitWnd->isVisible());
  EXPECT_EQ("Please wait", KvlWaitWindow::c_pWaitWnd->windowTitle());
  // Two waits were begun, so the first end brings the count from 2 to 1 and the window stays. The
  // second brings it to 0, and window and wait cursor go.
  KvlWaitWindow::HideWaitWindow();
  EXPECT_NE(nullptr, KvlWaitWindow::c_pWaitWnd);
  KvlWaitWindow::HideWaitWindow();
  EXPECT_EQ(nullptr, KvlWaitWindow::c_pWaitWnd);
  EXPECT_EQ(0, KvlWaitWindow::c_nWaitCount);
  EXPECT_EQ(nullptr, QApplication::overrideCursor());
}

TEST_F(WaitWindow, ShortWaitNeverShowsButKeepsTheWaitCursor) {
  KvlWaitWindow::ShowWaitWindow(&owner);  // the default delay of 4 seconds
  ASSERT_NE(nullptr, KvlWaitWindow::c_pWaitWnd);
  // Gives events a turn, so that a window shown too early would be visible at the next check.
  QCoreApplication::processEvents();
  EXPECT_FALSE(KvlWaitWindow::c_pWaitWnd->isVisible());
  ASSERT_NE(nullptr, QApplication::overrideCursor());
  EXPECT_EQ(Qt::WaitCursor, QApplication::overrideCursor()->shape());
  KvlWaitWindow::HideWaitWindow();
  EXPECT_EQ(nullptr, KvlWaitWindow::c_pWaitWnd);
}

TEST_F(WaitWindow, StatusMessageCommentAndMarker) {
  KvlWaitWindow::SetCommentText("dropped");  // no window yet
  KvlWaitWindow::ShowWaitWindow(&owner, 0);
  KvlWaitWindow* window = KvlWaitWindow::c_pWaitWnd;
  ASSERT_NE(nullptr, window);
  // A comment given while there is no window is lost and not kept for the next one.
  EXPECT_EQ("", window->CommentText());
  KvlWaitWindow::SetCommentText("Reading tables");
  EXPECT_EQ("Reading tables", window->CommentText());
  // Message 2025 to anybody sets the status line from a string id.
  QObject anybody;
  KvSendMessage(&anybody, KvlWaitWindow::kStatusTextMessage, 0, 16801);
  // The id travels in the last argument, and the text appears as stored, with its %1 not filled
  // in.
  EXPECT_EQ("About %1", window->StatusText());
  EXPECT_EQ(QString(40, '_'), window->MarkerText());
  // The marker starts as 40 underscores and changes by timer; the wait ends once a > stands in the
  // second place.
  QTRY_VERIFY(window->MarkerText().startsWith("_>"));
}

TEST_F(WaitWindow, RegisteredMessagesEnterAndLeaveTheWaitState) {
  struct Owner : QWidget {
    // The wait messages are offered to the handler first; QWidget sees an event only if the
    // handler did not take it.
    bool event(QEvent* e) override { return KvlHandleWaitMessages(this, e) || QWidget::event(e); }
  } window;
  // The begin message carries no delay, so the delay must be set before it is sent.
  KvlWaitWindow::SetWaitDelay(0);
  window.show();
  KvSendMessage(&window, KvRegisterWindowMessage("KestrovaBeginWait"));
  ASSERT_NE(nullptr, KvlWaitWindow::c_pWaitWnd);
  EXPECT_EQ(1, KvlWaitWindow::c_nWaitCount);
  QTRY_VERIFY(KvlWaitWindow::c_pWaitWnd->isVisible());
  KvSendMessage(&window, KvRegisterWindowMessage("KestrovaEndWait"));
  EXPECT_EQ(nullptr, KvlWaitWindow::c_pWaitWnd);
  EXPECT_EQ(0, KvlWaitWindow::c_nWaitCount);
}

TEST_F(WaitWindow, ClicksElsewhereAreHeldOffWhileWaiting) {
  QPushButton button("Go", &owner);
  int clicks = 0;
  QObject::connect(&button, &QPushButton::clicked, [&clicks] { ++clicks; });
  button.show();
  // Clicks are held off by the wait itself and not by a visible window. The same click after the
  // wait counts, which shows that the button works.
  KvlWaitWindow::ShowWaitWindow(&owner);  // still hidden: the delay runs
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(0, clicks);
  KvlWaitWindow::HideWaitWindow();
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(1, clicks);
}

TEST_F(WaitWindow, AnimationTakesThePlaceOfTheMarker) {
  KvlWaitWindow::SetAVI(16961);  // any picture resource plays as a one-frame animation
  KvlWaitWindow::ShowWaitWindow(&owner, 0);
  // Cleared before the ASSERT, which can leave the test early, so that later tests do not start
  // with the animation. The window already made keeps its choice.
  KvlWaitWindow::c_bUseAnimation = FALSE;
  ASSERT_NE(nullptr, KvlWaitWindow::c_pWaitWnd);
  EXPECT_EQ("", KvlWaitWindow::c_pWaitWnd->MarkerText());
  QTRY_VERIFY(KvlWaitWindow::c_pWaitWnd->isVisible());
}

TEST_F(WaitWindow, DisabledWaitOnlyShowsTheCursor) {
  KvlWaitWindow::EnableWaitWindow(FALSE);
  KvlWaitWindow::ShowWaitWindow(&owner, 0);
  EXPECT_EQ(nullptr, KvlWaitWindow::c_pWaitWnd);
  EXPECT_NE(nullptr, QApplication::overrideCursor());
  KvlWaitWindow::HideWaitWindow();
  EXPECT_EQ(nullptr, QApplication::overrideCursor());
}

TEST(AboutDialog, WithoutBrandingShowsTheProgramsVersion) {
  KvTestApp();
  QTemporaryDir empty;
  KvOemDll::SetLibraryFolder((empty.path() + "/").toUtf8().constData());
  QString title;
  // The about box is modal and its call does not return until it is closed. The timer must
  // therefore be queued first; it fires inside the box's own event loop, notes the title and
  // closes the box. If no box is active the title stays "none given" and the check below fails.
  QTimer::singleShot(0, [&title] {
    QWidget* box = QApplication::activeModalWidget();
    if (box == nullptr) return;
    title = box->windowTitle();
    box->close();
  });
  KvlAboutDialog::OemShowAboutDialog("Warehouse", nullptr, nullptr);
  KvOemDll::SetLibraryFolder("");
  EXPECT_EQ("About Warehouse", title);
  const auto boxes = KvTakeMessageBoxes();
  ASSERT_EQ(1u, boxes.size());  // the missing branding library is reported
  // Only the end is compared, because the folder before it is a temporary one with a changing
  // name.
  EXPECT_TRUE(boxes[0].endsWith("KVOEMENU.so"));
  EXPECT_STREQ("4.500.60", KvlAboutDialog::GetFormattedVersionString());
}

}  // namespace
