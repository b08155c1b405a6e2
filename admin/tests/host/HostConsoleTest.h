// A host test's console: its application on the stand-in's folder, an owner
// window shown and active, the info managers, modal windows handed to
// Answer() as they open, and the data sources it connected.
#pragma once

#include "HostConsole.h"

#include <CTrbConsoleApp.h>
#include <KvlDatasource.h>
#include <KvlDatasourceListItem.h>
#include <KvlDatasourceManager.h>
#include <KvlInfoManager.h>
#include <KvlListItemArray.h>
#include <PelConnect.h>
#include <mfc/KvHooks.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class HostConsoleTest : public ::testing::Test {
protected:
  // Starts the console of `program` with message boxes going to `capture`.
  void StartHostConsole(const char* program, const std::string& folder, KvMessageBoxHandler capture) {
    m_app = HostTestConsoleApp(program, folder);
    KvSetMessageBoxHandler(capture);
    m_set = std::make_unique<KvlInfoManagerSet>();
    m_owner = std::make_unique<QWidget>();
    m_owner->show();
    QApplication::setActiveWindow(m_owner.get());
  }
  // From now on each modal window is handed to Answer().
  void AnswerModals() {
    QObject::connect(&m_answer, &QTimer::timeout, [this] { Answer(); });
    m_answer.start(20);
  }
  virtual void Answer() = 0;
  void TearDown() override {
    for (KvlDatasourceListItem* item : m_connected) item->Disconnect();
    m_set.reset();
  }

  // Connects dsn through the driver's dialog, which Answer() signs on as user.
  KvlDatasourceListItem* Connect(const char* dsn, const char* user, KvlDatasource& datasource) {
    m_user = user;
    KvlListItemArray* items = nullptr;
    KvlDatasourceManager::GetObjectA()->GetListItems(0, items, nullptr);
    for (int i = 0; items != nullptr && i < items->GetSize(); ++i) {
      auto* item = static_cast<KvlDatasourceListItem*>(items->GetAt(i));
      if (item->GetString() != dsn) continue;
      EXPECT_EQ(1, PelConnectDatasource(item, datasource)) << dsn;
      m_connected.push_back(item);
      return item;
    }
    return nullptr;
  }
  // A connected source by the start of its name.
  KvlDatasourceListItem* Item(const char* dsn) {
    for (KvlDatasourceListItem* item : m_connected)
      if (item->GetString().Find(dsn) == 0) return item;
    return nullptr;
  }

  CTrbConsoleApp* m_app = nullptr;
  std::unique_ptr<KvlInfoManagerSet> m_set;
  std::unique_ptr<QWidget> m_owner;
  std::vector<KvlDatasourceListItem*> m_connected;
  const char* m_user = "ADMIN";
  QTimer m_answer;
};
