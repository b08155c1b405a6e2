/*
 * Chooses, checks and loads the library that holds a program's language resources, and reads the
 * related settings and version records. SetResourceHandle drives the work: a library named in the
 * profile comes first, then the one for the client's language, then the English one, the last two
 * only if their version fits the executable. The loaded module is owned by g_loaded and published
 * both to KvResources and through fResourcesInstance, and these three must change together.
 * FreeResourceHandle undoes this at exit.
 */
#include "KvTranslation.h"

#include "KvLanguageTable.h"
#include "KvOemDll.h"
#include "KvProfile.h"
#include "KvResourceModule.h"
#include "KvVersionRecord.h"
#include "KvlWinApp.h"

#include "KvQtString.h"

#include <QDir>
#include <QFileInfo>
#include <cctype>
#include <memory>

const char* const KvTranslation::kPELAbbreviation = "A";
const char* const KvTranslation::kDFerrantAbbreviation = "D";
const char* const KvTranslation::kODBCAbbreviation = "O";
const char* const KvTranslation::kKv = "KV";
const char* const KvTranslation::k16 = "16";
const char* const KvTranslation::k32 = "32";
const char* const KvTranslation::kUSEnglishAbbreviation = "ENU";
const char* const KvTranslation::kDllExtension = ".so";
const char* const KvTranslation::kInternationalIniSection = "International";
const char* const KvTranslation::kExplicitResourceDll = "ExplicitResourceDll";
const char* const KvTranslation::kOemIdentifier = "OEM ID";
const DWORD KvTranslation::kDefaultOemId = 1000;
const char* const KvTranslation::kTranslationQueryString = "\\VarFileInfo\\Translation";
const char* const KvTranslation::kStringFileInfo = "\\StringFileInfo\\";
const char* const KvTranslation::kProductVersion = "\\ProductVersion";
const char* const KvTranslation::kFileVersion = "\\FileVersion";
const char* const KvTranslation::kMultilingualCodePage = "040904E4";
const char* const KvTranslation::kEnglishCodePage = "040904B0";
// The four places take, in this order, the executable's path and version and the English library's
// path and version; the Format call in SetResourceHandle must keep to it.
const char* const KvTranslation::kVersionMismatchMessage =
    "Could not find a resource .DLL with a version number corresponding to the executable.\n\n%s,\nVersion:  "
    "%s\n\n%s,\nVersion:  %s\n";
const char* const KvTranslation::kLoadFailureMessage =
    "Could not find or load the resource .DLL,\n %s, to display resources.\n\nExtended error information:\n";

KvResourceModule* KvTranslation::fResourcesInstance = nullptr;

namespace {

// Owns the loaded module; fResourcesInstance merely points to it.
std::unique_ptr<KvResourceModule> g_loaded;

bool FileExists(const char* path) { return QFileInfo(QString::fromLocal8Bit(path)).isFile(); }

QString GlobalKey() { return QString::fromLatin1(KvOemDll::kGlobalSettings).replace('\\', '/'); }

// The first decimal digit of a version part (0 for 0).
int LeadingDigit(WORD part) {
  while (part >= 10) part /= 10;
  return part;
}

}  // namespace

// Shows its own message box on failure and leaves a previously loaded module in place, because
// nothing is replaced until the new one has loaded.
int KvTranslation::SetResourceHandle(const char* letter) {
  CString chosen;
  // A profile entry whose file does not exist is passed over, and the search goes on as if none
  // were set.
  if (GetExplicitDll(chosen) && FileExists(chosen)) {
    // Taken as it is: whoever names a library in the profile means it.
  } else {
    CString languageDll, englishDll, exePath, dllVersion, exeVersion;
    GetResourceDlls(letter, languageDll, englishDll);
    // The short overload drops the details, since a misfit here is no error yet. The English
    // attempt keeps them for the message.
    if (DllVersionMatchesExe(languageDll)) {
      chosen = languageDll;
    } else if (DllVersionMatchesExe(englishDll, exePath, dllVersion, exeVersion)) {
      chosen = englishDll;
    } else {
      CString text;
      text.Format(kVersionMismatchMessage, (LPCTSTR)exePath, (LPCTSTR)exeVersion, (LPCTSTR)englishDll,
                  (LPCTSTR)dllVersion);
      AfxMessageBox(text, MB_OK);
      return 1;
    }
  }
  QString error;
  std::unique_ptr<KvResourceModule> module = KvResourceModule::Load(KvToQString(chosen), &error);
  if (!module) {
    CString text;
    text.Format(kLoadFailureMessage, (LPCTSTR)chosen);
    text += error.toUtf8().constData();
    AfxMessageBox(text, MB_OK);
    return 1;
  }
  // The new module is published before g_loaded lets go of the old one, so KvResources is not left
  // pointing at a destroyed module in between.
  KvResources::SetResourceModule(module.get());
  g_loaded = std::move(module);
  fResourcesInstance = g_loaded.get();
  return 0;
}

void KvTranslation::FreeResourceHandle() {
  // Another module may have been made current meanwhile, and that one is left alone. The test has
  // to come before fResourcesInstance is cleared and the module destroyed.
  if (KvResources::ResourceModule() == fResourcesInstance) KvResources::SetResourceModule(nullptr);
  fResourcesInstance = nullptr;
  g_loaded.reset();
}

// For letter "A" and language DEU the names are KVA32DEU.so and KVA32ENU.so, in the folder from
// GetExePath. When the language is ENU both are the same file.
void KvTranslation::GetResourceDlls(const char* letter, CString& languageDll, CString& englishDll) {
  char language[4];
  KvOemDll::GetClientLanguageAbbreviation(language);
  const CString folder = GetExePath();
  languageDll.Format("%sKV%s32%s%s", (LPCTSTR)folder, letter, language, kDllExtension);
  englishDll.Format("%sKV%s32ENU%s", (LPCTSTR)folder, letter, kDllExtension);
}

BOOL KvTranslation::DllVersionMatchesExe(const char* dll) {
  CString exePath, dllVersion, exeVersion;
  return DllVersionMatchesExe(dll, exePath, dllVersion, exeVersion);
}

// Fills the three output strings even when the answer is FALSE, as the mismatch message needs
// them. A file without a version record gives an empty version and never matches.
BOOL KvTranslation::DllVersionMatchesExe(const char* dll, CString& exePath, CString& dllVersion, CString& exeVersion) {
  exePath = KvlGetModuleFileName();
  const auto exe = KvReadVersionRecord(exePath);
  const auto library = KvReadVersionRecord(dll);
  exeVersion = exe ? GetVersionFromWords(exe->product[0], exe->product[1], exe->product[2]) : CString();
  dllVersion = library ? GetVersionFromWords(library->product[0], library->product[1], library->product[2]) : CString();
  if (!exe || !library) return FALSE;
  // The major numbers must be equal, but of the minor numbers just the first digit counts. Thus
  // 3.20 fits 3.25 and 3.2, while 3.20 and 3.30 differ.
  return exe->product[0] == library->product[0] &&
         LeadingDigit(exe->product[1]) == LeadingDigit(library->product[1]);
}

BOOL KvTranslation::GetProgramFileVersions(const char* file, WORD& productMajor, WORD& productMinor,
                                           WORD& productBuild, WORD& productRevision, WORD& fileMajor,
                                           WORD& fileMinor, WORD& fileBuild, WORD& fileRevision) {
  const auto record = KvReadVersionRecord(file);
  if (!record) return FALSE;
  productMajor = record->product[0];
  productMinor = record->product[1];
  productBuild = record->product[2];
  productRevision = record->product[3];
  fileMajor = record->file[0];
  fileMinor = record->file[1];
  fileBuild = record->file[2];
  fileRevision = record->file[3];
  return TRUE;
}

CString KvTranslation::GetVersionFromWords(WORD a, WORD b, WORD c) {
  CString text;
  text.Format("%u.%u.%u", a, b, c);
  return text;
}

// The zeros matter: a file without a version record leaves them untouched and comes out as
// "0.0.0", not as an empty string.
CString KvTranslation::GetProgramFileRelease(const char* file) {
  WORD p[4] = {0, 0, 0, 0}, f[4] = {0, 0, 0, 0};
  GetProgramFileVersions(file, p[0], p[1], p[2], p[3], f[0], f[1], f[2], f[3]);
  return GetVersionFromWords(p[0], p[1], p[2]);
}

CString KvTranslation::GetProgramFileVersion(const char* file, const char* item) {
  const auto record = KvReadVersionRecord(file);
  if (!record || item == nullptr) return CString();
  // The record holds one string block, that of its first translation entry.
  CString block;
  // Four hexadecimal digits each for language and code page: 0x0409 and 0x04E4 give "040904E4".
  block.Format("%04hX%04hX", record->language, record->codePage);
  const CString path = CString(kStringFileInfo) + block + item;
  for (const auto& [name, value] : record->strings) {
    // item has to bring its own leading backslash, as kProductVersion does; the bare name would
    // match nothing.
    if (path == CString(kStringFileInfo) + block + "\\" + name.c_str()) return value.c_str();
  }
  return CString();
}

CString KvTranslation::GetWindowsVersionString() { return k32; }

// TRUE says that the profile names a library, not that the file exists; SetResourceHandle tests
// that separately.
BOOL KvTranslation::GetExplicitDll(CString& path) {
  path = KvProfile::GetString(kInternationalIniSection, kExplicitResourceDll).toUtf8().constData();
  return !path.IsEmpty();
}

BOOL KvTranslation::SetExplicitLanguageInRegistry(const CString& language) {
  return KvRegistry::SetString(GlobalKey(), KvOemDll::kExplicitLanguageIdentifier, KvToQString(language));
}

// id is set in either case, so a caller content with the default may ignore the result.
BOOL KvTranslation::GetOemIdFromRegistry(DWORD& id) {
  unsigned value = 0;
  if (KvRegistry::GetNumber(GlobalKey(), kOemIdentifier, value)) {
    id = value;
    return TRUE;
  }
  id = kDefaultOemId;
  return FALSE;
}

// Appends to both arrays without emptying them. Each language adds one element to either array, so
// lists that start at equal length stay in step.
BOOL KvTranslation::RetrieveLanguages(const CString& letter, CStringArray& names, CStringArray& ids) {
  const QString prefix = "KV" + KvToQString(letter) + "32";
  // An empty path from GetExePath stands for the current directory.
  const QDir folder(KvToQString(GetExePath()).isEmpty() ? QStringLiteral(".") : KvToQString(GetExePath()));
  BOOL added = FALSE;
  for (const QString& file : folder.entryList({prefix + "*" + kDllExtension}, QDir::Files, QDir::Name)) {
    // With the prefix "KVA32", the file KVA32DEU.so leaves "DEU.so", and the part before the first
    // point is "DEU". Files whose id is not in the language table are skipped below.
    const QString id = file.mid(prefix.size()).section('.', 0, 0);
    CString name;
    if (!FindLanguageName(KvToCString(id), name)) continue;
    names.Add(name);
    ids.Add(KvToCString(id));
    added = TRUE;
  }
  return added;
}

BOOL KvTranslation::FindLanguageName(const char* id, CString& name) {
  QString display;
  if (id == nullptr || !KvLanguageDisplayName(QString::fromLatin1(id), display)) return FALSE;
  name = display.left(260).toUtf8().constData();
  return TRUE;
}

// The folder is taken from the application's help file path, and from the module's own path when
// there is no application object. It keeps its final slash, so a file name can follow directly; a
// path without a slash gives an empty string.
CString KvTranslation::GetExePath() {
  KvlWinApp* app = KvlWinApp::App();
  CString help = app ? app->m_pszHelpFilePath : KvlGetModuleFileName();
  const int slash = help.ReverseFind('/');
  return slash >= 0 ? help.Left(slash + 1) : CString();
}
