// The messages two partners exchange over a conversation's socket, their
// encoding, and the reader that cuts a byte stream into length-checked frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kvdde {

enum class Kind : std::uint8_t {
    Connect = 1, Accept, Refuse, Execute, Poke, Request, AdviseStart, AdviseStop,
    Reply, AdviseData, Disconnect,
    Close  // in place of a connect: the close request to the service's program
};
enum class Status : std::uint8_t { Ack, NotProcessed, Busy };

// One message: names are the service and topic of a connect, or the item.
struct Message {
    Kind kind = Kind::Disconnect;
    Status status = Status::Ack;
    std::uint32_t id = 0;
    std::uint32_t format = 0;
    std::string name1, name2;
    std::vector<std::uint8_t> data;
};

constexpr std::size_t kMaxFrame = 16u << 20;  // larger frames end the conversation
constexpr std::size_t kMaxName = 255;         // as long as a name may be

// The frame: a 4-byte little-endian length, then the message.
std::vector<std::uint8_t> Encode(const Message& message);
// False for anything but one well-formed message filling the payload exactly.
bool Decode(const std::uint8_t* payload, std::size_t size, Message& message);

class FrameReader {
public:
    enum Result { NeedMore, Frame, Bad };
    void Feed(const std::uint8_t* bytes, std::size_t size);
    // Takes the next complete frame's payload; Bad once a length is out of range.
    Result Next(std::vector<std::uint8_t>& payload);

private:
    std::vector<std::uint8_t> buffer_;
    std::size_t start_ = 0;
    bool bad_ = false;
};

}  // namespace kvdde
