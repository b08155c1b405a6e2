// Feeds arbitrary bytes, in arbitrary pieces, to the conversation reader and decoder.
#include <cstddef>
#include <cstdint>

#include "Wire.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    kvdde::FrameReader reader;
    std::size_t offset = 0;
    std::vector<std::uint8_t> payload;
    while (offset < size) {
        // The input chooses its own splits: each piece is 1 to 64 bytes long, taken from its first
        // byte, which is fed as data as well. A byte of 65 gives a piece of 2, cut to what is
        // left.
        std::size_t piece = 1 + bytes[offset] % 64;
        piece = piece < size - offset ? piece : size - offset;
        reader.Feed(bytes + offset, piece);
        offset += piece;
        kvdde::FrameReader::Result result;
        // One piece may complete several frames, so all of them are taken out before more is fed.
        while ((result = reader.Next(payload)) == kvdde::FrameReader::Frame) {
            kvdde::Message message;
            if (kvdde::Decode(payload.data(), payload.size(), message)) {
                auto again = kvdde::Encode(message);
                kvdde::Message copy;
                // A message that decodes must survive being encoded and decoded again. Decode
                // takes the payload alone, hence the step over the 4 bytes Encode puts in front.
                if (!kvdde::Decode(again.data() + 4, again.size() - 4, copy) ||
                    copy.data != message.data || copy.name1 != message.name1)
                    __builtin_trap();
            }
        }
        if (result == kvdde::FrameReader::Bad)
            return 0;
    }
    return 0;
}
