// The exported calls of the branding library. Each takes its pictures and
// texts from the library's own resources.
#include "KvOemEditions.h"
#include "KvOemMenus.h"
#include "KvOemResources.h"
#include "KvQtString.h"
#include "KvResourceModule.h"
#include "KvTranslation.h"
#include "KvlAboutDialog.h"
#include "KvlSplashWindow.h"
#include "KvlWinApp.h"

#include <QApplication>
#include <cstring>

#define KV_OEM_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

DWORD Edition() {
  // 0 matches no edition, so the default branches apply if the lookup leaves id alone.
  DWORD id = 0;
  KvTranslation::GetOemIdFromRegistry(id);
  return id;
}

QString Program() { return KvOemProgramName(KvToQString(KvlGetModuleFileName())); }

// The text stays empty if the lookup does not fill it in.
CString OwnString(UINT id) {
  QString text;
  KvResources::FindString(KvOemResources(), id, text);
  return KvToCString(text);
}

}  // namespace

KV_OEM_EXPORT unsigned OEMType() { return Edition(); }

// Hands the branding to the dialog through static members of KvlAboutDialog, which must all be set
// before DoModal and keep their values afterwards.
KV_OEM_EXPORT void ShowAboutDialog(const char* name, QWidget* owner, const char* modulePath, const char* moreDetails) {
  const DWORD edition = Edition();
  CString title = name;
  // Only the title is extended, as in "Query 2026 Edition"; the branding below is still chosen by
  // the bare name.
  if (edition == kOemDorn) title += " " + OwnString(5112);
  KvlAboutDialog dialog(title, owner ? owner : QApplication::activeWindow());
  const KvOemBranding branding = KvOemAboutBranding(edition, name);
  KvlAboutDialog::m_AppInstance = modulePath ? CString(modulePath) : KvlGetModuleFileName();
  // The ids set below belong to this library's own table, so the module has to be switched
  // together with them.
  KvlAboutDialog::m_ResInstance = KvOemResources();
  KvlAboutDialog::m_AboutTitleId = 100;
  // With null, the details from an earlier call stay in place, because the member is static.
  if (moreDetails != nullptr) KvlAboutDialog::m_MoreDetails = moreDetails;
  KvlAboutDialog::m_SplashBitmapId = branding.bitmap;
  KvlAboutDialog::m_AppInfoId = branding.info;
  KvlAboutDialog::m_CopyrightId = branding.notice;
  KvlAboutDialog::m_FontColor = branding.colour;
  dialog.DoModal();
}

KV_OEM_EXPORT void EnableSplashWindow(int enable) { KvlSplashWindow::EnableSplashWindow(enable); }

// Works like ShowAboutDialog: the static members are filled first, since ShowSplashWindow receives
// only the name and the flag. For edition 5000 that flag is false, because the picture already
// holds the texts.
KV_OEM_EXPORT void ShowSplashWindow(const char* name, const char* moreDetails) {
  const KvOemBranding branding = KvOemSplashBranding(Edition(), name);
  KvlSplashWindow::m_ResInstance = KvOemResources();
  KvlSplashWindow::m_SplashBitmapId = branding.bitmap;
  KvlSplashWindow::m_AppInfoId = branding.info;
  KvlSplashWindow::m_CopyrightId = branding.notice;
  KvlSplashWindow::m_FontColor = branding.colour;
  if (moreDetails != nullptr) KvlSplashWindow::m_MoreDetails = moreDetails;
  KvlSplashWindow::ShowSplashWindow(name, branding.drawTexts);
}

KV_OEM_EXPORT void HideSplashWindow() { KvlSplashWindow::HideSplashWindow(); }

// menu may be a small number in pointer form, so it must be passed on unread; KvOemUpdateMenus
// tells the two apart.
KV_OEM_EXPORT void OEMUpdateMenus(const char* menu, QMenu* handle) {
  KvOemUpdateMenus(Edition(), Program(), menu, handle);
}

// Returns 0 whether or not a title was written; for other programs the buffer keeps what the
// caller put there.
KV_OEM_EXPORT int GetApplicationTitle(char* title) {
  KvOemApplicationTitle(Edition(), Program(), title);
  return 0;
}

KV_OEM_EXPORT unsigned NewButtonDefault() { return KvOemNewButtonDefault(Edition()); }

// Does not look at the edition. buffer must hold at least 13 bytes for "2026 Edition" and its
// terminator.
KV_OEM_EXPORT void GetDornVersion(char* buffer) { std::strcpy(buffer, OwnString(5112)); }
