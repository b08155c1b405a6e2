/*
 * Reads view groups from three kinds of reply. Single groups and lists go through ReadOne, which
 * fills seven members by slot table and attaches the object from the eighth field; shared groups
 * carry only three fields and are filled by hand. Results are built in locals and handed over at
 * the end, so the caller's group or vector is unchanged on failure.
 */
#include "GroupRecords.h"

#include "FieldText.h"

#include <cstddef>

namespace pvapi {

namespace {

constexpr Slot kName{SlotKind::Text, offsetof(PVAPI_GROUP_T, name), 21};
constexpr Slot kOwner{SlotKind::Text, offsetof(PVAPI_GROUP_T, owner), 31};
// The five members that follow owner and name in both orders; only the first two slots change
// places between reply and request.
constexpr Slot kTail[] = {{SlotKind::Real, offsetof(PVAPI_GROUP_T, value52), 8},
                          {SlotKind::Unsigned, offsetof(PVAPI_GROUP_T, value68), 1},
                          {SlotKind::Text, offsetof(PVAPI_GROUP_T, text69), 21},
                          {SlotKind::Unsigned, offsetof(PVAPI_GROUP_T, value90), 1},
                          {SlotKind::Unsigned, offsetof(PVAPI_GROUP_T, value91), 1}};
constexpr size_t kGroupFields = 8;

Slots WithTail(Slot first, Slot second)
{
    Slots slots{first, second};
    slots.insert(slots.end(), std::begin(kTail), std::end(kTail));
    return slots;
}

// Hands over the field's block pointer without copying the bytes, so the group's object is usable
// only as long as that block is. An empty item gives a null object and length 0.
void SetObject(const ReplyField& field, PVAPI_GROUP_T& group)
{
    group.object = field.bytes.empty() ? nullptr : field.block;
    group.objectLength = static_cast<int32_t>(field.bytes.size());
}

int ReadOne(const ReplyField* fields, PVAPI_GROUP_T& group)
{
    // Checked apart from the slots, which cover fields 0 to 6 only.
    if (!fields[7].binary)
        return PVAPI_FIELD_COUNT;
    PVAPI_GROUP_T read{};
    const int result = ReadSlots(fields, GroupReplySlots(), &read, sizeof read);
    if (result == PVAPI_OK) {
        SetObject(fields[7], read);
        group = read;
    }
    return result;
}

} // namespace

const Slots& GroupReplySlots()
{
    static const Slots slots = WithTail(kOwner, kName);
    return slots;
}

const Slots& GroupSendSlots()
{
    static const Slots slots = WithTail(kName, kOwner);
    return slots;
}

int ReadGroup(const ReplyFields& fields, PVAPI_GROUP_T& group)
{
    return fields.size() == kGroupFields ? ReadOne(fields.data(), group) : PVAPI_FIELD_COUNT;
}

int ReadGroupList(const ReplyFields& fields, std::vector<PVAPI_GROUP_T>& groups)
{
    long long count = 0;
    if (fields.empty() || fields[0].binary || !ReadInteger(fields[0].text, count) || count < 0 ||
        static_cast<unsigned long long>(count) != (fields.size() - 1) / kGroupFields ||
        (fields.size() - 1) % kGroupFields != 0)
        return PVAPI_FIELD_COUNT;
    std::vector<PVAPI_GROUP_T> read(static_cast<size_t>(count));
    for (size_t i = 0; i < read.size(); ++i)
        if (const int result = ReadOne(fields.data() + 1 + i * kGroupFields, read[i]); result != PVAPI_OK)
            return result;
    groups = std::move(read);
    return PVAPI_OK;
}

// A reply with field 0 alone is a valid empty list; 7 fields give two groups. Members not sent
// stay zero, apart from value91, which is set to 1.
int ReadSharedGroups(const ReplyFields& fields, std::vector<PVAPI_GROUP_T>& groups)
{
    if (fields.empty() || (fields.size() - 1) % 3 != 0)
        return PVAPI_FIELD_COUNT;
    std::vector<PVAPI_GROUP_T> read;
    for (size_t at = 1; at < fields.size(); at += 3) {
        if (fields[at].binary || fields[at + 1].binary || !fields[at + 2].binary)
            return PVAPI_FIELD_COUNT;
        PVAPI_GROUP_T group{};
        WriteToArea(group.owner, sizeof group.owner, fields[at].text);
        WriteToArea(group.name, sizeof group.name, fields[at + 1].text);
        group.value91 = 1;
        SetObject(fields[at + 2], group);
        read.push_back(group);
    }
    groups = std::move(read);
    return PVAPI_OK;
}

} // namespace pvapi
