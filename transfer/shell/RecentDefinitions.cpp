// The recent-file list of the transfer editor: stored definitions by name,
// opened from the File menu as the Open command opens a chosen one (the
// definition loaded, its servers resolved, shown in its own document).
#include "CTransferApp.h"
#include "TransferTexts.h"

#include "CTransferDefinition.h"
#include "CTransferDoc.h"
#include "DataSourceConnection.h"
#include "DocumentStatus.h"
#include "FrameCommands.h"
#include "MappedServer.h"

#include <CMDIChildWnd.h>
#include <CMultiDocTemplate.h>

#include <memory>

namespace {

constexpr UINT kUnableToOpen = 198;
// The change bits of a definition whose target table is not there yet.
constexpr int kTargetMissingBits = 0x1F10;

void ShowUnableToOpen(const CString& name) {
  CString text;
  text.Format(TransferString(kUnableToOpen), (LPCTSTR)name);
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

// The id of the stored definition of exactly that name; 0 when there is none.
// The names are read, not matched in SQL, so the name needs no quoting.
long StoredDefinitionId(DulConnection* connection, const CString& name) {
  CStringArray names;
  CDWordArray ids;
  if (!CCatalogObject::LoadObjectList(connection, names, ids, 1)) return 0;
  for (int i = 0; i < names.GetSize(); ++i)
    if (names[i] == name) return static_cast<long>(ids[i]);
  return 0;
}

// The source by its stored data-source name and remote database (a mapped
// source by the server its mapping names), then the target; FALSE when the
// mapping is gone or the user gave up.
BOOL ResolveServers(CTransferApp& app, CTransferDefinition& definition, CString& source, CString& target) {
  source = definition.Attribute("LOAD_SRC_DSN");
  CString remoteSource = definition.m_strSrcServer;
  if (!definition.Attribute("JDBC_DATASOURCE").IsEmpty()) {
    CString database;
    remoteSource = GetMappedServer(definition.m_nObjectId, database, app.GetControlConnection());
    if (remoteSource.IsEmpty()) return FALSE;
    definition.m_strSrcOdbcServer = remoteSource;
  }
  target = definition.Attribute("LOAD_TGT_DSN");
  return app.ResolveDataSource(source, remoteSource, TRUE) &&
         app.ResolveDataSource(target, definition.m_strTgtServer, FALSE);
}

// A missing target table is made again at the next save.
void CheckTarget(CTransferDoc& document, CTransferDefinition& definition) {
  DataSourceConnection connection(document.TargetDataSource());
  if (connection.Connection() == nullptr) return;
  definition.TargetExists(connection.Connection());
  if ((definition.m_nDefFlags & CTransferDefinition::TargetFound) != 0) return;
  definition.m_nDefFlags |= kTargetMissingBits;
  document.SetModifiedFlag(TRUE);
}

void ShowDefinition(CTransferApp& app, const CString& name, std::unique_ptr<CTransferDefinition> definition,
                    const CString& source, const CString& target) {
  auto* document = dynamic_cast<CTransferDoc*>(app.GetDocTemplate()->OpenDocumentFile(name));
  if (document == nullptr) return;
  CTransferDefinition& shown = *definition;
  const bool mapped = !shown.Attribute("JDBC_DATASOURCE").IsEmpty();
  document->SetDefinition(definition.release());
  document->m_bNeverSaved = FALSE;
  document->ConnectServers(source, target);
  CheckTarget(*document, shown);
  const BOOL strip = mapped || shown.m_stmtSource.m_strSql.IsEmpty();
  document->LoadSourceStatement(strip ? shown.m_stmtMain.m_strSql : shown.m_stmtSource.m_strSql, strip);
  document->BuildDescription(FALSE);
  shown.m_nDefFlags &= ~CTransferDefinition::SourceChanged;
  if (!document->GetFrames().empty()) document->GetFrames().front()->RouteCommand(ID_REFRESH_SAMPLE);
}

}  // namespace

BOOL CTransferApp::OnRecentDefinition(UINT id) {
  if (OnUpdateRecentFile(id) < 0) return FALSE;
  if (EnsureControlServer()) OnOpenRecentFile(id);
  return TRUE;
}

BOOL CTransferApp::OpenRecentDocument(const char* name) {
  if (CTransferDoc* open = FindOpenDefinition(name)) {
    if (!open->GetFrames().empty()) open->GetFrames().front()->MDIActivate();
    return TRUE;
  }
  BusyFrame busy;
  ShowStatus(IDS_RETRIEVING_DEFINITIONS);
  auto definition = std::make_unique<CTransferDefinition>();
  definition->m_nObjectId = StoredDefinitionId(m_pControlConnection, name);
  definition->m_nFlags &= ~CCatalogObject::New;
  // Only a name the server no longer holds leaves the list; a definition
  // that could not be read, or whose servers the user gave up, stays.
  const BOOL stored = definition->m_nObjectId != 0;
  CString source, target;
  if (!stored || !definition->LoadDefinition(m_pControlConnection))
    ShowUnableToOpen(name);
  else if (ResolveServers(*this, *definition, source, target))
    ShowDefinition(*this, name, std::move(definition), source, target);
  ShowReady();
  return stored;
}
