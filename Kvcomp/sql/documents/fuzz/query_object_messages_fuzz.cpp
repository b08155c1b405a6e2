// The host's counted messages decoded from any bytes: the decoder must stay
// within the text, and every message it gives must have been counted in it.
#include "KvlQueryObjectMessages.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CString coded(reinterpret_cast<const char*>(data), static_cast<int>(size));
    CString text;
    const int decoded = KvlQueryObjectMessages::FormatText(coded, text);
    // Each message takes a length field of five and gives at most two line
    // feeds, after the count's five.
    const bool none = decoded == 0 && text.IsEmpty();
    if (decoded < 0 || (!none && text.GetLength() + 3 * decoded + 7 > coded.GetLength()))
        std::abort();
    return 0;
}
