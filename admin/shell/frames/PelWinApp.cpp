/*
 * Start-up runs in a fixed order in InitInstance: the title and the single-instance test, then the
 * splash, the base start-up, profile, cache and tip settings, and last the first main frame. The
 * derived class builds frames in CreateMainFrame and leaves the newest in m_pNewMainFrame, which
 * AddMainFrame shows and appends to m_mainFrames. That list carries the broadcasts to the open
 * frames and supplies the next main window when the current one leaves. ExitInstance takes
 * everything down again and turns m_bStartFailed into the exit code.
 */
#include "PelWinApp.h"

#include "PelMainFrame.h"
#include "PelProfile.h"
#include "PelSingleInstance.h"
#include "PelTexts.h"

#include <KvOemDll.h>
#include <KvResourceModule.h>
#include <KvlAboutDialog.h>
#include <KvlDatasourceManager.h>
#include <KvlInfoManager.h>
#include <KvlListItemTip.h>
#include <KvlSplashWindow.h>
#include <KvlSubFileResults.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <algorithm>

PelWinApp::PelWinApp(int& argc, char** argv) : KvlWinApp(argc, argv, nullptr) {}

PelWinApp::~PelWinApp() = default;

// Null when the running application object is not a PelWinApp.
PelWinApp* PelGetApp() { return dynamic_cast<PelWinApp*>(KvlWinApp::App()); }

BOOL PelWinApp::InitInstance() {
  m_strAppTitle.LoadString(kPelAppTitle);
  // The class name identifies the instance, so m_strClassName must be filled before InitInstance
  // runs. When another instance answers, start-up ends here with m_bStartFailed still FALSE, and
  // ExitInstance gives 0.
  m_instance = std::make_unique<PelSingleInstance>(QString::fromUtf8(static_cast<const char*>(m_strClassName)));
  if (m_instance->RaiseRunning()) return FALSE;
  // The callback is in place before a frame exists; RaiseMainWindow therefore has to cope with a
  // null m_pMainWnd.
  m_instance->Listen([this] { RaiseMainWindow(); });
  m_pManagerSet = new KvlInfoManagerSet;
  if (m_bSplashEnabled) KvlSplashWindow::OemEnableSplashWindow(TRUE);
  KvlSplashWindow::OemShowSplashWindow(KvOemDll::OEMType() == 2000 ? "Halvery" : static_cast<const char*>(m_pszAppName), nullptr);
  // Message boxes and the About box name the program as its window does.
  if (!m_strAppTitle.IsEmpty()) {
    m_pszAppName = m_strAppTitle;
    setApplicationName(QString::fromUtf8(static_cast<const char*>(m_strAppTitle)));
  }
  KvlWinApp::InitInstance();
  // The profile is named before CreateTipManager, which reads its settings from it.
  SetProfileName("KVADMIN.INI");
  SetHelpFileName("TRBMGR.HLP>bigwin", 0);
  ApplyCacheSettings();
  m_bFreeResultData = PelGetFreeResultData();
  CreateTipManager();
  if (!OpenFirstMainFrame()) return FALSE;
  KvlDatasourceManager::GetObjectA();
  return TRUE;
}

void PelWinApp::ApplyCacheSettings() {
  CString directory;
  PelGetCacheDirectory(directory);
  KvlSetSubFileCacheDirectory(directory);
  long minimum = 0;
  long maximum = 0;
  PelGetCacheMinimumSize(minimum);
  PelGetCacheMaximumSize(maximum);
  // The settings count units of 1024 bytes: a minimum of 2000 is passed on as 2000 * 1024 =
  // 2048000.
  KvlSetSubFileCacheMinSize(minimum * 1024, 2048000);
  KvlSetSubFileCacheMaxSize(maximum * 1024, 3072000);
}

void PelWinApp::CreateTipManager() {
  // Only the exact word switches the item tips on.
  if (GetProfileString(kPelPreferences, "ListBoxTipType", "Std") != "ListItem") return;
  m_pTipManager = new KvlListItemTipManager;
  const int initial = static_cast<int>(GetProfileInt(kPelPreferences, "InitialListTipDelay", 1000));
  // A delay of -1 turns the tips off: the manager exists but stays disabled, and the other two
  // timers are not read.
  if (initial == -1) {
    m_pTipManager->EnableTipManager(0);
    return;
  }
  m_pTipManager->SetLongTimer(initial);
  m_pTipManager->SetShortTimer(static_cast<int>(GetProfileInt(kPelPreferences, "ShortListTipDelay", 150)));
  m_pTipManager->SetPollTimer(static_cast<int>(GetProfileInt(kPelPreferences, "ListTipPollRate", 100)));
  m_pTipManager->EnableTipManager(1);
}

BOOL PelWinApp::OpenFirstMainFrame() {
  // A console without its first main frame has nothing to show: it says so and ends.
  if (!CreateMainFrame()) {
    // The splash goes first so that it does not stand in the way of the message. m_bStartFailed is
    // what later makes ExitInstance return 1.
    KvlSplashWindow::OemHideSplashWindow();
    AfxMessageBox(kPelMainFrameFailed, MB_OK | MB_ICONSTOP);
    m_bStartFailed = TRUE;
    return FALSE;
  }
  m_pMainWnd = m_pNewMainFrame;
  return TRUE;
}

int PelWinApp::ExitInstance() {
  // The loop runs over a copy because RemoveMainFrame erases from m_mainFrames; a frame that
  // leaves the list while it is deleted would otherwise upset the iteration. The tip manager and
  // the manager set go only after the frames.
  for (PelMainFrame* frame : std::vector<PelMainFrame*>(m_mainFrames)) delete frame;
  m_mainFrames.clear();
  m_pMainWnd = nullptr;
  m_pNewMainFrame = nullptr;
  delete m_pTipManager;
  m_pTipManager = nullptr;
  delete m_pManagerSet;
  m_pManagerSet = nullptr;
  m_instance.reset();
  return m_bStartFailed ? 1 : 0;
}

void PelWinApp::OnAppAbout() { KvlAboutDialog::OemShowAboutDialog(nullptr, nullptr, nullptr); }

// m_pNewMainFrame must already be set, since it is used without a test. An icon that cannot be
// loaded only leaves the window without its own icon.
void PelWinApp::AddMainFrame() {
  const QImage icon = KvResources::LoadBitmap(m_nIconId);
  if (!icon.isNull()) m_pNewMainFrame->setWindowIcon(QIcon(QPixmap::fromImage(icon)));
  m_pNewMainFrame->show();
  m_pNewMainFrame->raise();
  // Active at once, not when the window system gets to it: a sign-on the
  // first explorer asks for at start-up belongs to this frame.
  m_pNewMainFrame->activateWindow();
  QApplication::setActiveWindow(m_pNewMainFrame);
  m_mainFrames.push_back(m_pNewMainFrame);
}

// A frame that is not in the list is ignored. With frames A and B open and A the main window,
// removing A makes B the main window.
void PelWinApp::RemoveMainFrame(PelMainFrame* frame) {
  auto it = std::find(m_mainFrames.begin(), m_mainFrames.end(), frame);
  if (it != m_mainFrames.end()) m_mainFrames.erase(it);
  if (m_pMainWnd == frame && !m_mainFrames.empty()) m_pMainWnd = m_mainFrames.front();
}

void PelWinApp::RecreateToolBars() {
  for (PelMainFrame* frame : m_mainFrames) frame->RecreateChildToolBars();
}

void PelWinApp::NotifyMainFrames(LPARAM arg) {
  for (PelMainFrame* frame : m_mainFrames) frame->NotifyExplorers(arg);
}

void PelWinApp::RaiseMainWindow() {
  QWidget* window = m_pMainWnd;
  if (window == nullptr) return;
  if (window->isMinimized())
    window->showNormal();
  else
    window->show();
  window->raise();
  window->activateWindow();
}
