// A stand-in of the analysis data-services library KVMDLR32: the twenty-eight
// entry points the transfer editor binds. It initialises (non-zero) unless
// built to refuse, can be built without its last name, and records the calls
// it gets so that a test can read them (KvMdlrStandCalls).
#include <KvMdlrServices.h>

#include <cstring>
#include <string>

#define KV_MDLR_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string g_calls;

void Record(const std::string& call) { g_calls += call + "\n"; }

std::string Text(const char* text) { return text == nullptr ? "(null)" : "'" + std::string(text) + "'"; }

// The path the file dialog "chooses", as the library writes it back.
constexpr char kChosenPath[] = "Server1:/queries/sales.dbq";

}  // namespace

KV_MDLR_EXPORT int InitializeApp(const char* title, int applicationId) {
  Record("InitializeApp " + std::string(title == nullptr ? "" : title) + " " + std::to_string(applicationId));
  return KV_MDLR_INITIALIZE_RESULT;
}
KV_MDLR_EXPORT void ShutdownApp() { Record("ShutdownApp"); }
KV_MDLR_EXPORT void DisconnectAll() { Record("DisconnectAll"); }

// Records its arguments; an open dialog "confirms" kChosenPath into the
// record's file buffer.
KV_MDLR_EXPORT int DoPromptFileName(int open, KvMdlrOpenFile* record, unsigned helpId, const char* filter,
                                    char* path, int option) {
  Record("DoPromptFileName " + std::to_string(open) + " " + Text(record == nullptr ? nullptr : record->title) + " " +
         std::to_string(helpId) + " " + Text(filter) + " " + Text(path) + " " + std::to_string(option));
  if (!open || record == nullptr || record->file == nullptr || record->maxFile <= std::strlen(kChosenPath)) return 0;
  std::strcpy(record->file, kChosenPath);
  return 1;
}
// Records its arguments; gives 1 and the entry "ENTRY" for a user "U".
KV_MDLR_EXPORT int OpenFromRemoteFile(const char* remotePath, const char* localPath, const char* user,
                                      const char* password, char* entry, char* metadata) {
  Record("OpenFromRemoteFile " + Text(remotePath) + " " + Text(localPath) + " " + Text(user) + " " + Text(password) +
         " " + (metadata == nullptr ? "no metadata" : "metadata"));
  if (user == nullptr || std::strcmp(user, "U") != 0 || entry == nullptr) return 0;
  std::strcpy(entry, "ENTRY");
  return 1;
}

// The entry points the editor binds but this stand-in has nothing behind.
#define KV_MDLR_UNUSED(name) \
  KV_MDLR_EXPORT int name() { return 0; }
KV_MDLR_UNUSED(SetApplicationName)
KV_MDLR_UNUSED(UpdatePublishedProperties)
KV_MDLR_UNUSED(GetPublishedProperties)
KV_MDLR_UNUSED(GetApplicationName)
KV_MDLR_UNUSED(SaveToRemoteFile)
KV_MDLR_UNUSED(IsRemoteFile)
KV_MDLR_UNUSED(RemoteFileExists)
KV_MDLR_UNUSED(ValidateOutputFileName)
KV_MDLR_UNUSED(SaveToPCFile)
KV_MDLR_UNUSED(UpdateMetadataFileElement)
KV_MDLR_UNUSED(SubstituteVariables)
KV_MDLR_UNUSED(DoConfigServersDialog)
KV_MDLR_UNUSED(DoAutoMigrate)
KV_MDLR_UNUSED(RemoteScheduleManager)
KV_MDLR_UNUSED(IsSilentMode)
KV_MDLR_UNUSED(SetSilentMode)
KV_MDLR_UNUSED(AddMessage)
KV_MDLR_UNUSED(GetFormattedMessages)
KV_MDLR_UNUSED(ClearMessages)
KV_MDLR_UNUSED(ParseParameters)
KV_MDLR_UNUSED(GetParameter)
KV_MDLR_UNUSED(FreeParser)
#ifndef KV_MDLR_LACKS_LAST_NAME
KV_MDLR_UNUSED(LookupRWFormat)
#endif

// The calls received so far, one a line.
KV_MDLR_EXPORT const char* KvMdlrStandCalls() { return g_calls.c_str(); }
