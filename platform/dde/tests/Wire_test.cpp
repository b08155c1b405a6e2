// The conversation reader: frames cut from any byte stream, malformed ones refused.
#include <gtest/gtest.h>

#include "Wire.h"

namespace {

using kvdde::FrameReader;
using kvdde::Kind;
using kvdde::Message;

// Checks that frames survive being cut up, that a bad length stops the reader for good, and that
// Decode refuses damaged payloads. The tests build on Sample, whose data holds a zero byte, so
// code that treated it as text would be caught. Encoded, it is a 28-byte frame: 4 bytes of length
// and a 24-byte payload. The damaged cases patch that payload at fixed offsets, so a change to
// Sample or the layout moves them.
Message Sample()
{
    Message message;
    message.kind = Kind::Poke;
    message.id = 7;
    message.format = 1;
    message.name1 = "Value";
    message.data = {'a', 0, 'b'};
    return message;
}

TEST(Wire, MessagesSurviveAStreamCutAnywhere)
{
    auto one = kvdde::Encode(Sample());
    std::vector<std::uint8_t> stream = one;
    stream.insert(stream.end(), one.begin(), one.end());
    FrameReader reader;
    std::vector<std::uint8_t> payload;
    int frames = 0;
    for (std::uint8_t byte : stream) {
        reader.Feed(&byte, 1);
        // Feeding single bytes puts a cut at each position, including inside the length. Next
        // should yield a frame only at bytes 28 and 56.
        while (reader.Next(payload) == FrameReader::Frame) {
            Message message;
            ASSERT_TRUE(kvdde::Decode(payload.data(), payload.size(), message));
            EXPECT_EQ(message.name1, "Value");
            EXPECT_EQ(message.data, Sample().data);
            EXPECT_EQ(message.id, 7u);
            ++frames;
        }
    }
    EXPECT_EQ(frames, 2);
}

TEST(Wire, LengthsOutOfRangeStopTheReader)
{
    // Zero and one past the limit are the nearest values outside the accepted range of 1 to
    // kMaxFrame.
    for (std::uint32_t length : {0u, std::uint32_t(kvdde::kMaxFrame + 1), 0xFFFFFFFFu}) {
        FrameReader reader;
        std::uint8_t head[4] = {std::uint8_t(length), std::uint8_t(length >> 8),
                                std::uint8_t(length >> 16), std::uint8_t(length >> 24)};
        reader.Feed(head, 4);
        std::vector<std::uint8_t> payload;
        EXPECT_EQ(reader.Next(payload), FrameReader::Bad) << length;
        auto good = kvdde::Encode(Sample());
        reader.Feed(good.data(), good.size());
        EXPECT_EQ(reader.Next(payload), FrameReader::Bad) << "a bad stream stays bad";
    }
}

TEST(Wire, MalformedPayloadsAreRefused)
{
    auto valid = kvdde::Encode(Sample());
    // Drops the 4-byte length, since Decode takes the payload alone. In it, offset 0 is the kind,
    // 1 the status, 10 the first name's length and 11 its first letter.
    std::vector<std::uint8_t> body(valid.begin() + 4, valid.end());
    struct Case {
        const char* what;
        std::vector<std::uint8_t> payload;
    };
    auto with = [&](std::size_t at, std::uint8_t value) {
        auto copy = body;
        copy[at] = value;
        return copy;
    };
    auto trailing = body;
    trailing.push_back(0);
    std::vector<Case> cases = {
        {"unknown kind", with(0, 0)},
        {"kind past the last", with(0, 13)},
        {"unknown status", with(1, 9)},
        {"name longer than the payload", with(10, 200)},
        {"zero byte inside a name", with(11, 0)},
        {"data length past the end", with(body.size() - 7, 4)},
        {"bytes after the message", trailing},
        {"truncated", std::vector<std::uint8_t>(body.begin(), body.end() - 1)},
    };
    for (auto& c : cases) {
        Message message;
        EXPECT_FALSE(kvdde::Decode(c.payload.data(), c.payload.size(), message)) << c.what;
    }
}

}  // namespace
