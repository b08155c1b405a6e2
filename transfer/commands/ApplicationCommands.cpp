// The application's commands that open the sets dialog and the start-up
// assistant, the latter performing the task the user chose.
#include "CTransferApp.h"

#include "CAssistantDlg.h"
#include "CWorkWithSetsDlg.h"
#include "DocumentStatus.h"

#include <KvlShowCommonHelp.h>

namespace {

constexpr UINT kRetrievingSets = 291;

}  // namespace

void CTransferApp::WorkWithSets() {
  if (!EnsureControlServer()) return;
  CWorkWithSetsDlg dialog(m_pMainWnd);
  // The last set is handed over before the dialog is shown, so it can start from the set used
  // last.
  WhileBusy(kRetrievingSets, [&] { dialog.Init(m_pControlConnection, m_strLastDistributionSet); });
  dialog.DoModal();
  // Taken whatever DoModal returned, so the set name is kept after a cancel too.
  m_strLastDistributionSet = dialog.m_strSetName;
}

void CTransferApp::ShowAssistant() {
  CAssistantDlg dialog(m_pMainWnd);
  if (dialog.DoModal() != IDOK) return;
  // The choice is read only after OK. The commands for new definitions, opening, sets and query
  // files check the control server themselves, so no check is made here.
  switch (dialog.m_nChoice) {
    case CAssistantDlg::NewDefinition: OnFileNew(FALSE); break;
    // TRUE leads to the query editor first when the new document has a source; otherwise the
    // source tables come first.
    case CAssistantDlg::NewDefinitionFromSql: OnFileNew(TRUE); break;
    case CAssistantDlg::WorkWithSets: WorkWithSets(); break;
    case CAssistantDlg::GettingStarted: KvlShowCommonHelp(m_pMainWnd, CAssistantDlg::kGettingStartedTopic); break;
    case CAssistantDlg::OpenDefinition: OnFileOpen(); break;
    case CAssistantDlg::ImportQueryFile: ImportQueryFile(); break;
    case CAssistantDlg::ImportQueryObject: ImportQueryObject(); break;
    case CAssistantDlg::ImportFromServer: ImportFromServer(); break;
    default: break;
  }
}
