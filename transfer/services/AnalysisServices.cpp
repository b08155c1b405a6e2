/*
 * Loads a shared library at run time and forwards calls to it through looked-up function pointers.
 * The library handle is the single sign of being bound: binding sets it, Release clears it, and
 * the forwarding calls return 0 without it. The state is global to the process and has no locking.
 */
#include "AnalysisServices.h"

#include <KvlWinApp.h>

#include <dlfcn.h>

#include <array>

namespace {

// Looked up in this order; the lookup stops at the first name missing.
constexpr std::array<const char*, 28> kEntryPoints = {
    "InitializeApp", "ShutdownApp", "DoPromptFileName", "OpenFromRemoteFile", "SetApplicationName",
    "UpdatePublishedProperties", "GetPublishedProperties", "GetApplicationName", "SaveToRemoteFile", "IsRemoteFile",
    "RemoteFileExists", "ValidateOutputFileName", "SaveToPCFile", "UpdateMetadataFileElement", "SubstituteVariables",
    "DoConfigServersDialog", "DoAutoMigrate", "RemoteScheduleManager", "DisconnectAll", "IsSilentMode",
    "SetSilentMode", "AddMessage", "GetFormattedMessages", "ClearMessages", "ParseParameters", "GetParameter",
    "FreeParser", "LookupRWFormat"};
// Positions in kEntryPoints; reordering or inserting names there means changing these too, or a
// call would go through the wrong pointer.
enum : size_t { kInitializeApp = 0, kShutdownApp = 1, kDoPromptFileName = 2, kOpenFromRemoteFile = 3, kDisconnectAll = 18 };

extern "C" {
typedef int (*InitializeAppFn)(const char* title, int applicationId);
typedef void (*PlainFn)();
}

const char kLibraryName[] = "KVMDLR32.so";

void* g_library = nullptr;
std::array<void*, kEntryPoints.size()> g_entries{};
CString g_folder;

// Without a folder set, the program's own is asked for on each call. With neither, the bare
// library name remains and dlopen uses its normal search path.
CString LibraryPath() {
  CString folder = g_folder;
  if (folder.IsEmpty() && KvlWinApp::App() != nullptr) KvlWinApp::App()->GetAppPath(folder);
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != '/') folder += '/';
  return folder + kLibraryName;
}

// Needs a loaded library. The pointers are cleared too because they lead into code that dlclose
// may unmap.
void Release() {
  dlclose(g_library);
  g_library = nullptr;
  g_entries.fill(nullptr);
}

// Stops with the table partly filled when a name is missing; the caller then runs Release, which
// empties it.
bool BindEntryPoints() {
  for (size_t i = 0; i < kEntryPoints.size(); ++i) {
    g_entries[i] = dlsym(g_library, kEntryPoints[i]);
    if (g_entries[i] == nullptr) return false;
  }
  return true;
}

}  // namespace

bool BindAnalysisServices(const char* applicationTitle, int applicationId) {
  if (g_library != nullptr) return true;
  // RTLD_NOW makes unresolved functions fail here rather than at a later call, and RTLD_LOCAL
  // keeps the library's symbols from serving libraries loaded afterwards.
  g_library = dlopen(LibraryPath(), RTLD_NOW | RTLD_LOCAL);
  if (g_library == nullptr) return false;
  if (!BindEntryPoints()) {
    Release();
    return false;
  }
  return reinterpret_cast<InitializeAppFn>(g_entries[kInitializeApp])(applicationTitle, applicationId) != 0;
}

bool UnbindAnalysisServices() {
  if (g_library == nullptr) return true;
  // Both calls run library code, so they must come before Release.
  reinterpret_cast<PlainFn>(g_entries[kShutdownApp])();
  reinterpret_cast<PlainFn>(g_entries[kDisconnectAll])();
  Release();
  return true;
}

bool IsAnalysisServicesLoaded() { return g_library != nullptr; }

CString AnalysisServicesLibraryName() { return LibraryPath(); }

int PromptRemoteFileName(int open, KvMdlrOpenFile* record, char* path, int option, unsigned helpId,
                         const char* filter) {
  if (g_library == nullptr) return 0;
  // The entry point takes the help id and the filter before the path.
  return reinterpret_cast<KvMdlrDoPromptFileName>(g_entries[kDoPromptFileName])(open, record, helpId, filter, path,
                                                                                option);
}

int OpenRemoteFile(const char* remotePath, const char* localPath, const char* user, const char* password,
                   char* entry, char* metadata) {
  if (g_library == nullptr) return 0;
  return reinterpret_cast<KvMdlrOpenFromRemoteFile>(g_entries[kOpenFromRemoteFile])(remotePath, localPath, user,
                                                                                    password, entry, metadata);
}

// Takes effect at the next load; a library already bound stays in use, though
// AnalysisServicesLibraryName gives the new path at once.
void SetAnalysisServicesFolder(const char* folder) { g_folder = folder; }
