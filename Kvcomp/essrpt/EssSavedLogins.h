// The logins the report library keeps: a cache of the logins made in this
// process (server, user and password, memory only) and the per-user registry
// values of known servers and the last login (no password is written there).
#pragma once

#include <mfc/Arrays.h>
#include <mfc/CString.h>

namespace EssSavedLogins {
// Registry key paths; the analysis data services read the same server list.
extern const char* const kServerListKey;
extern const char* const kLastSettingsKey;

// Enters the login in the cache and records server and user in the registry;
// a registry step that fails is skipped.
void RecordLogin(const char* server, const char* user, const char* password);
// True when the cache holds the server with a user; both outputs are emptied first.
bool FindCachedLogin(const char* server, CString& user, CString& password);
void ForgetCachedLogin(const char* server);
// Empties the cache (when the library's use count returns to 0).
void ClearCache();

// The servers of the server list, in the registry's order.
void GetKnownServers(CStringArray& servers);
CString GetLastServer();
// The user last used on the server, else the last user of any server.
CString GetUserForServer(const char* server);
void RemoveKnownServer(const char* server);
} // namespace EssSavedLogins
