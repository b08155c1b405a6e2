/*
 * Manages the life of an open definition: taking it over, asking about unsaved changes, dropping
 * it on close and routing the file commands. The document owns the definition but only points at
 * its two data sources, which closing merely sets to null.
 */
#include "CTransferDoc.h"

#include "CTransferDefinition.h"
#include "TransferObjects.h"
#include "TransferTexts.h"

#include <mfc/KvHooks.h>

IMPLEMENT_DYNCREATE(CTransferDoc, CDocument)

namespace {

constexpr UINT IDS_SAVE_CHANGES = 199;

}  // namespace

CTransferDoc::CTransferDoc() {
  m_select.Initialize(g_pGlobalVariableManager, g_pLocalVariableManager, g_pDataSourceManager);
  m_select.AllowVariables(FALSE);
}

CTransferDoc::~CTransferDoc() = default;

// Takes ownership; a definition held before is deleted, so pointers from GetDefinition become
// invalid.
void CTransferDoc::SetDefinition(CTransferDefinition* definition) { m_pDefinition.reset(definition); }

BOOL CTransferDoc::OnOpenDocument(const char* pathName) {
  // The frame's open command loads and connects the definition itself.
  SetTitle(pathName);
  // Succeeds without reading anything; only the title is set from the path.
  return TRUE;
}

void CTransferDoc::OnCloseDocument() {
  ForgetDataSource(TRUE);
  ForgetDataSource(FALSE);
  CDocument::OnCloseDocument();
}

void CTransferDoc::ForgetDataSource(BOOL source) { (source ? m_pSourceDataSource : m_pTargetDataSource) = nullptr; }

BOOL CTransferDoc::SaveModified() {
  if (m_pDefinition != nullptr && m_pDefinition->HasUnsavedChanges()) {
    CString question;
    question.Format(TransferString(IDS_SAVE_CHANGES), (LPCTSTR)GetPathName());
    switch (AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION)) {
      case IDYES:
        OnFileSave();
        // A save that failed or was cancelled keeps the changes open.
        if (IsModified() || m_pDefinition->HasUnsavedChanges()) return FALSE;
        break;
      // No falls through to the reset below, which discards the changes with the definition.
      case IDNO: break;
      // Cancel stops the close and keeps the definition.
      default: return FALSE;
    }
  }
  // From here GetDefinition returns null.
  m_pDefinition.reset();
  return TRUE;
}

BOOL CTransferDoc::OnCommand(UINT id) {
  switch (id) {
    case ID_FILE_SAVE: OnFileSave(); return TRUE;
    case ID_FILE_SAVE_AS: OnFileSaveAs(); return TRUE;
    case ID_FILE_RENAME: OnFileRename(); return TRUE;
    default: return FALSE;
  }
}

int CTransferDoc::OnUpdateCommand(UINT id) {
  // Both saves stay disabled (0) until source and target data sources are set; -1 below marks ids
  // not handled here.
  if (id == ID_FILE_SAVE || id == ID_FILE_SAVE_AS)
    return m_pSourceDataSource != nullptr && m_pTargetDataSource != nullptr ? 1 : 0;
  return id == ID_FILE_RENAME ? 1 : -1;
}
