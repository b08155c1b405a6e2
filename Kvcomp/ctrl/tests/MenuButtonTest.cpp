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
  EXPECT_EQ(button->mapToGlobal(QPoint(button->width(), 0)).x() - button->GetMenu()->sizeHint().width(),
            button->MenuPosition().x());

  QMenu* before = button->GetMenu();
  EXPECT_FALSE(button->SetNewMenu(4242, 0, 0));
  EXPECT_EQ(before, button->GetMenu());
  app->m_pMainWnd = nullptr;
}

}  // namespace
