// The recent-file list of the transfer editor: stored definitions by name,
// opened from the File menu as the Open command opens a chosen one (the
// definition loaded, its servers resolved, shown in its own document).
#include "CTransferApp.h"
#include "TransferTexts.h"

#include "CTransferDefinition.h"
#include "CTransferDoc.h"
#include "DocumentStatus.h"

#include <CMDIChildWnd.h>

#include <memory>

namespace {

constexpr UINT kUnableToOpen = 198;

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
  else if (ResolveDefinitionServers(*definition, source, target))
    ShowStoredDefinition(nullptr, name, definition.release(), source, target);
  ShowReady();
  return stored;
}
