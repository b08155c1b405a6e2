// Record query files from any bytes: read, turned into SQL and freed, with
// no block left behind.
#include "DbqFuzzRead.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The record reader takes files whose first word is 1.
    return ReadBuildAndFree(data, size, 0x0001);
}
