/*
 * Reads a mixed sequence of date lists and member lists into entries. ReadLists looks at the first
 * field of each entry to choose the reader and moves a shared position past it; ReadShared fills
 * the part that both record types lay out alike. Slot tables map the order of arrival to record
 * offsets, which differs from the order used for sending.
 */
#include "ListRecords.h"

#include "FieldText.h"

#include <cstddef>

namespace pvapi {

namespace {

constexpr size_t kDateFields = 21;
constexpr size_t kMemberFields = 8;
// For reply fields 7 to 20 of a date list, the index of the number each sets.
constexpr size_t kDatePlaces[] = {2, 0, 1, 3, 4, 5, 6, 9, 7, 8, 10, 11, 12, 13};

// Fields 1 to 5 of an entry in the order they arrive (field 6 is the flag).
const Slots& ReplySlots()
{
    // Arrival order, not layout order: the text at offset 308 comes first and the one at offset 0
    // fourth. Byte 307 is missing because ReadShared sets it from the flag field.
    static const Slots slots{{SlotKind::Text, 308, 31},
                             {SlotKind::Text, 202, 101},
                             {SlotKind::Text, 101, 101},
                             {SlotKind::Text, 0, 101},
                             {SlotKind::Signed, 303, 4}};
    return slots;
}

// Used for both record types, so they must agree in their first 339 bytes (308 + 31). A flag text
// other than "1" counts as 0.
template <class Record>
int ReadShared(const ReplyField* fields, Record& record)
{
    if (fields[6].binary)
        return PVAPI_FIELD_COUNT;
    const int result = ReadSlots(fields + 1, ReplySlots(), &record, sizeof record);
    record.flag307 = fields[6].text == "1" ? 1 : 0;
    return result;
}

int ReadDates(const ReplyField* fields, ListEntry& entry)
{
    entry.kind = PVAPI_LIST_DATES;
    Slots slots;
    for (size_t place : kDatePlaces)
        slots.push_back({SlotKind::Signed, offsetof(PVAPI_DATELIST_T, values339) + 2 * place, 2});
    const int result = ReadShared(fields, entry.dates);
    return result != PVAPI_OK ? result : ReadSlots(fields + 7, slots, &entry.dates, sizeof entry.dates);
}

// Expects at least eight fields from at on, which ReadLists has checked; otherwise the subtraction
// below would wrap. It moves at past the whole entry: a count of 3 takes 8 + 3 = 11 fields.
int ReadMembers(const ReplyFields& fields, size_t& at, ListEntry& entry)
{
    entry.kind = PVAPI_LIST_MEMBERS;
    long long count = 0;
    const ReplyField& counted = fields[at + 7];
    if (counted.binary || !ReadInteger(counted.text, count) || count < 0 ||
        static_cast<unsigned long long>(count) > fields.size() - at - kMemberFields)
        return PVAPI_FIELD_COUNT;
    if (const int result = ReadShared(fields.data() + at, entry.members); result != PVAPI_OK)
        return result;
    at += kMemberFields;
    for (long long i = 0; i < count; ++i, ++at) {
        if (fields[at].binary)
            return PVAPI_FIELD_COUNT;
        entry.names += fields[at].text + "\r\n";
    }
    return PVAPI_OK;
}

} // namespace

const Slots& ListSendSlots()
{
    static const Slots slots{{SlotKind::Text, 0, 101},       {SlotKind::Text, 101, 101},
                             {SlotKind::Text, 202, 101},     {SlotKind::Signed, 303, 4},
                             {SlotKind::Unsigned, 307, 1},   {SlotKind::Text, 308, 31}};
    return slots;
}

// Field 0 is skipped. entries is replaced only when the whole reply was read, and a reply with no
// entries gives an empty list.
int ReadLists(const ReplyFields& fields, std::vector<ListEntry>& entries)
{
    std::vector<ListEntry> read;
    for (size_t at = 1; at < fields.size();) {
        if (fields[at].binary)
            return PVAPI_FIELD_COUNT;
        ListEntry entry;
        int result = PVAPI_OK;
        // "0" marks a member list; any other text is read as a date list.
        if (fields[at].text != "0") {
            result = fields.size() - at < kDateFields ? PVAPI_FIELD_COUNT : ReadDates(fields.data() + at, entry);
            // Date entries have a fixed length and are stepped over here, while ReadMembers moves
            // at itself because its length depends on the count.
            at += kDateFields;
        } else {
            result = fields.size() - at < kMemberFields ? PVAPI_FIELD_COUNT : ReadMembers(fields, at, entry);
        }
        if (result != PVAPI_OK)
            return result;
        read.push_back(std::move(entry));
    }
    entries = std::move(read);
    return PVAPI_OK;
}

} // namespace pvapi
