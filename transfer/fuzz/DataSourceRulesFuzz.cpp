// The data-source table's loading rules, lookups and mappings over any
// settings and mapping rows; the version comparison and the system-name rule
// over any text; and the connection test's connect string over any data
// source, user and password, read back whole.
#include "ConnectString.h"
#include "DataSourceRules.h"
#include "DataSourceTable.h"
#include "ServerVersion.h"
#include "SystemName.h"

#include <kvconnect/KvConnectValue.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Aborts instead of using assert, so a broken rule stops the run in a build with NDEBUG too.
void Check(bool condition) {
  if (!condition) std::abort();
}

// A text as a C string carries it: up to its first NUL.
std::string Text(FuzzedDataProvider& input) { return input.ConsumeRandomLengthString(300).c_str(); }

bool Same(const CString& a, const std::string& b) { return a.CompareNoCase(b.c_str()) == 0; }

void LoadRow(FuzzedDataProvider& input, DataSourceTable& table) {
  const std::string name = Text(input), description = Text(input), remote = Text(input);
  const std::string database = Text(input), dbq = Text(input);
  table.AddOrUpdate(name.c_str(), remote.c_str(), "", DataSourceDatabase(database.c_str(), dbq.c_str()),
                    IsOwnDriverDescription(description.c_str()) ? 1 : 0);
  // The row is looked up again by its name, which may match in another case; the remote name must
  // come back exactly, even when the row was there before.
  const int row = table.FindByName(name.c_str());
  Check(row >= 0 && Same(table.DataSourceName(row), name) && table.RemoteDatabaseName(row) == remote.c_str());
}

void MapRows(FuzzedDataProvider& input, DataSourceTable& table) {
  const std::string server = Text(input), mappingId = Text(input), database = Text(input);
  table.SetMappingId(server.c_str(), mappingId.c_str(), database.c_str());
  // Each row of the server must now carry the id, and an empty database matches rows of any
  // database. Rows outside the match are not checked.
  for (int row = 0; row < table.GetSize(); ++row)
    if (Same(table.RemoteDatabaseName(row), server) && (database.empty() || Same(table.Database(row), database)))
      Check(table.MappingId(row) == mappingId.c_str());
}

void LookUp(FuzzedDataProvider& input, const DataSourceTable& table) {
  const std::string remote = Text(input), name = Text(input);
  const int byRemote = table.FindByRemoteDatabase(remote.c_str(), name.c_str());
  Check(byRemote < 0 || Same(table.RemoteDatabaseName(byRemote), remote));
  // The range runs from below zero to past the last row, so starts outside the table are tried as
  // well.
  const int start = input.ConsumeIntegralInRange<int>(-2, table.GetSize() + 1);
  const int found = table.FindByRemoteAndDatabase(remote.c_str(), name.c_str(), start);
  // A start of zero or more is an exclusive upper bound: 3 allows rows 0 to 2, and 0 allows none.
  // A negative start sets no bound.
  Check(found < 0 || (Same(table.RemoteDatabaseName(found), remote) && (start < 0 || found < start)));
}

void CheckTexts(FuzzedDataProvider& input) {
  const std::string version = Text(input);
  // A version must be accepted against itself, whatever the text, even an empty one.
  Check(ServerVersionAccepted(version.c_str(), version.c_str()));
  // The check goes one way: an accepted name must have 1 to 10 allowed characters and no leading
  // digit, but a refused text is not examined. Text leaves no NUL in the string, which strchr
  // would otherwise match as its terminator.
  if (IsSystemName(version.c_str())) {
    Check(!version.empty() && version.size() <= 10 && !(version[0] >= '0' && version[0] <= '9'));
    for (char c : version) Check((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || std::strchr("$#@_", c));
  }
}

// Splits KEY=VALUE;... as the driver's reader does: a value in braces ends at
// its closing brace, a plain one at the next ";".
std::vector<std::pair<std::string, std::string>> Attributes(const std::string& text) {
  // For "DSN=a;UID=b" the first pass finds "=" at 3 and ";" at 5, stores DSN with "a" and goes on
  // at 6.
  std::vector<std::pair<std::string, std::string>> attributes;
  size_t at = 0;
  while (at < text.size()) {
    const size_t equals = text.find('=', at);
    Check(equals != std::string::npos);
    std::string value;
    size_t end = equals + 1;
    if (end < text.size() && text[end] == '{') {
      end = kvconnect::ReadBracedValue(text, end, value);
      Check(end != std::string::npos);
    } else {
      // The last value has no ";" after it, so find gives npos and min brings that back to the
      // text's end.
      end = std::min(text.find(';', end), text.size());
      value = text.substr(equals + 1, end - equals - 1);
    }
    attributes.emplace_back(text.substr(at, equals - at), value);
    // After a braced value, only a separator or the end may follow; anything else means the value
    // closed too early.
    Check(end == text.size() || text[end] == ';');
    at = end + 1;
  }
  return attributes;
}

void CheckConnectString(FuzzedDataProvider& input) {
  const std::string source = Text(input), user = Text(input), password = Text(input);
  const CString made = ConnectionTestString(source.c_str(), user.c_str(), password.c_str(), "3.0");
  // The whole list is compared, order included, so a value such as "a;UID=b" that spilled into a
  // pair of its own would fail the check.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"DSN", source}, {"APP", "FERRANT"}, {"UID", user}, {"PWD", password}, {"AppVersion", "3.0"}};
  Check(Attributes(static_cast<const char*>(made)) == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  DataSourceTable table;
  // One table lives through the whole input, so lookups and mappings meet the rows that earlier
  // steps left. Choosing a step uses up input, which ends the loop.
  while (input.remaining_bytes() > 0) {
    switch (input.ConsumeIntegralInRange<int>(0, 4)) {
      case 0: LoadRow(input, table); break;
      case 1: MapRows(input, table); break;
      case 2: LookUp(input, table); break;
      case 3: CheckTexts(input); break;
      default: CheckConnectString(input); break;
    }
  }
  return 0;
}
