/*
 * Fetches a profile's current memberships from the host and compares them with those the editor
 * read earlier. AdmPrfReadMemberships validates the name, runs the list procedure and unpacks the
 * matching row; its result is meant for AdmPrfMembershipsAsRead, which compares in memory without
 * asking the host again.
 */
#include "AdmPrfHostMemberships.h"

#include "AdmPrfValues.h"

#include <KvlStatement.h>

#include <set>
#include <string>

namespace {

enum : long { kNameColumn = 2, kGroupColumn = 5, kCountColumn = 9, kGroupsColumn = 10 };

CString Column(KvlStatement& statement, long column) {
  CString value;
  int isNull = 0;
  statement.GetData(column, value, 4000, isNull);
  value.TrimRight();
  return value;
}

// The names the host packs ten characters each, as many as its count says.
void Unpack(const CString& packed, int count, CStringArray& names) {
  // Column has trimmed the last name, so three names may fill only 23 characters: they are read at
  // 0, 10 and 20. A count larger than the text holds stops at its end.
  for (int i = 0; i < count && 10 * i < packed.GetLength(); ++i) {
    CString name = packed.Mid(10 * i, 10);
    name.TrimRight();
    names.Add(name);
  }
}

// As upper-case sets, two lists compare equal whatever their order, case or repeated names.
std::set<std::string> Upper(const CStringArray& names) {
  std::set<std::string> set;
  for (int i = 0; i < names.GetSize(); ++i) {
    CString name = names[i];
    name.MakeUpper();
    set.insert(static_cast<const char*>(name));
  }
  return set;
}

}  // namespace

// Names are appended to out.supplemental, so it must come in empty.
BOOL AdmPrfReadMemberships(KvlDatabase& database, const CString& profile, AdmPrfMemberships& out) {
  // Only a profile name goes into the call: it has no quote to close the literal.
  if (!AdmPrfIsProfileValue(profile)) return FALSE;
  CString upper = profile;
  upper.MakeUpper();
  KvlStatement statement(database);
  if (!statement.AllocateStatement() ||
      !statement.ExecuteDirect("{CALL SP_LIST_PROFILES('" + upper + "', NULL, NULL, NULL, NULL, 2)}"))
    return FALSE;
  while (statement.Fetch() && statement.m_nRetCode != SQL_NO_DATA) {
    if (Column(statement, kNameColumn).CompareNoCase(upper) != 0) continue;
    out.group = Column(statement, kGroupColumn);
    Unpack(Column(statement, kGroupsColumn), atoi(Column(statement, kCountColumn)), out.supplemental);
    return TRUE;
  }
  return FALSE;
}

BOOL AdmPrfMembershipsAsRead(const AdmPrfMemberships& host, const AdmPrfProfile& profile) {
  // An empty group and *NONE count as the same here.
  if (AdmPrfGroupChanged(profile.record[kPrfGroup], host.group)) return FALSE;
  CStringArray read;
  for (int i = 0; i < profile.supplementalRead.GetSize(); ++i) read.Add(AdmPrfItemName(profile.supplementalRead[i]));
  return Upper(read) == Upper(host.supplemental);
}
