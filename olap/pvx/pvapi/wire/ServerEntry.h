// One analysis server of the user's list: its definition and the entry text
// it is kept as ("I;name;address;port;packet size;time-out", or the short
// form "name;address;port"), with the names and parts an entry can hold.
#pragma once

#include <string>
#include <string_view>

namespace pvapi {

struct ServerDefinition {
    std::string name;
    std::string address;
    std::string port;
    int packetSize = 200;
    int timeout = 15000; // milliseconds
};

// Reads an entry text. False when it has fewer than three parts or a name
// no entry can hold; a packet size or time-out that is no positive number
// keeps its default. Five parts give a packet size and the default time-out.
bool ReadServerEntry(std::string_view text, ServerDefinition& server);
std::string ServerEntryText(const ServerDefinition& server);

// A name becomes a key of the list: no "/", "\", ";" or control character.
bool IsValidServerName(std::string_view name);
// Any part of an entry: no ";" or control character.
bool IsValidEntryPart(std::string_view part);

} // namespace pvapi
