// The Open command: a stored definition chosen by set, loaded from the
// control server, its source and target resolved to data sources that
// connect (a mapped source through the control server's mapping table), and
// shown in its own document, or reloaded into the one already open.
#include "CTransferApp.h"
#include "TransferTexts.h"

#include "COpenDefinitionDlg.h"
#include "CTransferDefinition.h"
#include "CTransferDoc.h"
#include "CTransferFrame.h"
#include "DataSourceConnection.h"
#include "DocumentStatus.h"
#include "MappedServer.h"

#include <CMDIChildWnd.h>
#include <CMultiDocTemplate.h>

#include <memory>

namespace {

constexpr UINT kAlreadyOpen = 197;
constexpr UINT kUnableToOpen = 198;
constexpr UINT kRetrievingDefinition = 295;
// The change bits of a definition whose target table is not there yet: made
// again with its labels, privileges, indexes, statements and options.
constexpr int kTargetMissingBits = 0x1F10;

void ShowNamed(UINT id, const CString& name) {
  CString text;
  text.Format(TransferString(id), (LPCTSTR)name);
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

// The stored definition; null after message 198 when it could not be read whole.
std::unique_ptr<CTransferDefinition> LoadStored(long id, const CString& name, DulConnection* connection) {
  auto definition = std::make_unique<CTransferDefinition>();
  definition->m_nObjectId = id;
  definition->m_nFlags &= ~CCatalogObject::New;
  if (definition->LoadDefinition(connection)) return definition;
  ShowNamed(kUnableToOpen, name);
  return nullptr;
}

// The text the definition's source statement starts from, and whether the
// time-stamp marker is taken off it.
CString StoredSourceText(const CTransferDefinition& definition, bool mapped, BOOL& strip) {
  strip = mapped || definition.m_stmtSource.m_strSql.IsEmpty();
  return strip ? definition.m_stmtMain.m_strSql : definition.m_stmtSource.m_strSql;
}

}  // namespace

void CTransferApp::OnFileOpen() {
  if (!EnsureControlServer()) return;
  OpenDefinition();
}

void CTransferApp::OpenDefinition() {
  COpenDefinitionDlg dialog(m_pMainWnd);
  WhileBusy(IDS_RETRIEVING_DEFINITIONS, [&] { dialog.Prepare(m_pControlConnection, m_strLastDistributionSet); });
  if (dialog.DoModal() != IDOK) return;
  m_strLastDistributionSet = dialog.m_strSetName;
  const CString name = dialog.m_strDefinitionName;
  CTransferDoc* open = FindOpenDefinition(name);
  if (open != nullptr && !ReloadChosen(*open, name)) return;
  BusyFrame busy;
  ShowStatus(kRetrievingDefinition);
  std::unique_ptr<CTransferDefinition> definition = LoadStored(dialog.m_nDefinitionId, name, m_pControlConnection);
  CString source, target;
  if (definition != nullptr && ResolveDefinitionServers(*definition, source, target))
    ShowStoredDefinition(open, name, definition.release(), source, target);
  ShowReady();
}

// No shows the open document as it is; Yes reloads the definition into it.
BOOL CTransferApp::ReloadChosen(CTransferDoc& open, const CString& name) {
  CString question;
  question.Format(TransferString(kAlreadyOpen), (LPCTSTR)name);
  if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES) return TRUE;
  if (!open.GetFrames().empty()) open.GetFrames().front()->MDIActivate();
  return FALSE;
}

// The source by its stored data-source name and remote database (a mapped
// source by the server its mapping names), then the target; FALSE when the
// mapping is gone or the user gave up.
BOOL CTransferApp::ResolveDefinitionServers(CTransferDefinition& definition, CString& source, CString& target) {
  source = definition.Attribute("LOAD_SRC_DSN");
  CString remoteSource = definition.m_strSrcServer;
  if (!definition.Attribute("JDBC_DATASOURCE").IsEmpty()) {
    CString database;
    remoteSource = GetMappedServer(definition.m_nObjectId, database, m_pControlConnection);
    if (remoteSource.IsEmpty()) return FALSE;
    definition.m_strSrcOdbcServer = remoteSource;
  }
  target = definition.Attribute("LOAD_TGT_DSN");
  return ResolveDataSource(source, remoteSource, TRUE) && ResolveDataSource(target, definition.m_strTgtServer, FALSE);
}

void CTransferApp::ShowStoredDefinition(CTransferDoc* document, const CString& name, CTransferDefinition* definition,
                                        const CString& source, const CString& target) {
  std::unique_ptr<CTransferDefinition> owned(definition);
  if (document == nullptr) document = dynamic_cast<CTransferDoc*>(m_pDocTemplate->OpenDocumentFile(name));
  if (document == nullptr) return;
  const bool mapped = !definition->Attribute("JDBC_DATASOURCE").IsEmpty();
  document->SetTitle(name);
  document->SetDefinition(owned.release());
  document->m_bNeverSaved = FALSE;
  document->ConnectServers(source, target);
  {
    DataSourceConnection connection(document->TargetDataSource());
    if (connection.Connection() != nullptr) {
      definition->TargetExists(connection.Connection());
      if ((definition->m_nDefFlags & CTransferDefinition::TargetFound) == 0) {
        definition->m_nDefFlags |= kTargetMissingBits;
        document->SetModifiedFlag(TRUE);
      }
    }
  }
  BOOL strip = FALSE;
  const CString text = StoredSourceText(*definition, mapped, strip);
  document->LoadSourceStatement(text, strip);
  document->BuildDescription(FALSE);
  definition->m_nDefFlags &= ~CTransferDefinition::SourceChanged;
  if (!document->GetFrames().empty()) document->GetFrames().front()->RouteCommand(ID_REFRESH_SAMPLE);
}
