// The Delete command: definitions deleted by set on the control server, and
// each open document of a deleted definition no longer taken as stored; the
// open document of a definition found by its title.
#include "CTransferApp.h"

#include "CDeleteDefinitionsDlg.h"
#include "CTransferDefinition.h"
#include "CTransferDoc.h"
#include "DocumentStatus.h"

#include <CMultiDocTemplate.h>

BOOL CTransferApp::EnsureControlServer() {
  if (m_pControlConnection == nullptr) OnControlServer();
  return m_pControlConnection != nullptr;
}

void CTransferApp::OnFileDelete() {
  if (!EnsureControlServer()) return;
  CDeleteDefinitionsDlg dialog(m_pMainWnd);
  dialog.SetOnDeleted([this](long id) { ResetDefinitionDocuments(id); });
  WhileBusy(IDS_RETRIEVING_DEFINITIONS, [&] { dialog.Setup(m_pControlConnection, m_strLastDistributionSet); });
  dialog.DoModal();
  m_strLastDistributionSet = dialog.m_strSetName;
}

// The next save of such a document stores the definition as a new object in no set.
void CTransferApp::ResetDefinitionDocuments(long definitionId) {
  if (m_pDocTemplate == nullptr) return;
  for (CDocument* document : m_pDocTemplate->GetDocuments()) {
    auto* transfer = dynamic_cast<CTransferDoc*>(document);
    CTransferDefinition* definition = transfer == nullptr ? nullptr : transfer->GetDefinition();
    if (definition == nullptr || definition->m_nObjectId != definitionId) continue;
    definition->m_strContainers.Empty();
    definition->m_nFlags |= CCatalogObject::kChangeBits;
    transfer->UpdateAllViews(nullptr, 1);
  }
}

CTransferDoc* CTransferApp::FindOpenDefinition(const char* name) const {
  if (m_pDocTemplate == nullptr) return nullptr;
  for (CDocument* document : m_pDocTemplate->GetDocuments())
    if (document->GetTitle().CompareNoCase(name) == 0) return dynamic_cast<CTransferDoc*>(document);
  return nullptr;
}
