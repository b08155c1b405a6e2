// Encoding and decoding of conversation messages.
#include "Wire.h"

#include <cstring>

namespace kvdde {
namespace {

// Converts a Message to a length-prefixed frame and back, and cuts a received byte stream into
// such frames. Encode lays out kind, status, id, format, two names and the data; Decode reads them
// in the same order through a Cursor, so a change to one needs the same change in the other.
// FrameReader buffers what Feed is given, and Next hands out one payload at a time for Decode.
// Integers are little-endian whatever the host.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutName(std::vector<std::uint8_t>& out, const std::string& name)
{
    out.push_back(static_cast<std::uint8_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
}

std::uint32_t GetU32(const std::uint8_t* p)
{
    // The top byte is widened to unsigned first, since shifting it as an int could run into the
    // sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}

// Reads bounded fields from a payload; any overrun marks it failed.
struct Cursor {
    const std::uint8_t* p;
    std::size_t left;
    bool ok = true;

    bool Take(std::size_t n, const std::uint8_t*& at)
    {
        // Comparing with what is left, rather than advancing p first, keeps a huge length from
        // overflowing the pointer. A failure sticks, so later reads fail too.
        if (!ok || n > left)
            return ok = false;
        at = p;
        p += n;
        left -= n;
        return true;
    }
    std::uint32_t U32()
    {
        const std::uint8_t* at;
        return Take(4, at) ? GetU32(at) : 0;
    }
    std::string Name()
    {
        const std::uint8_t* at;
        if (!Take(1, at) || !Take(*at, at))
            return {};
        // The second Take left at just past the length byte, so at[-1] is that length.
        std::string name(reinterpret_cast<const char*>(at), at[-1]);
        if (name.find('\0') != std::string::npos)
            ok = false;
        return name;
    }
};

}  // namespace

std::vector<std::uint8_t> Encode(const Message& message)
{
    // Four bytes are held open for the length, known only once the rest is written; it does not
    // count itself.
    std::vector<std::uint8_t> out(4);
    out.push_back(static_cast<std::uint8_t>(message.kind));
    out.push_back(static_cast<std::uint8_t>(message.status));
    PutU32(out, message.id);
    PutU32(out, message.format);
    // Cutting to 255 bytes lets PutName store the length in one byte.
    PutName(out, message.name1.substr(0, kMaxName));
    PutName(out, message.name2.substr(0, kMaxName));
    PutU32(out, static_cast<std::uint32_t>(message.data.size()));
    out.insert(out.end(), message.data.begin(), message.data.end());
    std::uint32_t length = static_cast<std::uint32_t>(out.size() - 4);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<std::uint8_t>(length >> (8 * i));
    return out;
}

bool Decode(const std::uint8_t* payload, std::size_t size, Message& message)
{
    Cursor in{payload, size};
    const std::uint8_t* head;
    if (!in.Take(2, head) || head[0] < 1 || head[0] > std::uint8_t(Kind::Close) ||
        head[1] > std::uint8_t(Status::Busy))
        return false;
    message.kind = static_cast<Kind>(head[0]);
    message.status = static_cast<Status>(head[1]);
    message.id = in.U32();
    message.format = in.U32();
    message.name1 = in.Name();
    message.name2 = in.Name();
    std::uint32_t length = in.U32();
    const std::uint8_t* data;
    // Earlier field failures surface here, because a failed Cursor refuses this Take as well. The
    // message may be partly filled when false is returned.
    if (!in.Take(length, data) || in.left != 0)
        return false;
    message.data.assign(data, data + length);
    return true;
}

void FrameReader::Feed(const std::uint8_t* bytes, std::size_t size)
{
    if (start_ > 0 && start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    }
    buffer_.insert(buffer_.end(), bytes, bytes + size);
}

FrameReader::Result FrameReader::Next(std::vector<std::uint8_t>& payload)
{
    if (bad_)
        return Bad;
    std::size_t available = buffer_.size() - start_;
    if (available < 4)
        return NeedMore;
    std::uint32_t length = GetU32(buffer_.data() + start_);
    if (length == 0 || length > kMaxFrame) {
        // Frame boundaries are lost after a bad length, so the state is latched and Feed cannot
        // revive the reader.
        bad_ = true;
        return Bad;
    }
    if (available - 4 < length)
        return NeedMore;
    auto first = buffer_.begin() + static_cast<std::ptrdiff_t>(start_ + 4);
    payload.assign(first, first + length);
    start_ += 4 + length;
    // Used bytes are dropped only past 64 KiB and when they outweigh the rest, so many small
    // frames do not each shift the buffer.
    if (start_ > (1u << 16) && start_ * 2 > buffer_.size()) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    }
    return Frame;
}

}  // namespace kvdde
