// The plain byte-by-byte reading of run-length coded bytes that the tests
// and the fuzz target hold the expanders to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct PlainRleReading {
    std::vector<uint8_t> bytes;
    size_t used = 0;     // coded bytes of the whole runs read
    bool whole = false;  // every run read, none cut off or too long
};

// Reads run after run while each fits `room` and the coded bytes hold it.
inline PlainRleReading ReadPlainly(const std::vector<uint8_t>& coded, size_t room)
{
    PlainRleReading r;
    while (r.used < coded.size()) {
        uint8_t c = coded[r.used];
        size_t n = c & 0x3F, operand = (c & 0x80) == 0 ? n : (c & 0x40) ? 1 : 0;
        if (operand >= coded.size() - r.used || n > room - r.bytes.size())
            return r;
        for (size_t i = 0; i < n; ++i)
            r.bytes.push_back((c & 0x80) == 0 ? coded[r.used + 1 + i] : (c & 0x40) ? coded[r.used + 1] : 0x40);
        r.used += 1 + operand;
    }
    r.whole = true;
    return r;
}
