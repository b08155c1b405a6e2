// The Definition Properties command: the stored definitions of the control
// server picked set by set for the bulk editors, starting on the last set.
#include "CTransferApp.h"

#include "CDefinitionPropertiesDlg.h"
#include "DocumentStatus.h"

void CTransferApp::OnDefinitionProperties() {
  if (!EnsureControlServer()) return;
  CDefinitionPropertiesDlg dialog(m_pMainWnd);
  WhileBusy(IDS_RETRIEVING_DEFINITIONS, [&] { dialog.Init(m_pControlConnection, m_strLastDistributionSet); });
  dialog.DoModal();
}
