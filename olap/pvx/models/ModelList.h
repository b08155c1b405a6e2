// The list replies of the client library's ListModels and ListLookups, and
// the rules for the entries and format keys KVPVX sends: names, paths and
// columns holding a separator, or too long for their record, are refused.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace kvpvx {

constexpr const char* kModelGroup = "Kestrova_Group";
constexpr const char* kDefaultFormatKey = "Default_Formatting";
// The data-format record's model name holds 35 bytes, its key 100.
constexpr size_t kModelNameLimit = 35;
constexpr size_t kFormatKeyLimit = 100;

// count lines of "name" or "name GS path", each ended by CR LF; reading
// stops at the reply's end.
std::vector<std::pair<std::string, std::string>> ReadModelList(const char* reply, size_t length, long count);
// "name GS path"; false when either holds GS, CR or LF.
bool ModelEntry(const char* name, const char* path, std::string& entry);
// A column's format key ("name GS"); false when the column holds GS or the
// key would not fit its field.
bool FormatKey(const char* column, std::string& key);

} // namespace kvpvx
