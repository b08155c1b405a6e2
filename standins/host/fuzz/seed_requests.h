// Request blocks as a client sends them, for the seed writers: bodies in host
// byte order with texts in CCSID 37 behind their length, each request behind
// its length, kind and number.
#pragma once

#include "codepage.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kvhost_seeds {

class Body {
public:
    Body& u16(uint16_t v)
    {
        bytes.push_back(uint8_t(v >> 8));
        bytes.push_back(uint8_t(v));
        return *this;
    }
    Body& u32(uint32_t v) { return u16(uint16_t(v >> 16)).u16(uint16_t(v)); }
    Body& text(const std::string& s)
    {
        static const kvhost::HostText host(37);
        const std::vector<uint8_t> e = host.toHost(s);
        u16(uint16_t(e.size()));
        bytes.insert(bytes.end(), e.begin(), e.end());
        return *this;
    }
    std::vector<uint8_t> bytes;
};

using Requests = std::vector<std::pair<uint16_t, Body>>;

// The requests numbered from `number` on.
inline std::vector<uint8_t> Block(const Requests& requests, uint32_t number = 10)
{
    std::vector<uint8_t> block;
    for (const auto& [kind, body] : requests) {
        Body head;
        head.u16(uint16_t(8 + body.bytes.size())).u16(kind).u32(number++);
        block.insert(block.end(), head.bytes.begin(), head.bytes.end());
        block.insert(block.end(), body.bytes.begin(), body.bytes.end());
    }
    return block;
}

} // namespace kvhost_seeds
