// The library's copy of the user's analysis server list, read from and
// written to the registry list under the registry base: one subkey per
// server, its value "Default" holding the entry text.
#pragma once

#include "ServerEntry.h"

#include <string>
#include <vector>

namespace pvapi {

// In list order; names are unique (they are the keys).
using ServerList = std::vector<ServerDefinition>;

// Reads every entry: a subkey whose name or entry no server can have, or
// whose value cannot be read, is skipped and the rest are read. Without the
// list's key, the one entry "PersonalPVX;127.0.0.1;30000".
ServerList LoadServerList(const std::string& base);
// Deletes the removed names' keys and writes every server's entry; a failed
// write shows "Failed to set registry settings" and the others go on.
void SaveServerList(const std::string& base, const ServerList& servers, const std::vector<std::string>& removed);

const ServerDefinition* FindServer(const ServerList& servers, const std::string& name);

} // namespace pvapi
