// Any profiles, keywords and values through the resource editor's update
// lines, merging and call texts: every value the editor lets through must
// come out as one call of six arguments, its texts whole literals.
#include <AdmResCalls.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The arguments of one call text; aborts unless it is exactly one call.
std::vector<std::string> Arguments(const std::string& call) {
  const std::string head = "{call sp_update_application_ini(";
  if (call.compare(0, head.size(), head) != 0 || call.size() < head.size() + 2 ||
      call.compare(call.size() - 2, 2, ")}") != 0)
    std::abort();
  std::vector<std::string> arguments(1);
  bool quoted = false;
  for (size_t i = head.size(); i < call.size() - 2; ++i) {
    const char c = call[i];
    if (quoted && c == '\'' && i + 1 < call.size() - 2 && call[i + 1] == '\'') {
      arguments.back() += c;
      ++i;
    } else if (c == '\'') {
      quoted = !quoted;
    } else if (!quoted && c == ',') {
      arguments.emplace_back();
    } else {
      if (!quoted && (c == '{' || c == '}' || c == '(' || c == ')')) std::abort();
      arguments.back() += c;
    }
  }
  if (quoted || arguments.size() != 6) std::abort();
  return arguments;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Rows of profile, keyword and value separated by the byte 0x1f; 0x1e ends a row.
  const std::string text(reinterpret_cast<const char*>(data), size);
  CStringArray lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\x1e', start);
    if (end == std::string::npos) end = text.size();
    const std::string row = text.substr(start, end - start);
    start = end + 1;
    const size_t a = row.find('\x1f');
    const size_t b = a == std::string::npos ? a : row.find('\x1f', a + 1);
    if (b == std::string::npos) continue;
    const CString profile = row.substr(0, a).c_str(), keyword = row.substr(a + 1, b - a - 1).c_str();
    const std::string value = row.substr(b + 1);
    const bool deleted = !value.empty() && value[0] == '-';
    // What the editor lets through: host names, keywords of letters and _, sendable values.
    if (!AdmResIsProfileName(profile) || keyword.IsEmpty() || keyword.SpanIncluding("ABCDEFGHIJKLMNOPQRSTUVWXYZ_") != keyword ||
        value.find('\0') != std::string::npos || !AdmResIsSendableValue(value.c_str()))
      continue;
    lines.Add(AdmResBuildUpdateLine("ORVEL", profile, keyword, deleted ? nullptr : value.c_str()));
  }
  AdmResMergeUpdateLines(lines);
  for (int i = 0; i < lines.GetSize(); ++i) {
    const std::vector<std::string> arguments = Arguments(static_cast<const char*>(AdmResCallText(lines[i])));
    if (arguments[0] != "NULL" || arguments[1] != "ORVEL" || arguments[3] != "PC" || arguments[4] != "0") std::abort();
    size_t from = 0;
    do {
      size_t blank = arguments[2].find(' ', from);
      if (blank == std::string::npos) blank = arguments[2].size();
      if (!AdmResIsProfileName(arguments[2].substr(from, blank - from).c_str())) std::abort();
      from = blank + 1;
    } while (from <= arguments[2].size());
  }
  return 0;
}
