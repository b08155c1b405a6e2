// EssListObjects: the objects of a database whose type code shares a bit
// with the type asked for (rules files, calc scripts, data files), in
// 89-byte records.
#include "calls.h"

#include <cstdlib>
#include <cstring>

using namespace kvolap;

// The count and the list are cleared before the context is checked, so a failed call leaves the
// caller with 0 records and a null pointer.
KVOLAP_EXPORT Status EssListObjects(Handle context, std::uint32_t type, const char* application, const char* database,
                                    std::uint16_t* count, void** list)
{
    *count = 0;
    *list = nullptr;
    const Call call = Enter(context, "EssListObjects", {Text(application), Text(database), std::to_string(type)});
    if (call.status != kOk)
        return call.status;
    if (AnswerReplaced(call, kObjectRecordSize, count, list))
        return kOk;
    const ServerFixture fixture(call.context->folder);
    if (!fixture.Access(Text(application), Text(database)))
        return Sessions::Get().Fail(call.context->instance, kNoSuchDatabase, kErrorLevel,
                                    std::string("Unknown database ") + Text(application) + "." + Text(database));
    const auto objects = fixture.Objects(Text(application), Text(database), type);
    *count = static_cast<std::uint16_t>(objects.size());
    // The count is already set here: with nullList the caller gets, say, a count of 3 beside a
    // null list.
    if (call.nullList || objects.empty())
        return kOk;
    // Zeroed memory gives the bytes after the type code their zeros up to 89. EssFree releases the
    // block with std::free, so it must come from the malloc family.
    auto* records = static_cast<char*>(std::calloc(objects.size(), kObjectRecordSize));
    for (std::size_t i = 0; i < objects.size(); ++i) {
        char* record = records + i * kObjectRecordSize;
        PutField(record, kObjectNameSize, objects[i].first);
        // Records are packed, so the type code at byte 9 is unaligned and is copied bytewise.
        std::memcpy(record + kObjectTypeAt, &objects[i].second, sizeof(std::uint32_t));
    }
    *list = records;
    return kOk;
}
