#pragma once
// The transfer editor's host tests: one stand-in with the product library,
// two data sources of the suite's driver on it ("Transfer Control",
// "Transfer Source") and one of SQLite ("Transfer Sqlite") in private ODBC
// files; the editor started on them with its windows answered from a timer.
#include "TransferTestApp.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kvtest {
class HostProcess;
}

// An SQL literal of the text, its apostrophes doubled.
std::string Literal(const std::string& text);

// A row of the control server's data-source mapping table.
std::string MappingRow(const std::string& id, const std::string& server, const std::string& database);

// Each modal window, once shown, is handed to the answer once; one still up
// a minute later fails the test and is closed.
class ModalAnswers {
public:
  explicit ModalAnswers(std::function<void(QWidget* window)> answer);
  ~ModalAnswers();

private:
  QTimer m_timer;
  QHash<QWidget*, QElapsedTimer> m_answered;
};

// The driver's sign-on as the stand-in's ADMIN (or the user given), where
// the window asks for one.
bool SignOnWindow(QWidget* window, const char* user = "ADMIN", const char* password = "SECRET1");
// The driver's windows of a connection: the sign-on as ADMIN, the others
// with their defaults.
void DriverWindow(QWidget* window);
// The whole file, empty when it cannot be read.
std::string ReadTextFile(const std::string& path);

class HostTransfer : public ::testing::Test {
protected:
  // The stand-in with the product library; a suite that needs another host
  // starts it with further arguments, or with the SQLite source mapped as
  // the demo's.
  static void SetUpTestSuite();
  static void StartStandIn(const std::vector<std::string>& extra, bool mapSqliteAsDemo = false);
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Starts the editor and chooses the control server (signed on as ADMIN,
  // or the user given); false when it did not start.
  bool StartConnected(const char* controlServer = "Transfer Control", const char* user = "ADMIN",
                      const char* password = "SECRET1");
  void Exit();
  // Runs statements as ADMIN (or the user given) on the stand-in; false
  // when one failed.
  static bool RunOnHost(const std::string& sql, const char* user = "ADMIN", const char* password = "SECRET1");
  // Replaces the stand-in's query objects by these rows of values (library,
  // name, type, subtype, text, sql_text, messages, changed, authority).
  static void WriteQueryObjects(const std::string& rows);
  // The rows of a query run as ADMIN on a connection of its own, each row's
  // values joined by "|" (NULL for a null value).
  static std::vector<std::string> HostRows(const std::string& sql);

  static std::string s_folder;
  static std::string s_sqlite;  // the SQLite source's database file
  static kvtest::HostProcess* s_host;
  CTransferApp* m_app = nullptr;
  bool m_started = false;
};
