// What the OLAP client library hands back, as any bytes: the record readers
// stay inside count records of their size, the member texts split into
// pieces that hold every byte but the tabs, and a connect text splits into
// parts no longer than itself.
#include <KvlEssConnection.h>
#include <KvlEssDatasourceManager.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t recordSize[] = {EssLayout::kLoginPair, EssLayout::kAliasName, kKvlEssUserRecordSize};
  const size_t kind = data[0] % 3;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const auto count = static_cast<std::uint16_t>(bytes.size() / recordSize[kind]);
  CStringArray names;
  if (kind == 0)
    KvlEssConnection::ReadDatabaseRecords(bytes.data(), count, names);
  else
    KvlEssConnection::ReadNameRecords(bytes.data(), count, recordSize[kind], names);
  if (names.GetSize() != count) std::abort();

  const std::string text(bytes.c_str());  // the library's texts end at their first zero
  CStringArray pieces, aliases;
  KvlEssConnection::SplitAtTabs(text.c_str(), pieces);
  size_t total = 0;
  for (int i = 0; i < pieces.GetSize(); ++i) total += pieces[i].GetLength() + 1;
  if (total != text.size() + 1) std::abort();
  KvlEssConnection::SplitAtTabs(text.c_str() + text.size() / 2, aliases);
  KvlEssConnection::MatchAliases(pieces, aliases);
  if (aliases.GetSize() != pieces.GetSize()) std::abort();

  CString server, application, database;
  KvlEssDatasourceManager::SplitConnectText(text.c_str(), server, application, database);
  if (static_cast<size_t>(server.GetLength() + application.GetLength() + database.GetLength()) > text.size())
    std::abort();
  return 0;
}
