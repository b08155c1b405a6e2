// The other exports' record readers on any fields: the bytes cut at DC1 into
// fields (a field starting with 0x01 is a binary item), then read by each
// reader from each place a reply may hold what it reads.
#include "RecordReaders.h"
#include "UserRecords.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

pvapi::ReplyFields FieldsOf(const uint8_t* data, size_t size)
{
    pvapi::ReplyFields fields(1);
    for (size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == 0x11)
            fields.emplace_back();
        else if (c == 0x01 && fields.back().text.empty() && !fields.back().binary)
            fields.back().binary = true;
        else if (fields.back().binary)
            fields.back().bytes += c;
        else
            fields.back().text += c;
    }
    return fields;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const pvapi::ReplyFields fields = FieldsOf(data, size);
    for (size_t slot : {21u, 31u, 36u, 51u}) {
        std::string block;
        int32_t count = 0;
        if (pvapi::SlotsBlock(fields, 1, slot, block, count) == 0 && block.size() != slot * static_cast<size_t>(count))
            __builtin_trap();
    }
    pvapi::NameNumbers users, groups;
    pvapi::ReadUsersAndGroups(fields, users, groups);
    pvapi::ReadMembers(fields, users);
    PVAPI_PASSRECORD_T record{};
    pvapi::ReadValidation(fields, record);
    pvapi::ReadPassword(fields, record);
    if (record.userId[sizeof record.userId - 1] != 0 || record.password[sizeof record.password - 1] != 0)
        __builtin_trap();
    pvapi::IsYes(fields);
    pvapi::CheckEcho(fields, "1");
    for (const pvapi::ReplyField& field : fields)
        for (int bytes : {1, 2, 4}) {
            long long value = 0;
            pvapi::ReadWidth(field, bytes, value);
        }
    return 0;
}
