// The texts a user types into the target and statement windows: any text
// unwrapped as a server command (taken only from one whole call, which then
// wraps back to the same text), any command wrapped and unwrapped again,
// any distinct-values text read within the 32-bit range, and any bytes read
// as the OLAP client's database pairs and object records.
#include "CommandWrapping.h"
#include "EssbaseClient.h"
#include "TargetRules.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The records as the client hands them: whole records only.
  const auto pairs = static_cast<std::uint16_t>(std::min<size_t>(size / kEssDatabaseRecordSize, 0xFFFF));
  for (const EssDatabasePair& pair : ReadDatabasePairs(data, pairs))
    Check(pair.application.GetLength() <= 9 && pair.database.GetLength() <= 9);
  const auto objects = static_cast<std::uint16_t>(std::min<size_t>(size / kEssObjectRecordSize, 0xFFFF));
  Check(ReadObjects(data, objects).size() == objects);
  FuzzedDataProvider input(data, size);
  // A text as a C string carries it: up to its first NUL.
  const std::string text = input.ConsumeRandomLengthString(400).c_str();
  const std::string command = input.ConsumeRemainingBytesAsString().c_str();
  CString found;
  if (CommandWrapping::Unwrap(text.c_str(), found)) {
    CString back;
    Check(CommandWrapping::Unwrap(CommandWrapping::Wrap(found), back) && back == found);
  }
  const CString wrapped = CommandWrapping::Wrap(command.c_str());
  CString back;
  Check(CommandWrapping::Unwrap(wrapped, back) && std::string(back) == command);
  const long distinct = TargetRules::ReadDistinctValues(text.c_str());
  Check(distinct >= INT_MIN && distinct <= INT_MAX);
  return 0;
}
