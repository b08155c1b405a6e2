/*
 * Turns a database reply into records. The slot table says which bytes of the record each field
 * fills, and ReadSlots does the conversion for one group of fields at a time. Records are built in
 * a local vector and handed over only when all were read, so a failure leaves the caller's vector
 * unchanged.
 */
#include "DatabaseRecords.h"

#include "FieldText.h"

#include <cstddef>

namespace pvapi {

namespace {

constexpr size_t kDatabaseFields = 7;

} // namespace

const Slots& DatabaseInfoSlots()
{
    static const Slots slots{{SlotKind::Text, offsetof(PVAPI_DBINFO_T, database), 36},
                             {SlotKind::Signed, offsetof(PVAPI_DBINFO_T, value36), 2},
                             {SlotKind::Text, offsetof(PVAPI_DBINFO_T, text38), 201},
                             {SlotKind::Text, offsetof(PVAPI_DBINFO_T, text239), 101},
                             {SlotKind::Text, offsetof(PVAPI_DBINFO_T, text340), 101}};
    return slots;
}

int ReadDatabaseInfo(const ReplyFields& fields, std::vector<PVAPI_DBINFO_T>& records)
{
    long long count = 0;
    // The count must match the fields exactly: 2 databases need 1 + 2 * 7 = 15. This also bounds
    // the allocation below by the fields really received.
    if (fields.empty() || fields[0].binary || !ReadInteger(fields[0].text, count) || count < 0 ||
        (fields.size() - 1) % kDatabaseFields != 0 ||
        static_cast<unsigned long long>(count) != (fields.size() - 1) / kDatabaseFields)
        return PVAPI_FIELD_COUNT;
    std::vector<PVAPI_DBINFO_T> read(static_cast<size_t>(count));
    for (size_t i = 0; i < read.size(); ++i) {
        const ReplyField* group = fields.data() + 1 + i * kDatabaseFields;
        // The slots cover fields 0 to 4 only; the last two are not stored, but must still be text.
        if (group[5].binary || group[6].binary)
            return PVAPI_FIELD_COUNT;
        if (const int result = ReadSlots(group, DatabaseInfoSlots(), &read[i], sizeof read[i]); result != PVAPI_OK)
            return result;
    }
    records = std::move(read);
    return PVAPI_OK;
}

} // namespace pvapi
