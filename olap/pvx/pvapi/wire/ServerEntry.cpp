/*
 * Converts between a server definition and its one-line entry text. Reading splits at semicolons,
 * picks the long or short form by the number of parts, and checks only the name; writing produces
 * the long form without checks, so the parts should have passed IsValidEntryPart beforehand.
 */
#include "ServerEntry.h"

#include "FieldText.h"

#include <vector>

namespace pvapi {

namespace {

std::vector<std::string_view> SplitParts(std::string_view text)
{
    std::vector<std::string_view> parts;
    for (;;) {
        size_t at = text.find(';');
        // Empty parts are kept, so "a;;b" gives three parts and an empty text gives one.
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + 1);
    }
}

void ReadPositive(std::string_view text, int& value)
{
    long long read = 0;
    if (ReadInteger(text, read) && read > 0 && read <= 0x7FFFFFFF)
        value = static_cast<int>(read);
}

} // namespace

bool IsValidEntryPart(std::string_view part)
{
    // With unsigned char, UTF-8 bytes from 0x80 up do not compare as below 0x20.
    for (unsigned char c : part)
        if (c == ';' || c < 0x20 || c == 0x7F)
            return false;
    return true;
}

bool IsValidServerName(std::string_view name)
{
    return !name.empty() && name.find_first_of("/\\") == std::string_view::npos && IsValidEntryPart(name);
}

bool ReadServerEntry(std::string_view text, ServerDefinition& server)
{
    const std::vector<std::string_view> parts = SplitParts(text);
    const size_t n = parts.size();
    if (n < 3)
        return false;
    // With four or more parts the name is the second one, and the leading part is skipped whatever
    // it holds.
    const size_t first = n > 3 ? 1 : 0;
    if (!IsValidServerName(parts[first]))
        return false;
    // Starts from the defaults, so nothing of the caller's earlier definition survives a
    // successful read.
    server = ServerDefinition();
    server.name = parts[first];
    server.address = parts[first + 1];
    server.port = parts[first + 2];
    if (n >= 5)
        ReadPositive(parts[4], server.packetSize);
    if (n >= 6)
        ReadPositive(parts[5], server.timeout);
    return true;
}

std::string ServerEntryText(const ServerDefinition& server)
{
    return "I;" + server.name + ";" + server.address + ";" + server.port + ";" + std::to_string(server.packetSize) +
           ";" + std::to_string(server.timeout);
}

} // namespace pvapi
