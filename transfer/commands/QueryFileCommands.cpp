// The query-file imports: a query file from the workstation or from an
// analysis server read into a select statement, which then starts a new
// definition on the servers the user chooses, once its native SQL validates
// (else the query editor on it, when the user asks for it).
#include "CTransferApp.h"
#include "TransferTexts.h"

#include "CTransferDefinition.h"
#include "CTransferDoc.h"
#include "DocumentStatus.h"
#include "FrameCommands.h"
#include "LocalQueryFile.h"
#include "RunLog.h"
#include "ServerQueryFile.h"
#include "TransferObjects.h"

#include <DulConnection.h>
#include <DulDataSource.h>
#include <DulDataSourceReference.h>
#include <DulSelectStatement.h>
#include <DulSqlError.h>
#include <KvWindowMessage.h>
#include <KvlDataSourcePage.h>

namespace {

constexpr UINT kEditSelect = 61599;

// The data source the statement names; empty for a text of the query program.
CString NamedDataSource(DulSelectStatement& statement) {
  DulDataSourceReference* reference = statement.GetNumberOfDataSources() > 0 ? statement.GetDataSourceAt(0) : nullptr;
  return reference == nullptr ? CString() : CString((*reference)->Name());
}

// A statement that imports may fill: variables allowed, as a query file has them.
std::unique_ptr<DulSelectStatement> ImportStatement() {
  auto statement = std::make_unique<DulSelectStatement>(g_pLocalVariableManager, g_pGlobalVariableManager,
                                                        g_pDataSourceManager);
  statement->AllowVariables(TRUE);
  return statement;
}

// The statement's text, the query program's in native SQL when the
// statement has none, parsed again and validated on its data source.
BOOL NativeSqlValidates(DulSelectStatement& select, const CString& programText, DulConnection* control) {
  select.LockTableCatalogs();
  CString text;
  select.GetSystemText(text);
  if (text.IsEmpty() && !programText.IsEmpty() && control != nullptr) control->GetNativeSql(programText, text);
  DulSqlError* error = select.SetText(text);
  if (error == nullptr || !error->HasError()) error = select.Validate();
  select.UnlockTableCatalogs();
  return error == nullptr || !error->HasError();
}

}  // namespace

void CTransferApp::ImportQueryFile() {
  if (!EnsureControlServer()) return;
  std::unique_ptr<DulSelectStatement> read = ImportStatement();
  CString text;
  if (ReadLocalQueryFile(*read, text, m_pMainWnd) != QueryFileOutcome::Discarded) ImportStatementRead(*read, text);
}

void CTransferApp::ImportFromServer() {
  if (!EnsureControlServer()) return;
  std::unique_ptr<DulSelectStatement> read = ImportStatement();
  CString text;
  if (ReadServerQueryFile(*read, text, m_pMainWnd) != QueryFileOutcome::Discarded) ImportStatementRead(*read, text);
}

void CTransferApp::ImportDbq(const CString& path) {
  std::unique_ptr<DulSelectStatement> read = ImportStatement();
  CString text;
  if (ReadQueryFile(path, *read, text, m_pMainWnd) != QueryFileOutcome::Discarded) ImportStatementRead(*read, text);
}

void CTransferApp::ImportStatementRead(DulSelectStatement& read, const CString& programText) {
  BusyFrame busy;
  ShowStatus(kCreatingDefinition);
  CTransferDoc* document = OpenNewDefinition();
  if (document == nullptr) return;
  const CString named = NamedDataSource(read);
  CString source = named, target;
  if (!ChooseServers(source, target)) return DiscardDefinition(document);
  document->ConnectServers(source, target);
  DulDataSource* chosen = document->SourceDataSource();
  // The statement's own server only; a text of the query program takes the chosen one.
  if (chosen == nullptr || (!named.IsEmpty() && CString(chosen->DataSourceName()) != named))
    return DiscardDefinition(document);
  DulSelectStatement& select = document->Select();
  select = read;
  CString chosenName = chosen->DataSourceName();
  if (named.IsEmpty() && !KvlDataSourcePage::SetDataSource(select, chosenName, 0, nullptr))
    return DiscardDefinition(document);
  if (NativeSqlValidates(select, programText, m_pControlConnection)) return TakeImportedStatement(*document);
  LogText("Native SQL did not validate - import DBQ.\n");
  if (AfxMessageBox(TransferString(kEditSelect), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return DiscardDefinition(document);
  select.ReinitializeFromClause();
  CString system;
  select.GetSystemText(system);
  document->GetDefinition()->SetSourceStatementText(system, TRUE);
  document->BuildDescription(TRUE);
  ShowReady();
  KvPostMessage(m_pMainWnd, KV_WM_COMMAND, ID_QUERY_EDITOR);
}

// The document takes its validated statement; the target table next when
// the definition has target columns.
void CTransferApp::TakeImportedStatement(CTransferDoc& document) {
  document.SetSourceStatement("");
  document.BuildDescription(TRUE);
  ShowReady();
  if (document.TargetDataSource() != nullptr && document.GetDefinition()->m_colsTarget.GetSize() > 0)
    KvPostMessage(m_pMainWnd, KV_WM_COMMAND, ID_TARGET_TABLE);
}

void CTransferApp::DiscardDefinition(CTransferDoc* document) {
  document->OnCloseDocument();
  ShowReady();
}
