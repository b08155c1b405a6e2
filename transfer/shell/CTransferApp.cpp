/*
 * Starts and ends the program and dispatches its commands. InitInstance works through steps that
 * may each fail: resources, base class, SQL objects, main frame and services. A failure goes
 * through StartFailed, whose flag ExitInstance turns into the exit code. ExitInstance takes things
 * down from the documents to the text resources. Between the two, OnCommand maps menu ids to
 * actions and OnUpdateCommand says whether each is available.
 */
#include "CTransferApp.h"
#include "TransferTexts.h"

#include "AnalysisServices.h"
#include "CAssistantDlg.h"
#include "CDPrefPropSheet.h"
#include "CMainFrame.h"
#include "CTransDefView.h"
#include "CTransferDoc.h"
#include "CTransferFrame.h"
#include "DataSourceSettings.h"
#include "RunLog.h"
#include "TransferObjects.h"
#include "TransferSettings.h"

#include <CMultiDocTemplate.h>
#include <DulDataEngineException.h>
#include <DulMessageHandler.h>
#include <KvOemDll.h>
#include <KvResourceModule.h>
#include <KvTranslation.h>
#include <KvlAboutDialog.h>
#include <KvlShowCommonHelp.h>
#include <KvlSplashWindow.h>

#include <QIcon>
#include <QPixmap>

namespace {

const UINT kNoEnvironment = 61532;
const UINT kUnableToInitialize = 61530;
const UINT kIconId = 128;

// Partner editions show the product's own name in the splash and About boxes.
bool PartnerEdition() { return KvOemDll::OEMType() == 2000 || KvOemDll::OEMType() == 3000; }

}  // namespace

IMPLEMENT_DYNAMIC(CTransferApp, KvlWinApp)

CTransferApp* TransferApp() { return dynamic_cast<CTransferApp*>(KvlWinApp::App()); }

CTransferApp::CTransferApp(int& argc, char** argv) : KvlWinApp(argc, argv, nullptr) {}

CTransferApp::~CTransferApp() = default;

BOOL CTransferApp::InitInstance() {
  m_bStartFailed = FALSE;
  // Comes first because the title and the splash texts below are read from the string resources.
  if (KvTranslation::SetResourceHandle(KvTranslation::kDFerrantAbbreviation) != 0) return StartFailed();
  // Message boxes and the About box name the program by its title.
  m_pszAppName = TransferString(IDS_APP_TITLE);
  setApplicationName(QString::fromUtf8(static_cast<const char*>(m_pszAppName)));
  ShowSplash();
  if (!KvlWinApp::InitInstance()) return StartFailed();
  SetProfileName(TransferSettings::kProfileName);
  CString helpFile;
  GetAppPath(helpFile);
  SetHelpFileName(helpFile + "KVRX.HLP>bigwin", TRUE);
  ReadSettings();
  if (!CreateSqlObjects()) return StartFailed();
  CreateDocTemplate();
  // The frame is made first; if the services then fail to bind, it already belongs to m_pMainWnd
  // and ExitInstance deletes it.
  if (!CreateMainFrame() || !BindServices()) return StartFailed();
  // The splash goes before the main window is shown, and before the control server step and the
  // assistant can open anything.
  KvlSplashWindow::OemHideSplashWindow();
  if (m_nCmdShow != SW_HIDE) m_pMainWnd->show();
  LoadDataSourceTable(*this);
  OnControlServer();
  if (AssistantShownAtStart()) ShowAssistant();
  return TRUE;
}

// Returns FALSE so that a caller can fail in one statement. Calling it twice does no harm, which
// InitInstance relies on: CreateSqlObjects and BindServices call it themselves before their
// message, and InitInstance calls it again.
BOOL CTransferApp::StartFailed() {
  KvlSplashWindow::OemHideSplashWindow();
  m_bStartFailed = TRUE;
  return FALSE;
}

void CTransferApp::ShowSplash() {
  if (!m_bSplashEnabled) return;
  KvlSplashWindow::OemEnableSplashWindow(TRUE);
  const CString title = PartnerEdition() ? CString("Ostrane") : TransferString(IDS_PRODUCT_NAME);
  KvlSplashWindow::OemShowSplashWindow(title, nullptr);
}

// The data-source manager cannot be made without an ODBC environment: the
// program says so and ends.
BOOL CTransferApp::CreateSqlObjects() {
  // A driver's sign-on is parented on the program's window.
  DulMessageHandler::SetOwnerWindow(&DulMessageHandler::ApplicationWindow);
  try {
    CreateTransferObjects();
  } catch (DulDataEngineException* e) {
    // Takes the splash down before the error box comes up.
    StartFailed();
    e->ReportError(MB_OK | MB_ICONSTOP, kNoEnvironment);
    // The exception is caught by pointer, so it is released here once it has been reported.
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

// One template: an open definition's document, frame and text view.
void CTransferApp::CreateDocTemplate() {
  // Made only once; a second call keeps the template and the documents it holds.
  if (m_pDocTemplate == nullptr)
    m_pDocTemplate = new CMultiDocTemplate(kDefinitionTemplate, RUNTIME_CLASS(CTransferDoc),
                                           RUNTIME_CLASS(CTransferFrame), RUNTIME_CLASS(CTransDefView));
}

BOOL CTransferApp::CreateMainFrame() {
  auto* frame = new CMainFrame;
  if (!frame->LoadFrame(CMainFrame::IDR_MAINFRAME)) {
    // The frame is not yet in m_pMainWnd, so ExitInstance would not delete it.
    delete frame;
    return FALSE;
  }
  const QImage icon = KvResources::LoadBitmap(kIconId);
  if (!icon.isNull()) frame->setWindowIcon(QIcon(QPixmap::fromImage(icon)));
  m_pMainWnd = frame;
  return TRUE;
}

BOOL CTransferApp::BindServices() {
  const CString title = TransferString(IDS_APP_TITLE);
  // On success nothing is shown; the rest of the function is the failure path, with the splash
  // hidden before the message.
  if (BindAnalysisServices(title, kApplicationNumber)) return TRUE;
  StartFailed();
  CString text;
  // Kept in a variable so that the pointer passed to Format stays valid during the call.
  const CString library = AnalysisServicesLibraryName();
  text.Format(kUnableToInitialize, static_cast<const char*>(library));
  AfxMessageBox(text, MB_OK | MB_ICONSTOP);
  return FALSE;
}

int CTransferApp::ExitInstance() {
  // The documents go before the frame that shows them.
  delete m_pDocTemplate;
  // Cleared because OnUpdateCommand tests this pointer before it asks for the open documents.
  m_pDocTemplate = nullptr;
  delete m_pMainWnd.data();
  m_pMainWnd = nullptr;
  // The connection is closed before the transfer objects are deleted, and by now no document or
  // frame is left that could use either.
  DisconnectControlServer();
  DeleteTransferObjects();
  DulMessageHandler::SetOwnerWindow(nullptr);
  WriteProfileString(TransferSettings::kPreferences, TransferSettings::kLastControlServer, m_strLastControlServer);
  WriteProfileString(TransferSettings::kPreferences, TransferSettings::kLastDistributionSet,
                     m_strLastDistributionSet);
  EndLog();
  WriteDataSourceSettings();
  UnbindAnalysisServices();
  // Freed after the other steps, so text resources stay available while they run.
  KvTranslation::FreeResourceHandle();
  // A failed start ends with exit code 1, a normal run with 0.
  return m_bStartFailed ? 1 : 0;
}

// Null before the frame is made and after ExitInstance has deleted it, so callers have to test the
// result.
CMainFrame* CTransferApp::MainFrame() const { return dynamic_cast<CMainFrame*>(m_pMainWnd.data()); }

DulDataSourceManager* CTransferApp::GetDataSourceManager() const { return g_pDataSourceManager; }

void CTransferApp::OnAppAbout() {
  const CString title = PartnerEdition() ? CString("Ostrane") : m_pszAppName;
  KvlAboutDialog::OemShowAboutDialog(title, m_pMainWnd, nullptr);
}

void CTransferApp::ShowPreferences() {
  CDPrefPropSheet sheet(nullptr);
  sheet.DoModal();
}

// TRUE means the id belongs to the application, not that the action succeeded; FALSE tells the
// frame that nobody here handled it.
BOOL CTransferApp::OnCommand(UINT id) {
  switch (id) {
    case ID_CONTROL_SERVER: OnControlServer(); return TRUE;
    case ID_FILE_DELETE: OnFileDelete(); return TRUE;
    case ID_DEFINITION_PROPERTIES: OnDefinitionProperties(); return TRUE;
    case ID_OPTIONS:
    case ID_OPTIONS_DEFINITION: ShowPreferences(); return TRUE;
    case ID_FILE_NEW: OnFileNew(FALSE); return TRUE;
    case ID_FILE_OPEN: OnFileOpen(); return TRUE;
    case ID_IMPORT_QUERY_OBJECT: ImportQueryObject(); return TRUE;
    case ID_IMPORT_QUERY_FILE: ImportQueryFile(); return TRUE;
    case ID_IMPORT_FROM_SERVER: ImportFromServer(); return TRUE;
    // The same entry point as ID_FILE_NEW, with TRUE in place of FALSE to begin from SQL.
    case ID_NEW_FROM_SQL: OnFileNew(TRUE); return TRUE;
    case ID_WORK_WITH_SETS: WorkWithSets(); return TRUE;
    case ID_ASSISTANT: ShowAssistant(); return TRUE;
    case ID_APP_ABOUT: OnAppAbout(); return TRUE;
    // Closes the frame instead of quitting directly, so closeEvent runs and an open definition can
    // still refuse.
    case ID_APP_EXIT: m_pMainWnd->close(); return TRUE;
    case ID_HELP_FINDER: KvlShowCommonHelp(m_pMainWnd, 0); return TRUE;
    default: return FALSE;
  }
}

// Answers 1 for available, 0 for greyed and -1 for an id that is not the application's. An id
// added to OnCommand needs a case here too, or it is reported as unknown.
int CTransferApp::OnUpdateCommand(UINT id) {
  switch (id) {
    // The control server changes only while no definition is open.
    case ID_CONTROL_SERVER: return m_pDocTemplate == nullptr || m_pDocTemplate->GetDocuments().empty() ? 1 : 0;
    // These three need a control server, so they stay greyed until a connection exists.
    case ID_WORK_WITH_SETS:
    case ID_IMPORT_QUERY_OBJECT:
    case ID_IMPORT_QUERY_FILE: return m_pControlConnection != nullptr ? 1 : 0;
    // The commands from here on are available whether or not a control server is connected.
    case ID_FILE_DELETE:
    case ID_DEFINITION_PROPERTIES:
    case ID_FILE_NEW:
    case ID_FILE_OPEN:
    case ID_IMPORT_FROM_SERVER:
    case ID_NEW_FROM_SQL:
    case ID_ASSISTANT:
    case ID_OPTIONS_DEFINITION:
    case ID_OPTIONS:
    case ID_APP_ABOUT:
    case ID_APP_EXIT:
    case ID_HELP_FINDER: return 1;
    default: return -1;
  }
}
