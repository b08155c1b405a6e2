#include "CTrbConsoleApp.h"

#include "CTrbExplorerFrame.h"
#include "CTrbMainFrame.h"

#include <KvOemDll.h>
#include <KvTranslation.h>
#include <KvlAboutDialog.h>
#include <KvlDatasourceManager.h>
#include <KvlListItemArray.h>
#include <PelDialog.h>
#include <PelProfile.h>
#include <PelTexts.h>

#include <QMdiArea>
#include <QMdiSubWindow>

#include <odbcinst.h>

namespace {

BOOL ConfigKestrovaDataSource(QWidget* parent) {
  return SQLConfigDataSource(reinterpret_cast<HWND>(parent), ODBC_ADD_DSN, "Kestrova ODBC", "");
}

}  // namespace

BOOL (*CTrbConsoleApp::s_configDataSource)(QWidget* parent) = &ConfigKestrovaDataSource;

CTrbConsoleApp::CTrbConsoleApp(int& argc, char** argv) : PelWinApp(argc, argv) {}

BOOL CTrbConsoleApp::InitInstance() {
  m_strClassName = "KestrovaHalveryClientWindow";
  m_nIconId = 128;
  if (KvTranslation::SetResourceHandle("A") != 0) {
    m_bStartFailed = TRUE;
    return FALSE;
  }
  if (!PelWinApp::InitInstance()) return FALSE;
  KvlListItemArray* sources = nullptr;
  KvlDatasourceManager::GetObjectA()->GetListItems(0, sources, nullptr);
  BOOL result = TRUE;
  if (sources == nullptr || sources->GetSize() == 0) result = OfferNewDatasource();
  RunStartupPrompt();
  return result;
}

BOOL CTrbConsoleApp::OfferNewDatasource() {
  AfxMessageBox(kPelNoDatasource, MB_OK);
  const BOOL made = s_configDataSource(m_pNewMainFrame);
  if (!made) return FALSE;
  // The list is read again before the trees ask it for their data sources.
  KvlListItemArray* sources = nullptr;
  KvlDatasourceManager::GetObjectA()->GetListItems(1, sources, nullptr);
  auto* main = static_cast<CTrbMainFrame*>(m_pNewMainFrame);
  for (PelChildFrame* child : main->ChildFrames())
    if (auto* explorer = dynamic_cast<CAdmExplorerFrame*>(child)) explorer->ReloadDatasourceTree();
  if (auto* explorer = dynamic_cast<CAdmExplorerFrame*>(main->ActiveChildFrame())) {
    explorer->RefreshViews();
    explorer->TreeView()->SelectRoot();
  }
  return TRUE;
}

void CTrbConsoleApp::RunStartupPrompt() {
  PelStartupPromptDlg prompt(nullptr);
  prompt.m_bShowPrompt = PelGetAlwaysShowWizardPrompt();
  if (!prompt.m_bShowPrompt) return;
  if (prompt.DoModal() == IDOK) m_pNewMainFrame->RunWizards();
  if (!prompt.m_bShowPrompt) PelSetAlwaysShowWizardPrompt(FALSE);
}

int CTrbConsoleApp::ExitInstance() {
  const int code = PelWinApp::ExitInstance();
  KvTranslation::FreeResourceHandle();
  return code;
}

BOOL CTrbConsoleApp::CreateMainFrame() {
  auto* frame = new CTrbMainFrame;
  m_pNewMainFrame = frame;
  if (!frame->LoadFrame(128)) {
    delete frame;
    m_pNewMainFrame = nullptr;
    return FALSE;
  }
  frame->setWindowTitle(QString::fromUtf8(static_cast<const char*>(m_strAppTitle)));
  AddMainFrame();
  frame->OpenExplorer();
  return TRUE;
}

void CTrbConsoleApp::OnAppAbout() {
  KvlAboutDialog::OemShowAboutDialog(KvOemDll::OEMType() == 2000 ? "Halvery" : static_cast<const char*>(m_pszAppName),
                                     m_pMainWnd, nullptr);
}
