// The document's Save, Save As and Rename commands.
#include "CTransferDoc.h"

#include "CMainFrame.h"
#include "CRenameDefinitionDlg.h"
#include "CSaveAsDefinitionDlg.h"
#include "CTransferApp.h"
#include "CTransferDefinition.h"
#include "DocumentStatus.h"

namespace {

QWidget* Parent() { return TransferApp()->MainFrame(); }

DulConnection* ControlConnection() { return TransferApp()->GetControlConnection(); }

// What Save As changes of the definition's identity, to give back when the
// save fails: else the next Save would write over the definition picked for
// replacing, or store a second object.
struct Identity {
  long id;
  int flags;
  CString name;
  CString containers;

  explicit Identity(const CTransferDefinition& definition)
      : id(definition.m_nObjectId), flags(definition.m_nFlags), name(definition.m_strName),
        containers(definition.m_strContainers) {}
  void RestoreTo(CTransferDefinition& definition) const {
    definition.m_nObjectId = id;
    definition.m_nFlags = flags | CCatalogObject::InstanceChanged;
    definition.m_strName = name;
    definition.m_strContainers = containers;
  }
};

}  // namespace

void CTransferDoc::OnFileSave() {
  if (m_bNeverSaved) {
    OnFileSaveAs();
    return;
  }
  // Only changes the definition tracks are written, whatever the modified flag says.
  if (!m_pDefinition->HasUnsavedChanges()) return;
  ShowStatus(IDS_SAVING_DEFINITION);
  if (StoreDefinition()) SetModifiedFlag(FALSE);
  ShowReady();
}

void CTransferDoc::OnFileSaveAs() {
  CTransferDefinition& definition = *m_pDefinition;
  CSaveAsDefinitionDlg dialog(Parent());
  WhileBusy(IDS_RETRIEVING_DEFINITIONS, [&] { dialog.Prepare(ControlConnection(), definition.m_strName); });
  if (dialog.DoModal() != IDOK) return;
  ShowStatus(IDS_SAVING_DEFINITION);
  const Identity before(definition);
  if (dialog.m_bReplace) {
    definition.m_nObjectId = dialog.m_nReplacedId;
    definition.m_nFlags = (definition.m_nFlags & ~CCatalogObject::New) | CCatalogObject::InstanceChanged;
  } else {
    definition.m_strContainers.Empty();
    definition.m_nFlags |= CCatalogObject::kChangeBits;
  }
  definition.m_strName = dialog.m_strName;
  definition.m_nFlags |= CCatalogObject::InstanceChanged;
  if (StoreDefinition()) {
    SetPathName(dialog.m_strName);
    TransferApp()->AddToRecentFileList(dialog.m_strName);
    m_bNeverSaved = FALSE;
    SetModifiedFlag(FALSE);
  } else {
    before.RestoreTo(definition);
  }
  BuildDescription(FALSE);
  ShowReady();
}

void CTransferDoc::OnFileRename() {
  CRenameDefinitionDlg dialog(Parent());
  dialog.m_strCurrentName = m_pDefinition->m_strName;
  if (dialog.DoModal() != IDOK || dialog.m_strNewName.IsEmpty()) return;
  BusyFrame busy;
  if (!m_pDefinition->Rename(ControlConnection(), dialog.m_strNewName)) return;
  SetPathName(dialog.m_strNewName);
  TransferApp()->AddToRecentFileList(dialog.m_strNewName);
  BuildDescription(FALSE);
}
