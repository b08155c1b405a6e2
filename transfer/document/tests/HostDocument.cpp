#include "HostDocument.h"

#include "TransferTestApp.h"

#include <DulConnection.h>
#include <DulStatement.h>

#include <sqlite3.h>

void HostDocument::SetUpTestSuite() {
  StartStandIn({"--user", "PLAIN:SECRET2", "--for-tests"});
  if (s_sqlite.empty()) return;
  RunOnHost("CREATE COLLECTION DOCLIB");
  // The tables may already exist; orders is emptied first so that it holds exactly one row.
  RunOnSqlite(
      "CREATE TABLE IF NOT EXISTS orders (code CHAR(10), amount DECIMAL(11,2), placed TIMESTAMP);"
      "CREATE TABLE IF NOT EXISTS lines (code CHAR(10), amount DECIMAL(9,2), note VARCHAR(20));"
      "DELETE FROM orders; INSERT INTO orders VALUES ('A1', 10.5, '2024-01-02 03:04:05');");
}

void HostDocument::SetUp() {
  HostCatalog::SetUp();
  if (IsSkipped()) return;
  Connect();
  AnswerMessages({});
  m_doc = std::make_unique<CTransferDoc>();
  m_doc->SetDefinition(new CTransferDefinition);
}

// The document goes before the base is torn down, and messages raised while it closes are dropped.
void HostDocument::TearDown() {
  m_doc.reset();
  TakeMessages();
  HostCatalog::TearDown();
}

bool HostDocument::ConnectSide(const char* dsn, BOOL source, BOOL trackHostLibrary) {
  // The sign-on windows are answered only while this object lives, that is, for this one
  // connection.
  ModalAnswers answers(DriverWindow);
  return m_doc->ConnectServer(dsn, source, trackHostLibrary) != FALSE;
}

void HostDocument::Prepare(const char* select) {
  Definition().m_nDefFlags |= CTransferDefinition::Loading;
  ASSERT_TRUE(ConnectSide("Transfer Sqlite", TRUE));
  ASSERT_TRUE(ConnectSide("Transfer Source", FALSE));
  m_doc->LoadSourceStatement(select, FALSE);
  // Clearing kUnsaved along with Loading makes the definition start without pending changes.
  Definition().m_nDefFlags &= ~(CTransferDefinition::Loading | CTransferDefinition::kUnsaved);
  TakeMessages();
}

void HostDocument::PrepareToSave(const char* select, const char* table) {
  Prepare(select);
  Definition().m_strTgtOwner = "DOCLIB";
  Definition().m_strTgtTable = table;
  Definition().SetTargetColumns(Definition().m_colsSource);
  Definition().m_nDefFlags |= CTransferDefinition::RecreateTarget;
  m_doc->m_bNeverSaved = TRUE;
}

void HostDocument::RunOnControl(const char* sql) {
  DulStatement* statement = nullptr;
  ASSERT_TRUE(DulSucceeded(m_connection->AllocateStatement(statement)));
  EXPECT_TRUE(DulSucceeded(statement->ExecuteDirect(sql, 0))) << sql;
  m_connection->FreeStatement(statement);
}

void HostDocument::RefuseNext(const char* table, const char* verb) {
  // For DEFCTRL and INSERT this gives {call SP_REFUSE_NEXT_STATEMENT('DEFCTRL', 'INSERT', -913)}.
  const std::string call = std::string("{call SP_REFUSE_NEXT_STATEMENT('") + table + "', '" + verb + "', -913)}";
  RunOnControl(call.c_str());
}

void HostDocument::RunOnSqlite(const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(s_sqlite.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  // On success error is still null, which sqlite3_free accepts.
  sqlite3_free(error);
  sqlite3_close(db);
}

std::string HostDocument::SelectText() {
  CString text;
  m_doc->Select().GetSystemText(text);
  return std::string(text);
}
