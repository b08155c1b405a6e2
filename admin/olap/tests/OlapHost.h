#pragma once
// The console started on the host stand-in (demo catalog) through the suite's
// driver with the OLAP client stand-in linked in: the driver's sign-on and
// the message-list dialog are answered, message boxes captured, and every
// other modal dialog handed to the test once. Rows of the host's tables are
// read back through the console's own connection.
#include "EssFixture.h"
#include "host_process.h"

#include <CTrbConsoleApp.h>
#include <CTrbExplorerFrame.h>

#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class KvlListItemArray;

class OlapHost : public ::testing::Test {
protected:
  void TearDown() override;

  // What else a start takes: SQL on the product library and on the profiles
  // file, and further arguments of the stand-in.
  struct HostSetUp {
    std::string sql;
    std::string profileSql;
    std::vector<std::string> args;
  };
  // Starts the stand-in (host version, user) and the console.
  bool Start(const std::string& version, const char* user, const char* password, const std::string& sql = "");
  bool Start(const std::string& version, const char* user, const char* password, const HostSetUp& setUp);
  void Stop();
  // Selects the OLAP databases node, and the named rows of its list.
  bool SelectDatabases(const QStringList& rows = {});
  void SelectedItems(KvlListItemArray& items);
  // Runs a command of the main frame; handler gets each dialog it opens.
  void Run(unsigned command, std::function<void(QWidget*)> handler = nullptr);
  // Rows of a query on the product library, columns joined by "|".
  std::vector<std::string> Rows(const std::string& sql);
  // The procedure calls of this user that the stand-in recorded: "NAME(ARGS)".
  std::vector<std::string> Calls(const char* procedure);
  bool UserSpaceExists(const char* name) const;

  static std::vector<std::string> TakeBoxes();
  static std::vector<std::string> TakeMessageLists();
  static void AnswerQuestions(int button);
  // Message boxes show as the console shows them, until the next Start.
  static void ShowBoxes();
  static void CaptureBoxes();

  EssFolder m_ess{KV_OLAP_STANDIN};
  CTrbConsoleApp* m_app = nullptr;
  CTrbExplorerFrame* m_explorer = nullptr;
  std::unique_ptr<kvtest::HostDataSource> m_host;

private:
  void OnModal();

  std::string m_user, m_password;
  std::function<void(QWidget*)> m_handler;
  QTimer m_timer;
};

// A picture of the window when KV_PICTURE_DIR names a folder.
void SavePicture(QWidget* window, const char* name);
