// The stand-in's own reading and writing of the analysis protocol: request
// frames (plain text messages and composite requests of items), the text
// and list replies, and the session scrambling that covers both.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kvanalysis {

constexpr char STX = 0x02, ETX = 0x03, DC1 = 0x11, GS = 0x1D;

using Key = std::array<unsigned char, 20>;

// One scrambled unit: from key[0] and a previous byte of 0.
class Chain {
public:
    explicit Chain(const Key& key) : key_(key) {}
    char encode(char plain);
    char decode(char sent);

private:
    const Key& key_;
    unsigned at_ = 0;
    unsigned char last_ = 0;
};

struct Request {
    std::string code;
    bool composite = false;
    std::vector<std::string> fields;   // text fields (plain message or the text item)
    std::vector<std::string> binaries; // binary items, in order
    std::string plain;                 // the frame with its scrambled parts in clear
};

// Reads a request frame's body; false (why says so) when it is not one.
bool readRequest(const std::string& body, const Key* key, Request& request, std::string& why);

struct Reply {
    char kind = STX;                   // STX text reply, '?' list reply
    std::string code;
    std::vector<std::string> fields;   // text reply's fields, or the list reply's text item
    std::vector<std::string> binaries; // list reply: binary items after the text item
    bool noTextItem = false;           // list reply without a text item
    // List reply: records after the binaries, each a text item of its
    // fields followed by one binary item.
    std::vector<std::pair<std::vector<std::string>, std::string>> records;
};

// The reply's body as sent (scrambled with key when not null).
std::string writeReply(const Reply& reply, const Key* key);
std::string frame(const std::string& body);

uint32_t getU32(const char* at);
void putU32(std::string& out, uint32_t value);

} // namespace kvanalysis
