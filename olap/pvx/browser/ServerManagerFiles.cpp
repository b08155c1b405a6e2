// The browser manager's file operations on full remote paths: existence,
// new folders, saves, metadata, and the write right they need.
#include "KvlServerManager.h"

#include "BrowserIds.h"
#include "BrowserServers.h"
#include "KvlOutputFileName.h"
#include "KvlPVXControlServerMgr.h"
#include "KvlPvxListItems.h"
#include "KvlPvxPaths.h"

#include <DulMessageBox.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>

using kvpvx::LoggedInServer;

namespace {

// Searches for the dot only after the last slash, so /plans.sdm/notes is not a model file although
// its folder's name ends in .sdm.
bool IsModelFile(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    const char* dot = std::strrchr(slash != nullptr ? slash : path, '.');
    return dot != nullptr && (strcasecmp(dot, ".sdm") == 0 || strcasecmp(dot, ".slp") == 0);
}

// "." and ".." would name the folder itself or the one above.
bool IsFolderName(const CString& name)
{
    return KvlIsValidFileName(name) && name != "." && name != "..";
}

// The server is sent only a path of its own, so a related file that is null, local or on another
// server becomes an empty text. The server names must match in case.
CString RelatedOnServer(const char* relatedPath, const CString& serverName)
{
    CString server, path;
    if (relatedPath == nullptr || !KvlIsRemoteFile(relatedPath))
        return CString();
    KvlParseRemotePath(relatedPath, server, path);
    return server == serverName ? path : CString();
}

} // namespace

// An unknown server or a failed login also gives 0, so 0 does not prove that the file is missing.
// No message is shown for an unknown server.
int KvlServerManager::FileExists(const CString& path)
{
    CString serverName, onServer;
    KvlParseRemotePath(path, serverName, onServer);
    KvlPVXControlServer* server = KvlPVXControlServerMgr::Instance()->ServerAt(serverName);
    if (server == nullptr || server->Login(nullptr, nullptr) != 0)
        return 0;
    return server->Exists(onServer);
}

// The right depends on the kind of file: .sdm and .slp need CRT_MOD, everything else, folders
// included, CRT_SQ. May log in first, as the server is asked for the value.
bool KvlServerManager::IsWriteAuthorized(const CString& serverName, const CString& path)
{
    KvlPVXControlServer* server = LoggedInServer(serverName);
    if (server == nullptr)
        return false;
    const CString value = server->GetEnvInfo(IsModelFile(path) ? "CRT_MOD" : "CRT_SQ");
    // An empty or non-numeric value reads as 0 and so refuses the right.
    return std::strtol(value, nullptr, 10) != 0;
}

// The name is checked before the server is contacted. The returned item belongs to the parent's
// cached list, so the caller must not delete it.
KvlListItem* KvlServerManager::CreateFolder(const CString& name, const CString& parent,
                                            KvlServerFileSecurity security)
{
    if (!IsFolderName(name))
        return nullptr;
    CString serverName, path;
    KvlParseRemotePath(parent, serverName, path);
    CString newPath = path;
    // Adds a separator only where none stands: /Sales and Q1 give /Sales\Q1. The empty test comes
    // first because an empty path has no last character.
    if (newPath.IsEmpty() || !KvlIsDirSep(newPath[newPath.GetLength() - 1]))
        newPath += '\\';
    newPath += name;
    KvlPVXControlServer* server = LoggedInServer(serverName);
    if (server == nullptr)
        return nullptr;
    if (!IsWriteAuthorized(serverName, path)) {
        DulMessageBox(kvpvx::kTextNoFolderRight, MB_ICONERROR);
        return nullptr;
    }
    KvlServerObjectList* list = nullptr;
    // The server creates the folder before the cached list is looked up, so null can also mean
    // that the folder exists but its parent is not cached. The list is taken even when dirty,
    // hence false.
    if (server->CreateFolder(newPath, security) != 0 || (list = FindList(parent, false)) == nullptr)
        return nullptr;
    auto* item = new KvlIfsListItem(name, server->ServerName(), path, "", 1, "", kvpvx::kImageFolder);
    list->AddItem(item);
    return item;
}

// The security argument is unnamed because it is not used. The right is checked only after the
// login, since it is read from the server under that session.
bool KvlServerManager::SaveFile(const char* fullPath, const char* check, BYTE* data, long length, int flag,
                                CString& reply, KvlServerFileSecurity, const char* metadata, const char* textA,
                                const char* relatedPath, const char* user, const char* password)
{
    CString serverName, path;
    KvlParseRemotePath(fullPath, serverName, path);
    const CString related = RelatedOnServer(relatedPath, serverName);
    KvlPVXControlServer* server = kvpvx::KnownServer(serverName);
    if (server == nullptr)
        return false;
    // A given user must replace the current session, so that one is ended before the login;
    // without a user the session is kept.
    if (user != nullptr && *user != '\0')
        server->Logoff();
    if (server->Login(user, password) != 0)
        return false;
    if (!IsWriteAuthorized(serverName, path)) {
        DulMessageBox(kvpvx::kTextNoSaveRight, MB_ICONERROR);
        return false;
    }
    // Servers hold what this client has always sent: a save's security is 16.
    if (server->SaveFile(path, check, data, length, flag, reply, 16, textA, related, metadata) != 0)
        return false;
    // The result is ignored: the file is saved whether or not its folder has a cached list to show
    // it in.
    AddFileItem(fullPath);
    return true;
}

// Changes only the cache. Null when the parent folder has no cached list, which will read the file
// from the server once it is built.
KvlListItem* KvlServerManager::AddFileItem(const char* fullPath)
{
    CString parent, name;
    KvlParseParentFolder(fullPath, parent, name);
    KvlServerObjectList* list = FindList(parent, false);
    if (list == nullptr)
        return nullptr;
    // Saving over an existing file finds its item here, so the list does not show it twice. The
    // search is for files only, hence 0.
    const int found = list->FindIfsItem(name, 0);
    if (found >= 0)
        return list->GetItemAt(found);
    CString serverName, path;
    KvlParseRemotePath(parent, serverName, path);
    const CString extension = GetFileType("", name);
    // The time stays empty, as it is not known here; a fresh listing supplies it.
    auto* item = new KvlIfsListItem(name, serverName, path, "", 0, extension,
                                    KvlServerObjectList::GetFileImage(extension));
    list->AddItem(item);
    return item;
}

bool KvlServerManager::GetMetadata(const char* fullPath, CString& text, CStringArray* names)
{
    CString serverName, path;
    KvlParseRemotePath(fullPath, serverName, path);
    KvlPVXControlServer* server = kvpvx::KnownServer(serverName);
    if (server == nullptr || server->Login(nullptr, nullptr) != 0)
        return false;
    // Declared outside the block because names may point to it until the server call below has
    // returned.
    CStringArray usual;
    // Null asks for the eight usual properties; an array from the caller is passed on as it is,
    // even when empty.
    if (names == nullptr) {
        for (const char* name :
             {"title", "author", "language-code", "keyWordList", "abstract", "expDate", "expiration", "permission"})
            usual.Add(name);
        names = &usual;
    }
    return server->GetMetadata(path, text, *names) == 0;
}

bool KvlServerManager::UpdateMetadata(const char* fullPath, int flag, const char* text)
{
    CString serverName, path;
    KvlParseRemotePath(fullPath, serverName, path);
    KvlPVXControlServer* server = kvpvx::KnownServer(serverName);
    // Stops at the first failure, so nothing is sent without a login; an unknown server has
    // already been reported by KnownServer.
    return server != nullptr && server->Login(nullptr, nullptr) == 0 && server->UpdateMetadata(path, flag, text) == 0;
}
