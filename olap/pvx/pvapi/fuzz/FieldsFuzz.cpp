// The exports' readers of reply fields on any fields: the bytes cut at DC1
// into fields (a field starting with 0x01 is a binary item), then read as a
// data-format reply in both key modes, a name list and a command reply.
#include "ExportReplies.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pvapi::ReplyFields fields(1);
    for (size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == 0x11) {
            fields.emplace_back();
        } else if (c == 0x01 && fields.back().text.empty() && !fields.back().binary) {
            fields.back().binary = true;
        } else if (fields.back().binary) {
            fields.back().bytes += c;
        } else {
            fields.back().text += c;
        }
    }
    for (bool keyMode : {false, true}) {
        std::vector<PVAPI_DATAFORMAT_T> records;
        pvapi::ReadDataFormats(fields, keyMode, records);
        pvapi::DataFormatBytes(records.data(), static_cast<int32_t>(records.size()));
    }
    int32_t count = 0;
    pvapi::NamesBlock(fields, count);
    pvapi::IsCommandReply(fields);
    return 0;
}
