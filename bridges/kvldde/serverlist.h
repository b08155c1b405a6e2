// One analysis-server entry of the server list the analysis client reads.
#pragma once

#include <string>

namespace kvldde {

struct ServerEntry {
    std::string name, address, port, packetSize, timeout;
};

// The entry text "I;name;address;port;packet size;time-out", or none when a
// part could break the entry or its key.
bool entryText(const ServerEntry& e, std::string& text);
bool addServer(const ServerEntry& e);

} // namespace kvldde
