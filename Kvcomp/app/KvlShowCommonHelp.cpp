#include "KvQtString.h"
#include "KvlShowCommonHelp.h"

#include "KvlWinApp.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include <atomic>

void KvlCommonHelpFile(const char* programPath, CString& helpFile, CString& helpWindow) {
  const CString path = programPath;
  const int slash = path.ReverseFind('/');
  const CString folder = path.Left(slash + 1);
  const CString name = path.Mid(slash + 1);
  CString file;
  if (name.Find("kvrx32") == 0) {
    file = folder + "Kvrx.hlp>bigwin";
  } else if (name.Find("pivora") == 0) {
    file = folder + "Pivora.hlp>bigwin";
  } else {
    const int point = path.ReverseFind('.');
    // A program without an extension takes .hlp after its whole name.
    file = (point > slash ? path.Left(point + 1) : path + ".") + "hlp>bigwin";
  }
  const int window = file.Find('>');
  helpFile = file.Left(window);
  helpWindow = file.Mid(window + 1);
}

namespace {
std::atomic<KvlCommonHelpHook> g_helpHook{nullptr};
}  // namespace

KvlCommonHelpHook KvlSetCommonHelpHook(KvlCommonHelpHook hook) { return g_helpHook.exchange(hook); }

void KvlShowCommonHelp(QWidget* window, DWORD id) {
  if (KvlCommonHelpHook hook = g_helpHook.load()) {
    hook(window, id);
    return;
  }
  CString helpFile, helpWindow;
  KvlCommonHelpFile(KvlGetModuleFileName(), helpFile, helpWindow);
  const QString file = KvToQString(helpFile);
  // The topic travels as the address's fragment, which help pages carry as anchors.
  QUrl url = QUrl::fromLocalFile(file);
  url.setFragment(QString::number(id + HID_BASE_COMMAND));
  // No help file is installed with the suite yet: that is said, not reported as a failure.
  if (!QFileInfo(file).isFile()) {
    CString text;
    text.LoadString(KV_IDS_NO_HELP_FILE);
    AfxMessageBox(KvToCString(KvToQString(text).arg(file)), MB_OK | MB_ICONINFORMATION);
  } else if (!QDesktopServices::openUrl(url)) {
    AfxMessageBox(AFX_IDP_FAILED_TO_LAUNCH_HELP, MB_OK | MB_ICONSTOP);
  }
}
