// A host test's console opened on the stand-in's source as the administration
// client: its main frame, the explorer and the source's node, with each
// modal window handed to Tick() as it opens.
#pragma once

#include "HostConsole.h"

#include <CTrbConsoleApp.h>
#include <CTrbMainFrame.h>
#include <KvTranslation.h>
#include <KvlDatasourceListItem.h>
#include <mfc/KvHooks.h>

#include <QTimer>

#include <gtest/gtest.h>

#include <string>

class HostExplorerTest : public ::testing::Test {
protected:
  // Starts the console of program, message boxes going to capture, and finds
  // dsn's node in the explorer.
  void StartExplorer(const char* program, const std::string& folder, KvMessageBoxHandler capture, const char* dsn) {
    m_app = HostConsoleApp(program, folder);
    KvSetMessageBoxHandler(capture);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
    m_timer.start(20);
    ASSERT_TRUE(m_app->InitInstance());
    m_main = static_cast<CTrbMainFrame*>(m_app->m_pNewMainFrame);
    m_explorer = dynamic_cast<CTrbExplorerFrame*>(m_main->ActiveChildFrame());
    ASSERT_NE(nullptr, m_explorer);
    m_item = dynamic_cast<KvlDatasourceListItem*>(
        m_explorer->TreeView()->GetListItem(HostChild(m_explorer, m_explorer->TreeView()->RootIndex(), dsn)));
    ASSERT_NE(nullptr, m_item);
  }
  virtual void Tick() = 0;
  void TearDown() override {
    m_timer.stop();
    if (m_app != nullptr) m_app->ExitInstance();
    KvTranslation::SetResourceHandle("A");
  }

  CTrbConsoleApp* m_app = nullptr;
  CTrbMainFrame* m_main = nullptr;
  CTrbExplorerFrame* m_explorer = nullptr;
  KvlDatasourceListItem* m_item = nullptr;
  QTimer m_timer;
};
