// The model-list reader on any bytes and count: it reads only within the
// reply, gives at most count entries, and no entry holds a line's end.
#include "ModelList.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const long count = static_cast<long>(data[0]) - 8;
    // A copy of exactly the reply's bytes, so that a read past them is caught.
    const std::vector<char> reply(data + 1, data + size);
    const auto entries = kvpvx::ReadModelList(reply.data(), reply.size(), count);
    if (static_cast<long>(entries.size()) > (count < 0 ? 0 : count))
        std::abort();
    for (const auto& [name, path] : entries)
        if (name.find('\r') != std::string::npos || path.find('\r') != std::string::npos)
            std::abort();
    return 0;
}
