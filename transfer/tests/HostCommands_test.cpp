// The definition commands' server resolution on the stand-in and SQLite
// sources: a stored remote database name resolved to a data source that
// connects, else the strict server choice, and the servers dialog's answer.
#include "CTransferApp.h"
#include "HostTransfer.h"
#include "SqliteSource.h"

#include <QPushButton>

namespace {

QPushButton* Button(QWidget* window, int id) { return window->findChild<QPushButton*>(QString::number(id)); }

class HostCommands : public HostTransfer {
protected:
  void SetUp() override {
    HostTransfer::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(StartConnected());
    TakeMessages();
  }
  // Resolves with every modal window's title noted and cancelled.
  BOOL Resolve(CString& server, const char* remote, BOOL isSource, QStringList& windows) {
    ModalAnswers answers([&](QWidget* window) {
      windows << window->windowTitle();
      Button(window, IDCANCEL)->click();
    });
    return m_app->ResolveDataSource(server, remote, isSource);
  }
};

TEST_F(HostCommands, TheRemoteDatabasesDataSourceIsTakenWhenItConnects) {
  CString server = "Transfer Sqlite";
  QStringList windows;
  EXPECT_TRUE(Resolve(server, "o'brien", TRUE, windows));
  EXPECT_EQ(server, CString("Quote Sqlite"));
  EXPECT_TRUE(windows.isEmpty());
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(HostCommands, AServerThatDoesNotConnectOrIsNotKnownOffersTheStrictChoice) {
  const std::string database = ReadDataSourceSetting("Quote Sqlite", "Database");
  WriteDataSourceSetting("Quote Sqlite", "Database", s_folder + "/missing/none.db");
  const struct {
    const char* remote;
    BOOL isSource;
    const char* window;
    std::vector<QString> messages;
  } cases[] = {
      {"O'Brien", TRUE, "Source Server", {"Unable to connect to Quote Sqlite."}},
      {"NOWHERE", FALSE, "Target Server", {}},
  };
  for (const auto& c : cases) {
    CString server = "Transfer Sqlite";
    QStringList windows;
    EXPECT_FALSE(Resolve(server, c.remote, c.isSource, windows)) << c.remote;
    EXPECT_EQ(windows, QStringList{c.window}) << c.remote;
    EXPECT_EQ(TakeMessages(), c.messages) << c.remote;
  }
  WriteDataSourceSetting("Quote Sqlite", "Database", database);
}

TEST_F(HostCommands, ACancelledSignOnSaysNothingButStillOffersTheChoice) {
  m_app->GetDataSourceTable().SetRemoteDatabase("Transfer Source", "SRCDB", "");
  CString server;
  QStringList windows;
  EXPECT_FALSE(Resolve(server, "srcdb", TRUE, windows));
  ASSERT_EQ(windows.size(), 2);
  EXPECT_EQ(windows[1], "Source Server");
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(HostCommands, TheServersDialogGivesBothServersOnOkOnly) {
  CString source = "Transfer Sqlite", target = "unchanged";
  {
    ModalAnswers answers([&](QWidget* window) { Button(window, IDCANCEL)->click(); });
    EXPECT_FALSE(m_app->ChooseServers(source, target));
  }
  EXPECT_EQ(source, CString("Transfer Sqlite"));
  EXPECT_EQ(target, CString("unchanged"));
  {
    ModalAnswers answers([&](QWidget* window) { Button(window, IDOK)->click(); });
    EXPECT_TRUE(m_app->ChooseServers(source, target));
  }
  EXPECT_EQ(source, CString("Transfer Sqlite"));
  EXPECT_EQ(target, CString("Transfer Control"));
}

}  // namespace
