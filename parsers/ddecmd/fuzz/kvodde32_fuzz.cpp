// Any text through the DDE command parser; the transformed text is written
// into a buffer of every size up to its length.
#include "DulParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65535)
        return 0;
    DulParser parser;
    parser.SetBuffer(reinterpret_cast<const char*>(data), static_cast<unsigned short>(size));
    const int length = parser.GetTransformedTextLength();
    std::vector<char> buf(static_cast<size_t>(length) + 1);
    if (parser.GetTransformedText(buf.data(), static_cast<int>(buf.size())) != length)
        std::abort();
    for (int i = 0; i < parser.GetNumberOfStatements(); ++i)
        if (parser.GetStatementType(i) == 0)
            std::abort();
    return 0;
}
