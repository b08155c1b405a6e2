#pragma once
// One login to an OLAP server and the few queries the console's OLAP
// dialogs need; the readers of the library's records and member texts are
// static so that they can be tried on any bytes.
#include <mfc/Arrays.h>
#include <mfc/CObject.h>

#include <cstddef>
#include <cstdint>

#include "KvlEssApi.h"

class KvlListItemArray;

class KvlEssConnection : public CObject {
  DECLARE_DYNAMIC(KvlEssConnection)

public:
  enum : UINT { kUserImage = 16912, kGroupImage = 16911 };

  KvlEssConnection() = default;
  ~KvlEssConnection() override;
  KvlEssConnection(const KvlEssConnection&) = delete;
  KvlEssConnection& operator=(const KvlEssConnection&) = delete;

  CString GetServerName() const { return m_strServer; }
  // A name that does not fit the library's 32-byte buffer fails at once.
  bool AutoLogin(const char* server);
  bool Logout();
  bool SetActive(const char* application, const char* database);
  bool GetActive(CString& application, CString& database);
  bool ListDatabases(const char* application, CStringArray& pairs);
  bool ListAliases(CStringArray& aliases);
  bool ListDimensions(CStringArray& dimensions);
  // A member name holding '"' cannot be put in a query: false.
  bool ListMembers(const char* member, CStringArray& names, CStringArray& aliases);
  void ListUsersAndGroups(KvlListItemArray& items);

  static void SplitAtTabs(const char* text, CStringArray& pieces);
  // The text of a fixed field of size bytes, which may lack a terminator.
  static CString FieldText(const char* field, std::size_t size);
  // "application:database" of each 18-byte record; a null list is empty.
  static void ReadDatabaseRecords(const void* list, std::uint16_t count, CStringArray& pairs);
  // The name each record of size bytes begins with, read inside the record.
  static void ReadNameRecords(const void* list, std::uint16_t count, std::size_t size, CStringArray& names);
  // Aliases matched to names by index: a missing or empty one is the name.
  static void MatchAliases(const CStringArray& names, CStringArray& aliases);

private:
  bool Loaded() const;
  void Free(void* block) const;
  // The texts of the last member query joined, or each split at tabs.
  bool ReadStrings(CString* joined, CStringArray* split);
  bool QueryMembers(const char* query, CStringArray& out);
  void AddSorted(KvlListItemArray& items, const CStringArray& names, UINT image);

  CString m_strServer;
  EssHandle m_hContext = 0;
};
