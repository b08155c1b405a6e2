/*
 * Decides which names may stand in an alias statement and how they are quoted, and reads a
 * member's aliases and a library's system name through the caller's datasource. Checking and
 * quoting share one test for ordinary names, so both follow the same character rules. The alias
 * query attaches and releases the datasource itself, while the library look-up borrows a result
 * list from KvlOwnerManager and hands it back.
 */
#include "PelMemberAliasData.h"

#include <KvlCatalogText.h>
#include <KvlConnection.h>
#include <KvlDatasource.h>
#include <KvlOwnerList.h>
#include <KvlOwnerManager.h>
#include <KvlResultData.h>
#include <KvlStatement.h>

namespace {

constexpr int kMaxAliasName = 64;

bool OrdinaryStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '$' || c == '#' || c == '@'; }

bool OrdinaryPart(char c) { return OrdinaryStart(c) || (c >= '0' && c <= '9') || c == '_'; }

bool IsOrdinary(const CString& name) {
  if (name.IsEmpty() || !OrdinaryStart(name[0])) return false;
  for (int i = 1; i < name.GetLength(); ++i)
    if (!OrdinaryPart(name[i])) return false;
  return true;
}

CString Trimmed(CString text) {
  text.TrimRight();
  return text;
}

}  // namespace

bool PelIsAliasName(const CString& name) {
  // The limit counts the text as typed, so delimiters and doubled quotes use up part of the 64.
  if (name.GetLength() > kMaxAliasName) return false;
  if (IsOrdinary(name)) return true;
  const int length = name.GetLength();
  if (length < 3 || name[0] != '"' || name[length - 1] != '"') return false;
  bool visible = false;
  for (int i = 1; i < length - 1; ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F) return false;
    // An inner quote must be followed by a second one before the closing delimiter, and ++i steps
    // over that partner. "a""b" passes; "a"b" fails because b follows the quote, and "a"" fails
    // because the only partner left is the closing delimiter.
    if (c == '"' && (i + 1 >= length - 1 || name[++i] != '"')) return false;
    visible = visible || c != ' ';
  }
  return visible;
}

CString PelSqlHostName(const CString& name) {
  CString upper = name;
  upper.MakeUpper();
  // Bare names would be folded to upper case by the host, so one holding lower case is delimited
  // to keep it: ABC stays ABC, Abc becomes "Abc", and A"B becomes "A""B".
  if (IsOrdinary(name) && name == upper) return name;
  CString quoted = "\"";
  for (int i = 0; i < name.GetLength(); ++i) {
    quoted += name[i];
    if (name[i] == '"') quoted += '"';
  }
  return quoted + "\"";
}

bool PelReadMemberAliases(KvlDatasource& datasource, const CString& library, const CString& file,
                          const CString& member, std::vector<PelMemberAlias>& aliases) {
  const CString sql = "SELECT DBXLIB, DBXFIL FROM QSYS/QADBXLFI WHERE(DBXALB=" + KveQuoteSqlText(library) +
                      ") AND (DBXAFL=" + KveQuoteSqlText(file) + ") AND (DBXAMB=" + KveQuoteSqlText(member) + ")";
  if (!datasource.Attach()) return false;
  bool read = false;
  if (KvlDatabase* database = datasource.GetConnection()->GetConnectionObject()) {
    KvlStatement statement(*database);
    if (statement.AllocateStatement() && statement.ExecuteDirect(sql)) {
      // Set as soon as the query runs, so a member without aliases gives true and an empty vector.
      // On failure the caller's vector keeps what it held.
      read = true;
      aliases.clear();
      while (statement.Fetch() && statement.m_nRetCode != SQL_NO_DATA) {
        CString aliasLibrary, name;
        int isNull = 0;
        statement.GetData(1, aliasLibrary, 256, isNull);
        statement.GetData(2, name, 512, isNull);
        aliases.push_back({Trimmed(name), Trimmed(aliasLibrary)});
      }
    }
  }
  datasource.Release();
  return read;
}

CString PelLibrarySystemName(KvlDatasource& datasource, const CString& library) {
  if (library.IsEmpty()) return {};
  KvlOwnerManager* manager = KvlOwnerManager::GetObjectA();
  CString listName;
  KvlOwnerManager::GenerateListName(datasource.GetConnectionName(), library, listName);
  // Asked before GetResultData, so it tells whether the list was there before this call;
  // FreeResults gets a different flag in each case.
  const bool cached = manager->FindResults(listName) != nullptr;
  KvlResultData* list = manager->GetResultData(datasource, listName, 0, nullptr);
  if (list == nullptr) return {};
  // The list is of a pattern ("_" and "%" match others): only an exact name counts.
  CString found;
  for (int i = 0; found.IsEmpty() && i < list->GetRecordCount(); ++i) {
    list->MoveTo(i, 1);
    const CString listed = Trimmed(list->GetField(static_cast<long>(KvlOwnerList::kName)));
    const CString system = Trimmed(list->GetField(static_cast<long>(KvlOwnerList::kSystemName)));
    // For MY_LIB the pattern can also list MYXLIB, which fails both comparisons here.
    if (listed.CompareNoCase(library) == 0 || system.CompareNoCase(library) == 0) found = system;
  }
  manager->FreeResults(list, cached ? 0 : 1);
  return found;
}
