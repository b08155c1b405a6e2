// The result descriptor area as the set-descriptor and open-cursor requests
// carry it: the statement's area writes its own block (length, entry count,
// entries) into the request body.
#pragma once

#include <cstdint>
#include <vector>

class YDescriptorArea {
public:
    virtual ~YDescriptorArea() = default;
    // Entries written for `count` (0, or not smaller than the field count: all).
    virtual uint16_t EntryCount(uint16_t count) const = 0;
    virtual uint16_t GetRequestLength(uint16_t count) const = 0;
    virtual bool WriteToRequest(std::vector<uint8_t>& body, uint16_t count) const = 0;
};
