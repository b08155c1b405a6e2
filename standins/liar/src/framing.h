// The host conversation's framing as the liar sees it: reply messages read
// whole off the host's socket (blocks joined, run-length coded blocks
// expanded), split into their items, and framed again as plain blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvliar {

using Bytes = std::vector<uint8_t>;

// Reads one reply message; false when the socket ends or the framing breaks.
bool readMessage(int fd, Bytes& message);
// The message as plain blocks, every block but the last continued.
Bytes frameMessage(const Bytes& message);
bool writeAll(int fd, const uint8_t* data, size_t size);

// One reply item: where it starts in its message, its length and kind.
struct Item {
    size_t at;
    uint16_t length;
    uint16_t kind;
};
// The items of a message as their lengths chain them; stops at a length
// that does not fit.
std::vector<Item> itemsOf(const Bytes& message);

uint16_t get16(const Bytes& b, size_t at);
void put16(Bytes& b, size_t at, uint16_t v);

} // namespace kvliar
