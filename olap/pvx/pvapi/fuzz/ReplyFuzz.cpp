// The reply reader on any bytes: a frame gathered from them, its header and
// body read as a text or a list reply, with scrambling on or off. Nothing
// may be read past the bytes given.
#include "ReplyBody.h"
#include "ReplyCollector.h"
#include "ServerMessage.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    pvapi::ReplyCollector collector;
    collector.Feed(bytes.data(), bytes.size());
    const std::string body = collector.Done() ? collector.TakeBody() : bytes;
    pvapi::SessionKey key;
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<uint8_t>(mode * (i + 1));
    pvapi::ReplyReader reader(body, (mode & 1) ? &key : nullptr);
    const char kind = (mode & 2) ? '?' : '\x02';
    reader.ReadHeader(kind);
    pvapi::ReplyFields fields;
    int marker = -1;
    const bool read = kind == '?' ? reader.ParseList(fields, marker) : reader.ParseText(fields, marker);
    if (read) {
        const std::string expected = "LT";
        pvapi::TakeServerMessage(fields, marker, (mode & 4) ? &expected : nullptr);
    }
    return 0;
}
