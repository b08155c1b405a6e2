/*
 * Binds the OLAP client library at run time, initialises it and keeps logged-in connections by
 * server name. GetObject runs InitEssbase, which fills the static module handle, entry table and
 * instance handle that KvlEssConnection reads. GetConnection reuses a stored login, or opens one
 * and stores it once its database is active. Teardown runs the other way: connections are deleted,
 * the instance is terminated, then the module is closed. The manager owns the connections added to
 * it, so callers must not delete them.
 */
#include "KvlEssDatasourceManager.h"

#include "KvlEssConnection.h"

#include <mfc/KvHooks.h>

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>

IMPLEMENT_DYNAMIC(KvlEssDatasourceManager, KvlInfoManager)

KvlEssDatasourceManager* KvlEssDatasourceManager::m_Self = nullptr;
CString KvlEssDatasourceManager::m_strLibraryPath;
void* KvlEssDatasourceManager::m_hModule = nullptr;
KvlEssEntries KvlEssDatasourceManager::m_Entries = {};
EssHandle KvlEssDatasourceManager::m_hInstance = 0;

namespace {

// The program's own folder, with its trailing slash: a module bound by name
// is looked for there only, never along the search path.
CString ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (length <= 0) return CString();
  // readlink writes no terminator; the byte held back from its size leaves room for this one.
  path[length] = '\0';
  CString folder(path);
  return folder.Left(folder.ReverseFind('/') + 1);
}

// Each slot in the order the library's names are bound.
struct EntryName {
  const char* name;
  void** slot;
};

// Views a typed function pointer as the void* slot that dlsym's result is stored in, so one loop
// can fill entries of different types.
template <typename Fn>
void** Slot(Fn& fn) {
  return reinterpret_cast<void**>(&fn);
}

}  // namespace

KvlEssDatasourceManager* KvlEssDatasourceManager::GetObject() {
  if (m_Self != nullptr) return m_Self;
  m_Self = new KvlEssDatasourceManager;
  if (!InitEssbase()) {
    // The destructor unloads whatever was bound and resets m_Self, which is what lets a later call
    // start afresh.
    delete m_Self;
    return nullptr;
  }
  KvlInfoManagerSet::AddManager(m_Self);
  return m_Self;
}

KvlEssDatasourceManager::~KvlEssDatasourceManager() {
  // Connections go first: their destructors log out through the entry table, which TermEssbase
  // clears.
  for (int i = 0; i < m_connections.GetSize(); ++i) delete static_cast<KvlEssConnection*>(m_connections[i]);
  m_connections.RemoveAll();
  if (m_Self == this) {
    TermEssbase();
    m_Self = nullptr;
  }
}

KvlEssConnection* KvlEssDatasourceManager::OpenDefaultConnection() {
  auto* connection = new KvlEssConnection;
  if (!connection->AutoLogin(nullptr)) {
    delete connection;
    return nullptr;
  }
  // The server's name is known only after the login, so a stored connection to the same server is
  // replaced here. Pointers to the replaced one become invalid.
  AddConnection(connection, true);
  return connection;
}

KvlEssConnection* KvlEssDatasourceManager::GetConnection(const char* connectText) {
  CString server, application, database;
  SplitConnectText(connectText, server, application, database);
  KvlEssConnection* found = nullptr;
  // If the database cannot be made active the caller gets null, but the login stays stored for
  // other databases.
  if (FindConnection(server, found) >= 0) return found->SetActive(application, database) ? found : nullptr;
  auto* connection = new KvlEssConnection;
  if (connection->AutoLogin(server)) {
    if (connection->SetActive(application, database)) {
      AddConnection(connection, false);
      return connection;
    }
    connection->Logout();
  }
  delete connection;
  return nullptr;
}

// Takes ownership and returns the new index. A replacement is appended at the end, so it need not
// take the old one's place.
int KvlEssDatasourceManager::AddConnection(KvlEssConnection* connection, bool replace) {
  KvlEssConnection* old = nullptr;
  const int index = replace ? FindConnection(connection->GetServerName(), old) : -1;
  if (index >= 0) {
    delete old;
    m_connections.RemoveAt(index);
  }
  return m_connections.Add(connection);
}

// Compares without regard to case; on -1 the connection argument is left untouched.
int KvlEssDatasourceManager::FindConnection(const char* server, KvlEssConnection*& connection) const {
  for (int i = 0; i < m_connections.GetSize(); ++i) {
    auto* candidate = static_cast<KvlEssConnection*>(m_connections[i]);
    if (candidate->GetServerName().CompareNoCase(server) == 0) {
      connection = candidate;
      return i;
    }
  }
  return -1;
}

CString KvlEssDatasourceManager::LibraryPath() {
  const char* folder = std::getenv(kPathVariable);
  // With the variable set to /opt/ess the result is /opt/ess/bin/essapin.so; there is no second
  // try in the program's folder if that file is absent.
  if (folder != nullptr) return CString(folder) + "/bin/" + kLibraryName;
  return ProgramFolder() + kLibraryName;
}

bool KvlEssDatasourceManager::LoadEssbaseLibrary() {
  if (m_hModule != nullptr) return true;
  m_strLibraryPath = LibraryPath();
  // RTLD_NOW makes unresolved functions fail here rather than at a later call, and RTLD_LOCAL
  // keeps the library's symbols from serving others loaded later.
  m_hModule = dlopen(m_strLibraryPath, RTLD_NOW | RTLD_LOCAL);
  if (m_hModule == nullptr) {
    const char* error = dlerror();
    AfxMessageBox(m_strLibraryPath + "\n" + (error != nullptr ? error : ""), MB_OK | MB_ICONSTOP);
    return false;
  }
  const EntryName names[] = {
      {"EssInit", Slot(m_Entries.init)},
      {"EssTerm", Slot(m_Entries.term)},
      {"EssAutoLogin", Slot(m_Entries.autoLogin)},
      {"EssLogout", Slot(m_Entries.logout)},
      {"EssSetActive", Slot(m_Entries.setActive)},
      {"EssGetActive", Slot(m_Entries.getActive)},
      {"EssFree", Slot(m_Entries.free)},
      {"EssListApplications", Slot(m_Entries.listApplications)},
      {"EssListDatabases", Slot(m_Entries.listDatabases)},
      {"EssListAliases", Slot(m_Entries.listAliases)},
      {"EssQueryDatabaseMembers", Slot(m_Entries.queryDatabaseMembers)},
      {"EssGetString", Slot(m_Entries.getString)},
      {"EssListUsers", Slot(m_Entries.listUsers)},
      {"EssListGroups", Slot(m_Entries.listGroups)},
  };
  // One absent name undoes the whole load, so IsLoaded() after a load means that the fourteen
  // slots are filled. This failure shows no box, unlike a failed dlopen.
  for (const EntryName& entry : names) {
    *entry.slot = dlsym(m_hModule, entry.name);
    if (*entry.slot == nullptr) {
      FreeEssbaseLibrary();
      return false;
    }
  }
  return true;
}

bool KvlEssDatasourceManager::FreeEssbaseLibrary() {
  if (m_hModule != nullptr) dlclose(m_hModule);
  m_hModule = nullptr;
  // The addresses point into the closed module, so they are cleared together with the handle.
  m_Entries = {};
  m_hInstance = 0;
  return true;
}

bool KvlEssDatasourceManager::InitEssbase() {
  if (!LoadEssbaseLibrary()) return false;
  EssInitRecord init = {};
  init.version = kEssApiVersion;
  init.maxHandles = kKvlEssMaxHandles;
  init.messageFunction = &OnMessage;
  // A failed init leaves the module loaded; GetObject's delete of the manager unloads it. The zero
  // handle tells TermEssbase not to call term.
  if (m_Entries.init(&init, &m_hInstance) != 0) {
    m_hInstance = 0;
    return false;
  }
  return true;
}

bool KvlEssDatasourceManager::TermEssbase() {
  // term lies in the module itself, so it has to run before dlclose.
  if (m_hInstance != 0 && m_Entries.term != nullptr) m_Entries.term(m_hInstance);
  return FreeEssbaseLibrary();
}

std::int32_t KvlEssDatasourceManager::OnMessage(void*, std::int32_t, std::uint16_t level, const char* logText,
                                               const char* messageText) {
  // Level 3 and below return -1 without a box; from level 4 on the two texts are shown on separate
  // lines and 0 is returned.
  if (level <= 3) return -1;
  CString text(logText != nullptr ? logText : "");
  text += "\n";
  text += messageText != nullptr ? messageText : "";
  AfxMessageBox(text, MB_OK | MB_ICONSTOP);
  return 0;
}
