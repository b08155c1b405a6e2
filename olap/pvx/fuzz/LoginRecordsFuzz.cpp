// The login cache's records on any block, as a holder that died mid-write
// may leave them: once broken records are cleared, every record found has
// its fields terminated inside their sizes.
#include "LoginRecords.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kvpvx;
    std::vector<char> block(kLoginRecords * kLoginRecordSize);
    std::memcpy(block.data(), data, std::min(size, block.size()));
    const std::string server = size > block.size() ? std::string(reinterpret_cast<const char*>(data) + block.size(),
                                                                  size - block.size())
                                                   : std::string("Main");
    ClearBrokenRecords(block.data());
    const int index = FindLoginRecord(block.data(), server.c_str());
    if (index < -1 || index >= kLoginRecords)
        std::abort();
    if (index >= 0) {
        const char* record = block.data() + index * kLoginRecordSize;
        if (std::strlen(record + kLoginNameSize) >= kLoginUserSize ||
            std::strlen(record + kLoginNameSize + kLoginUserSize) >= kLoginPasswordSize)
            std::abort();
    }
    return 0;
}
