// The readers of what the OLAP client library hands back (fixed records,
// member texts) and of connect texts: they take any bytes, so they stand
// alone, apart from the library's calls.
#include "KvlEssConnection.h"
#include "KvlEssDatasourceManager.h"

#include <cstring>

// strnlen stops at size, so a name that fills its field is not read past the end.
CString KvlEssConnection::FieldText(const char* field, std::size_t size) {
  return CString(field, static_cast<int>(strnlen(field, size)));
}

void KvlEssConnection::ReadDatabaseRecords(const void* list, std::uint16_t count, CStringArray& pairs) {
  const char* record = static_cast<const char*>(list);
  // The application field comes first and the database field right after it. "Longapp12" fills its
  // nine bytes without a terminator, and the reader still stops there.
  for (std::uint16_t i = 0; record != nullptr && i < count; ++i, record += EssLayout::kLoginPair)
    pairs.Add(FieldText(record, EssLayout::kAppName) + ":" +
              FieldText(record + EssLayout::kAppName, EssLayout::kDbName));
}

void KvlEssConnection::ReadNameRecords(const void* list, std::uint16_t count, std::size_t size, CStringArray& names) {
  const char* record = static_cast<const char*>(list);
  for (std::uint16_t i = 0; record != nullptr && i < count; ++i, record += size) names.Add(FieldText(record, size));
}

// Yields one piece more than there are tabs, so an empty or null text gives one empty piece.
void KvlEssConnection::SplitAtTabs(const char* text, CStringArray& pieces) {
  const char* start = text != nullptr ? text : "";
  for (const char* tab; (tab = std::strchr(start, '\t')) != nullptr; start = tab + 1)
    pieces.Add(CString(start, static_cast<int>(tab - start)));
  pieces.Add(CString(start));
}

// Surplus aliases are cut and absent ones padded, so both arrays end up the same length and can
// share an index.
void KvlEssConnection::MatchAliases(const CStringArray& names, CStringArray& aliases) {
  if (aliases.GetSize() > names.GetSize()) aliases.SetSize(names.GetSize());
  while (aliases.GetSize() < names.GetSize()) aliases.Add(CString());
  for (int i = 0; i < names.GetSize(); ++i)
    if (aliases[i].IsEmpty()) aliases[i] = names[i];
}

void KvlEssDatasourceManager::SplitConnectText(const CString& text, CString& server, CString& application,
                                               CString& database) {
  application.Empty();
  database.Empty();
  const int first = text.Find(':');
  // Covers both no colon (-1) and a leading one (0): the whole text is then the server.
  if (first <= 0) {
    server = text;
    return;
  }
  // For "a:b:c:d" first is 1 and last is 5, giving "a", "b:c" and "d". With a single colon, what
  // follows it is dropped.
  const int last = text.ReverseFind(':');
  server = text.Left(first);
  if (last == first) return;
  application = text.Mid(first + 1, last - first - 1);
  database = text.Mid(last + 1);
}
