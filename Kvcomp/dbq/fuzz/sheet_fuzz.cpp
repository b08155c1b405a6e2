// Worksheet query files from any bytes: read, turned into SQL and freed,
// with no block left behind.
#include "DbqFuzzRead.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // BIFF2 or BIFF3 by the input's own first word.
    return ReadBuildAndFree(data, size, size >= 2 && (data[1] & 0x02) ? 0x0209 : 0x0009);
}
