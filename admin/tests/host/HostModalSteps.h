// The modal windows of a console command on the host stand-in, as the host
// tests drive them from a timer: the steps a test takes in its own windows,
// and the answers to the others (message lists, the driver's sign-on).
#pragma once

#include "HostOdbcRows.h"

#include <KvlMessageDialog.h>
#include <PelMessageListDlg.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

// Lets user, signed on to dsn, manage the demo library and its three tables,
// so that the wizards' pick pages offer them.
inline void HostGrantDemo(const char* dsn, const char* user) {
  const std::string to = std::string("'") + user + "')}";
  HostRows(dsn, user, "{CALL SP_UPDATE_OWNERPRIV(NULL, NULL, NULL, 'KVDEMO (SELECT GRANT)', " + to);
  HostRows(dsn, user, "{CALL SP_UPDATE_TABPRIV(NULL, NULL, 'KVDEMO', NULL, 'CUSTOMERS ITEMS ORDERS (SELECT GRANT)', " + to);
}

// Marks the window answered; false when it was already, for each is answered once.
inline bool HostFirstAnswer(QWidget* modal) {
  if (modal->property("answered").toBool()) return false;
  modal->setProperty("answered", true);
  return true;
}

// A message list's lines are added to messages and the list closed; false
// when the window is not a message list.
inline bool HostReadMessageList(QWidget* modal, QStringList& messages) {
  auto* list = dynamic_cast<PelMessageListDlg*>(modal);
  if (list == nullptr) return false;
  if (auto* rows = list->findChild<QListWidget*>())
    for (int i = 0; i < rows->count(); ++i) messages << rows->item(i)->text();
  list->reject();
  return true;
}

// The driver's messages (a connection's failed commit, for one) are added to
// messages and their window closed; false when the window is another.
inline bool HostReadDriverMessages(QWidget* modal, QStringList& messages) {
  auto* driver = dynamic_cast<KvlMessageDialog*>(modal);
  if (driver == nullptr) return false;
  for (int i = 0; i < driver->List()->count(); ++i) messages << driver->List()->item(i)->text();
  driver->reject();
  return true;
}

// Signs on as user with the tests' password where the window asks for one,
// then presses its OK.
inline void HostSignOn(QWidget* modal, const QString& user) {
  if (auto* name = modal->findChild<QLineEdit*>("1011")) {
    name->setText(user);
    modal->findChild<QLineEdit*>("1012")->setText("SECRET1");
  }
  if (auto* ok = modal->findChild<QPushButton*>("1")) ok->click();
}

// The steps a test takes in the windows it drives, each on the next such
// window that becomes modal once the step before has ended.
class HostModalSteps {
public:
  using Step = std::function<void(QWidget*)>;

  // Runs start, which opens the windows; every step must have run by its end.
  void Run(std::vector<Step> steps, const std::function<void()>& start) {
    m_steps.assign(steps.begin(), steps.end());
    start();
    EXPECT_TRUE(m_steps.empty()) << m_steps.size() << " steps left";
    m_steps.clear();
  }
  // Takes the next step on the modal window from the event loop, unless one
  // is under way; a window still open after the last step fails and is closed.
  void Take(QWidget* modal) {
    if (m_busy) return;
    if (m_steps.empty()) {
      ADD_FAILURE() << "a window is still open after the last step";
      modal->close();
      return;
    }
    m_busy = true;
    QTimer::singleShot(0, modal, [this, modal] {
      Step step = std::move(m_steps.front());
      m_steps.pop_front();
      step(modal);
      m_busy = false;
    });
  }

private:
  std::deque<Step> m_steps;
  bool m_busy = false;
};
