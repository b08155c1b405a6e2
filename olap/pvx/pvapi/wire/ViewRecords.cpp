/*
 * Turns view replies into records and view records into wire bytes. A single view is read field by
 * field through a table of offsets, sizes and kinds, while a view list arrives as packed records
 * that are copied whole and then have their texts rewritten. Objects travel as separate binary
 * fields, and a record or item only points at the field's block. The readers fill a local result
 * and hand it over at the end, so a failed reply leaves the caller's data unchanged.
 */
#include "ViewRecords.h"

#include "FieldText.h"

#include <cstddef>
#include <cstring>

namespace pvapi {

namespace {

// Everything before this offset is copied as one run of bytes, so the record may have no padding
// there; the last text, 257 plus 21, ends exactly at 278.
constexpr size_t kAddressSlot = 278;

Slot Text(size_t offset, size_t size)
{
    return {SlotKind::Text, offset, size};
}

Slot Byte(size_t offset)
{
    return {SlotKind::Unsigned, offset, 1};
}

void AttachObject(const ReplyField& field, PVAPI_VIEW_T& view)
{
    view.object = field.bytes.empty() ? nullptr : field.block;
    view.objectLength = static_cast<int32_t>(field.bytes.size());
}

} // namespace

const Slots& ViewSlots()
{
    // Reply order, not layout order: the text at 132 comes before the number at 73. Reordering
    // would put values into the wrong members.
    static const Slots slots{Text(0, 31),    Text(31, 21),  Text(52, 21),  Text(132, 36),
                             {SlotKind::Real, 73, 8},      Text(81, 51),  Text(168, 76),
                             Byte(244),      Byte(245),     Byte(246),     Byte(247),
                             Byte(248),      {SlotKind::Signed, 249, 4},   {SlotKind::Signed, 253, 4},
                             Text(257, 21)};
    return slots;
}

const Slots& ViewFilterSlots()
{
    static const Slots slots{Text(0, 31),  Text(31, 21), Text(52, 21), {SlotKind::Real, 73, 8},
                             Text(81, 51), Text(132, 36), Text(168, 76)};
    // Five members are two bytes wide here, at 244 to 252, so the last text starts at 262, not at
    // 257 as in the view record.
    static const Slots all = [] {
        Slots s = slots;
        for (size_t at = 244; at <= 252; at += 2)
            s.push_back({SlotKind::Signed, at, 2});
        s.push_back({SlotKind::Signed, 254, 4});
        s.push_back({SlotKind::Signed, 258, 4});
        s.push_back(Text(262, 21));
        return s;
    }();
    return all;
}

std::string ViewWireBytes(const PVAPI_VIEW_T& view)
{
    std::string bytes(reinterpret_cast<const char*>(&view), kAddressSlot);
    // A pointer means nothing to the receiver, so four zero bytes hold its place; 278 + 4 + 4
    // gives the 286 bytes.
    bytes.append(4, '\0');
    const int32_t length = view.objectLength;
    bytes.append(reinterpret_cast<const char*>(&length), sizeof length);
    return bytes;
}

PVAPI_VIEW_T ViewFromWire(const char* bytes)
{
    PVAPI_VIEW_T view{};
    std::memcpy(&view, bytes, kAddressSlot);
    char* record = reinterpret_cast<char*>(&view);
    // Only the texts are rewritten; numbers stay as copied. The wire's address and length, from
    // byte 278 on, are never read.
    for (const Slot& slot : ViewSlots())
        if (slot.kind == SlotKind::Text)
            WriteToArea(record + slot.offset, slot.size, ReadRecord(record + slot.offset, slot.size));
    view.object = nullptr;
    view.objectLength = 0;
    return view;
}

int ReadView(const ReplyFields& fields, PVAPI_VIEW_T& view)
{
    if (fields.size() != 16 || !fields[15].binary)
        return PVAPI_FIELD_COUNT;
    PVAPI_VIEW_T read{};
    const int result = ReadSlots(fields.data(), ViewSlots(), &read, sizeof read);
    if (result != PVAPI_OK)
        return result;
    AttachObject(fields[15], read);
    view = read;
    return PVAPI_OK;
}

int ReadViewList(const ReplyFields& fields, std::vector<PVAPI_VIEW_T>& views)
{
    long long count = 0;
    if (fields.empty() || fields[0].binary || !ReadInteger(fields[0].text, count) || count < 0)
        return PVAPI_FIELD_COUNT;
    std::vector<PVAPI_VIEW_T> read;
    if (count == 0 && fields.size() == 1) {
        views = std::move(read);
        return PVAPI_OK;
    }
    const size_t records = static_cast<size_t>(count);
    // Dividing first keeps the product below from overflowing on a huge count. For two records,
    // 600 bytes pass the division but fail the exact test against 572.
    if (fields.size() < 2 || !fields[1].binary || records > fields[1].bytes.size() / PVAPI_VIEW_WIRE_SIZE ||
        fields[1].bytes.size() != records * PVAPI_VIEW_WIRE_SIZE || fields.size() - 2 > records)
        return PVAPI_FIELD_COUNT;
    for (size_t i = 0; i < records; ++i) {
        read.push_back(ViewFromWire(fields[1].bytes.data() + i * PVAPI_VIEW_WIRE_SIZE));
        // Record 0 takes field 2, record 1 field 3; a record without a field keeps the null object
        // set by ViewFromWire.
        if (i + 2 < fields.size()) {
            if (!fields[i + 2].binary)
                return PVAPI_FIELD_COUNT;
            AttachObject(fields[i + 2], read.back());
        }
    }
    views = std::move(read);
    return PVAPI_OK;
}

int ReadViewItems(const ReplyFields& fields, std::vector<PVAPI_ITEM_T>& items)
{
    if (fields.empty() || fields[0].binary)
        return PVAPI_FIELD_COUNT;
    std::vector<PVAPI_ITEM_T> read;
    for (size_t i = 1; i < fields.size(); ++i) {
        if (!fields[i].binary)
            return PVAPI_FIELD_COUNT;
        read.push_back({static_cast<int32_t>(fields[i].bytes.size()), fields[i].block});
    }
    items = std::move(read);
    return PVAPI_OK;
}

} // namespace pvapi
