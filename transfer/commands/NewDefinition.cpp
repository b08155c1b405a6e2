// The New and Definition From SQL commands: the servers chosen, a new
// definition in a new document titled by the shared counter, then the
// frame's first editing command.
#include "CTransferApp.h"
#include "TransferTexts.h"

#include "CTransferDefinition.h"
#include "CTransferDoc.h"
#include "CTransferFrame.h"
#include "DocumentStatus.h"

#include <CMultiDocTemplate.h>
#include <KvWindowMessage.h>

namespace {

constexpr UINT kDefinitionTitle = 196;

}  // namespace

CString CTransferApp::NextDefinitionTitle() {
  CString title;
  title.Format(TransferString(kDefinitionTitle), m_nNextDefinition++);
  return title;
}

CTransferDoc* CTransferApp::OpenNewDefinition() {
  const CString title = NextDefinitionTitle();
  auto* document = dynamic_cast<CTransferDoc*>(m_pDocTemplate->OpenDocumentFile(title));
  if (document == nullptr) return nullptr;
  document->SetTitle(title);
  document->SetDefinition(new CTransferDefinition);
  document->m_bNeverSaved = TRUE;
  return document;
}

CTransferDoc* CTransferApp::NewDefinitionOn(const CString& source, const CString& target) {
  BusyFrame busy;
  ShowStatus(kCreatingDefinition);
  CTransferDoc* document = OpenNewDefinition();
  if (document != nullptr) {
    document->ConnectServers(source, target);
    document->BuildDescription(FALSE);
  }
  ShowReady();
  return document;
}

void CTransferApp::NewDefinition(BOOL fromSql) {
  CString source, target;
  if (!ChooseServers(source, target)) return;
  CTransferDoc* document = NewDefinitionOn(source, target);
  if (document == nullptr) return;
  // The frame of the new document is the active one: the main frame routes to it.
  const UINT first = fromSql && document->SourceDataSource() != nullptr ? ID_QUERY_EDITOR : ID_SOURCE_TABLES;
  KvSendMessage(m_pMainWnd, KV_WM_COMMAND, first);
  if (document->GetDefinition()->m_colsTarget.GetSize() > 0) KvSendMessage(m_pMainWnd, KV_WM_COMMAND, ID_TARGET_TABLE);
}

void CTransferApp::OnFileNew(BOOL fromSql) {
  if (EnsureControlServer()) NewDefinition(fromSql);
}
