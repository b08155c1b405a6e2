#pragma once
// Edition branding: the calls of the branding library KVOEMENU (or a
// language-specific KVOEM<language>.so), bound at run time.
#include <mfc/afx.h>

#include <cstdint>

class QMenu;
class QWidget;

extern "C" {
typedef unsigned (*KvOemTypeFn)();
typedef void (*KvOemShowAboutDialogFn)(const char* name, QWidget* owner, const char* modulePath,
                                       const char* moreDetails);
typedef void (*KvOemEnableSplashWindowFn)(int enable);
typedef void (*KvOemShowSplashWindowFn)(const char* name, const char* moreDetails);
typedef void (*KvOemHideSplashWindowFn)();
// menu: a menu name, or a menu resource id when its value is at most 0xFFFF.
typedef void (*KvOemUpdateMenusFn)(const char* menu, QMenu* handle);
typedef int (*KvOemGetApplicationTitleFn)(char* title);
typedef unsigned (*KvOemNewButtonDefaultFn)();
typedef void (*KvOemGetDornVersionFn)(char* buffer);
}

// A menu resource id passed where OEMUpdateMenus takes a menu name.
inline const char* KvOemMenuId(unsigned id) { return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(id)); }

class KvOemDll {
public:
  static BOOL Attach();
  static BOOL Detach();
  static BOOL IsAttached();

  // Forwarders to the attached library; unattached, the maker's defaults and no change.
  static DWORD OEMType();
  static DWORD NewButtonDefault();
  static int GetApplicationTitle(char* title);
  static void ShowAboutDialog(const char* name, QWidget* owner, const char* modulePath, const char* moreDetails);
  static void EnableSplashWindow(BOOL enable);
  static void ShowSplashWindow(const char* name, const char* moreDetails);
  static void HideSplashWindow();
  static void OEMUpdateMenus(const char* menu, QMenu* handle);

  // language: a buffer of four bytes.
  static BOOL GetExplicitLanguageFromRegistry(char* language);
  static void GetClientLanguageAbbreviation(char* language);

  // Where the branding library is looked for; by default KVAPP's own folder.
  static void SetLibraryFolder(const char* folder);
  static CString LibraryFolder();

  static const char* const kGlobalSettings;
  static const char* const kExplicitLanguageIdentifier;

private:
  static void* m_DllModule;
  static KvOemTypeFn m_fnOEMType;
  static KvOemShowAboutDialogFn m_fnShowAboutDialog;
  static KvOemEnableSplashWindowFn m_fnEnableSplashWindow;
  static KvOemShowSplashWindowFn m_fnShowSplashWindow;
  static KvOemHideSplashWindowFn m_fnHideSplashWindow;
  static KvOemUpdateMenusFn m_fnOEMUpdateMenus;
  static KvOemGetApplicationTitleFn m_fnGetApplicationTitle;
  static KvOemNewButtonDefaultFn m_fnNewButtonDefault;
};
