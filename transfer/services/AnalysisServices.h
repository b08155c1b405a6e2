#pragma once
// The binding of the analysis data-services library KVMDLR32: loaded at
// start-up from the program's folder, its twenty-eight entry points looked up
// by name (all of them required), initialised with the program's title and
// application id, and released at exit; its file dialog and remote read.
#include <KvMdlrServices.h>
#include <mfc/CString.h>

// True when the library is bound: at once when it already is; otherwise
// after loading it, finding every entry point (a missing one frees it again)
// and InitializeApp giving non-zero (a zero leaves it loaded).
bool BindAnalysisServices(const char* applicationTitle, int applicationId);
// ShutdownApp, DisconnectAll and freeing the library, when it is loaded.
bool UnbindAnalysisServices();
bool IsAnalysisServicesLoaded();
// The library's path in the folder it is bound from, for the start-up message.
CString AnalysisServicesLibraryName();
// The library's file dialog: DoPromptFileName(open, record, help id, filter,
// path, option). 0 when the library is not bound.
int PromptRemoteFileName(int open, KvMdlrOpenFile* record, char* path, int option, unsigned helpId,
                         const char* filter);
// OpenFromRemoteFile with the same arguments; 0 when the library is not bound.
int OpenRemoteFile(const char* remotePath, const char* localPath, const char* user, const char* password,
                   char* entry, char* metadata);
// Where the library is looked for; by default the program's own folder.
// Tests put a library of their own elsewhere.
void SetAnalysisServicesFolder(const char* folder);
