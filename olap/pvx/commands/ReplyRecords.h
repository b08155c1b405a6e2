// Reading reply bytes: records and their fields taken one at a time within
// the reply's length, text fields cut into items, strict decimal numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kvpvx {

struct ReplyField {
    uint32_t kind = 0;
    std::string bytes;
};

struct ReplyRecord {
    uint32_t code = 0;
    uint32_t version = 0;
    std::vector<ReplyField> fields;
};

class ReplyCursor {
public:
    ReplyCursor(const void* bytes, size_t length) : fAt(static_cast<const uint8_t*>(bytes)), fLeft(length) {}
    bool Word(uint32_t& value);
    // The next record with all its fields; false when they run past the end.
    bool Record(ReplyRecord& record);

private:
    const uint8_t* fAt;
    size_t fLeft;
};

// The field cut at every GS; empty items kept, an empty field gives none.
std::vector<std::string> Items(const std::string& field);
// Digits alone, with an optional leading '-', at most 18 of them.
bool Decimal(const std::string& text, long& value);

} // namespace kvpvx
