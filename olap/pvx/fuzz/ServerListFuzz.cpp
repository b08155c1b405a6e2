// The server list's entries on any subkey name and value: a name the reader
// takes is one the writer accepts, and an entry written from the parts read
// splits back into the same parts.
#include "ServerEntryText.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t nul = input.find('\0');
    const std::string name = input.substr(0, nul);
    // Registry values are read as terminated texts.
    std::string value = nul == std::string::npos ? "" : input.substr(nul + 1);
    value = value.substr(0, value.find('\0'));
    if (!kvpvx::ValidServerName(name.c_str()))
        return 0;
    std::vector<std::string> parts = kvpvx::EntryParts(value);
    parts.resize(6);
    std::string text;
    if (!kvpvx::EntryText(name.c_str(), parts[2].c_str(), parts[3].c_str(), parts[4].c_str(), parts[5].c_str(), text))
        return 0;
    const std::vector<std::string> again = kvpvx::EntryParts(text);
    if (again.size() != 6 || again[1] != name || again[2] != parts[2] || again[3] != parts[3] ||
        again[4] != parts[4] || again[5] != parts[5])
        std::abort();
    return 0;
}
