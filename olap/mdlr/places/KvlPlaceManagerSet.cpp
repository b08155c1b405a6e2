/*
 * Routes paths and list items to the manager of the analysis servers or of the data views. List
 * items go to the first manager that accepts them, the server manager being asked first; given
 * paths are sorted by their form; and m_place decides whose current folder is used.
 * SetCurrentFolder passes a folder to its manager, makes that place current and saves the folder
 * in the profile, from which the constructor reads both last folders back.
 */
#include "KvlPlaceManagerSet.h"

#include "KvlMdlrApp.h"
#include "KvlOdbcManager.h"
#include "PlacePaths.h"

#include <DulDataSource.h>
#include <DulDataSourceManager.h>
#include <KvProfile.h>
#include <KvlPVXControlServerMgr.h>
#include <KvlPvxPaths.h>
#include <KvlServerManager.h>

#include <cstring>

namespace {

// The library's profile: Software/Kestrova/Pivora, section PreviousValues.
const char kPreviousValues[] = "Software/Kestrova/Pivora/PreviousValues";
const char kLastRemotePath[] = "LastRemotePath";
const char kLastDataViewPath[] = "LastDataViewPath";

// Made when the library is loaded, gone when it is unloaded.
KvlPlaceManagerSet g_places;

// The value is taken as UTF-8, the encoding SetCurrentFolder uses when it writes.
CString ProfileValue(const char* name)
{
    return KvRegistry::GetString(kPreviousValues, name).toUtf8().constData();
}

bool IsPlacePath(const char* path) { return KvlIsRemoteFile(path) || KvlIsDataView(path); }

// "\\" or "//": a name of exactly two separators.
bool IsTwoSeparators(const CString& name)
{
    return name.GetLength() == 2 && KvlIsDirSep(name[0]) && KvlIsDirSep(name[1]);
}

} // namespace

KvlPlaceManagerSet& KvlPlaceManagerSet::Instance() { return g_places; }

KvlPlaceManagerSet::KvlPlaceManagerSet() { LoadLastFolders(); }

KvlPlaceManagerSet::~KvlPlaceManagerSet()
{
    // A set made current later is left in place; only when this one is still current does the
    // previous one return.
    if (m_Self == this)
        m_Self = m_previous;
}

void KvlPlaceManagerSet::LoadLastFolders()
{
    // The managers get their folders directly, so m_place stays as it is, whichever place was used
    // last.
    KvlServerManager::Instance()->SetCurrentPath(ProfileValue(kLastRemotePath));
    KvlOdbcManager::Instance()->SetCurrentFolder(ProfileValue(kLastDataViewPath));
}

CString KvlPlaceManagerSet::GetItemPath(KvlListItem* item) const
{
    if (KvlServerManager::Instance()->CanAccept(item))
        return KvlServerManager::Instance()->GetFullPathNameA(item);
    if (KvlOdbcManager::Instance()->CanAccept(item))
        return KvlOdbcManager::Instance()->GetFullPathName(item);
    // An item neither manager accepts gives its own text, or an empty string when it is null.
    return item != nullptr ? item->GetString() : CString();
}

bool KvlPlaceManagerSet::GetCurrentFolder(CString& folder) const
{
    folder.Empty();
    if (m_place == AnalysisServer)
        KvlServerManager::Instance()->GetCurrentPath(folder);
    else if (m_place == DataViews)
        folder = KvlOdbcManager::Instance()->CurrentFolder();
    return !folder.IsEmpty();
}

bool KvlPlaceManagerSet::SetCurrentFolder(const char* path)
{
    CString folder = path != nullptr ? path : "";
    folder.TrimLeft();
    folder.TrimRight();
    if (folder.ReverseFind(':') + 1 < 2)
        return false;
    folder = mdlr::WithoutTrailingSeparators(folder);
    if (KvlIsRemoteFile(folder)) {
        KvlServerManager::Instance()->SetCurrentPath(folder);
        m_place = AnalysisServer;
        KvRegistry::SetString(kPreviousValues, kLastRemotePath, QString::fromUtf8(static_cast<const char*>(folder)));
        return true;
    }
    if (KvlIsDataView(folder)) {
        KvlOdbcManager::Instance()->SetCurrentFolder(folder);
        m_place = DataViews;
        KvRegistry::SetString(kPreviousValues, kLastDataViewPath, QString::fromUtf8(static_cast<const char*>(folder)));
        return true;
    }
    return false;
}

bool KvlPlaceManagerSet::PathExists(const char* path) const
{
    if (KvlIsRemoteFile(path))
        return KvlServerManager::Instance()->FileExists(path) != 0;
    return KvlIsDataView(path) && KvlOdbcManager::Instance()->Exists(path);
}

bool KvlPlaceManagerSet::DeleteItem(KvlListItem* item) const
{
    if (KvlServerManager::Instance()->CanAccept(item))
        return KvlServerManager::Instance()->DeleteObj(item);
    return KvlOdbcManager::Instance()->CanAccept(item) && KvlOdbcManager::Instance()->Delete(item);
}

bool KvlPlaceManagerSet::CanDeleteItem(KvlListItem* item) const
{
    if (KvlServerManager::Instance()->CanAccept(item))
        return KvlServerManager::Instance()->CanDelete(item);
    return KvlOdbcManager::Instance()->CanAccept(item) && KvlOdbcManager::Instance()->CanDelete(item);
}

bool KvlPlaceManagerSet::MakeFullPath(const char* name, CString& path) const
{
    CString text = name != nullptr ? name : "";
    text.TrimLeft();
    text.TrimRight();
    if (IsTwoSeparators(text))
        return false;
    CString folder;
    GetCurrentFolder(folder);
    char server[kKvlPathSize] = {}, scheme[kKvlSchemeSize] = {};
    if (!text.IsEmpty() && KvlIsDirSep(text[0])) {
        KvlSplitPath(folder, server, nullptr, nullptr, nullptr, scheme);
        text = CString(scheme) + server + text;
    } else if (!IsPlacePath(text) && !folder.IsEmpty()) {
        text = folder + (KvlIsDirSep(folder[folder.GetLength() - 1]) ? "" : "\\") + text;
    }
    char dir[kKvlPartSize] = {}, file[kKvlPartSize] = {}, ext[kKvlPartSize] = {};
    KvlSplitPath(text, server, dir, file, ext, scheme);
    // Only the part after the server is resolved, so ".." cannot remove the server: "/a/../../b"
    // becomes "/b".
    const CString full = CString(scheme) + server + mdlr::ResolveBelowRoot(CString(dir) + file + ext);
    // A bare name with no current folder fails here as no place path. The length limit applies to
    // the resolved path, so a longer text shortened by ".." can pass.
    if (!IsPlacePath(text) || server[0] == '\0' || full.GetLength() > mdlr::kPlacePathLimit) {
        path = name != nullptr ? name : "";
        return false;
    }
    path = full;
    return true;
}

void KvlPlaceManagerSet::GetScheme(char* buffer) const
{
    if (buffer != nullptr)
        std::strcpy(buffer, m_place == AnalysisServer ? "pvx://" : m_place == DataViews ? "odbc://" : "");
}

bool KvlPlaceManagerSet::ConnectCurrentPlace() const
{
    // Every other place, the PC included, is tried through the data-view folder.
    if (m_place != AnalysisServer)
        return ConnectDataViews();
    CString folder, server, onServer;
    KvlServerManager::Instance()->GetCurrentPath(folder);
    KvlParseRemotePath(folder, server, onServer);
    KvlPVXControlServer* found = KvlPVXControlServerMgr::Instance()->ServerAt(server);
    // Login runs only when the server is not connected yet, and 0 from it counts as success.
    return found != nullptr && (found->IsConnected() || found->Login(nullptr, nullptr) == 0);
}

bool KvlPlaceManagerSet::ConnectDataViews() const
{
    // The server part of a data-view folder names the data source to connect.
    char serverPart[kKvlPathSize] = {};
    KvlSplitPath(KvlOdbcManager::Instance()->CurrentFolder(), serverPart, nullptr, nullptr, nullptr, nullptr);
    CString name;
    KvlGetServerName(serverPart, name);
    DulDataSourceManager* sources = KvlMdlrApp::Instance().DataSources();
    DulDataSource* source = nullptr;
    if (sources == nullptr || name.IsEmpty() || !sources->DataSourceExists(name) ||
        !DulSucceeded(sources->DataSource(name, source)) || source == nullptr)
        return false;
    return source->ConnectToDataSource() == Success;
}
