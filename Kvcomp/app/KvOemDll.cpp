/*
 * Loads the branding library at run time and forwards calls to it through function pointers.
 * Attach picks a file by the client's language, falls back to the English one and binds the eight
 * entry points; Detach closes the library and clears them again. All state is static, so the whole
 * process shares one library. The language choice made here also serves the resource library names
 * built in KvTranslation.
 */
#include "KvOemDll.h"

#include "KvLanguageTable.h"
#include "KvProfile.h"
#include "KvTranslation.h"

#include <QApplication>
#include <QFileInfo>
#include <cstring>
#include <dlfcn.h>

const char* const KvOemDll::kGlobalSettings = "Software\\Kestrova\\Global";
const char* const KvOemDll::kExplicitLanguageIdentifier = "ExplicitLanguageIdentifier";

void* KvOemDll::m_DllModule = nullptr;
KvOemTypeFn KvOemDll::m_fnOEMType = nullptr;
KvOemShowAboutDialogFn KvOemDll::m_fnShowAboutDialog = nullptr;
KvOemEnableSplashWindowFn KvOemDll::m_fnEnableSplashWindow = nullptr;
KvOemShowSplashWindowFn KvOemDll::m_fnShowSplashWindow = nullptr;
KvOemHideSplashWindowFn KvOemDll::m_fnHideSplashWindow = nullptr;
KvOemUpdateMenusFn KvOemDll::m_fnOEMUpdateMenus = nullptr;
KvOemGetApplicationTitleFn KvOemDll::m_fnGetApplicationTitle = nullptr;
KvOemNewButtonDefaultFn KvOemDll::m_fnNewButtonDefault = nullptr;

namespace {

// Empty until SetLibraryFolder is called, which makes LibraryFolder work out the folder itself.
CString g_libraryFolder;
constexpr DWORD kMakersNewButtonDefault = 1100;

// The registry key path as the settings file spells it.
QString GlobalKey() { return QString::fromLatin1(KvOemDll::kGlobalSettings).replace('\\', '/'); }

// The caller vouches for the signature: dlsym returns a bare address, and the cast to Fn checks
// nothing. A missing name leaves fn null.
template <typename Fn>
bool Bind(void* module, const char* name, Fn& fn) {
  fn = reinterpret_cast<Fn>(dlsym(module, name));
  return fn != nullptr;
}

}  // namespace

// The folder is put straight in front of the file name, so it must end in a slash.
void KvOemDll::SetLibraryFolder(const char* folder) { g_libraryFolder = folder; }

CString KvOemDll::LibraryFolder() {
  if (!g_libraryFolder.IsEmpty()) return g_libraryFolder;
  Dl_info info;
  // dladdr tells which loaded file contains Attach; that file's folder is the default place to
  // look, wherever the process was started.
  if (dladdr(reinterpret_cast<void*>(&KvOemDll::Attach), &info) == 0 || info.dli_fname == nullptr) return CString();
  return (QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() + '/').toUtf8().constData();
}

// Attachments are not counted. A second call returns TRUE at once, and a single Detach unloads the
// library for everyone.
BOOL KvOemDll::Attach() {
  if (m_DllModule != nullptr) return TRUE;
  char language[4];
  GetClientLanguageAbbreviation(language);
  const CString folder = LibraryFolder();
  CString name;
  name.Format("KVOEM%s.so", language);
  // RTLD_NOW makes unresolved functions fail here, where the English library can still step in,
  // and not later at the first call. RTLD_LOCAL keeps the library's symbols from serving libraries
  // loaded afterwards.
  void* module = dlopen(folder + name, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) module = dlopen(folder + "KVOEMENU.so", RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    // dlerror describes the latest failure, which is that of KVOEMENU.so, hence the name added
    // below it.
    const char* error = dlerror();
    CString text = error ? error : "";
    text += "\nKVOEMENU.so";
    AfxMessageBox(text, MB_OK | MB_ICONWARNING);
    return FALSE;
  }
  // Stored before binding, since Detach closes whatever m_DllModule holds when an entry point is
  // missing.
  m_DllModule = module;
  // The chain stops at the first missing name, and one missing name rejects the whole library, so
  // a successful Attach leaves no forwarder half bound.
  const bool bound = Bind(module, "OEMType", m_fnOEMType) && Bind(module, "ShowAboutDialog", m_fnShowAboutDialog) &&
                     Bind(module, "EnableSplashWindow", m_fnEnableSplashWindow) &&
                     Bind(module, "ShowSplashWindow", m_fnShowSplashWindow) &&
                     Bind(module, "HideSplashWindow", m_fnHideSplashWindow) &&
                     Bind(module, "OEMUpdateMenus", m_fnOEMUpdateMenus) &&
                     Bind(module, "GetApplicationTitle", m_fnGetApplicationTitle) &&
                     Bind(module, "NewButtonDefault", m_fnNewButtonDefault);
  if (!bound) {
    Detach();
    return FALSE;
  }
  return TRUE;
}

BOOL KvOemDll::Detach() {
  if (m_DllModule != nullptr) dlclose(m_DllModule);
  m_DllModule = nullptr;
  // Nothing may call into the unloaded library.
  m_fnOEMType = nullptr;
  m_fnShowAboutDialog = nullptr;
  m_fnEnableSplashWindow = nullptr;
  m_fnShowSplashWindow = nullptr;
  m_fnHideSplashWindow = nullptr;
  m_fnOEMUpdateMenus = nullptr;
  m_fnGetApplicationTitle = nullptr;
  m_fnNewButtonDefault = nullptr;
  return TRUE;
}

BOOL KvOemDll::IsAttached() { return m_DllModule != nullptr; }

// Without the library (absent, or a caller that did not attach) the forwarders
// give the maker's own brand and leave titles, windows and menus alone.
DWORD KvOemDll::OEMType() { return m_fnOEMType ? m_fnOEMType() : KvTranslation::kDefaultOemId; }
DWORD KvOemDll::NewButtonDefault() { return m_fnNewButtonDefault ? m_fnNewButtonDefault() : kMakersNewButtonDefault; }
int KvOemDll::GetApplicationTitle(char* title) { return m_fnGetApplicationTitle ? m_fnGetApplicationTitle(title) : 0; }
void KvOemDll::ShowAboutDialog(const char* name, QWidget* owner, const char* modulePath, const char* moreDetails) {
  if (m_fnShowAboutDialog) m_fnShowAboutDialog(name, owner, modulePath, moreDetails);
}
void KvOemDll::EnableSplashWindow(BOOL enable) {
  if (m_fnEnableSplashWindow) m_fnEnableSplashWindow(enable);
}
void KvOemDll::ShowSplashWindow(const char* name, const char* moreDetails) {
  if (m_fnShowSplashWindow) m_fnShowSplashWindow(name, moreDetails);
}
void KvOemDll::HideSplashWindow() {
  if (m_fnHideSplashWindow) m_fnHideSplashWindow();
}
void KvOemDll::OEMUpdateMenus(const char* menu, QMenu* handle) {
  if (m_fnOEMUpdateMenus) m_fnOEMUpdateMenus(menu, handle);
}

// Returns TRUE with the first three characters of the setting, so "DEUTSCH" would give "DEU".
// Otherwise the buffer holds three blanks, which is still a terminated string.
BOOL KvOemDll::GetExplicitLanguageFromRegistry(char* language) {
  bool found = false;
  const QByteArray value = KvRegistry::GetString(GlobalKey(), kExplicitLanguageIdentifier, &found).toLatin1();
  if (found && !value.isEmpty()) {
    std::strncpy(language, value.constData(), 3);
    language[3] = '\0';
    return TRUE;
  }
  std::strcpy(language, "   ");
  return FALSE;
}

// The registry setting goes first, then the system locale, then ENU. The size test catches a
// locale for which the table returned an empty string.
void KvOemDll::GetClientLanguageAbbreviation(char* language) {
  if (GetExplicitLanguageFromRegistry(language)) return;
  const QByteArray system = KvLanguageAbbreviation(QLocale::system()).toLatin1();
  std::strcpy(language, system.size() == 3 ? system.constData() : "ENU");
}
