// The LZ packer over any bytes: unpacked in one pass and in two (within a
// small limit), and packed in one or two passes and unpacked back to the
// same bytes. The first byte chooses the passes.
#include "LzStream.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool twice = (data[0] & 1) != 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string output;
    {
        pvapi::MemorySource source(bytes);
        pvapi::MemoryTarget target(output);
        pvapi::UnpackStream(source, target, twice, 1 << 20);
    }
    std::string packed, back;
    pvapi::MemorySource plain(bytes);
    pvapi::MemoryTarget packedTarget(packed);
    if (!pvapi::PackStream(plain, packedTarget, twice))
        abort();
    pvapi::MemorySource packedSource(packed);
    pvapi::MemoryTarget backTarget(back);
    if (pvapi::UnpackStream(packedSource, backTarget, twice) != pvapi::LzResult::Unpacked || back != bytes)
        abort();
    return 0;
}
