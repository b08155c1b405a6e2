/*
 * Checks, joins and splits the parts of a server-list entry. EntryText joins only checked parts,
 * so splitting its result with EntryParts gives back exactly six.
 */
#include "ServerEntryText.h"

#include <cstring>

namespace kvpvx {

bool ValidEntryPart(const char* part)
{
    if (part == nullptr)
        return false;
    // The bytes are read as unsigned so that UTF-8 bytes from 0x80 up pass; as negative chars they
    // would fall below 0x20. An empty part is valid.
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(part); *c != 0; ++c)
        if (*c == ';' || *c < 0x20 || *c == 0x7F)
            return false;
    return true;
}

bool ValidServerName(const char* name)
{
    return ValidEntryPart(name) && name[0] != '\0' && std::strpbrk(name, "/\\") == nullptr;
}

bool EntryText(const char* name, const char* address, const char* port, const char* packetSize,
               const char* timeout, std::string& text)
{
    if (!ValidServerName(name))
        return false;
    for (const char* part : {address, port, packetSize, timeout})
        if (!ValidEntryPart(part))
            return false;
    text = std::string("I;") + name + ";" + address + ";" + port + ";" + packetSize + ";" + timeout;
    return true;
}

std::vector<std::string> EntryParts(const std::string& entry)
{
    // Starting with one part keeps empty ones: "a;;b" gives "a", "" and "b", and an empty entry
    // gives one empty part.
    std::vector<std::string> parts(1);
    for (char c : entry) {
        if (c == ';')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

} // namespace kvpvx
