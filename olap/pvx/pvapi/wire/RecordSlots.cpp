/*
 * Moves values between wire texts and the raw bytes of a record, driven by a table of slots.
 * ReadSlots and SlotFields walk such a table in opposite directions, one field per slot in table
 * order, so the order of the table is the order on the wire. Bytes of the record that no slot
 * covers pass through ReadSlots unchanged.
 */
#include "RecordSlots.h"

#include "FieldText.h"
#include "LocaleFields.h"
#include "RecordReaders.h"
#include "pvapi32.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace pvapi {

namespace {

int ReadOne(const ReplyField& field, const Slot& slot, char* at)
{
    if (field.binary)
        return PVAPI_FIELD_COUNT;
    if (slot.kind == SlotKind::Text) {
        WriteToArea(at, slot.size, field.text);
        return PVAPI_OK;
    }
    if (slot.kind == SlotKind::Real) {
        double value = 0;
        if (!ReadReal(field.text, value))
            return PVAPI_FIELD_COUNT;
        // The copy goes through memcpy because the address is only a byte offset into a buffer,
        // with no promise of alignment for a double.
        std::memcpy(at, &value, sizeof value);
        return PVAPI_OK;
    }
    long long value = 0;
    const int result = ReadWidth(field, static_cast<int>(slot.size), value);
    if (result == PVAPI_OK) {
        const uint64_t bits = static_cast<uint64_t>(value); // little-endian: the low bytes first
        std::memcpy(at, &bits, slot.size);
    }
    return result;
}

std::string NumberText(const char* at, const Slot& slot)
{
    uint64_t bits = 0;
    std::memcpy(&bits, at, slot.size);
    if (slot.kind == SlotKind::Unsigned || slot.size == 8)
        return std::to_string(bits);
    // Moves the member's sign bit to bit 63 and back, which extends the sign: the 2 bytes FE FF
    // load as 65534, the shift is 48, and the result is -2.
    const int shift = 64 - 8 * static_cast<int>(slot.size);
    return std::to_string(static_cast<int64_t>(bits << shift) >> shift);
}

} // namespace

int ReadSlots(const ReplyField* fields, const Slots& slots, void* record, size_t recordSize)
{
    // Work happens on a copy, so a bad field found after several good ones leaves the caller's
    // record untouched.
    std::string copy(static_cast<const char*>(record), recordSize);
    for (size_t i = 0; i < slots.size(); ++i) {
        const int result = ReadOne(fields[i], slots[i], copy.data() + slots[i].offset);
        if (result != PVAPI_OK)
            return result;
    }
    std::memcpy(record, copy.data(), recordSize);
    return PVAPI_OK;
}

std::vector<std::string> SlotFields(const void* record, const Slots& slots)
{
    const char* bytes = static_cast<const char*>(record);
    std::vector<std::string> fields;
    for (const Slot& slot : slots) {
        const char* at = bytes + slot.offset;
        if (slot.kind == SlotKind::Text) {
            fields.push_back(ReadRecord(at, slot.size));
        } else if (slot.kind == SlotKind::Real) {
            double value = 0;
            std::memcpy(&value, at, sizeof value);
            fields.push_back(RealText(value));
        } else {
            fields.push_back(NumberText(at, slot));
        }
    }
    return fields;
}

std::string RealText(double value)
{
    char text[64];
    // to_chars ignores the locale, and its shortest form of a double fits well within 64
    // characters.
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : "0";
}

std::vector<std::string> TextLines(const char* text, long long length)
{
    std::vector<std::string> lines;
    if (text == nullptr || length <= 0)
        return lines;
    // The NUL search is bounded by length, so the text needs no terminator when it fills the whole
    // length.
    std::string_view rest(text, strnlen(text, static_cast<size_t>(length)));
    while (!rest.empty()) {
        const size_t end = rest.find("\r\n");
        lines.emplace_back(rest.substr(0, end));
        // Skips the CR LF as well, so "a\r\n\r\nb" gives "a", an empty line and "b", while a
        // closing CR LF adds no extra line.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 2);
    }
    return lines;
}

} // namespace pvapi
