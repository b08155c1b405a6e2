// The security import's reader on any bytes: every line is either a record
// of host system names with a known level and a rule within its limit, or
// one message naming that line; nothing else comes out.
#include <AdmSecImportReader.h>
#include <AdmSecRules.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const AdmSecImportRead read = AdmSecReadImport(text, (data[0] & 1) != 0);
  const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  if (read.records.size() + read.messages.size() > lines) std::abort();
  for (const AdmSecImportRecord& record : read.records) {
    if (record.line < 1 || static_cast<size_t>(record.line) > lines) std::abort();
    if (!AdmSecIsSystemName(record.library) || !AdmSecIsProfileName(record.profile)) std::abort();
    if (record.kind != AdmSecImportKind::kLibrary && !AdmSecIsSystemName(record.table)) std::abort();
    if (record.kind == AdmSecImportKind::kColumn && !AdmSecIsSystemName(record.column)) std::abort();
    if (record.level < -1 || record.level > 3 || (record.level < 0 && !record.HasRule())) std::abort();
    if (record.rule.GetLength() > kAdmSecRuleLimit) std::abort();
    for (int i = 0; i < record.rule.GetLength(); ++i)
      if (static_cast<unsigned char>(record.rule[i]) < 0x20) std::abort();
  }
  for (const AdmSecImportMessage& message : read.messages)
    if (message.line < 1 || static_cast<size_t>(message.line) > lines || message.heading == 0) std::abort();
  return 0;
}
