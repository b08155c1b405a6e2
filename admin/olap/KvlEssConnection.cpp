/*
 * Holds one login to an OLAP server and turns the library's answers into strings and list items.
 * AutoLogin fills m_hContext, the handle that later queries pass on, and SetActive chooses the
 * application and database. A list call has the library allocate a block, lets a static reader
 * copy it into the caller's array, and hands the block back through Free. The calls go through the
 * entry table bound by KvlEssDatasourceManager, so they need the library to be loaded.
 */
#include "KvlEssConnection.h"

#include "KvlEssDatasourceManager.h"

#include <KvlListItemArray.h>
#include <KvlStringListItem.h>

#include <cstring>

IMPLEMENT_DYNAMIC(KvlEssConnection, CObject)

namespace {

// The slots are null while the library is not loaded, so a Loaded() check has to come before a
// call through this table.
const KvlEssEntries& Ess() { return KvlEssDatasourceManager::Entries(); }

}  // namespace

// Logout makes no library call once the library is unloaded, so a connection may be destroyed
// after that too.
KvlEssConnection::~KvlEssConnection() {
  if (m_hContext != 0) Logout();
}

bool KvlEssConnection::Loaded() const { return KvlEssDatasourceManager::IsLoaded(); }

// Blocks go back under the instance handle, not the login's; null is skipped, so callers can pass
// on whatever a call left them.
void KvlEssConnection::Free(void* block) const {
  if (block != nullptr) Ess().free(KvlEssDatasourceManager::InstanceHandle(), block);
}

bool KvlEssConnection::AutoLogin(const char* server) {
  const CString asked = server != nullptr ? server : "";
  if (!Loaded() || static_cast<std::size_t>(asked.GetLength()) >= kKvlEssServerNameSize) return false;
  char buffer[kKvlEssServerNameSize] = {};
  // The zeroed buffer keeps a terminator after the copy, because the check above lets through at
  // most 31 bytes.
  std::memcpy(buffer, static_cast<const char*>(asked), asked.GetLength());
  std::uint16_t access = 0;
  if (Ess().autoLogin(KvlEssDatasourceManager::InstanceHandle(), buffer, nullptr, nullptr, nullptr, nullptr,
                      kKvlEssLoginOption, &access, &m_hContext) != 0) {
    m_hContext = 0;
    return false;
  }
  // The buffer serves both ways: it now holds the name of the server that answered. With no name
  // asked for, whichever server answered is accepted.
  const CString answered = FieldText(buffer, sizeof(buffer));
  if (!asked.IsEmpty() && answered.CompareNoCase(asked) != 0) {
    Logout();
    return false;
  }
  // Stored in one spelling whatever the server's own: "SERVER" becomes "server", then "Server".
  m_strServer = answered;
  m_strServer.MakeLower();
  if (!m_strServer.IsEmpty()) m_strServer.SetAt(0, static_cast<char>(toupper(static_cast<unsigned char>(m_strServer[0]))));
  return true;
}

bool KvlEssConnection::Logout() {
  if (!Loaded()) return false;
  const bool done = m_hContext != 0 && Ess().logout(m_hContext) == 0;
  // The handle is dropped even if the library reports a failure, so the destructor does not log
  // out a second time.
  m_hContext = 0;
  m_strServer.Empty();
  return done;
}

bool KvlEssConnection::SetActive(const char* application, const char* database) {
  std::uint16_t access = 0;
  // A successful call is not enough: access 0 means the login has no rights to the database.
  return Loaded() && Ess().setActive(m_hContext, application, database, &access) == 0 && access != 0;
}

bool KvlEssConnection::GetActive(CString& application, CString& database) {
  if (!Loaded()) return false;
  char* app = nullptr;
  char* db = nullptr;
  std::uint16_t access = 0;
  const bool active = Ess().getActive(m_hContext, &app, &db, &access) == 0 && access != 0;
  if (active) {
    application = app != nullptr ? app : "";
    database = db != nullptr ? db : "";
  }
  // Both blocks are released on failure as well, and only after their texts have been copied.
  Free(app);
  Free(db);
  return active;
}

bool KvlEssConnection::ListDatabases(const char* application, CStringArray& pairs) {
  std::uint16_t count = 0;
  void* list = nullptr;
  if (!Loaded() || Ess().listDatabases(m_hContext, application, &count, &list) != 0) return false;
  ReadDatabaseRecords(list, count, pairs);
  Free(list);
  return true;
}

bool KvlEssConnection::ListAliases(CStringArray& aliases) {
  std::uint16_t count = 0;
  void* list = nullptr;
  if (!Loaded() || Ess().listAliases(m_hContext, &count, &list) != 0) return false;
  ReadNameRecords(list, count, EssLayout::kAliasName, aliases);
  Free(list);
  return true;
}

// Fetches texts until the library hands back null, which marks the end. Texts read before a
// failure stay in the outputs.
bool KvlEssConnection::ReadStrings(CString* joined, CStringArray* split) {
  for (;;) {
    char* text = nullptr;
    if (Ess().getString(m_hContext, &text) != 0) return false;
    if (text == nullptr) return true;
    if (joined != nullptr) *joined += text;
    if (split != nullptr) SplitAtTabs(text, *split);
    Free(text);
  }
}

bool KvlEssConnection::ListDimensions(CStringArray& dimensions) {
  return Loaded() && Ess().queryDatabaseMembers(m_hContext, nullptr) == 0 && ReadStrings(nullptr, &dimensions);
}

bool KvlEssConnection::QueryMembers(const char* query, CStringArray& out) {
  CString joined;
  // The blocks are joined before splitting, since a name may be cut between two of them. On
  // failure out keeps its old content.
  if (Ess().queryDatabaseMembers(m_hContext, query) != 0 || !ReadStrings(&joined, nullptr)) return false;
  out.RemoveAll();
  // An empty answer holds no member, not one empty one.
  if (!joined.IsEmpty()) SplitAtTabs(joined, out);
  return true;
}

bool KvlEssConnection::ListMembers(const char* member, CStringArray& names, CStringArray& aliases) {
  // The name goes between quotes in the query: one holding a quote cannot.
  if (!Loaded() || member == nullptr || std::strchr(member, '"') != nullptr) return false;
  CString query;
  query.Format("<desc \"%s\"", member);
  if (!QueryMembers(query, names)) return false;
  query.Format("<altnames <desc \"%s\"", member);
  QueryMembers(query, aliases);
  MatchAliases(names, aliases);
  return true;
}

// Inserts each name before the first item that does not sort below it, so items must already be
// sorted. The caller owns the new items.
void KvlEssConnection::AddSorted(KvlListItemArray& items, const CStringArray& names, UINT image) {
  for (int n = 0; n < names.GetSize(); ++n) {
    int at = 0;
    while (at < items.GetSize() && items[at]->GetString().CompareNoCase(names[n]) < 0) ++at;
    items.InsertAt(at, new KvlStringListItem(names[n], image));
  }
}

void KvlEssConnection::ListUsersAndGroups(KvlListItemArray& items) {
  if (!Loaded()) return;
  const struct {
    EssStatus (*list)(EssHandle, const char*, const char*, std::uint16_t*, void**);
    UINT image;
  } kinds[] = {{Ess().listUsers, kUserImage}, {Ess().listGroups, kGroupImage}};
  for (const auto& kind : kinds) {
    std::uint16_t count = 0;
    void* list = nullptr;
    // A kind that cannot be listed is passed over, so groups still appear when the user list
    // fails.
    if (kind.list(m_hContext, nullptr, nullptr, &count, &list) != 0) continue;
    CStringArray names;
    ReadNameRecords(list, count, kKvlEssUserRecordSize, names);
    Free(list);
    AddSorted(items, names, kind.image);
  }
}
