/*
 * Sets up what the suite's programs share and tears it down again in a fixed order. The
 * constructor publishes the application object, derives names and paths from the executable,
 * connects string loading and message boxes to the resources and the suite's own box, and installs
 * itself as event filter. From then on each event passes through eventFilter to
 * PreTranslateMessage, where the splash and wait windows may take it. The profile functions
 * convert between byte strings and QString and leave storage to KvProfile.
 */
#include "KvlWinApp.h"

#include "KvQtString.h"

#include "CDataExchange.h"
#include "KvResourceModule.h"
#include "KvProfile.h"
#include "KvlSplashWindow.h"
#include "KvlWaitWindow.h"
#include "KvlMessageBox.h"
#include "KvlRecentFileList.h"

#include <QFileInfo>
#include <cstdlib>
#include <new>
#include <unistd.h>

namespace {
KvlWinApp* g_app = nullptr;
CString g_outOfMemoryText;

BOOL LoadStringFromResources(UINT id, CString& text) {
  QString found;
  // On failure text keeps what it held.
  if (!KvResources::FindString(id, found)) return FALSE;
  text = found.toUtf8().constData();
  return TRUE;
}

// Host strings come from the program's own resources only: the language
// library may use their numbers for its own messages.
BOOL LoadHostStringFromProgram(UINT id, CString& text) {
  QString found;
  const KvResourceModule* program = KvResources::ProgramModule();
  if (program == nullptr || !program->FindString(id, found)) return FALSE;
  text = found.toUtf8().constData();
  return TRUE;
}
}  // namespace

CString KvlGetModuleFileName() {
  char path[4096];
  // The call adds no terminator, so the string is built from the returned length. An error gives
  // -1 and thus an empty path.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? CString(path, static_cast<int>(length)) : CString();
}

IMPLEMENT_DYNAMIC(KvlWinApp, CObject)

KvlWinApp::KvlWinApp(int& argc, char** argv, const char* appName) : QApplication(argc, argv) {
  g_app = this;
  const CString exe = KvlGetModuleFileName();
  const QFileInfo info(KvToQString(exe));
  // Only the last extension is cut: /opt/kv/View.2.bin gives the name View.2 and the help file
  // /opt/kv/View.2.hlp.
  m_pszExeName = info.completeBaseName().toUtf8().constData();
  m_pszAppName = (appName != nullptr && *appName != '\0') ? CString(appName) : m_pszExeName;
  m_pszHelpFilePath = (info.path() + '/' + info.completeBaseName() + ".hlp").toUtf8().constData();
  setApplicationName(KvToQString(m_pszAppName));
  KvSetStringLoader(&LoadStringFromResources);
  KvSetHostStringLoader(&LoadHostStringFromProgram);
  KvSetMessageBoxHandler(&KvlShowMessageBox);
  // A dialog's failed data check is a message box like any other.
  KvSetDataExchangeMessageHandler(
      [](QWidget*, const QString& text) { AfxMessageBox(text.toUtf8().constData(), MB_OK | MB_ICONEXCLAMATION); });
  // A filter on the application object sees events for all objects of the main thread before they
  // do.
  installEventFilter(this);
}

KvlWinApp::~KvlWinApp() {
  removeEventFilter(this);
  // The windows go while g_app and the members still exist: ending a wait reaches the cursor count
  // through App(), and both Destroy functions look up m_pMainWnd there.
  KvlWaitWindow::HideWaitWindowNow();
  KvlSplashWindow::HideSplashWindow();
  KvSetDataExchangeMessageHandler(nullptr);
  KvSetMessageBoxHandler(nullptr);
  KvSetStringLoader(nullptr);
  KvSetHostStringLoader(nullptr);
  // After this App() returns null, which callers must expect during shutdown.
  if (g_app == this) g_app = nullptr;
}

KvlWinApp* KvlWinApp::App() { return g_app; }

BOOL KvlWinApp::InitInstance() {
  SetRegistryKey("Kestrova");
  // Fetched ahead, so that OutOfMemory needs no resource lookup when memory has run out.
  g_outOfMemoryText.LoadString(16803);
  std::set_new_handler(&KvlWinApp::OutOfMemory);
  return TRUE;
}

// Retry returns, and the failed allocation is attempted again; if it fails once more the box comes
// back. _Exit ends the process with status 1 without running destructors or exit handlers.
void KvlWinApp::OutOfMemory() {
  // Returning asks operator new to try again.
  if (AfxMessageBox(g_outOfMemoryText, MB_RETRYCANCEL | MB_ICONSTOP) != IDRETRY) std::_Exit(1);
}

BOOL KvlWinApp::PreTranslateMessage(QObject* receiver, QEvent* event) {
  return KvlSplashWindow::PreTranslateAppMessage(receiver, event) ||
         KvlWaitWindow::PreTranslateAppMessage(receiver, event);
}

bool KvlWinApp::eventFilter(QObject* watched, QEvent* event) {
  // True makes Qt drop the event before its receiver sees it.
  return PreTranslateMessage(watched, event) != FALSE;
}

void KvlWinApp::GetAppPath(CString& path) const {
  const CString exe = KvlGetModuleFileName();
  const int slash = exe.ReverseFind('/');
  // The slash is kept, so a file name can be appended directly: /opt/kv/view gives /opt/kv/.
  path = slash >= 0 ? exe.Left(slash + 1) : CString();
}

void KvlWinApp::SetHelpFileName(const char* name, BOOL fullPath) {
  CString path;
  // For a full path the prefix stays empty and name is taken as it stands.
  if (!fullPath) GetAppPath(path);
  m_pszHelpFilePath = path + name;
}

void KvlWinApp::SetProfileName(const char* name) {
  m_pszProfileName = name;
  KvProfile::SetProfileName(QString::fromUtf8(name));
}

void KvlWinApp::SetRegistryKey(const char* key) { KvProfile::SetRegistryKey(QString::fromUtf8(key)); }

BOOL KvlWinApp::RemoveProfileEntry(const char* section, const char* entry) {
  return KvProfile::RemoveEntry(QString::fromUtf8(section), QString::fromUtf8(entry));
}

BOOL KvlWinApp::ReadProfileSection(const char* section, CMapStringToString& values) {
  values.RemoveAll();
  for (const auto& [name, data] : KvProfile::Section(KvToQString(section))) {
    const CString key = KvToCString(name), value = KvToCString(data);
    // The limit leaves room for a terminator: 259 bytes pass, 260 do not. The first value too long
    // ends the loop, so those after it are missing although the result is still TRUE.
    if (key.GetLength() >= 260 || value.GetLength() >= 260) break;
    values.SetAt(key, value);
  }
  return TRUE;
}

CString KvlWinApp::GetProfileString(const char* section, const char* entry, const char* fallback) const {
  return KvProfile::GetString(QString::fromUtf8(section), QString::fromUtf8(entry), QString::fromUtf8(fallback))
      .toUtf8()
      .constData();
}

BOOL KvlWinApp::WriteProfileString(const char* section, const char* entry, const char* value) {
  // A null value removes the entry, while an empty string is written as a value.
  if (value == nullptr) return RemoveProfileEntry(section, entry);
  return KvProfile::WriteString(QString::fromUtf8(section), QString::fromUtf8(entry), QString::fromUtf8(value));
}

UINT KvlWinApp::GetProfileInt(const char* section, const char* entry, int fallback) const {
  // A negative number wraps: a stored -1 comes back as 4294967295, and callers expecting a sign
  // must cast it back to int.
  return static_cast<UINT>(KvProfile::GetInt(QString::fromUtf8(section), QString::fromUtf8(entry), fallback));
}

BOOL KvlWinApp::WriteProfileInt(const char* section, const char* entry, int value) {
  return KvProfile::WriteInt(QString::fromUtf8(section), QString::fromUtf8(entry), value);
}

void KvlWinApp::BeginWaitCursor() {
  ++m_waitCursors;
  setOverrideCursor(Qt::WaitCursor);
}

void KvlWinApp::EndWaitCursor() {
  // Without this test a surplus call would take an override cursor that other code had set off
  // Qt's stack.
  if (m_waitCursors == 0) return;
  --m_waitCursors;
  restoreOverrideCursor();
}
