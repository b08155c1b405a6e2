#pragma once
// The choice and loading of a program's language resource library, its
// version test, and the language and edition settings in the registry.
#include <mfc/afx.h>
#include <mfc/Arrays.h>

class KvResourceModule;

class KvTranslation {
public:
  // Loads the resource library of the program letter ("A", "D", "O", "Q"):
  // 0 when loaded, 1 after a message box when not (the program then stops).
  static int SetResourceHandle(const char* letter);
  // Unloads the resource library (at program exit).
  static void FreeResourceHandle();
  static KvResourceModule* GetResourceHandle() { return fResourcesInstance; }

  static void GetResourceDlls(const char* letter, CString& languageDll, CString& englishDll);
  static BOOL DllVersionMatchesExe(const char* dll);
  static BOOL DllVersionMatchesExe(const char* dll, CString& exePath, CString& dllVersion, CString& exeVersion);
  // FALSE, and the parts untouched, when the file has no version record.
  static BOOL GetProgramFileVersions(const char* file, WORD& productMajor, WORD& productMinor, WORD& productBuild,
                                     WORD& productRevision, WORD& fileMajor, WORD& fileMinor, WORD& fileBuild,
                                     WORD& fileRevision);
  static CString GetVersionFromWords(WORD a, WORD b, WORD c);
  static CString GetProgramFileRelease(const char* file);
  // item such as "\ProductVersion"; empty when the file or the item is missing.
  static CString GetProgramFileVersion(const char* file, const char* item);
  static CString GetWindowsVersionString();
  static BOOL GetExplicitDll(CString& path);
  static BOOL SetExplicitLanguageInRegistry(const CString& language);
  static BOOL GetOemIdFromRegistry(DWORD& id);
  // The languages of the program's resource libraries beside it: display
  // names and ids ("DEU" for KVA32DEU.so); TRUE when at least one.
  static BOOL RetrieveLanguages(const CString& letter, CStringArray& names, CStringArray& ids);
  static BOOL FindLanguageName(const char* id, CString& name);
  static CString GetExePath();

  static const char* const kPELAbbreviation;
  static const char* const kDFerrantAbbreviation;
  static const char* const kODBCAbbreviation;
  static const char* const kKv;
  static const char* const k16;
  static const char* const k32;
  static const char* const kUSEnglishAbbreviation;
  static const char* const kDllExtension;
  static const char* const kInternationalIniSection;
  static const char* const kExplicitResourceDll;
  static const char* const kOemIdentifier;
  static const DWORD kDefaultOemId;
  static const char* const kTranslationQueryString;
  static const char* const kStringFileInfo;
  static const char* const kProductVersion;
  static const char* const kFileVersion;
  static const char* const kMultilingualCodePage;
  static const char* const kEnglishCodePage;
  static const char* const kVersionMismatchMessage;
  static const char* const kLoadFailureMessage;

private:
  static KvResourceModule* fResourcesInstance;
};
