/*
 * Clicks both parts of a two-part toolbar button and checks what reaches the windows around it. In
 * each test a QWidget subclass records the messages that arrive in event(), and the assertions
 * compare them with the ids given to Init(). With its own menu the button sends commands to the
 * main window. With the drop-down style it notifies the toolbar's parent and opens no popup.
 */
#include "ControlsTestApp.h"
#include "KvWindowMessage.h"
#include "KvlTwoPartMenuBtn.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

struct MainWindow : QWidget {
  std::vector<KvWParam> commands;
  bool event(QEvent* e) override {
    if (auto* m = KvWindowMessage::From(e); m && m->Message() == KV_WM_COMMAND) commands.push_back(m->WParam());
    return QWidget::event(e);
  }
};

TEST(TwoPartMenuButton, MainPartRunsTheCommandDropDownOpensTheMenu) {
  KvlWinApp* app = KvControlsApp();
  MainWindow main;
  app->m_pMainWnd = &main;
  QToolBar toolbar(&main);
  auto* button = new KvlTwoPartMenuBtn;
  const UINT data[] = {0, 700, 500, 0, TPM_RIGHTALIGN};
  button->Init(&toolbar, data);
  button->setText("Run");
  main.setGeometry(300, 200, 300, 100);
  main.show();
  ASSERT_NE(nullptr, button->GetMenu());
  EXPECT_EQ(2, button->GetMenu()->actions().size());

  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(2, button->height() / 2));
  EXPECT_EQ(std::vector<KvWParam>{700}, main.commands);

  QPoint shownAt;
  // Queued before the click so that it fires while the menu is open inside mouseClick(); the
  // command and the position are checked as soon as the click returns.
  QTimer::singleShot(0, [&shownAt] {
    if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      shownAt = popup->pos();
      popup->actions()[1]->trigger();
      popup->close();
    }
  });
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(button->width() - 2, button->height() / 2));
  EXPECT_EQ((std::vector<KvWParam>{700, 502}), main.commands);
  EXPECT_EQ(button->MenuPosition(), shownAt);
  EXPECT_EQ(button->mapToGlobal(QPoint(0, button->height())).y(), button->MenuPosition().y());
  // Right alignment puts the menu's right edge under the button's: with that edge at global x 380
  // and a menu 120 wide, the menu starts at 260.
  EXPECT_EQ(button->mapToGlobal(QPoint(button->width(), 0)).x() - button->GetMenu()->sizeHint().width(),
            button->MenuPosition().x());

  QMenu* before = button->GetMenu();
  EXPECT_FALSE(button->SetNewMenu(4242, 0, 0));
  EXPECT_EQ(before, button->GetMenu());
  // The main window lives on this test's stack, so the application must drop its pointer before
  // the window goes.
  app->m_pMainWnd = nullptr;
}

TEST(TwoPartMenuButton, DropDownStyleTellsTheToolbarsOwnerInstead) {
  KvControlsApp();
  struct Owner : QWidget {
    std::vector<KvNotifyToolbar> notified;
    bool downMeanwhile = false;
    QWidget* button = nullptr;
    bool event(QEvent* e) override {
      if (auto* m = KvWindowMessage::From(e); m && m->Message() == KV_WM_NOTIFY) {
        notified.push_back(*reinterpret_cast<KvNotifyToolbar*>(m->LParam()));
        // Sampled inside the handler, since the button is down only while the owner handles the
        // notification and is up again when the click returns.
        downMeanwhile = static_cast<QToolButton*>(button)->isDown() && QApplication::activePopupWidget() == nullptr;
      }
      return QWidget::event(e);
    }
  } owner;
  QToolBar toolbar(&owner);
  toolbar.setObjectName("59392");
  auto* button = new KvlTwoPartMenuBtn;
  owner.button = button;
  const UINT data[] = {0, 700, 500, 0, TPM_LEFTALIGN};
  button->Init(&toolbar, data);
  button->SetButtonStyle(TBBS_DROPDOWN);
  owner.show();
  const QPoint dropPart(button->width() - 2, button->height() / 2);
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, dropPart);
  ASSERT_EQ(1u, owner.notified.size());
  EXPECT_TRUE(owner.downMeanwhile);
  EXPECT_FALSE(button->isDown());
  const KvNotifyToolbar& notice = owner.notified[0];
  EXPECT_EQ(TBN_DROPDOWN, notice.hdr.code);
  EXPECT_EQ(&toolbar, notice.hdr.hwndFrom);
  EXPECT_EQ(59392u, notice.hdr.idFrom);
  EXPECT_EQ(700, notice.iItem);
  EXPECT_EQ(button->geometry(), notice.rcButton);

  // A disabled button sends nothing, so the count stays at the one notification from before.
  button->setEnabled(false);
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, dropPart);
  EXPECT_EQ(1u, owner.notified.size());
}

}  // namespace
