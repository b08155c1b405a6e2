/*
 * Takes the console from filling its entry points to an open main frame, and down again. The
 * constructor and InitInstance both write to the shared table behind PelEntries(), through which
 * the frames later reach their sheets, editors and wizards. InitInstance loads the language module
 * before the base class starts, then deals with an empty data source list and the start-up prompt.
 * Those two steps work through m_pNewMainFrame, which CreateMainFrame sets, so they must stay
 * behind the base class start. ExitInstance runs after a failed start too.
 */
#include "CTrbConsoleApp.h"

#include "CTrbExplorerFrame.h"
#include "CTrbMainFrame.h"

#include <AdmOlapEntries.h>
#include <AdmSecEntries.h>
#include <AdmAliasEntries.h>
#include <AdmPrfEntries.h>
#include <AdmResEntries.h>

#include <KvOemDll.h>
#include <KvTranslation.h>
#include <KvlAboutDialog.h>
#include <KvlDatasourceManager.h>
#include <KvlListItemArray.h>
#include <PelDialog.h>
#include <PelEntryPoints.h>
#include <PelAuditDlg.h>
#include <PelJdbcMappingDlg.h>
#include <PelMemberAliasDlg.h>
#include <PelServerCleanupDlg.h>
#include <PelServerOptionsSheet.h>
#include <PelUserCollectionDlg.h>
#include <PelWizServerSheet.h>
#include <PelWizDataAdminSheet.h>
#include <PelProfile.h>
#include <PelTexts.h>

#include <QMdiArea>
#include <QMdiSubWindow>

#include <odbcinst.h>

namespace {

// The data sources the manager lists, read again when asked.
int DatasourceCount(int reload) {
  // A list that is still null after the call counts as empty, so callers need only compare with 0.
  KvlListItemArray* sources = nullptr;
  KvlDatasourceManager::GetObjectA()->GetListItems(reload, sources, nullptr);
  return sources == nullptr ? 0 : sources->GetSize();
}

}  // namespace

// The resource and alias entries and the security and server setup wizards are the console's
// from its construction on.
CTrbConsoleApp::CTrbConsoleApp(int& argc, char** argv) : PelWinApp(argc, argv) {
  AdmResInstallEntries();
  AdmSecInstallWizard();
  AdmAliasInstallEntries();
  PelEntries().wizards[3] = &PelWizServerSheet::DoWizard;  // the chooser's server setup wizard
  PelEntries().wizards[4] = &PelWizDataAdminSheet::DoWizard;  // and its data-administrator wizard
  PelEntries().dataAdminWizard = &PelWizDataAdminSheet::DoSheet;
}

BOOL CTrbConsoleApp::InitInstance() {
  m_strClassName = "KestrovaHalveryClientWindow";
  m_nIconId = 128;
  // Any result but 0 ends the start. m_bStartFailed marks this case alone; the later failures
  // return FALSE without setting it.
  if (KvTranslation::SetResourceHandle("A") != 0) {
    m_bStartFailed = TRUE;
    return FALSE;
  }
  AdmOlapInstallEntries();
  AdmSecInstallEntries();
  AdmPrfInstallEntries();
  if (!PelWinApp::InitInstance()) return FALSE;
  PelEntries().serverOptionsSheet = &PelRunServerOptionsSheet;
  PelEntries().userCollection = &PelRunUserCollectionDlg;
  PelEntries().catalogCleanup = &PelRunServerCleanupDlg;
  PelEntries().statementAudit = &PelRunAuditDlg;
  PelEntries().memberAliases = &PelRunMemberAliasDlg;
  PelEntries().jdbcMapping = &PelRunJdbcMappingDlg;
  BOOL result = TRUE;
  if (DatasourceCount(0) == 0) result = OfferNewDatasource();
  RunStartupPrompt();
  return result;
}

// The driver's setup gives TRUE on Cancel as well: only a data source that
// now exists lets the start go on.
BOOL CTrbConsoleApp::OfferNewDatasource() {
  AfxMessageBox(kPelNoDatasource, MB_OK);
  const BOOL made = SQLConfigDataSource(reinterpret_cast<HWND>(m_pNewMainFrame), ODBC_ADD_DSN, "Kestrova ODBC", "");
  if (!made) return FALSE;
  // The static cast holds because CreateMainFrame stores a CTrbMainFrame in this pointer.
  auto* main = static_cast<CTrbMainFrame*>(m_pNewMainFrame);
  for (PelChildFrame* child : main->ChildFrames())
    if (auto* explorer = dynamic_cast<CAdmExplorerFrame*>(child)) explorer->MarkRootHasChildren();
  // The list is read again before the trees ask it for their data sources.
  if (DatasourceCount(1) == 0) return FALSE;
  // An active child that is null or not an explorer is passed over, and the start still succeeds.
  // The reset comes after the reload and before the expansion.
  if (auto* explorer = dynamic_cast<CAdmExplorerFrame*>(main->ActiveChildFrame())) {
    explorer->ResetBranch();
    explorer->TreeView()->SelectRootAndExpand();
  }
  return TRUE;
}

void CTrbConsoleApp::RunStartupPrompt() {
  PelStartupPromptDlg prompt(nullptr);
  prompt.m_bShowPrompt = PelGetAlwaysShowWizardPrompt();
  if (!prompt.m_bShowPrompt || !PelAnyWizardAvailable()) return;
  if (prompt.DoModal() == IDOK) m_pNewMainFrame->RunWizards();
  // The flag was TRUE when the dialog opened, so FALSE here is a change made in it. It is stored
  // whether the dialog ended with OK or not.
  if (!prompt.m_bShowPrompt) PelSetAlwaysShowWizardPrompt(FALSE);
}

int CTrbConsoleApp::ExitInstance() {
  // The base class ends first, while the language module is still loaded; its code is kept across
  // the release.
  const int code = PelWinApp::ExitInstance();
  KvTranslation::FreeResourceHandle();
  return code;
}

BOOL CTrbConsoleApp::CreateMainFrame() {
  auto* frame = new CTrbMainFrame;
  // The pointer is set before LoadFrame, so it is already valid while the frame loads. On failure
  // it goes back to null, or it would point at the deleted frame.
  m_pNewMainFrame = frame;
  if (!frame->LoadFrame(128)) {
    delete frame;
    m_pNewMainFrame = nullptr;
    return FALSE;
  }
  frame->setWindowTitle(QString::fromUtf8(static_cast<const char*>(m_strAppTitle)));
  AddMainFrame();
  // A null result is not a failure here: the frame stays without an explorer, and RunWizards tries
  // to open one again.
  frame->OpenExplorer();
  return TRUE;
}

void CTrbConsoleApp::OnAppAbout() {
  KvlAboutDialog::OemShowAboutDialog(KvOemDll::OEMType() == 2000 ? "Halvery" : static_cast<const char*>(m_pszAppName),
                                     m_pMainWnd, nullptr);
}
