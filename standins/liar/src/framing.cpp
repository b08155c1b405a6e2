/*
 * Turns the blocks on a socket into whole messages and back, and finds the items in a message.
 * Each block starts with two big-endian words, a length and flags; reading joins blocks until one
 * lacks the continued flag. Messages are framed again without run-length coding, so the bytes sent
 * on can differ from those received while the message is the same.
 */
#include "framing.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace kvliar {

namespace {

constexpr uint16_t kCoded = 0x8000;
constexpr uint16_t kContinued = 0x4000;
// With the four bytes of the header a full block is 32768 bytes long.
constexpr size_t kMaxBlockData = 32764;

// A read may return fewer bytes than asked, so it goes on until n have come. The end of the stream
// and an error both give false, even after part of the data.
bool readAll(int fd, uint8_t* p, size_t n)
{
    while (n > 0) {
        ssize_t r = ::read(fd, p, n);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

// Run-length coding of a block: literal runs, runs of blanks, repeated bytes.
bool expandRuns(const Bytes& coded, Bytes& out)
{
    for (size_t i = 0; i < coded.size();) {
        uint8_t c = coded[i++];
        // The low six bits give the run's length, at most 63, and the top two its type. 0x83
        // writes three blanks, 0xC2 0xF0 writes F0 F0, and 0x02 copies the next two bytes.
        size_t n = c & 0x3F;
        switch (c & 0xC0) {
        case 0x80: out.insert(out.end(), n, 0x40); break;
        case 0xC0:
            if (i >= coded.size())
                return false;
            out.insert(out.end(), n, coded[i++]);
            break;
        default:
            if (i + n > coded.size())
                return false;
            out.insert(out.end(), coded.begin() + static_cast<std::ptrdiff_t>(i),
                       coded.begin() + static_cast<std::ptrdiff_t>(i + n));
            i += n;
        }
    }
    return true;
}

} // namespace

uint16_t get16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] << 8 | b[at + 1]); }

// Keeps the low 16 bits of the value, high byte first; the two bytes must already exist.
void put16(Bytes& b, size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v >> 8);
    b[at + 1] = static_cast<uint8_t>(v);
}

bool readMessage(int fd, Bytes& message)
{
    message.clear();
    for (;;) {
        Bytes head(4);
        if (!readAll(fd, head.data(), 4))
            return false;
        uint16_t length = get16(head, 0), word = get16(head, 2);
        // The length includes the header: 10 means 6 bytes of data. When it is 0 the second word
        // gives the data size. Lengths 1 to 4 leave no data and end the reading as broken.
        size_t data = length == 0 ? word : length >= 4 ? length - 4u : 0;
        if (data == 0 || data > kMaxBlockData)
            return false;
        Bytes block(data);
        if (!readAll(fd, block.data(), data))
            return false;
        if (word & kCoded) {
            if (!expandRuns(block, message))
                return false;
        } else {
            message.insert(message.end(), block.begin(), block.end());
        }
        if (!(word & kContinued))
            return true;
    }
}

Bytes frameMessage(const Bytes& message)
{
    Bytes out;
    size_t at = 0;
    // Runs at least once, so an empty message still becomes one block of header only. 40000 bytes
    // become a continued block with 32764 bytes of data and a last one with 7236.
    do {
        size_t n = std::min(message.size() - at, kMaxBlockData);
        bool last = at + n == message.size();
        size_t head = out.size();
        out.resize(head + 4);
        put16(out, head, static_cast<uint16_t>(n + 4));
        put16(out, head + 2, last ? 0 : kContinued);
        out.insert(out.end(), message.begin() + static_cast<std::ptrdiff_t>(at),
                   message.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < message.size());
    return out;
}

bool writeAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        ssize_t w = ::write(fd, data, size);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        data += w;
        size -= static_cast<size_t>(w);
    }
    return true;
}

std::vector<Item> itemsOf(const Bytes& message)
{
    std::vector<Item> items;
    for (size_t at = 0; at + 8 <= message.size();) {
        uint16_t length = get16(message, at);
        // Refusing lengths below 8 also keeps the loop moving: a length of 0 would never advance.
        if (length < 8 || at + length > message.size())
            break;
        items.push_back({at, length, get16(message, at + 2)});
        at += length;
    }
    return items;
}

} // namespace kvliar
