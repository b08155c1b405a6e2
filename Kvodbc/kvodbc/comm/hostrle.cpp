#include "hostrle.h"

#include <cstring>

bool HostRleExpand(const uint8_t* coded, size_t codedLength, uint8_t* target, size_t targetSize,
                   size_t* expandedLength)
{
    size_t in = 0, out = 0;
    while (in < codedLength) {
        uint8_t c = coded[in++];
        size_t n = c & 0x3F;
        if (n > targetSize - out)
            return false;
        switch (c & 0xC0) {
        case 0x80:
            std::memset(target + out, 0x40, n);
            break;
        case 0xC0:
            if (in >= codedLength)
                return false;
            std::memset(target + out, coded[in++], n);
            break;
        default:
            if (n > codedLength - in)
                return false;
            std::memcpy(target + out, coded + in, n);
            in += n;
            break;
        }
        out += n;
    }
    *expandedLength = out;
    return true;
}
