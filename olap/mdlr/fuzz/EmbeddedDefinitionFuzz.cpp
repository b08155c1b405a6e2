// Report files of any bytes: the embedded definition is found inside the
// buffer or not at all.
#include "EmbeddedDefinition.h"

#include <cstdint>
#include <cstdlib>
#include <string.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    BYTE* data = nullptr;
    long length = 0;
    if (KvlFindEmbeddedDefinition(bytes, static_cast<long>(size), data, length)) {
        if (length <= 0 || static_cast<size_t>(length) > size || memmem(bytes, size, data, static_cast<size_t>(length)) == nullptr)
            std::abort();
        delete[] data;
    }
    return 0;
}
