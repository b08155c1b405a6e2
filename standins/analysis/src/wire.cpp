/*
 * Turns frame bodies into requests and replies back into frame bodies. The first byte of a body
 * picks its form: readRequest hands an STX body to the plain reader and a "?" body to the item
 * reader, and writeReply branches on the reply's kind. Where a key is given, text passes through a
 * Chain made afresh for that piece, while binary bytes travel as they are. Numbers go most
 * significant byte first through getU32 and putU32.
 */
#include "wire.h"

namespace kvanalysis {

// Each sent byte depends on the one sent before it, so bytes must go through in order. With
// key_[0] = 0x01, a first byte 0x41 is sent as 0x40, and 0x40 is then mixed into the second.
char Chain::encode(char plain)
{
    unsigned char c = static_cast<unsigned char>(plain) ^ last_ ^ key_[at_];
    last_ = c;
    at_ = (at_ + 1) % 20;
    return static_cast<char>(c);
}

char Chain::decode(char sent)
{
    unsigned char p = static_cast<unsigned char>(sent) ^ last_ ^ key_[at_];
    // Both directions remember the sent byte, not the clear one; otherwise decode would drift from
    // encode after the first byte.
    last_ = static_cast<unsigned char>(sent);
    at_ = (at_ + 1) % 20;
    return static_cast<char>(p);
}

uint32_t getU32(const char* at)
{
    // Unsigned bytes keep values from 0x80 up from being sign-extended into the higher bits. The
    // caller must have four bytes at hand.
    const auto* b = reinterpret_cast<const unsigned char*>(at);
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
}

void putU32(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>(value >> shift);
}

namespace {

std::string decoded(std::string text, const Key* key)
{
    if (key) {
        // A new chain for each call starts again at key_[0], so calling this on two halves of a
        // text differs from calling it on the whole.
        Chain chain(*key);
        for (char& c : text)
            c = chain.decode(c);
    }
    return text;
}

std::string encoded(std::string text, const Key* key)
{
    if (key) {
        Chain chain(*key);
        for (char& c : text)
            c = chain.encode(c);
    }
    return text;
}

std::vector<std::string> split(const std::string& text)
{
    // Starting with one part means the result is never empty: an empty text gives one empty part,
    // and a trailing DC1 adds an empty last one.
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == DC1)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// STX, the code, each field after a DC1, ETX.
bool readPlain(const std::string& body, const Key* key, Request& request, std::string& why)
{
    std::string text = decoded(body.substr(1), key);
    // Set before the checks, so a refused message still has its clear text in the request.
    request.plain = body.substr(0, 1) + text;
    if (text.size() < 3 || text.back() != ETX)
        return (why = "a text message without its code or ETX", false);
    request.code = text.substr(0, 2);
    // The 3 bytes taken off are the code and the ETX. "GV", DC1, "A", DC1, "B", ETX leaves DC1 A
    // DC1 B, which splits into "", "A" and "B"; the empty first part is then dropped.
    std::vector<std::string> parts = split(text.substr(2, text.size() - 3));
    if (!parts.front().empty())
        return (why = "text after the code before the first field", false);
    request.fields.assign(parts.begin() + 1, parts.end());
    return true;
}

// "?", the code, DC1, then items: a text item (fields between DC1s, closed
// by ETX) and binary items, each a kind byte and a 32-bit length.
bool readComposite(const std::string& body, const Key* key, Request& request, std::string& why)
{
    if (body.size() < 4 || body[3] != DC1)
        return (why = "a composite request without its code", false);
    request.composite = true;
    request.code = body.substr(1, 2);
    request.plain = body.substr(0, 4);
    for (size_t at = 4; at < body.size();) {
        if (body.size() - at < 5)
            return (why = "an item header cut short", false);
        const char kind = body[at];
        const uint32_t length = getU32(body.data() + at + 1);
        // Subtracting from what is left, which the check above keeps at 5 or more, avoids a sum
        // that a huge length could overflow.
        if (length > body.size() - at - 5)
            return (why = "an item longer than the request", false);
        std::string bytes = body.substr(at + 5, length);
        request.plain += body.substr(at, 5);
        at += 5 + length;
        if (kind == 'B') {
            request.binaries.push_back(bytes);
            request.plain += bytes;
            continue;
        }
        std::string text = decoded(bytes, key);
        request.plain += text;
        // split returns at least one field, so non-empty fields mean a text item was already read.
        // The text item must therefore be the only one and precede the binaries.
        if (kind != 'A' || !request.fields.empty() || !request.binaries.empty() || text.empty() || text.back() != ETX)
            return (why = "a text item out of place or without its ETX", false);
        request.fields = split(text.substr(0, text.size() - 1));
    }
    return true;
}

} // namespace

bool readRequest(const std::string& body, const Key* key, Request& request, std::string& why)
{
    // Fields left from an earlier request would make the item reader refuse a text item.
    request = Request();
    if (!body.empty() && body[0] == STX)
        return readPlain(body, key, request, why);
    if (!body.empty() && body[0] == '?')
        return readComposite(body, key, request, why);
    why = "a request of no kind known";
    return false;
}

std::string writeReply(const Reply& reply, const Key* key)
{
    std::string text;
    for (const std::string& field : reply.fields)
        text += field + DC1;
    text += ETX;
    if (reply.kind == STX)
        return std::string(1, STX) + encoded(reply.code + DC1 + text, key);
    if (reply.kind == '_') // a binary reply: its one item's bytes, raw
        return "_" + reply.code + DC1 + (reply.binaries.empty() ? std::string() : reply.binaries[0]);
    std::string body = "?" + reply.code + DC1;
    // Only a size hint for reserve; the records are not counted in it.
    size_t size = body.size() + 5 + text.size();
    for (const std::string& bytes : reply.binaries)
        size += 5 + bytes.size();
    body.reserve(size);
    if (!reply.noTextItem) {
        body += 'A';
        // Scrambling works byte for byte, so the clear length is also the sent length. One field
        // "OK" gives 4 bytes: O, K, DC1, ETX.
        putU32(body, static_cast<uint32_t>(text.size()));
        body += encoded(text, key);
    }
    for (const std::string& bytes : reply.binaries) {
        body += 'B';
        putU32(body, static_cast<uint32_t>(bytes.size()));
        body += bytes;
    }
    for (const auto& [fields, bytes] : reply.records) {
        std::string item;
        for (const std::string& field : fields)
            item += field + DC1;
        item += ETX;
        body += 'A';
        putU32(body, static_cast<uint32_t>(item.size()));
        body += encoded(item, key);
        body += 'B';
        putU32(body, static_cast<uint32_t>(bytes.size()));
        body += bytes;
    }
    return body;
}

std::string frame(const std::string& body)
{
    std::string out;
    out.reserve(4 + body.size());
    // The length leaves out its own 4 bytes: a 5-byte body makes a 9-byte frame.
    putU32(out, static_cast<uint32_t>(body.size()));
    return out += body;
}

} // namespace kvanalysis
