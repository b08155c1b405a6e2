#pragma once
// The document tests' fixture: a stand-in of their own with the test
// refusals, the editor connected as ADMIN, the SQLite source's tables, and
// one document on a new definition, its servers connected as asked.
#include "CTransferDefinition.h"
#include "CTransferDoc.h"
#include "HostCatalog.h"

#include <memory>
#include <string>

class HostDocument : public HostCatalog {
protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Connects the side, the driver's sign-on answered as ADMIN.
  bool ConnectSide(const char* dsn, BOOL source, BOOL trackHostLibrary = FALSE);
  // The document on the SQLite source and the host as target, its source
  // statement the text, its changes cleared.
  void Prepare(const char* select);
  // As Prepare, with a new definition to be saved into DOCLIB.table, its
  // target columns those of its source.
  void PrepareToSave(const char* select, const char* table);
  // Runs the statement on the editor's control connection (its job).
  void RunOnControl(const char* sql);
  // The host refuses the editor's next statement of the verb on the table.
  void RefuseNext(const char* table, const char* verb);
  // Runs SQL on the SQLite source's database.
  static void RunOnSqlite(const std::string& sql);
  CTransferDefinition& Definition() { return *m_doc->GetDefinition(); }
  // The SELECT's text as the document's statement shows it now.
  std::string SelectText();

  std::unique_ptr<CTransferDoc> m_doc;
};
