// The reply decoder on any bytes, for each command's output places: it reads
// only within the bytes and, when it fails, leaves every output as it was.
#include "ReplyDecoder.h"

#include <cstdint>
#include <cstdlib>

namespace {

struct Places {
    CPtrArray files;
    long number = 7;
    CMapStringToString pairs, schedule, variables;
    CString text = "t", check = "c", metadata = "m";
    uint8_t* data = nullptr;
    long length = 0;
    bool retry = false;
    CPtrList records;

    ~Places()
    {
        for (int i = 0; i < files.GetSize(); ++i)
            delete static_cast<KvlServerFile*>(files[i]);
        while (!records.IsEmpty())
            delete static_cast<KvlRemoteRecord*>(records.RemoveHead());
        delete[] data;
    }
    bool Untouched() const
    {
        return files.GetSize() == 0 && number == 7 && pairs.IsEmpty() && schedule.IsEmpty() &&
               variables.IsEmpty() && check == "c" && metadata == "m" && data == nullptr && records.IsEmpty();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    // The first byte picks the places, as each command gives its own.
    if (size == 0)
        return 0;
    Places p;
    kvpvx::ReplyPlaces places;
    switch (bytes[0] % 6) {
    case 0: places.files = &p.files; break;
    case 1: places.number = &p.number; break;
    case 2: places.pairs = &p.pairs; break;
    case 3: places.check = &p.check, places.data = &p.data, places.length = &p.length; break;
    case 4: places.schedule = &p.schedule, places.variables = &p.variables, places.metadata = &p.metadata; break;
    default: places.records = &p.records, places.text = &p.text, places.retry = &p.retry; break;
    }
    const int result = kvpvx::DecodeReply(bytes + 1, size - 1, places, [](const kvpvx::StatusMessage&) { return true; });
    if (result == -1 && !p.Untouched())
        std::abort();
    return 0;
}
