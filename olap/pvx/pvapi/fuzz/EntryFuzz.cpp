// The server-list entry reader on any text: an entry it takes must be
// written back as an entry that reads the same.
#include "ServerEntry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    pvapi::ServerDefinition server;
    if (!pvapi::ReadServerEntry(text, server))
        return 0;
    pvapi::ServerDefinition again;
    if (!pvapi::IsValidServerName(server.name) || !pvapi::ReadServerEntry(pvapi::ServerEntryText(server), again) ||
        again.name != server.name || again.packetSize != server.packetSize || again.timeout != server.timeout)
        std::abort();
    return 0;
}
