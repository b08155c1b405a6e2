/*
 * Stores an analysis server as one semicolon-separated line under a registry key named after it.
 * addServer writes only what entryText accepts.
 */
#include "serverlist.h"

#include <KvProfile.h>

namespace kvldde {

namespace {
bool plainPart(const std::string& s)
{
    for (unsigned char c : s)
        if (c == ';' || c < 0x20 || c == 0x7F)
            return false;
    return true;
}
} // namespace

bool entryText(const ServerEntry& e, std::string& text)
{
    // The name also ends the key path, where a slash would add another level.
    if (e.name.empty() || e.name.find_first_of("/\\") != std::string::npos)
        return false;
    for (const std::string* part : {&e.name, &e.address, &e.port, &e.packetSize, &e.timeout})
        if (!plainPart(*part))
            return false;
    // Filled before the length test, so text is meaningful only when the result is true.
    text = "I;" + e.name + ";" + e.address + ";" + e.port + ";" + e.packetSize + ";" + e.timeout;
    // The entry is 128 bytes with its terminator.
    return text.size() <= 127;
}

bool addServer(const ServerEntry& e)
{
    std::string text;
    if (!entryText(e, text))
        return false;
    return KvRegistry::SetString(QString::fromUtf8("Software/Kestrova/Pivora/Settings/ServerList/" + e.name), "Default",
                                 QString::fromUtf8(text));
}

} // namespace kvldde
