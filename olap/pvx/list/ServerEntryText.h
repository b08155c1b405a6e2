// The text of a server-list entry and the rule for the values it joins: a
// name or part that would move the registry key, the profile entry or the
// entry's parts is refused, as pvapi32 and the Java bridge refuse it.
#pragma once

#include <string>
#include <vector>

namespace kvpvx {

bool ValidServerName(const char* name);
bool ValidEntryPart(const char* part);
// "I;name;address;port;packet size;time-out"; false when a value is refused.
bool EntryText(const char* name, const char* address, const char* port, const char* packetSize,
               const char* timeout, std::string& text);
// The entry's parts split at every ";".
std::vector<std::string> EntryParts(const std::string& entry);

} // namespace kvpvx
