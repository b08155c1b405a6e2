// Arbitrary bytes as the change text of a privilege call ("NAMES (WORDS)"):
// the reader refuses what it cannot use, and what it accepts holds only
// system names, so that nothing else reaches the privilege tables.
#include "library_store.h"
#include "privilege_tables.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<kvhost::PrivilegeChange> change = kvhost::parsePrivilegeChange(text);
    if (!change)
        return 0;
    if (change->objects.empty())
        std::abort();
    for (const std::string& name : change->objects)
        if (!kvhost::LibraryStore::validName(name))
            std::abort();
    return 0;
}
